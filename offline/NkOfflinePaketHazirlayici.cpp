/*
 * Builds one offline package from start to finish: copies the company database, walks the user's
 * companies in that copy, makes ERP and ledger copies for each, then zips the folder and announces
 * the zip. Calistir() runs build() and afterwards cleanUp(), also when build() failed. The steps
 * share the connections of m_dm and the one package folder, and a database's connections are
 * closed before it is packed. The company list comes from the copy, and the same copy is later
 * pruned down to the companies that were packed. Reply lines leave through the two Cikis
 * callbacks.
 */
#include "offline/NkOfflinePaketHazirlayici.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseBackup.h"
#include "core/databases/OfflineTriggers.h"
#include "core/databases/YearStructure.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/files/NkZipWriter.h"
#include "core/genel/NKOzelAlan.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/D_Offline.h"
#include "offline/NkOfflinePaketAdi.h"
#include "offline/NkOfflinePaketHatti.h"
#include "offline/NkOfflinePaketKopyaci.h"
#include "offline/NkOfflinePaketSql.h"
#include "offline/NkOfflineProtocol.h"
#include "platform/TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The tables whose rows a whole ERP copy marks as the centre's.
const QStringList ExchangedTables{
    u"CARI"_s,      u"CARIHR"_s,    u"STOK"_s,       u"STOKHR"_s,           u"BANKAHR"_s,     u"KREDI_KARTI"_s,
    u"FATURA"_s,    u"IRSALIYE"_s,  u"SIPARIS"_s,    u"TEKLIF"_s,           u"CEK_SENET"_s,   u"CEK_SENET_BORDRO"_s,
    u"KASAHR"_s,    u"ADISYONFIS"_s, u"SERI_NO"_s,   u"BANKA_ADI"_s,        u"BONUSHR"_s,     u"KREDILIKART"_s,
    u"KREDILIKARTHR"_s};

const QString NoCompany = u"Offline sisteminde kullanılan şirket kaydı bulunamadı."_s;

} // namespace

// Both callbacks hold the shared pointer, so the line lives as long as the Cikis does. The first
// one swaps its arguments, because the line's PaketSatirGonder() takes the value before the name.
NkOfflinePaketHazirlayici::Cikis NkOfflinePaketHazirlayici::Cikis::Hat(std::shared_ptr<NkOfflinePaketHatti> hat)
{
    return {[hat](QStringView name, const QString &value) { hat->PaketSatirGonder(value, name); },
            [hat](const QString &zipPath, qint64 size) { hat->DosyaDuyur(zipPath, size); }};
}

NkOfflinePaketHazirlayici::NkOfflinePaketHazirlayici(NkOfflinePaketAyarlari ayarlar, NkOfflinePaketIstegi istek,
                                                     Cikis cikis)
    : m_ayarlar(std::move(ayarlar)), m_istek(std::move(istek)), m_cikis(std::move(cikis))
{
    // After this the folder for the copies and the folder for the zips may be the same; the code
    // below keeps using the two settings separately, since they can also differ.
    if (m_ayarlar.calismaKlasoru.isEmpty())
        m_ayarlar.calismaKlasoru = m_ayarlar.tempFolder;
}

// Defaulted here and not in the header, where TD_Offline and TNkGenelCmp are only declared: the
// unique_ptr members need the complete types to delete them.
NkOfflinePaketHazirlayici::~NkOfflinePaketHazirlayici() = default;

void NkOfflinePaketHazirlayici::PaketSatirGonder(const QString &value, QStringView name)
{
    m_cikis.satir(name, value);
}

void NkOfflinePaketHazirlayici::PaketIzYaz(const QString &step)
{
    if (m_ayarlar.debugMode)
        HataLogYaz(u"Offline : "_s + step + u" ("_s + m_istek.userName + u')');
}

// Translates the text on the way out, so callers pass the Turkish wording. A text with a %s has to
// be translated by its caller before the placeholder is filled.
void NkOfflinePaketHazirlayici::msg(const QString &text)
{
    PaketSatirGonder(DilCevir(text), NkOfflineProtocol::Mesaj);
}

void NkOfflinePaketHazirlayici::Calistir()
{
    try {
        build();
        PaketIzYaz(u"End"_s);
    } catch (const std::exception &error) {
        // The client gets the message alone, as the Hata line; the debug trace also gets the user
        // name through PaketIzYaz().
        const QString message = nkMessageOf(error);
        PaketIzYaz(u"Exception - "_s + message);
        PaketSatirGonder(message, NkOfflineProtocol::Hata);
    }
    // Stands behind the try block so that it runs after a failure too. On success the zip has
    // already been handed to duyur by now; only the package folder is removed here, not the zip.
    cleanUp();
}

