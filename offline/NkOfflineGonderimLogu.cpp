/*
 * Keeps the send log in a SQLite file that is opened only when needed. The constructor fixes the
 * path and makes the folder; the first write opens the connection and creates the table, and later
 * writes reuse both. The day is fixed at construction, so a run that passes midnight stays in the
 * file it began with.
 */
#include "offline/NkOfflineGonderimLogu.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"

#include <QDateTime>
#include <QDir>

using namespace Qt::StringLiterals;

NkOfflineGonderimLogu::NkOfflineGonderimLogu(const QString &klasor, bool acik, const QDate &gun)
    : m_dosya(QDir(klasor).filePath(gun.toString(u"dd_MM_yyyy"_s) + u".dbl"_s)), m_acik(acik)
{
    QDir().mkpath(klasor);
}

NkOfflineGonderimLogu::~NkOfflineGonderimLogu()
{
    if (m_baglanti)
        m_baglanti->Close();
}

void NkOfflineGonderimLogu::ac()
{
    if (m_baglanti)
        return;
    auto baglanti = std::make_unique<TNkAdConnection>();
    baglanti->SetDriverName(u"SQLite"_s);
    baglanti->Params().SetValue(u"Database"_s, m_dosya);
    baglanti->Open();
    baglanti->ExecuteDirect(u"CREATE TABLE IF NOT EXISTS OFFLINE_SEND_LOG (BLKODU INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "MODUL VARCHAR(20), ISLEM_TARIHI TIMESTAMP, LOCAL_BLKODU BIGINT, SERVER_BLKODU BIGINT, "
                            "LOCAL_EVRAKNO VARCHAR(30), ACIKLAMA VARCHAR(100))"_s);
    // Set only once the table exists, so a failed open is tried again on the next write.
    m_baglanti = std::move(baglanti);
}

void NkOfflineGonderimLogu::GonderimLogYaz(const QString &modul, const QString &evrakNo, qint64 localBlkodu,
                                           qint64 serverBlkodu)
{
    if (!m_acik)
        return;
    ac();
    TNkAdQuery insert;
    insert.SetConnection(m_baglanti.get());
    insert.Translated = false;
    insert.SetSQL(u"INSERT INTO OFFLINE_SEND_LOG (MODUL, ISLEM_TARIHI, LOCAL_BLKODU, SERVER_BLKODU, LOCAL_EVRAKNO, "
                  "ACIKLAMA) VALUES (:MODUL, :TARIH, :LOCAL, :SERVER, :EVRAK, '')"_s);
    // SQLite does not enforce VARCHAR lengths, so the cuts here and below keep the declared 20 and
    // 30 characters.
    insert.ParamByName(u"MODUL"_s).SetValue(modul.left(20));
    insert.ParamByName(u"TARIH"_s).SetValue(QDateTime::currentDateTime());
    insert.ParamByName(u"LOCAL"_s).SetValue(localBlkodu);
    insert.ParamByName(u"SERVER"_s).SetValue(serverBlkodu);
    insert.ParamByName(u"EVRAK"_s).SetValue(evrakNo.left(30));
    insert.ExecSQL();
    // Each row is committed at once and stays when the run fails later.
    if (m_baglanti->InTransaction())
        m_baglanti->Commit();
}
