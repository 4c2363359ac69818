/*
 * Repeats at the centre the changes the branch logged in OFFLINE_UPDATE_LOG. The changed rows are
 * read up to a fixed log key, matched by OFFLINE_GUID, overwritten and committed one by one; the
 * log entries up to that key are deleted last. Delivery details take a path of their own, which
 * also adds missing rows and changes their links to centre keys. An error leaves the log as it
 * was, so the next run goes through the same rows again.
 */
#include "offline/NkOfflineGuncellemeLogu.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/NkOfflineGonderim.h"

using namespace Qt::StringLiterals;

namespace {
const QString TeslimDetay = u"SIPARIS_TESLIM_DETAY"_s;

// Delivery details read with what the centre needs of their documents: the
// invoice's centre key, the GUIDs of the other documents and lines, the
// stock's centre key. One selection instead of lookups per row.
const QString TeslimDetaySecimi =
    u"SELECT D.*, F.OFFLINE_BLKODU AS BAG_FATURA, FH.OFFLINE_GUID AS BAG_FATURAHR, I.OFFLINE_GUID AS BAG_IRSALIYE, "
    "IH.OFFLINE_GUID AS BAG_IRSALIYEHR, SP.OFFLINE_GUID AS BAG_SIPARIS, SH.OFFLINE_GUID AS BAG_SIPARISHR, "_s +
    NkOfflineGonderim::YeniStokKoduSQL() +
    u" FROM SIPARIS_TESLIM_DETAY D LEFT JOIN FATURA F ON (D.MODUL='FATURA' AND F.BLKODU=D.BLMASKODU) "
    "LEFT JOIN FATURAHR FH ON (D.MODUL='FATURA' AND FH.BLKODU=D.BLHRKODU) "
    "LEFT JOIN IRSALIYE I ON (D.MODUL='IRSALIYE' AND I.BLKODU=D.BLMASKODU) "
    "LEFT JOIN IRSALIYEHR IH ON (D.MODUL='IRSALIYE' AND IH.BLKODU=D.BLHRKODU) "
    "LEFT JOIN SIPARIS SP ON (SP.BLKODU=D.BLSPKODU) LEFT JOIN SIPARISHR SH ON (SH.BLKODU=D.SIPHRBLKODU) "
    "LEFT JOIN STOK S ON (S.BLKODU=D.BLSTKODU)"_s;

// An empty GUID matches nothing: the column it fills becomes NULL.
QVariant guidDegeri(const QString &guid)
{
    // The null keeps its string type for the parameter. In SQL OFFLINE_GUID=NULL is true for no
    // row, whereas an empty string could match a row whose GUID is empty.
    return guid.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(guid);
}
} // namespace

NkOfflineGuncellemeLogu::NkOfflineGuncellemeLogu(TNkGenelCmp &genel, TNkAdConnection *sube, TNkAdConnection *merkez)
    : m_genel(genel), m_sube(sube), m_merkez(merkez)
{
}