// Takes over every parameter of the company connection and replaces only Database. The connection
// is returned unopened.
std::unique_ptr<TNkAdConnection> NkOfflinePaketHazirlayici::connectionTo(const QString &database) const
{
    auto connection = std::make_unique<TNkAdConnection>();
    connection->SetDriverName(m_ayarlar.driverName);
    connection->Params() = m_ayarlar.sirketParams;
    connection->Params().SetValue(u"Database"_s, database);
    return connection;
}

// Makes the parent folder on each call, so an entry like "S1/2024/PELMAR.BCK" can be asked for
// before anything else of that company exists. The file itself is not created. m_folder ends in
// "/", which is why the entry name is simply appended.
QString NkOfflinePaketHazirlayici::paketDosyasi(const QString &entryName)
{
    const QString file = m_folder + entryName;
    const QString folder = QFileInfo(file).path();
    if (m_ayarlar.klasorAc)
        m_ayarlar.klasorAc(folder);
    else
        QDir().mkpath(folder);
    return file;
}

void NkOfflinePaketHazirlayici::run(TNkAdConnection &connection, const QString &sql)
{
    m_genel->SQLCalistir1(&connection, sql, {}, true);
}

// The order carries the result: the list is read from the company copy, so companyCopy() comes
// first; pruneCopy() waits until the loop has marked the packed companies; packing waits until the
// connections to the copies are closed.
void NkOfflinePaketHazirlayici::build()
{
    m_start = QDateTime::currentDateTime();
    m_name = NkOfflinePaketAdi::Yeni(m_start);
    m_folder = NkOfflinePaketAdi::Klasor(m_ayarlar.calismaKlasoru, m_name);
    m_genel = std::make_unique<TNkGenelCmp>();
    m_genel->DBUserName = m_ayarlar.dbUserName;
    m_genel->DBPassword = m_ayarlar.dbPassword;
    m_genel->DBCharSet = m_ayarlar.charSet;
    m_genel->DBCollate = m_ayarlar.collation;
    m_genel->DatabaseType = m_ayarlar.engine;
    m_genel->SetDBIsUnicode(m_ayarlar.unicode);
    PaketIzYaz(u"1"_s);
    msg(u"Şirket bilgileri oluşturuluyor."_s);
    companyCopy();
    msg(NkOfflineProtocol::Bitti.toString());

    PaketIzYaz(u"3"_s);
    m_dm = std::make_unique<TD_Offline>();
    m_dm->Source_DB->SetDriverName(m_ayarlar.driverName);
    m_dm->Source_DB->Params() = m_ayarlar.sirketParams;
    m_dm->Source_DB->Params().SetValue(u"Database"_s, m_sirketKopyasi);
    m_dm->Source_DB->Open();
    TNkAdQuery &list = *m_dm->Source_Q;
    list.SetSQL(NkOfflinePaketSql::SirketListesi(m_istek.personelKodu, m_istek.isAdmin));
    list.Open();
    // No company is a normal end, not an exception: the client gets the Hata line, no zip or log
    // row is made, and Calistir() still cleans up.
    if (list.IsEmpty() || list.FieldByName(u"BLKODU"_s).AsLargeInt() <= 0) {
        PaketSatirGonder(DilCevir(NoCompany), NkOfflineProtocol::Hata);
        return;
    }
    // Keeps the key of the last row, and logRows() records the whole package under that one
    // company: a list of 3, 5 and 9 is logged under 9.
    qint64 lastCompany = 0;
    for (list.First(); !list.Eof(); list.Next()) {
        NkOfflineSirket sirket;
        sirket.blKodu = list.FieldByName(u"BLKODU"_s).AsLargeInt();
        sirket.sirketKodu = list.FieldByName(u"SIRKETKODU"_s).AsString();
        sirket.calismaYili = list.FieldByName(u"CALISMA_YILI"_s).AsInteger();
        sirket.yetkiler = list.FieldByName(u"YETKILER"_s).AsString();
        sirket.ekYetkiler = list.FieldByName(u"EK_YETKILER"_s).AsString();
        sirket.subeOrtakCari = list.FieldByName(u"SUBE_ORTAK_CARI"_s).AsInteger() == 1;
        sirket.stokResim = list.FieldByName(u"OFFLINE_STOKRESIM"_s).AsInteger() == 1;
        sirket.veriYoluKul = list.FieldByName(u"VERIYOLU_KUL"_s).AsInteger() != 0;
        // Without a folder of its own the company keeps an empty veriYolu, and veritabaniYolu sees
        // it that way.
        if (sirket.veriYoluKul)
            sirket.veriYolu = list.FieldByName(u"VERIYOLU"_s).AsString();
        companyDatabases(sirket);
        lastCompany = sirket.blKodu;
    }
    PaketIzYaz(u"5"_s);
    pruneCopy();
    PaketIzYaz(u"6"_s);
    // the branch's next receive starts from this moment, but only a package made tells it so
    const QDateTime copied = QDateTime::currentDateTime();
    m_dm->DestW_DB->Close();
    m_dm->Source_DB->Close();
    msg(u"Tüm veritabanları oluşturuldu ve sıkıştırılıyor"_s);
    // On SQL Server the copies are databases of the server and must first become backup files in
    // the package folder; Firebird copies already are files there. m_dosyaKopyasi is set by now,
    // because the list held at least one company and each one passes fileDatabaseCopy().
    if (sqlServer()) {
        PaketIzYaz(u"9"_s);
        paketle(m_sirketKopyasi, u"SIRKET"_s);
        paketle(m_dosyaKopyasi, u"DOSYA"_s);
        ayir();
    }
    PaketIzYaz(u"10"_s);
    const QString zipPath = zip();
    // The rows are written before the announcement: if logging fails, the client gets an error and
    // no package, and the receive time is not moved on for data nobody received.
    try {
        logRows(lastCompany, copied);
    } catch (...) {
        // never announced, no branch would fetch it
        QFile::remove(zipPath);
        throw;
    }
    msg(u"Sıkıştırma işlemi tamamlandı"_s);
    m_cikis.duyur(zipPath, QFileInfo(zipPath).size());
}

