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

// An empty GUID matches nothing: the column it fills becomes NULL.
QVariant guidDegeri(const QString &guid)
{
    return guid.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(guid);
}
} // namespace

NkOfflineGuncellemeLogu::NkOfflineGuncellemeLogu(TNkGenelCmp &genel, TNkAdConnection *sube, TNkAdConnection *merkez)
    : m_genel(genel), m_sube(sube), m_merkez(merkez)
{
}

QString NkOfflineGuncellemeLogu::subeDegeri(const QString &sql)
{
    return m_genel.SQLCalistir1(m_sube, sql, QString(), true).toString().trimmed();
}

void NkOfflineGuncellemeLogu::GuncellemeLogGonder(const QString &tablo, const QStringList &korunan)
{
    // rows logged after this read wait for the next run
    const qint64 sinir =
        m_genel.SQLCalistir1(m_sube, u"SELECT MAX(BLKODU) FROM OFFLINE_UPDATE_LOG"_s, 0, false).toLongLong();
    TNkAdQuery sube;
    sube.setObjectName(u"bClnQ"_s);
    sube.SetConnection(m_sube);
    sube.SetSQL(u"SELECT * FROM %1 WHERE BLKODU IN(SELECT BLMODULKODU FROM OFFLINE_UPDATE_LOG WHERE MODUL=:MODUL AND "
                "BLKODU <=:SINIR)"_s.arg(tablo));
    sube.ParamByName(u"MODUL"_s).SetValue(tablo);
    sube.ParamByName(u"SINIR"_s).SetValue(sinir);
    sube.Open();
    TNkAdQuery merkez;
    merkez.setObjectName(u"bSrvQ"_s);
    merkez.SetConnection(m_merkez);
    merkez.SetCachedUpdates(true);
    merkez.SetSQL(u"SELECT * FROM %1 WHERE OFFLINE_GUID=:GUID"_s.arg(tablo));
    for (sube.First(); !sube.Eof(); sube.Next()) {
        if (tablo == TeslimDetay) {
            teslimDetayGonder(sube, merkez);
            continue;
        }
        const QString guid = sube.FieldByName(u"OFFLINE_GUID"_s).AsString().trimmed();
        if (guid.isEmpty())
            continue;
        merkez.Close();
        merkez.ParamByName(u"GUID"_s).SetValue(guid);
        merkez.Open();
        // a change of a record the centre never got is dropped
        if (merkez.IsEmpty())
            continue;
        merkez.Edit();
        m_genel.AssignDsRecord(&sube, &merkez, korunan);
        merkez.Post();
        m_genel.TrsCommitA(m_merkez, {&merkez}, {}, false, true);
    }
    merkez.Close();
    sube.Close();
    TNkAdQuery sil;
    sil.SetConnection(m_sube);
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
        guid = NkOfflineGonderim::YeniGuid();
        TNkAdQuery update;
        update.SetConnection(m_sube);
        update.SetSQL(u"UPDATE SIPARIS_TESLIM_DETAY SET OFFLINE_GUID=:GUID WHERE BLKODU=:BLKODU"_s);
        update.ParamByName(u"GUID"_s).SetValue(guid);
        update.ParamByName(u"BLKODU"_s).SetValue(kod(u"BLKODU"_s));
        update.ExecSQL();
        m_genel.TrsCommit(m_sube);
    }
    const QString modul = sube.FieldByName(u"MODUL"_s).AsString();
    const bool fatura = modul == u"FATURA"_s;
    qint64 faturaKodu = 0;
    QString belgeGuid, satirGuid;
    if (fatura) {
        faturaKodu = m_genel.SQLCalistir1(m_sube, u"SELECT OFFLINE_BLKODU FROM FATURA WHERE BLKODU=%1"_s.arg(
                                                      kod(u"BLMASKODU"_s)),
                                          0, true)
                         .toLongLong();
        satirGuid = subeDegeri(u"SELECT OFFLINE_GUID FROM FATURAHR WHERE BLKODU=%1"_s.arg(kod(u"BLHRKODU"_s)));
    } else if (modul == u"IRSALIYE"_s) {
        belgeGuid = subeDegeri(u"SELECT OFFLINE_GUID FROM IRSALIYE WHERE BLKODU=%1"_s.arg(kod(u"BLMASKODU"_s)));
        satirGuid = subeDegeri(u"SELECT OFFLINE_GUID FROM IRSALIYEHR WHERE BLKODU=%1"_s.arg(kod(u"BLHRKODU"_s)));
    }
    const QString siparisGuid = subeDegeri(u"SELECT OFFLINE_GUID FROM SIPARIS WHERE BLKODU=%1"_s.arg(kod(u"BLSPKODU"_s)));
    const QString siparisSatirGuid =
        subeDegeri(u"SELECT OFFLINE_GUID FROM SIPARISHR WHERE BLKODU=%1"_s.arg(kod(u"SIPHRBLKODU"_s)));
    const qint64 stokKodu = m_genel.SQLCalistir1(m_sube, u"SELECT %1 FROM STOK S WHERE S.BLKODU=%2"_s.arg(
                                                             NkOfflineGonderim::YeniStokKoduSQL())
                                                             .arg(kod(u"BLSTKODU"_s)),
                                                 0, true)
                                .toLongLong();

    merkez.Close();
    merkez.ParamByName(u"GUID"_s).SetValue(guid);
    merkez.Open();
    if (merkez.IsEmpty())
        merkez.Append();
    else
        merkez.Edit();
    m_genel.AssignDsRecord(&sube, &merkez, {u"OFFLINE_DURUM"_s});
    merkez.FieldByName(u"OFFLINE_GUID"_s).SetValue(guid);
    merkez.FieldByName(u"BLKODU"_s).SetValue(m_genel.DrawKey(m_merkez, u"SIPARIS_TESLIM_DETAY_GEN"_s, 1));
    merkez.Post();

    TNkAdQuery baglar;
    baglar.SetConnection(m_merkez);
    baglar.SetSQL(u"UPDATE SIPARIS_TESLIM_DETAY SET BLMASKODU=%1, BLHRKODU=(SELECT BLKODU FROM %2 WHERE "
                  "OFFLINE_GUID=:SATIR), BLSPKODU=(SELECT BLKODU FROM SIPARIS WHERE OFFLINE_GUID=:SIPARIS), "
                  "SIPHRBLKODU=(SELECT BLKODU FROM SIPARISHR WHERE OFFLINE_GUID=:SIPARISHR), BLSTKODU=:STOK WHERE "
                  "OFFLINE_GUID=:GUID"_s
                      .arg(fatura ? u":FATURA"_s : u"(SELECT BLKODU FROM IRSALIYE WHERE OFFLINE_GUID=:BELGE)"_s,
                           fatura ? u"FATURAHR"_s : u"IRSALIYEHR"_s));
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
        baglar.ExecSQL();
        m_genel.TrsCommit(m_merkez);
    } catch (const std::exception &error) {
        const QString message = nkMessageOf(error);
        m_merkez->RollbackAfterFailure();
        throw NkError(message);
    }
}
