#pragma once
// What the balance sections of one run share.
#include "gateway/TGunSonuRaporu1.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"

struct TGunSonuRaporu1::BakiyeOrtami
{
    TNkGenelCmp &genel;
    TNkAdQuery &query;
    NkDataSet &bakiye;
    const NkGunSonuBakiyeSecimi &secim;
    TDatabaseType engine;
    bool yerel;
    int ondalik;         // decimals of the report's currency
    QString paraSimgesi; // the local currency's symbol

    // "<column>,<decimals>": an amount for SAYIYUVARLA.
    QString tutar(const QString &column) const { return column + u',' + QString::number(ondalik); }
    QString paraBirimi() const { return nkSqlQuoted(secim.GunParaBirimi); }
    // " AND <day of E> <= <closing day>", nothing without a closing date.
    QString kapanis(const QString &expression) const
    {
        return KapanisSarti(engine, expression, secim.GnlBtsTarihi);
    }
    QString subeler(const QString &prefix) const
    {
        return BranchConditionsWithPrefix(secim.YetkiliSubeSarti, secim.GunSubeKodu, prefix);
    }
};