void NkOfflinePaketHazirlayici::companyCopy()
{
    // The SQL Server name begins with the package's random name, so the copies of two builds do
    // not meet on one server. The removal below has to come before build() calls paketle(), which
    // writes the copy's own backup under the same entry SIRKET.BCK.
    m_sirketKopyasi = kopyala(m_ayarlar.sirketParams.Value(u"Database"_s), u"SIRKET"_s,
                              m_name + u"_PELMAR7_SIRKET"_s, u"SIRKET.MDF"_s);
    // the package never carries the real company database's backup
    QFile::remove(m_folder + u"SIRKET.BCK"_s);
}

QString NkOfflinePaketHazirlayici::veritabaniDosyasi(const QString &entryStem)
{
    return paketDosyasi(entryStem + (sqlServer() ? u".MDF"_s : u".FDB"_s));
}

// Connects at the first call and keeps the connection until cleanUp(). The callers reach it only
// when the engine is SQL Server, so a Firebird build opens no server connection here.
NkSqlServerRegistry &NkOfflinePaketHazirlayici::sunucu()
{
    if (!m_sunucu) {
        m_sunucu = std::make_unique<NkSqlServerRegistry>(true, m_ayarlar.sqlServerLogin);
        m_sunucu->MSSQLMasterBaglan();
    }
    return *m_sunucu;
}

// Reads the real database only through a backup and restores that under a new name. The result is
// what a connection's Database parameter takes: the file path on Firebird, sqlServerName on SQL
// Server. The last two parameters play no part on Firebird.
QString NkOfflinePaketHazirlayici::kopyala(const QString &real, const QString &entryStem,
                                           const QString &sqlServerName, const QString &sqlServerDataEntry)
{
    const NkBackupLogin login{m_ayarlar.engine, m_ayarlar.dbPassword};
    const QString backup = paketDosyasi(entryStem + u".BCK"_s);
    if (!sqlServer()) {
        const QString copy = paketDosyasi(entryStem + u".FDB"_s);
        nkYedekleGeriYukle(login, YedekIslemYedekle, real, backup, nullptr, {}, false, false, false);
        nkYedekleGeriYukle(login, YedekIslemGeriYukle, copy, backup, nullptr, {}, false, false, false);
        return copy;
    }
    TNkAdConnection &server = sunucu().MSSQL_MAS();
    nkYedekleGeriYukle(login, YedekIslemYedekle, real, backup, &server, {}, false, false, false);
    // The restore places data and log file in the package folder, which is how ayir() can later
    // find the database by its folder. An entryStem of "S1/2024/PELMAR" puts the log into
    // "S1/2024/PELMAR_log.ldf".
    server.ExecuteDirect(NkOfflinePaketSql::MssqlGeriYukle(sqlServerName, backup, paketDosyasi(sqlServerDataEntry),
                                                           paketDosyasi(entryStem + u"_log.ldf"_s)));
    // paketle() later writes the copy's backup to this same path, so the backup of the real
    // database has to be gone by then.
    QFile::remove(backup);
    return sqlServerName;
}

