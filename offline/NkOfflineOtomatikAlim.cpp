/*
 * Brings the centre's logged changes into the branch's databases for one company. VeriAl reads the
 * chosen tables and the user's last receive time, fixes the end of the time window, then for each
 * table takes changed rows, deletions and the key generator; the waiters' rights follow, and the
 * new receive time is stored at the centre last. Branch rows are committed one by one, so a run
 * that fails midway keeps what it has taken, and the next run goes through the same window again.
 * OtomatikVeriAl wraps this and turns an exception into a rollback, a status line and a log entry.
 */
#include "offline/NkOfflineOtomatikAlim.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkMoment.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkTextParts.h"
#include "offline/D_Offline.h"
#include "offline/NkOfflineGonderim.h"
#include "offline/NkOfflineOtomatikTablolar.h"

using namespace Qt::StringLiterals;

namespace {

const QString IslemTipi = u"Veri Al (Otomatik)"_s;
// The centre's log rows of a table in the window (logDegerleri).
const QString LogKosulu = u"WHERE MODUL=:MODUL AND TARIHI>=:BASLANGIC AND TARIHI<=:BITIS"_s;

// Closes first because the callers reuse one query for row after row. Each entry of the map is
// looked up as a parameter, so the statement has to name them all.
void hazirla(TNkAdQuery &query, TNkAdConnection *connection, const QString &sql, const QVariantMap &values)
{
    query.Close();
    query.SetConnection(connection);
    query.SetSQL(sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.ParamByName(it.key()).SetValue(it.value());
}

void ac(TNkAdQuery &query, TNkAdConnection *connection, const QString &sql, const QVariantMap &values = {})
{
    hazirla(query, connection, sql, values);
    query.Open();
}

// Does not commit; the callers do that themselves through TrsCommit.
void calistir(TNkAdConnection *connection, const QString &sql, const QVariantMap &values)
{
    TNkAdQuery query;
    hazirla(query, connection, sql, values);
    query.ExecSQL();
}

// No row and a NULL field both come back as a null QVariant, so callers test isNull once for both.
QVariant ilkDeger(TNkAdConnection *connection, const QString &sql, const QVariantMap &values)
{
    TNkAdQuery query;
    ac(query, connection, sql, values);
    return query.IsEmpty() ? QVariant() : query.Fields(0)->Value();
}

// The centre's keys of the branch's sent rows stay the branch's own.
const QStringList SubeAlanlari{u"OFFLINEBLCRKODU"_s, u"OFFLINEBLSTKODU"_s, u"OFFLINE_BLKODU"_s};

} // namespace

NkOfflineOtomatikAlim::NkOfflineOtomatikAlim(NkOfflineGonderim &run) : m_run(run), m_genel(run.Genel())
{
}

void NkOfflineOtomatikAlim::OtomatikVeriAl(NkOfflineGonderim &run)
{
    NkOfflineOtomatikAlim alim(run);
    try {
        alim.VeriAl();
    } catch (const std::exception &error) {
        // The rollback comes before the log entry, because geriAl also covers the centre's
        // connections and could otherwise take the entry with it.
        const QString message = nkMessageOf(error);
        alim.geriAl();
        run.DurumYaz(DilCevir(u"Otomatik veri alma işlemi sırasında hata meydana geldi"_s) + u" : "_s + message, false);
        run.OfflineLogYaz(IslemTipi, message);
        return;
    }
    run.OfflineLogYaz(IslemTipi, {});
}

void NkOfflineOtomatikAlim::VeriAl()
{
    TD_Offline &dm = m_run.Modul();
    QStringList atlananlar;
    const QStringList kodlar = nkOfflineOtomatikKodlar(
        m_genel.SQLCalistir1(dm.Dest_DB, u"SELECT OFFLINE_OTM_TABLOLAR FROM AYAR"_s, QString(), true).toString(),
        atlananlar);
    // An unknown code is only reported; the remaining tables are still received.
    for (const QString &kod : std::as_const(atlananlar))
        durumYaz(DilCevir(u"\"%s\" otomatik veri alınabilecek tablolardan değil, atlandı."_s).replace(u"%s"_s, kod));

    const QVariant son = ilkDeger(dm.Dest_DB,
                                  u"SELECT SON_VERIALMA_ZAMANI FROM OFFLINE_VERIGOND WHERE BLSIRKETKODU=:SIRKET AND "_s
                                      + m_run.PersonelKosulu(),
                                  kullanici());
    // A user without a stored receive time gets a start far in the past, so the window reaches
    // back over the whole log.
    m_son = son.isNull() ? nkMoment(QDate(1899, 12, 30), QTime(0, 0)) : nkMoment(son.toDateTime());
    // The end of the window is the centre's time, not this machine's, because it is compared with
    // the centre's log times and becomes the start of the next window. Both ends are inclusive: a
    // change stamped exactly at m_simdi is read by two runs, and the second just writes the row's
    // current state again.
    m_simdi = m_genel.GetServerDate(dm.Dest_DB);
    if (!m_simdi.isValid())
        throw NkError(u"Merkezin tarihi okunamadı."_s);
    m_run.SunucuTarihi(m_simdi);

    for (const QString &kod : kodlar) {
        const Cift pair = cift(kod);
        // A code is worked through only when its database is open at both ends.
        if (!pair.sube->Connected() || !pair.merkez->Connected())
            continue;
        const Tablo t = tablo(kod);
        degisenleriAl(pair, t);
        silinenleriAl(pair, t);
        sayacYukselt(pair, t.ad);
    }
    garsonYetkileri();
    merkezeYaz();
}

// PERSONEL is added only when the log-in gave a personnel key, since hazirla looks up each entry
// as a parameter of the statement. The map therefore has to fit the condition PersonelKosulu
// returns.
QVariantMap NkOfflineOtomatikAlim::kullanici() const
{
    QVariantMap values{{u"SIRKET"_s, m_run.SirketKodu()}};
    if (!m_run.Merkez().personelBlKodu.isEmpty())
        values.insert(u"PERSONEL"_s, m_run.Merkez().personelBlKodu.toLongLong());
    return values;
}

// Codes without a GM_ or D1_ prefix, which here means the OM_ ones, fall through to the W
// connections.
NkOfflineOtomatikAlim::Cift NkOfflineOtomatikAlim::cift(const QString &kod) const
{
    TD_Offline &dm = m_run.Modul();
    if (kod.startsWith(u"GM_"_s))
        return {dm.SourceGM_DB, dm.DestGM_DB};
    if (kod.startsWith(u"D1_"_s))
        return {dm.SourceD1_DB, dm.DestD1_DB};
    return {dm.SourceW_DB, dm.DestW_DB};
}

// Cuts off the three-character prefix, so OM_CARI becomes CARI. STOK_RESIM is not a table name of
// its own: it stands for some rows of DOSYA, and the log is searched under DOSYA as well. The
// extra condition begins with AND because it is appended to an existing WHERE. Its closing
// underscore matters: for company 5 it looks for PO_STLOGO_5_, which does not occur in a key of
// company 51.
NkOfflineOtomatikAlim::Tablo NkOfflineOtomatikAlim::tablo(const QString &kod) const
{
    const QString ad = kod.mid(3);
    if (ad != u"STOK_RESIM")
        return {ad, {}};
    // the company's stock pictures; the key is a number of ours
    return {u"DOSYA"_s, u" AND POSITION('PO_STLOGO_%1_', BAGKODU) > 0"_s.arg(m_run.SirketKodu())};
}

// Computed columns cannot be assigned, so degisenleriAl leaves them out of the copy. The branch's
// schema is asked because that is the side written to. Names are trimmed because Firebird pads its
// system names with blanks.
QStringList NkOfflineOtomatikAlim::hesaplananAlanlar(TNkAdConnection *sube, const QString &tablo)
{
    const bool sqlServer = sube->Dialect() == NkDialect::SqlServer;
    TNkAdQuery query;
    ac(query, sube,
       sqlServer ? u"SELECT C.COLUMN_NAME AS FIELD_NAME FROM INFORMATION_SCHEMA.COLUMNS C "
                   "JOIN SYS.COLUMNS A ON (OBJECT_NAME(A.OBJECT_ID)=C.TABLE_NAME AND A.NAME=C.COLUMN_NAME) "
                   "WHERE C.TABLE_NAME=:TABLO AND A.IS_COMPUTED=1"_s
                 : u"SELECT R.RDB$FIELD_NAME AS FIELD_NAME FROM RDB$RELATION_FIELDS R "
                   "JOIN RDB$FIELDS F ON (F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE) "
                   "WHERE R.RDB$RELATION_NAME=:TABLO AND F.RDB$COMPUTED_BLR IS NOT NULL"_s,
       {{u"TABLO"_s, tablo}});
    QStringList alanlar;
    for (query.First(); !query.Eof(); query.Next())
        alanlar << query.FieldByName(u"FIELD_NAME"_s).AsString().trimmed();
    return alanlar;
}

QVariantMap NkOfflineOtomatikAlim::logDegerleri(const QString &tablo) const
{
    return {{u"MODUL"_s, tablo}, {u"BASLANGIC"_s, m_son}, {u"BITIS"_s, m_simdi}};
}

// A value of 10 is what degisenleriAl puts on rows it takes from the centre. NULL or another
// value, such as 30, means the row is the branch's own; a table without the field has no such
// distinction and its rows may be replaced.
bool NkOfflineOtomatikAlim::merkezdenGelen(const TNkAdQuery &row)
{
    const NkField *durum = row.FindField(u"OFFLINE_DURUM"_s);
    return !durum || (!durum->IsNull() && durum->AsInteger() == 10);
}

void NkOfflineOtomatikAlim::atla(const QString &tablo, qint64 blKodu)
{
    durumYaz(DilCevir(u"\"%s\" tablosunun %d nolu merkez kaydı şubenin kendi kaydıyla aynı anahtarda, alınmadı."_s)
                 .replace(u"%s"_s, tablo)
                 .replace(u"%d"_s, QString::number(blKodu)));
}

void NkOfflineOtomatikAlim::durumYaz(const QString &metin)
{
    m_run.DurumYaz(DilCevir(u"Offline Otomatik Veri Gönderimi"_s) + u" : "_s + metin, true);
}

// Each changed centre row once, in its current state: by OFFLINE_GUID the
// branch's copy of a row it sent, else by key the centre's row it got.
void NkOfflineOtomatikAlim::degisenleriAl(const Cift &pair, const Tablo &t)
{
    const QStringList hesaplanan = hesaplananAlanlar(pair.sube, t.ad);
    TNkAdQuery merkez;
    // The IN subquery yields a row once however often it was logged. Rows deleted at the centre no
    // longer turn up here; silinenleriAl handles them.
    ac(merkez, pair.merkez,
       u"SELECT * FROM %1 WHERE BLKODU IN (SELECT BLMODULKODU FROM OFFLINE_UPDATE_LOG %2)%3"_s.arg(t.ad, LogKosulu,
                                                                                                    t.kosul),
       logDegerleri(t.ad));
    TNkAdQuery sube;
    for (merkez.First(); !merkez.Eof(); merkez.Next()) {
        const qint64 blKodu = merkez.FieldByName(u"BLKODU"_s).AsLargeInt();
        const NkField *guidAlani = merkez.FindField(u"OFFLINE_GUID"_s);
        const QString guid = guidAlani ? guidAlani->AsString().trimmed() : QString();
        bool subeninKaydi = false;
        // The two sides may number the same record differently. If the branch's row 12 is row 480
        // at the centre, the shared OFFLINE_GUID leads to row 12, which is updated and stays 12.
        if (!guid.isEmpty()) {
            ac(sube, pair.sube, u"SELECT * FROM %1 WHERE OFFLINE_GUID=:GUID"_s.arg(t.ad), {{u"GUID"_s, guid}});
            subeninKaydi = !sube.IsEmpty();
        }
        if (!subeninKaydi) {
            ac(sube, pair.sube, u"SELECT * FROM %1 WHERE BLKODU=:BLKODU"_s.arg(t.ad), {{u"BLKODU"_s, blKodu}});
            // Only the number matched. If the branch made its own row 480, the centre's 480 is
            // another record, so it is reported and left out.
            if (!sube.IsEmpty() && !merkezdenGelen(sube)) {
                atla(t.ad, blKodu);
                continue;
            }
        }
        if (sube.IsEmpty())
            sube.Append();
        else
            sube.Edit();
        // the branch's own row keeps its key, which its details name, and
        // stays the branch's: a centre row sharing that key must not take it
        const QStringList haric =
            hesaplanan + SubeAlanlari
            + (subeninKaydi ? QStringList{u"BLKODU"_s, u"OFFLINE_DURUM"_s} : QStringList{});
        m_genel.AssignDsRecord(&merkez, &sube, haric);
        // Set after the copy, which would otherwise put the centre's own status here. Without the
        // 10, a later run would take this row for the branch's own and refuse to update or delete
        // it.
        if (NkField *durum = sube.FindField(u"OFFLINE_DURUM"_s); durum && !subeninKaydi)
            durum->SetAsInteger(10);
        if (t.ad == u"BONUSHR")
            sube.FieldByName(u"ENTEGRASYON"_s).Clear();
        sube.Post();
        // Committing each row limits a later failure to the row in hand.
        m_genel.TrsCommit(pair.sube);
    }
}

// The log gives only the number of a deleted row, so the branch's row is sought by key alone. That
// is why merkezdenGelen has to agree before anything is deleted; the branch's own row under the
// same number is reported and kept.
void NkOfflineOtomatikAlim::silinenleriAl(const Cift &pair, const Tablo &t)
{
    TNkAdQuery merkez;
    ac(merkez, pair.merkez, u"SELECT BLMODULKODU FROM OFFLINE_UPDATE_LOG %1 AND DURUMU='D'"_s.arg(LogKosulu),
       logDegerleri(t.ad));
    TNkAdQuery sube;
    for (merkez.First(); !merkez.Eof(); merkez.Next()) {
        const qint64 blKodu = merkez.FieldByName(u"BLMODULKODU"_s).AsLargeInt();
        ac(sube, pair.sube, u"SELECT * FROM %1 WHERE BLKODU=:BLKODU%2"_s.arg(t.ad, t.kosul), {{u"BLKODU"_s, blKodu}});
        // Nothing to do when the branch never had the row, or when an earlier log entry for the
        // same key already removed it.
        if (sube.IsEmpty())
            continue;
        if (!merkezdenGelen(sube)) {
            atla(t.ad, blKodu);
            continue;
        }
        sube.Delete();
        m_genel.TrsCommit(pair.sube);
    }
}

// New branch rows must never take a key the centre has given out.
void NkOfflineOtomatikAlim::sayacYukselt(const Cift &pair, const QString &tablo)
{
    const QString sql = u"SELECT GEN_VALUE FROM GEN_IDT WHERE GEN_NAME=:GENERATOR"_s;
    const QVariantMap generator{{u"GENERATOR"_s, tablo + u"_GEN"_s}};
    const QVariant merkez = ilkDeger(pair.merkez, sql, generator);
    const QVariant sube = ilkDeger(pair.sube, sql, generator);
    // The generator is only ever raised. With 500 at the centre and 320 here it becomes 500; with
    // 600 here it stays, as lowering it would hand out keys already used. If either side has no
    // value, nothing changes.
    if (merkez.isNull() || sube.isNull() || sube.toLongLong() >= merkez.toLongLong())
        return;
    QVariantMap values = generator;
    values.insert(u"DEGER"_s, merkez.toLongLong());
    calistir(pair.sube, u"UPDATE GEN_IDT SET GEN_VALUE=:DEGER WHERE GEN_NAME=:GENERATOR"_s, values);
    m_genel.TrsCommit(pair.sube);
}

// Copies one part per active waiter of the centre, such as GARSON_YETKI_17 for key 17, from the
// centre's GENEL_BLOB into the branch's. The whole text is not taken over, so the branch's other
// settings in it remain.
void NkOfflineOtomatikAlim::garsonYetkileri()
{
    TD_Offline &dm = m_run.Modul();
    if (!dm.SourceW_DB->Connected() || !dm.DestW_DB->Connected())
        return;
    const QString merkezBlob =
        m_genel.SQLCalistir1(dm.DestW_DB, u"SELECT GENEL_BLOB FROM AYAR"_s, QString(), true).toString();
    TNkAdQuery garsonlar;
    ac(garsonlar, dm.DestW_DB, u"SELECT BLKODU FROM CARI WHERE AKTIF=1 AND GARSON=1"_s);
    TNkAdQuery ayar;
    ac(ayar, dm.SourceW_DB, u"SELECT * FROM AYAR"_s);
    if (ayar.IsEmpty())
        return;
    NkField &blob = ayar.FieldByName(u"GENEL_BLOB"_s);
    QString metin = blob.AsString();
    for (garsonlar.First(); !garsonlar.Eof(); garsonlar.Next()) {
        const QString parca = u"GARSON_YETKI_"_s + garsonlar.FieldByName(u"BLKODU"_s).AsString();
        metin = NkText::StringSetPart(metin, parca, NkText::StringGetPart(merkezBlob, parca));
    }
    // With no right changed, the settings row is neither written nor committed.
    if (metin == blob.AsString())
        return;
    ayar.Edit();
    blob.SetAsString(metin);
    ayar.Post();
    m_genel.TrsCommit(dm.SourceW_DB);
}

// Stores the window's end, not the time of finishing: changes logged while the run was working lie
// after m_simdi and fall into the next window. It must stay the last step, or a failed table would
// be left behind the new start.
void NkOfflineOtomatikAlim::merkezeYaz()
{
    TD_Offline &dm = m_run.Modul();
    QVariantMap values = kullanici();
    values.insert(u"ZAMAN"_s, m_simdi);
    calistir(dm.Dest_DB,
             u"UPDATE OFFLINE_VERIGOND SET SON_VERIALMA_ZAMANI=:ZAMAN WHERE BLSIRKETKODU=:SIRKET AND "_s
                 + m_run.PersonelKosulu(),
             values);
    // Committed before the log is trimmed, so a failure there cannot undo the receive time.
    m_genel.TrsCommit(dm.Dest_DB);
    if (!dm.DestW_DB->Connected())
        return;
    // Trims the log for all tables at once: an entry 29 days old stays, one of 30 days goes.
    calistir(dm.DestW_DB, u"DELETE FROM OFFLINE_UPDATE_LOG WHERE DATEDIFF(DAY, TARIHI, CURRENT_TIMESTAMP) >= 30"_s, {});
    m_genel.TrsCommit(dm.DestW_DB);
}

// What a failure left uncommitted goes; the run's later steps start clean.
void NkOfflineOtomatikAlim::geriAl()
{
    TD_Offline &dm = m_run.Modul();
    for (TNkAdConnection *connection : {dm.SourceW_DB, dm.SourceGM_DB, dm.SourceD1_DB, dm.Dest_DB, dm.DestW_DB,
                                        dm.DestGM_DB, dm.DestD1_DB}) {
        // Each connection has its own try, so one that fails to roll back does not keep the others
        // from doing so.
        try {
            if (connection->Connected())
                m_genel.TrsRollBack(connection);
        } catch (const std::exception &) {
            // a connection that cannot roll back has nothing the run needs
        }
    }
}
