/*
 * Replays statements on one connection, starting a transaction only when a block or single
 * statement needs one. Onayla and GeriAl end it with the retaining forms and do nothing to the
 * connection when none is running. The repeated statements are told first whenever a transaction
 * is about to end.
 */
#include "organisation/NkGenelDBCalistirici.h"

#include "core/NkDialogService.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkSqlTrace.h"
#include "core/db/NkSqlTranslate.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkScalarQuery.h"

using namespace Qt::StringLiterals;

QVariant NkGenelDBCalistirici::Sorgu(const QString &sql)
{
    return nkReadScalar(&m_baglanti, sql);
}

void NkGenelDBCalistirici::islemBaslat()
{
    if (!m_baglanti.InTransaction())
        m_baglanti.StartTransaction();
}

void NkGenelDBCalistirici::Blok(const QString &sql)
{
    islemBaslat();
    m_baglanti.ExecuteDirect(sql);
}

void NkGenelDBCalistirici::Betik(const QString &sql)
{
    m_ifadeler.TransactionEnded(); // the script commits
    QStringList satirlar{sql};
    m_genel.SQLCalistirScr(&m_baglanti, {&satirlar}, true, u";"_s, true);
}

void NkGenelDBCalistirici::Ifade(const QString &sql)
{
    NkBusyScope busy(true);
    islemBaslat();
    // Translated once, so the trace records exactly the text that is run.
    const QString metin = TranslateSQLText(&m_baglanti, sql);
    nkTraceScript(metin);
    m_ifadeler.Run(metin);
}

void NkGenelDBCalistirici::Onayla()
{
    m_ifadeler.TransactionEnded();
    if (m_baglanti.InTransaction())
        m_baglanti.CommitRetaining();
}

void NkGenelDBCalistirici::GeriAl()
{
    m_ifadeler.TransactionEnded();
    if (m_baglanti.InTransaction())
        m_baglanti.RollbackRetaining();
}