// Ends by dropping the database, so it may only be given a copy, with the build's connections to
// it closed. The backup comes first: if it throws, the copy is not dropped and is left to ayir()
// in cleanUp().
void NkOfflinePaketHazirlayici::paketle(const QString &database, const QString &entryStem)
{
    TNkAdConnection &server = sunucu().MSSQL_MAS();
    nkYedekleGeriYukle({m_ayarlar.engine, m_ayarlar.dbPassword}, YedekIslemYedekle, database,
                       paketDosyasi(entryStem + u".BCK"_s), &server, {}, false, false, false);
    server.ExecuteDirect(NkOfflinePaketSql::MssqlSil(database));
}

void NkOfflinePaketHazirlayici::ayir()
{
    sunucu().MSSQLVeritabanlariniAyir(m_folder);
}

// Reads the company copy, matching the log-in name as a pattern. The text goes straight into an IN
// list in pruneCompany(), so it must hold quoted codes and must not be empty: branches 01 and 02
// give '01','02', and no branch gives '-1'.
QString NkOfflinePaketHazirlayici::subeListesi(qint64 sirketKodu)
{
    TNkAdQuery query;
    query.SetConnection(m_dm->Source_DB);
    query.SetSQL(NkOfflinePaketSql::SubeListesi(sirketKodu));
    query.ParamByName(u"KULLANICI"_s).SetValue(NkOfflinePaketSql::KullaniciDeseni(m_istek.userName));
    query.Open();
    QStringList codes;
    for (query.First(); !query.Eof(); query.Next())
        codes << query.FieldByName(u"SUBE_KODU"_s).AsString();
    return NkOfflinePaketSql::SubeListesiMetni(codes);
}

// Needs SourceW_DB open on the real ERP database. An empty AYAR table leaves the company's fields
// as they were; a column the table lacks gives an empty text or 0. A database error is traced and
// the build goes on.
void NkOfflinePaketHazirlayici::readAyar(NkOfflineSirket &sirket)
{
    // unreadable settings keep their defaults
    try {
        TNkAdQuery ayar;
        ayar.SetConnection(m_dm->SourceW_DB);
        ayar.SetSQL(u"SELECT * FROM AYAR"_s);
        ayar.Open();
        if (ayar.IsEmpty())
            return;
        const auto text = [&ayar](const QString &name) {
            const NkField *field = ayar.FindField(name);
            return field ? field->AsString() : QString();
        };
        const auto number = [&ayar](const QString &name) {
            const NkField *field = ayar.FindField(name);
            return field ? field->AsInteger() : 0;
        };
        sirket.paraSimgesi = text(u"PARA_SIMGESI"_s);
        sirket.dovizKullan = number(u"DOVIZ_KULLAN"_s);
        sirket.miktarHassasiyeti = number(u"MIKTAR_HASSASIYETI"_s);
        sirket.paraHassasiyeti = number(u"PARA_HASSASIYETI"_s);
    } catch (const NkError &error) {
        PaketIzYaz(u"AYAR - "_s + error.message());
    }
}

// One file database serves the whole package: the first company creates it empty, and each company
// whose pictures are wanted adds its own rows.
void NkOfflinePaketHazirlayici::fileDatabaseCopy(const NkOfflineSirket &sirket)
{
    msg(u"Resim bilgileri oluşturuluyor."_s);
    // made once; later companies find it in place
    if (m_dosyaKopyasi.isEmpty()) {
        m_dosyaKopyasi = m_ayarlar.veritabaniOlustur(veritabaniDosyasi(u"DOSYA"_s), u"dosyadb"_s, {}, m_name);
    }
    // Both the request and the company's own setting must ask for pictures; otherwise nothing is
    // copied for this company and the file database still goes into the package.
    if (m_istek.dbDosya && sirket.stokResim) {
        m_dm->SourceD1_DB->SetDriverName(m_ayarlar.driverName);
        m_dm->SourceD1_DB->Params() = m_ayarlar.sirketParams;
        m_dm->SourceD1_DB->Params().SetValue(u"Database"_s, m_ayarlar.veritabaniYolu(u"dosyadb"_s, {}));
        TNkGenelCmp::ConnectDatabase(m_dm->SourceD1_DB, m_dm->DestD1_DB, true, m_dosyaKopyasi);
        m_dm->SourceD1_DB->Open();
        NkOfflinePaketKopyaci kopyaci(m_ayarlar.engine, m_istek, sirket, *m_dm, *m_genel,
                                      [this](const QString &name, const QString &value) { PaketSatirGonder(value, name); });
        kopyaci.KaynakHedef(*m_dm->SourceD1_Q, *m_dm->DestD1_Q);
        m_dm->SourceD1_Q->SetSQL({});
        // The escaped underscores stand for themselves, and the one after the key ends the number:
        // for company 1, PO_STLOGO_1_7 matches while PO_STLOGO_12_7 does not.
        kopyaci.PaketSorguKopyala(u"DOSYA"_s,
                                  u"SELECT * FROM DOSYA WHERE BAGKODU LIKE 'PO\\_STLOGO\\_%1\\_%' ESCAPE '\\'"_s.arg(
                                      sirket.blKodu),
                                  false);
        // With the file database shared, a second company would meet the GEN_IDT rows copied for
        // the first, so they are cleared before the table is copied again.
        m_genel->SQLCalistir1(m_dm->DestD1_DB, u"DELETE FROM GEN_IDT"_s, {}, false);
        kopyaci.PaketTabloKopyala(u"GEN_IDT"_s, {}, false);
        m_dm->SourceD1_DB->Close();
        m_dm->DestD1_DB->Close();
    }
    msg(NkOfflineProtocol::Bitti.toString());
}

