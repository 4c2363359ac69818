#pragma once
#include "core/db/DatabaseType.h"

#include <QDateTime>
#include <QList>
#include <QString>

class NkDataSet;
class TNkMemTable;

// The end-of-day report of one company working year: a movements table (a
// day range's income and expense in sections with totals) and a balances
// table, both in-memory tables the caller makes with the fields below. Here:
// the tables' fields, the section codes, the row writers, the code-list
// totals, the colours, the currency rule and the date bounds.
class TGunSonuRaporu1
{
public:
    TGunSonuRaporu1();

    // Codes of the movements table's sections: 10, then 100 to 3300 by hundreds.
    const QList<int> BolumKodlari;
    // Colours as "#RRGGBB" instead of Windows colour values.
    bool HtmlRenk = false;

    // Declares the fields of the movements and the balances table.
    static void HareketTablosuHazirla(TNkMemTable &table);
    static void BakiyeTablosuHazirla(TNkMemTable &table);

    // A movements row: amounts only when above zero, the date only when given.
    void AddTransactionRow(NkDataSet &table, int kodu, const QString &aciklama, const QString &gelirTopla,
                           const QString &giderTopla, bool master, double gelir, double gider,
                           const QDateTime &tarihi) const;
    // A balances row: amounts only when above zero, the balance and its side
    // to two decimals; DETAY 1 on detail rows.
    void AddBalanceRow(NkDataSet &table, int kodu, const QString &aciklama, const QString &borcTopla,
                       const QString &alacakTopla, bool master, double borc, double alacak) const;

    // Walks the rows in the order they were added and stores, in each row with
    // a code list, the sum of that column over the rows the list names (0
    // when none). In the balances table the balance and its side follow each
    // sum, rounded to `ondalik` decimals.
    static void HareketToplamlari(NkDataSet &table);
    static void BakiyeToplamlari(NkDataSet &table, double ondalik);

    // The report is in local currency when the code is the local symbol, as written.
    static bool YerelPara(const QString &gunParaBirimi, const QString &paraSimgesi);

    // The day range of the movements: " AND E >= start AND E <= end", each
    // bound comparing days when its time is midnight, nothing for a bound
    // without a date.
    void GunAraligi(const QDateTime &baslangic, const QDateTime &bitis);
    QString GunSarti(TDatabaseType engine, const QString &expression) const;
    // " AND <day of E> <= <closing day>"; nothing without a date.
    static QString KapanisSarti(TDatabaseType engine, const QString &expression, const QDateTime &kapanis);

private:
    void renkYaz(NkDataSet &table, bool master, int kodu) const;

    QDateTime m_baslangic;
    QDateTime m_bitis;
};