void NkOfflineGuncellemeLogu::GuncellemeLogGonder(const QString &tablo, const QStringList &korunan)
{
    // rows logged after this read wait for the next run
    const qint64 sinir =
        m_genel.SQLCalistir1(m_sube, u"SELECT MAX(BLKODU) FROM OFFLINE_UPDATE_LOG"_s, 0, false).toLongLong();
    TNkAdQuery sube;
    sube.setObjectName(u"bClnQ"_s);
    sube.SetConnection(m_sube);
    // IN returns a row once however often it was logged, and with its present values. The text has
    // to begin with BLKODU: the join puts "D." in front of it, as several of its tables have that
    // column.
    const QString logdakiler =
        u"BLKODU IN(SELECT BLMODULKODU FROM OFFLINE_UPDATE_LOG WHERE MODUL=:MODUL AND BLKODU <=:SINIR)"_s;
    sube.SetSQL(tablo == TeslimDetay ? TeslimDetaySecimi + u" WHERE D."_s + logdakiler
                                     : u"SELECT * FROM %1 WHERE "_s.arg(tablo) + logdakiler);
    sube.ParamByName(u"MODUL"_s).SetValue(tablo);
    sube.ParamByName(u"SINIR"_s).SetValue(sinir);
    sube.Open();
    TNkAdQuery merkez;
    merkez.setObjectName(u"bSrvQ"_s);
    merkez.SetConnection(m_merkez);
    // Post keeps the change in the query until TrsCommitA is given it.
    merkez.SetCachedUpdates(true);
    merkez.SetSQL(u"SELECT * FROM %1 WHERE OFFLINE_GUID=:GUID"_s.arg(tablo));
    for (sube.First(); !sube.Eof(); sube.Next()) {
        if (tablo == TeslimDetay) {
            // Comes before the test for an empty GUID, because this path gives such rows a GUID.
            teslimDetayGonder(sube, merkez);
            continue;
        }
        const QString guid = sube.FieldByName(u"OFFLINE_GUID"_s).AsString().trimmed();
        // Without a GUID there is no way to find the centre's copy.
        if (guid.isEmpty())
            continue;
        merkez.Close();
        merkez.ParamByName(u"GUID"_s).SetValue(guid);
        merkez.Open();
        // a change of a record the centre never got is dropped
        if (merkez.IsEmpty())
            continue;
        merkez.Edit();
        // The fields in korunan are left out of the copy, so the centre's values in them stay.
        m_genel.AssignDsRecord(&sube, &merkez, korunan);
        merkez.Post();
        m_genel.TrsCommitA(m_merkez, {&merkez}, {}, false, true);
    }
    merkez.Close();
    sube.Close();
    TNkAdQuery sil;
    sil.SetConnection(m_sube);
    // Uses the same bound as the read, so entries logged meanwhile survive. It runs after the last
    // centre commit, since an entry deleted earlier would be lost if a later row failed.
    sil.SetSQL(u"DELETE FROM OFFLINE_UPDATE_LOG WHERE MODUL=:MODUL AND BLKODU<=:SINIR"_s);
    sil.ParamByName(u"MODUL"_s).SetValue(tablo);
    sil.ParamByName(u"SINIR"_s).SetValue(sinir);
    sil.ExecSQL();
    m_genel.TrsCommit(m_sube);
}