// Every module database the build packs: its tables are copied into a copy
// at the program's structure, or it is packed whole.
void NkOfflinePaketHazirlayici::requireYearStructure(const NkOfflineSirket &sirket) const
{
    const QString yil = QString::number(sirket.calismaYili);
    // Each database is opened on a short-lived connection of its own, apart from those in m_dm.
    // The first one that stands too low throws and ends the whole build, not just this company.
    for (const auto &[kind, module] :
         {std::pair{u"pelmardb"_s, NkYearModule::Erp}, std::pair{u"gmuhasebedb"_s, NkYearModule::GeneralLedger}}) {
        const auto connection = connectionTo(m_ayarlar.veritabaniYolu(kind, sirket));
        connection->Open();
        nkRequireYearStructure(*connection, module, sirket.sirketKodu, yil);
    }
}

// Takes one of two routes for the ERP copy. With the OFFLINE_PELFULLDDB right it is a restored
// backup of the whole database, cleaned and marked afterwards; without it an empty database is
// made and filled table by table by the copier. The ledger copy is made empty and filled on both
// routes. Source_DB stays open throughout, as build() is still walking its list there.
void NkOfflinePaketHazirlayici::companyDatabases(NkOfflineSirket &sirket)
{
    // a year the structure update has not reached would fail halfway through its copies
    requireYearStructure(sirket);
    PaketIzYaz(u"4.1"_s);
    fileDatabaseCopy(sirket);
    PaketIzYaz(u"4.2"_s);
    sirket.kullaniciAdi = m_istek.userName;
    // The administrator has no personnel key and keeps the log-in name, as does a user whose
    // PERSONEL row is not found.
    if (!m_istek.personelKodu.isEmpty()) {
        TNkAdQuery personel;
        personel.SetConnection(m_dm->Source_DB);
        personel.SetSQL(u"SELECT USERNAME FROM PERSONEL WHERE BLKODU=:BLKODU"_s);
        personel.ParamByName(u"BLKODU"_s).SetValue(m_istek.personelKodu.toLongLong());
        personel.Open();
        if (!personel.IsEmpty())
            sirket.kullaniciAdi = personel.FieldByName(u"USERNAME"_s).AsString();
    }
    // Has to be filled before the copier below is given the company, and pruneCompany() uses it
    // again at the end.
    sirket.subeListesi = subeListesi(sirket.blKodu);
    msg(DilCevir(u"\"%s\" kodlu şirketten veri transferine başlanıldı."_s).replace(u"%s"_s, sirket.sirketKodu));
    msg(u"Veritabanları kontrol ediliyor ve oluşturuluyor."_s);
    // Company code S1 and year 2024 give "S1/2024/", the folder in the archive that keeps the
    // databases of different companies apart.
    const QString folder = sirket.sirketKodu + u'/' + QString::number(sirket.calismaYili) + u'/';
    NkOfflinePaketKopyaci kopyaci(m_ayarlar.engine, m_istek, sirket, *m_dm, *m_genel,
                                  [this](const QString &name, const QString &value) { PaketSatirGonder(value, name); });
    const bool whole = kopyaci.PaketYetkiVar(u"OFFLINE_PELFULLDDB"_s);
    const QString realErp = m_ayarlar.veritabaniYolu(u"pelmardb"_s, sirket);
    const QString realGm = m_ayarlar.veritabaniYolu(u"gmuhasebedb"_s, sirket);

    PaketIzYaz(u"4.3"_s);
    // The third argument names the copy on SQL Server, where realErp is a database name; on
    // Firebird realErp is a path and kopyala() ignores that argument.
    const QString erpCopy =
        whole ? kopyala(realErp, folder + u"PELMAR"_s, m_name + u'_' + realErp, folder + u"PELMAR.mdf"_s)
              : m_ayarlar.veritabaniOlustur(veritabaniDosyasi(folder + u"PELMAR"_s), u"pelmardb"_s, sirket, m_name);
    PaketIzYaz(u"4.4"_s);
    const QString gmCopy =
        m_ayarlar.veritabaniOlustur(veritabaniDosyasi(folder + u"GMUHASEBE"_s), u"gmuhasebedb"_s, sirket, m_name);

    PaketIzYaz(u"4.5"_s);
    m_dm->SourceW_DB->SetDriverName(m_ayarlar.driverName);
    m_dm->SourceW_DB->Params() = m_ayarlar.sirketParams;
    m_dm->SourceW_DB->Params().SetValue(u"Database"_s, realErp);
    m_dm->SourceW_DB->Open();
    TNkGenelCmp::ConnectDatabase(m_dm->SourceW_DB, m_dm->DestW_DB, true, erpCopy);
    PaketIzYaz(u"DB : "_s + erpCopy);
    // A whole copy brings the real database's triggers and update log along. The triggers go
    // first, so that none of them fires on the DELETE and the mass UPDATEs that follow.
    if (whole) {
        PaketIzYaz(u"4.6"_s);
        OfflineTriggerlariSil(*m_dm->DestW_DB);
        run(*m_dm->DestW_DB, u"DELETE FROM OFFLINE_UPDATE_LOG"_s);
        for (const QString &table : ExchangedTables)
            run(*m_dm->DestW_DB, u"UPDATE %1 SET OFFLINE_DURUM=10;"_s.arg(table));
    }
    PaketIzYaz(u"4.7"_s);
    m_dm->SourceGM_DB->SetDriverName(m_ayarlar.driverName);
    m_dm->SourceGM_DB->Params() = m_ayarlar.sirketParams;
    m_dm->SourceGM_DB->Params().SetValue(u"Database"_s, realGm);
    m_dm->SourceGM_DB->Open();
    TNkGenelCmp::ConnectDatabase(m_dm->SourceGM_DB, m_dm->DestGM_DB, true, gmCopy);
    if (!whole) {
        PaketIzYaz(u"4.8"_s);
        m_genel->SQLCalistir1(m_dm->DestW_DB, u"DELETE FROM GEN_IDT"_s, {}, false);
        // The field definitions must be in the copy before the CreateAllField calls read them, and
        // the columns those create must exist before the data tables are copied into them.
        for (const QString &table : {u"GEN_IDT"_s, u"OZELALANGRUP"_s, u"OZELALANTANIM"_s})
            kopyaci.PaketTabloKopyala(table, {}, false);
        // the user-defined columns the copied definitions name
        TNKOzelAlan::CreateAllFieldA(*m_genel, m_dm->DestW_DB);
        TNKOzelAlan::CreateAllFieldB(*m_genel, m_dm->DestW_DB,
                                     {u"FATURA_SERINO"_s, u"IRSALIYE_SERINO"_s, u"SIPARIS_SERINO"_s, u"SERVIS_SERINO"_s},
                                     u"SERI_NO"_s);
        msg(NkOfflineProtocol::Bitti.toString());
        readAyar(sirket);
        kopyaci.PaketCariAktar();
        kopyaci.PaketStokAktar();
        kopyaci.PaketKasaAktar();
        kopyaci.PaketSeriNoAktar();
        kopyaci.PaketDovizAktar();
        kopyaci.PaketBankaAktar();
        kopyaci.PaketGunSonuAktar();
        kopyaci.PaketAyarlarAktar();
        kopyaci.PaketSayacAktar();
        // Runs after the last table, once the rows are in place. The whole copy skips this, since
        // a restored backup carries its generator values with it.
        kopyaci.GeneratorEsitle(*m_dm->SourceW_DB, *m_dm->DestW_DB);
    }
    PaketIzYaz(u"4.9"_s);
    // Created only after the copy is filled or marked, so that those writes do not fire them. Both
    // routes pass here: the whole copy had its triggers removed above.
    OfflineTriggerlariOlustur(*m_dm->DestW_DB, u"TEKLIF\r\nIRSALIYE\r\nSIPARIS\r\nSIPARISHR"_s, false, true, false);
    OfflineTriggerlariOlustur(*m_dm->DestW_DB, u"SIPARIS_TESLIM_DETAY"_s, true, true, false);
    PaketIzYaz(u"4.10"_s);
    generalLedger(sirket);
    // All four connections are closed before packing: on SQL Server paketle() drops the copies,
    // which fails while a connection still uses them, and on Firebird the files are zipped later
    // as they lie.
    m_dm->SourceW_DB->Close();
    m_dm->DestW_DB->Close();
    m_dm->SourceGM_DB->Close();
    m_dm->DestGM_DB->Close();
    if (sqlServer()) {
        PaketIzYaz(u"4.11"_s);
        paketle(erpCopy, folder + u"PELMAR"_s);
        paketle(gmCopy, folder + u"GMUHASEBE"_s);
    }
    PaketIzYaz(u"4.12"_s);
    pruneCompany(sirket);
    msg(DilCevir(u"\"%s\" kodlu şirketten veri transferi tamamlandı."_s).replace(u"%s"_s, sirket.sirketKodu));
}

// Expects SourceGM_DB and DestGM_DB open; the caller opens and closes them. It uses a copier of
// its own because KaynakHedef() turns it to the ledger queries, while the caller's copier works on
// the ERP databases.
void NkOfflinePaketHazirlayici::generalLedger(const NkOfflineSirket &sirket)
{
    NkOfflinePaketKopyaci kopyaci(m_ayarlar.engine, m_istek, sirket, *m_dm, *m_genel,
                                  [this](const QString &name, const QString &value) { PaketSatirGonder(value, name); });
    kopyaci.KaynakHedef(*m_dm->SourceGM_Q, *m_dm->DestGM_Q);
    m_genel->SQLCalistir1(m_dm->DestGM_DB, u"DELETE FROM GEN_IDT"_s, {}, false);
    for (const QString &table : {u"AYAR"_s, u"FIS_TIPI"_s, u"GEN_IDT"_s, u"KDV_TANIM"_s})
        kopyaci.PaketTabloKopyala(table, {}, false);
    msg(u"Hesap planı oluşturuluyor..."_s);
    kopyaci.PaketTabloKopyala(u"HESAP_PLANI"_s, {}, true);
    msg(NkOfflineProtocol::Bitti.toString());
    kopyaci.GeneratorEsitle(*m_dm->SourceGM_DB, *m_dm->DestGM_DB);
}