// A delivery detail is inserted or updated at the centre, then pointed at the
// centre's copies of its document, line, order, order line and stock.
void NkOfflineGuncellemeLogu::teslimDetayGonder(TNkAdQuery &sube, TNkAdQuery &merkez)
{
    const auto kod = [&](const QString &field) { return sube.FieldByName(field).AsLargeInt(); };
    QString guid = sube.FieldByName(u"OFFLINE_GUID"_s).AsString().trimmed();
    if (guid.isEmpty()) {
        // The new GUID is committed at the branch before the centre is touched, so a repeated run
        // looks for the same row and does not add a second one.
        guid = NkOfflineGonderim::YeniGuid();
        TNkAdQuery update;
        update.SetConnection(m_sube);
        update.SetSQL(u"UPDATE SIPARIS_TESLIM_DETAY SET OFFLINE_GUID=:GUID WHERE BLKODU=:BLKODU"_s);
        update.ParamByName(u"GUID"_s).SetValue(guid);
        update.ParamByName(u"BLKODU"_s).SetValue(kod(u"BLKODU"_s));
        update.ExecSQL();
        m_genel.TrsCommit(m_sube);
    }
    const auto bag = [&](const QString &field) { return sube.FieldByName(field).AsString().trimmed(); };
    // The module decides both the document and the line table: FATURA uses the invoice tables,
    // anything else the IRSALIYE ones.
    const bool fatura = sube.FieldByName(u"MODUL"_s).AsString() == u"FATURA"_s;
    // The invoice is linked by the centre key stored at the branch, 0 if there is none. The other
    // documents are known by GUID and looked up at the centre.
    const qint64 faturaKodu = NkOfflineGonderim::Anahtar(&sube, u"BAG_FATURA"_s).toLongLong();
    const QString belgeGuid = bag(u"BAG_IRSALIYE"_s);
    const QString satirGuid = fatura ? bag(u"BAG_FATURAHR"_s) : bag(u"BAG_IRSALIYEHR"_s);
    const QString siparisGuid = bag(u"BAG_SIPARIS"_s);
    const QString siparisSatirGuid = bag(u"BAG_SIPARISHR"_s);
    const qint64 stokKodu = NkOfflineGonderim::Anahtar(&sube, u"NEWBLSTKODU"_s).toLongLong();

    merkez.Close();
    merkez.ParamByName(u"GUID"_s).SetValue(guid);
    merkez.Open();
    if (merkez.IsEmpty())
        merkez.Append();
    else
        merkez.Edit();
    m_genel.AssignDsRecord(&sube, &merkez, {u"OFFLINE_DURUM"_s});
    // Set again after the copy, because sube was read before a new GUID was stored and still shows
    // the empty one.
    merkez.FieldByName(u"OFFLINE_GUID"_s).SetValue(guid);
    // An updated row takes a new key just as an added one does; what identifies it between runs is
    // the GUID.
    merkez.FieldByName(u"BLKODU"_s).SetValue(m_genel.DrawKey(m_merkez, u"SIPARIS_TESLIM_DETAY_GEN"_s, 1));
    merkez.Post();

    TNkAdQuery baglar;
    baglar.SetConnection(m_merkez);
    // The subselects turn GUIDs into the centre's keys when the statement runs. For an invoice
    // BLMASKODU is the bound key and the line comes from FATURAHR; otherwise both are looked up,
    // in IRSALIYE and IRSALIYEHR.
    baglar.SetSQL(u"UPDATE SIPARIS_TESLIM_DETAY SET BLMASKODU=%1, BLHRKODU=(SELECT BLKODU FROM %2 WHERE "
                  "OFFLINE_GUID=:SATIR), BLSPKODU=(SELECT BLKODU FROM SIPARIS WHERE OFFLINE_GUID=:SIPARIS), "
                  "SIPHRBLKODU=(SELECT BLKODU FROM SIPARISHR WHERE OFFLINE_GUID=:SIPARISHR), BLSTKODU=:STOK WHERE "
                  "OFFLINE_GUID=:GUID"_s
                      .arg(fatura ? u":FATURA"_s : u"(SELECT BLKODU FROM IRSALIYE WHERE OFFLINE_GUID=:BELGE)"_s,
                           fatura ? u"FATURAHR"_s : u"IRSALIYEHR"_s));
    // The statement contains only one of these two parameters, so the choice must follow the same
    // flag as the text.
    if (fatura)
        baglar.ParamByName(u"FATURA"_s).SetValue(faturaKodu);
    else
        baglar.ParamByName(u"BELGE"_s).SetValue(guidDegeri(belgeGuid));
    baglar.ParamByName(u"SATIR"_s).SetValue(guidDegeri(satirGuid));
    baglar.ParamByName(u"SIPARIS"_s).SetValue(guidDegeri(siparisGuid));
    baglar.ParamByName(u"SIPARISHR"_s).SetValue(guidDegeri(siparisSatirGuid));
    baglar.ParamByName(u"STOK"_s).SetValue(stokKodu);
    baglar.ParamByName(u"GUID"_s).SetValue(guid);
    // the row and its links in one commit
    m_genel.TrsCommitA(m_merkez, {&merkez}, {}, false, false);
    try {
        // The statement finds the row by its GUID, so it can run only after the call above has
        // written the row.
        baglar.ExecSQL();
        m_genel.TrsCommit(m_merkez);
    } catch (const std::exception &error) {
        // The text is taken before the rollback and thrown on afterwards. GuncellemeLogGonder is
        // then left before its DELETE, so the log entries remain for the next run.
        const QString message = nkMessageOf(error);
        m_merkez->RollbackAfterFailure();
        throw NkError(message);
    }
}