// Source_DB is the package's company copy, not the real database, so these changes stay inside the
// package. Pointing it elsewhere would delete real years and branches.
void NkOfflinePaketHazirlayici::pruneCompany(const NkOfflineSirket &sirket)
{
    TNkAdConnection &copy = *m_dm->Source_DB;
    run(copy, u"DELETE FROM SIRKET_YIL WHERE BLMASKODU=%1 AND CALISMA_YILI<>%2"_s.arg(sirket.blKodu).arg(sirket.calismaYili));
    // The value OL only marks the company as packed: pruneCopy() deletes each company without it.
    // What the column held is lost in the copy.
    run(copy, u"UPDATE SIRKET SET YETKILI_CEPTEL_3='OL' WHERE BLKODU=%1"_s.arg(sirket.blKodu));
    // With branches 01 and 02 the condition reads NOT IN('','01','02'). A branch with an empty
    // code stays, and so does one whose code is NULL, because the comparison is then not true.
    run(copy, u"DELETE FROM SUBE WHERE BLSRKODU=%1 AND SUBE_KODU NOT IN('',%2)"_s.arg(sirket.blKodu).arg(sirket.subeListesi));
}

// Companies are deleted first, since the next two statements drop the branches and years whose
// company no longer exists. Run earlier, they would find every company still there.
void NkOfflinePaketHazirlayici::pruneCopy()
{
    TNkAdConnection &copy = *m_dm->Source_DB;
    // COALESCE is needed because NULL<>'OL' is not true in SQL: an unmarked company with NULL in
    // the column would otherwise stay in the package.
    run(copy, u"DELETE FROM SIRKET WHERE COALESCE(YETKILI_CEPTEL_3,'')<>'OL'"_s);
    run(copy, u"DELETE FROM SUBE WHERE (SELECT COUNT(*) FROM SIRKET WHERE BLKODU=SUBE.BLSRKODU) < 1"_s);
    // nor the years of the companies left out
    run(copy, u"DELETE FROM SIRKET_YIL WHERE (SELECT COUNT(*) FROM SIRKET WHERE BLKODU=SIRKET_YIL.BLMASKODU) < 1"_s);
    run(copy, u"DELETE FROM CLIENTS"_s);
}

void NkOfflinePaketHazirlayici::logRows(qint64 sirketKodu, const QDateTime &copied)
{
    // on a connection of the build's own to the real company database
    auto real = connectionTo(m_ayarlar.sirketParams.Value(u"Database"_s));
    real->Open();
    // One transaction holds the receive time and the log row, so an exception before Commit()
    // leaves neither of them committed.
    real->StartTransaction();
    // The administrator is stored as NULL. The update therefore compares with IS NOT DISTINCT
    // FROM, which matches NULL with NULL; a plain = would miss his row and insert a new one with
    // each package.
    const QVariant personel = m_istek.personelKodu.isEmpty() ? QVariant() : QVariant(m_istek.personelKodu.toLongLong());
    TNkAdQuery update;
    update.SetConnection(real.get());
    update.SetSQL(u"UPDATE OFFLINE_VERIGOND SET SON_VERIALMA_ZAMANI=:ZAMAN WHERE BLSIRKETKODU=:SIRKET AND "
                  "BLPERSKODU IS NOT DISTINCT FROM :PERSONEL"_s);
    update.ParamByName(u"ZAMAN"_s).SetValue(copied);
    update.ParamByName(u"SIRKET"_s).SetValue(sirketKodu);
    update.ParamByName(u"PERSONEL"_s).SetValue(personel);
    update.ExecSQL();
    // Nothing updated means this person's first package for the company, so the row is inserted;
    // the next package finds it and only moves the time, leaving IP_ADRESI as it is.
    if (update.RowsAffected() == 0) {
        TNkAdQuery insert;
        insert.SetConnection(real.get());
        insert.SetSQL(u"INSERT INTO OFFLINE_VERIGOND (BLKODU, BLSIRKETKODU, BLPERSKODU, IP_ADRESI, SON_VERIALMA_ZAMANI) "
                      "VALUES (:BLKODU, :SIRKET, :PERSONEL, :IP, :ZAMAN)"_s);
        insert.ParamByName(u"BLKODU"_s).SetValue(m_genel->DrawKey(real.get(), u"OFFLINE_VERIGOND_GEN"_s, 1));
        insert.ParamByName(u"SIRKET"_s).SetValue(sirketKodu);
        insert.ParamByName(u"PERSONEL"_s).SetValue(personel);
        insert.ParamByName(u"IP"_s).SetValue(m_istek.peerAddress);
        insert.ParamByName(u"ZAMAN"_s).SetValue(copied);
        insert.ExecSQL();
    }
    TNkAdQuery log;
    log.SetConnection(real.get());
    log.SetSQL(u"INSERT INTO OFFLINE_LOG (BLKODU, BLSIRKETKODU, BLPERSKODU, IP_ADRESI, ISLEM_TIPI, BASLAMA_ZAMANI, "
               "BITIS_ZAMANI) VALUES (:BLKODU, :SIRKET, :PERSONEL, :IP, :TIP, :BASLAMA, :BITIS)"_s);
    log.ParamByName(u"BLKODU"_s).SetValue(m_genel->DrawKey(real.get(), u"OFFLINE_LOG_GEN"_s, 1));
    log.ParamByName(u"SIRKET"_s).SetValue(sirketKodu);
    log.ParamByName(u"PERSONEL"_s).SetValue(personel);
    log.ParamByName(u"IP"_s).SetValue(m_istek.peerAddress);
    log.ParamByName(u"TIP"_s).SetValue(u"Veri Al (Manuel)"_s);
    log.ParamByName(u"BASLAMA"_s).SetValue(m_start);
    // Taken now, after zipping, while SON_VERIALMA_ZAMANI holds the earlier moment before packing
    // began: what changes in the centre during the packing is later than that time.
    log.ParamByName(u"BITIS"_s).SetValue(QDateTime::currentDateTime());
    log.ExecSQL();
    real->Commit();
    real->Close();
}

// The target lies in the temporary folder under the package's name and not inside m_folder, so it
// outlives the removal of that folder.
QString NkOfflinePaketHazirlayici::zip()
{
    const QString target = NkOfflinePaketAdi::Zip(m_ayarlar.tempFolder, m_name);
    nkZipGirislerYaz(target, nkZipKlasorGirisleri(m_folder));
    return target;
}

// Goes from users to files: connections closed, databases detached, the server connection
// released, the folder removed last, because files still held open may resist deletion. A database
// error is traced and the next step still runs.
void NkOfflinePaketHazirlayici::cleanUp()
{
    // m_dm is still null when the build failed before the company list was opened.
    if (m_dm) {
        for (TNkAdConnection *connection : {m_dm->Source_DB, m_dm->SourceW_DB, m_dm->DestW_DB, m_dm->SourceGM_DB,
                                            m_dm->DestGM_DB, m_dm->SourceD1_DB, m_dm->DestD1_DB}) {
            try {
                connection->Close();
            } catch (const NkError &error) {
                PaketIzYaz(u"Close - "_s + error.message());
            }
        }
        m_dm.reset();
    }
    if (sqlServer() && !m_folder.isEmpty()) {
        try {
            // Reaches the copies a failed build left attached because their paketle() was not
            // reached.
            ayir();
        } catch (const NkError &error) {
            PaketIzYaz(u"Detach - "_s + error.message());
        }
    }
    m_sunucu.reset();
    // An empty m_folder means the build failed before it had a folder; the check keeps
    // removeTree() from being called with an empty path.
    if (!m_folder.isEmpty())
        platform::removeTree(m_folder);
}
