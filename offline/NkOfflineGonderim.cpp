/*
 * Drives one send run from the branch's databases into the centre's. VeriGonder opens the company
 * and file pairs, reads the company-years and hands each to sirketGonder, which opens that year's
 * own pairs and runs the fixed row of sending steps. The steps share the open connections in m_dm
 * and the members set per year: m_sirket, the branch codes, the server date and the numbering
 * system. These must be set before the steps start. Any exception ends the whole run in
 * VeriGonder, which logs it and closes everything.
 */
#include "offline/NkOfflineGonderim.h"

#include "core/ErrorLog.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/D_Offline.h"
#include "offline/NkOfflineGonderimLogu.h"
#include "offline/NkOfflineGuncellemeLogu.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// The instance's root (the part before the first "\") replaced by the
// server the user typed.
QString instanceOn(const QString &instance, const QString &server)
{
    // "PC1\NK" with the typed server "HOST" gives "HOST\NK". An instance without a backslash, or a
    // blank server, leaves the text as it is.
    const qsizetype slash = instance.indexOf(u'\\');
    if (server.trimmed().isEmpty() || slash < 0)
        return instance;
    return server + instance.mid(slash);
}

QString withSlash(const QString &folder)
{
    // An empty folder stays empty; a slash added to it would turn it into the root.
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// Logged changes sent per company, with the fields the centre keeps.
const std::vector<std::pair<QString, QStringList>> &guncellenenTablolar()
{
    static const std::vector<std::pair<QString, QStringList>> tablolar{
        {u"TEKLIF"_s, {u"BLKODU"_s, u"OFFLINE_DURUM"_s, u"BLCRKODU"_s}},
        {u"IRSALIYE"_s, {u"BLKODU"_s, u"OFFLINE_DURUM"_s, u"BLCRKODU"_s}},
        {u"SIPARIS"_s, {u"BLKODU"_s, u"OFFLINE_DURUM"_s, u"BLCRKODU"_s}},
        {u"SIPARISHR"_s, {u"BLKODU"_s, u"OFFLINE_DURUM"_s, u"BLMASKODU"_s, u"BLSTKODU"_s, u"STOKKODU"_s}},
        {u"SIPARIS_TESLIM_DETAY"_s,
         {u"BLKODU"_s, u"OFFLINE_DURUM"_s, u"BLMASKODU"_s, u"BLHRKODU"_s, u"SIPHRBLKODU"_s, u"BLSPKODU"_s,
          u"BLSTKODU"_s}},
    };
    return tablolar;
}
} // namespace

// Members are initialised in the order of their declaration, and m_layout reads m_ayarlar, so
// m_ayarlar must stay declared first. In the centre's answer a dbType of 1 means SQL Server, and
// other values are taken as Firebird.
NkOfflineGonderim::NkOfflineGonderim(NkOfflineGonderimAyarlari ayarlar, Cikis cikis)
    : m_ayarlar(std::move(ayarlar)), m_cikis(std::move(cikis)), m_layout(m_ayarlar.layout),
      m_genel(std::make_unique<TNkGenelCmp>())
{
    m_genel->DatabaseType = m_ayarlar.merkez.dbType == 1 ? dbtSQLServer : dbtFirebird;
    m_genel->DBUserName = m_ayarlar.dbUserName;
}

NkOfflineGonderim::~NkOfflineGonderim() = default;

QString NkOfflineGonderim::sq(const QString &text) const
{
    return TNkGenelCmp::SQLGetStr(text, true, {});
}

void NkOfflineGonderim::LogYaz(const QString &text)
{
    if (m_cikis.log)
        m_cikis.log(text);
}

void NkOfflineGonderim::DurumYaz(const QString &text, bool withTime)
{
    if (m_cikis.durum)
        m_cikis.durum(text, withTime);
}

void NkOfflineGonderim::ilerleme(qint64 position, qint64 maximum)
{
    m_pozisyon = position;
    m_maksimum = maximum;
    if (m_cikis.ilerleme)
        m_cikis.ilerleme(position, maximum);
}

void NkOfflineGonderim::GonderimLogYaz(const QString &modul, const QString &evrakNo, qint64 localBlkodu,
                                       qint64 serverBlkodu)
{
    // The log exists only during VeriGonder; kapatHepsi ends it, and a call outside a run is
    // ignored.
    if (m_log)
        m_log->GonderimLogYaz(modul, evrakNo, localBlkodu, serverBlkodu);
}

// An error is logged in both modes, but only a hidden run raises it again; a manual caller returns
// normally and learns of it from the log.
void NkOfflineGonderim::VeriGonder()
{
    const QString islemTipi = m_ayarlar.gizli ? u"Veri Gönder (Otomatik)"_s : u"Veri Gönder (Manuel)"_s;
    // Made outside the try block, because kapatHepsi in the handler uses it unchecked.
    m_dm = std::make_unique<TD_Offline>();
    try {
        m_log = std::make_unique<NkOfflineGonderimLogu>(m_ayarlar.logKlasoru, m_ayarlar.offlineLog);
        // The pools are built before a connection opens, once for the run; the company-years then
        // reuse the same queries.
        m_dm->SorguHavuzuOlustur();
        const NkDatabaseNames adlar = m_layout.DBAdlari();
        kaynakBaglan(m_dm->Source_DB, m_layout.VeritabaniYolu(adlar.SirketDBAdi, {}, {}));
        MerkezeBaglan(m_dm->Dest_DB, m_ayarlar.merkez.aliasSirket, true);
        kaynakBaglan(m_dm->SourceD1_DB, m_layout.VeritabaniYolu(adlar.DosyaDBAdi, {}, {}));
        MerkezeBaglan(m_dm->DestD1_DB, m_ayarlar.merkez.aliasDs, true);

        std::vector<Sirket> sirketler;
        TNkAdQuery &liste = *m_dm->Source_Q;
        // One row per company and year: a company with 2023 and 2024 is sent twice, the earlier
        // year first.
        liste.SetSQL(u"SELECT S.BLKODU, S.SIRKETKODU, S.VERIYOLU_KUL, S.VERIYOLU, Y.CALISMA_YILI FROM SIRKET S, "
                     "SIRKET_YIL Y WHERE S.BLKODU=Y.BLMASKODU ORDER BY S.BLKODU, Y.CALISMA_YILI"_s);
        liste.Open();
        for (liste.First(); !liste.Eof(); liste.Next()) {
            Sirket sirket;
            sirket.blKodu = liste.FieldByName(u"BLKODU"_s).AsLargeInt();
            sirket.yil.sirketKodu = liste.FieldByName(u"SIRKETKODU"_s).AsString();
            sirket.yil.calismaYili = liste.FieldByName(u"CALISMA_YILI"_s).AsString();
            sirket.yil.veriYoluKul = liste.FieldByName(u"VERIYOLU_KUL"_s).AsInteger() == 1;
            sirket.yil.veriYolu = liste.FieldByName(u"VERIYOLU"_s).AsString();
            sirketler.push_back(sirket);
        }
        // The list is copied out and closed before the first company is sent, so no result set
        // stays open on the company database during the long part.
        liste.Close();
        for (const Sirket &sirket : sirketler) {
            // MerkezYolu and OfflineLogYaz read the current company from this member, so it is set
            // before the call.
            m_sirket = sirket;
            const QString erp = m_layout.VeritabaniDosyaYolu(adlar.PelmarDBDosyaAdi, u"S"_s, sirket.yil);
            // Only a Firebird database can be looked for as a file here; on SQL Server the year is
            // taken as present, and a missing database shows when it is opened.
            sirketGonder(sirket, m_layout.databaseType() == dbtSQLServer || QFileInfo::exists(erp));
        }
        LogYaz(DilCevir(u"İşlem Tamamlandı."_s));
        try {
            // This comma form of DATEDIFF is understood by Firebird and SQL Server alike, so one
            // statement serves both.
            m_genel->SQLCalistir1(m_dm->Dest_DB,
                                  u"DELETE FROM OFFLINE_LOG WHERE DATEDIFF(DAY, BASLAMA_ZAMANI, CURRENT_TIMESTAMP) > 30"_s,
                                  {}, true);
            m_genel->TrsCommit(m_dm->Dest_DB);
        } catch (const std::exception &) {
            // an old log row more or less is no reason to fail the run
        }
    } catch (const std::exception &error) {
        const QString message = nkMessageOf(error);
        LogYaz(u"Hata : "_s + message);
        // A log that fails in turn must not keep the handler from closing the connections.
        try {
            GonderimLogYaz(u"ERROR"_s, {}, 0, 0);
        } catch (const std::exception &logError) {
            HataLogYaz(u"Offline : "_s + nkMessageOf(logError));
        }
        // Before kapatHepsi, since the row goes into the centre's company database, which must
        // still be open.
        OfflineLogYaz(islemTipi, message);
        kapatHepsi();
        if (m_ayarlar.gizli)
            throw NkError(message);
        return;
    }
    kapatHepsi();
}

// The connections are closed one by one before m_dm is freed. kapat raises no standard exception,
// so one bad connection does not keep the others open.
void NkOfflineGonderim::kapatHepsi()
{
    for (TNkAdConnection *connection : {m_dm->DestW_DB, m_dm->DestGM_DB, m_dm->Dest_DB, m_dm->DestD1_DB,
                                        m_dm->SourceW_DB, m_dm->SourceGM_DB, m_dm->Source_DB, m_dm->SourceD1_DB})
        kapat(connection);
    m_dm.reset();
    m_log.reset();
}

void NkOfflineGonderim::sirketGonder(const Sirket &sirket, bool erpVar)
{
    // a year without an ERP file uses none of the previous company's
    for (TNkAdConnection *connection : {m_dm->SourceW_DB, m_dm->DestW_DB, m_dm->SourceGM_DB, m_dm->DestGM_DB})
        kapat(connection);
    if (erpVar) {
        // Kept as the start time for this year's OFFLINE_LOG row, so start and end both come from
        // the centre's clock.
        m_sunucuTarihi = m_genel->GetServerDate(m_dm->Dest_DB);
        const NkDatabaseNames adlar = m_layout.DBAdlari();
        kaynakBaglan(m_dm->SourceW_DB, m_layout.VeritabaniYolu(adlar.PelmarDBAdi, u"S"_s, sirket.yil));
        MerkezeBaglan(m_dm->DestW_DB, m_ayarlar.merkez.aliasOm, false);
        // Set back to 1 for each year; otherwise a year without the general-ledger pair would go
        // on with the value of the year before.
        m_fisNumaraSistemi = 1;
        if (MerkezGMVar()) {
            kaynakBaglan(m_dm->SourceGM_DB, m_layout.VeritabaniYolu(adlar.GMuhasebeDBAdi, u"S"_s, sirket.yil));
            MerkezeBaglan(m_dm->DestGM_DB, m_ayarlar.merkez.aliasGm, false);
            m_fisNumaraSistemi = m_genel->SQLCalistir1(m_dm->DestGM_DB, u"SELECT FIS_NUMARA_SISTEMI FROM AYAR"_s, 1,
                                                       false).toInt();
        }
        // Reads through the company database, and must run before the steps, which find the codes
        // in m_subeKodlari.
        subeKodlariOku(sirket);
        LogYaz(DilCevir(u"\"%s\" nolu şirkete ait veriler gönderilmeye başlanıyor."_s)
                   .replace(u"%s"_s, sirket.yil.sirketKodu));
        gonderimAdimlari();
    }
    // Reached for a year without an ERP file as well, so that one gets its log line and its
    // OFFLINE_LOG entry too.
    LogYaz(DilCevir(u"\"%s\" nolu şirketine ait veriler gönderildi."_s).replace(u"%s"_s, sirket.yil.sirketKodu));
    OfflineLogYaz(m_ayarlar.gizli ? u"Veri Gönder (Otomatik)"_s : u"Veri Gönder (Manuel)"_s, {});
    // Called after each company-year and not once at the end, while the connections of that year
    // are still open.
    if (m_ayarlar.gizli && m_ayarlar.otomatikVeriAl && m_cikis.otomatikVeriAl)
        m_cikis.otomatikVeriAl(*this);
}

// An exception from one step skips the rest, for this company and those after it, as only
// VeriGonder catches it.
void NkOfflineGonderim::gonderimAdimlari()
{
    CariGonder();
    CariHrGonder();
    StokGonder();
    StokHrGonder();
    BankaHrGonder();
    FaturaGonder();
    // promotion sales stay at the branch
    IrsaliyeGonder();
    SiparisGonder();
    TeklifGonder();
    CekSenetGonder();
    KasaHrGonder();
    SeriNoGonder();
    AdisyonGonder();
    GunSonuGonder();
    // After the steps above, the logged changes are sent table by table on the ERP pair, each
    // table with its own list of kept fields.
    for (const auto &[tablo, korunan] : guncellenenTablolar())
        NkOfflineGuncellemeLogu(*m_genel, m_dm->SourceW_DB, m_dm->DestW_DB).GuncellemeLogGonder(tablo, korunan);
    SayacGonder();
    // Stays last, so the time is written only when no earlier step has raised.
    GonderimZamaniYaz();
}

void NkOfflineGonderim::subeKodlariOku(const Sirket &sirket)
{
    // user names are whole "|" items of the list
    QString escaped = m_ayarlar.kullanici;
    // The backslash goes first, or it would double the ones added for "%" and "_". A user "a_b"
    // becomes "a\_b", and the pattern "%|a\_b|%" no longer takes "axb".
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"%"_s, u"\\%"_s).replace(u"_"_s, u"\\_"_s);
    TNkAdQuery &query = *m_dm->SrSource2_Q;
    // The bar put before the list lets its first name match as well: "ALI|VELI|" is searched as
    // "|ALI|VELI|", where "|ALI|" is found but "|AL|" is not.
    query.SetSQL(u"SELECT SUBE_KODU FROM SUBE WHERE BLSRKODU=:SIRKET AND ('|' || KULLANICILAR) LIKE :KULLANICI "
                 "ESCAPE '\\'"_s);
    query.ParamByName(u"SIRKET"_s).SetValue(sirket.blKodu);
    query.ParamByName(u"KULLANICI"_s).SetValue(u"%|"_s + escaped + u"|%"_s);
    query.Open();
    QStringList kodlar;
    for (query.First(); !query.Eof(); query.Next()) {
        const QString kod = query.FieldByName(u"SUBE_KODU"_s).AsString();
        // Compared in quoted form, because that is how the codes are stored; empty codes are left
        // out.
        if (!kod.isEmpty() && !kodlar.contains(sq(kod)))
            kodlar << sq(kod);
    }
    query.Close();
    // The codes are joined with commas. A user without a branch gets the single code "-1", so the
    // text is not empty where a statement takes it in.
    m_subeKodlari = kodlar.isEmpty() ? sq(u"-1"_s) : kodlar.join(u',');
}

void NkOfflineGonderim::kaynakBaglan(TNkAdConnection *connection, const QString &yol)
{
    kapat(connection);
    connection->SetDriverName(m_ayarlar.kaynakDriver);
    // The assignment replaces the parameters as a whole, so Database has to be set after it.
    connection->Params() = m_ayarlar.kaynakParams;
    connection->Params().SetValue(u"Database"_s, yol);
    connection->Open();
}

// Takes null and closed connections too. An error while closing goes to the error log and is not
// raised, so it cannot hide the error that ended the run.
void NkOfflineGonderim::kapat(TNkAdConnection *connection)
{
    if (!connection || !connection->Connected())
        return;
    try {
        connection->Close();
    } catch (const std::exception &error) {
        HataLogYaz(u"Offline : "_s + nkMessageOf(error));
    }
}

// Builds the path with the branch's own layout settings but the centre's engine, then moves it to
// the centre's folder. With "/sube/" as the branch's folder and "/merkez" as dbPath, "/sube/X.FDB"
// becomes "/merkez/X.FDB". On SQL Server the result is used as it is.
QString NkOfflineGonderim::MerkezYolu(const QString &desen, bool butunKurulum) const
{
    NkLayoutSettings merkezDuzeni = m_ayarlar.layout;
    merkezDuzeni.databaseType = m_ayarlar.merkez.dbType == 1 ? dbtSQLServer : dbtFirebird;
    const NkDatabaseLayout layout(merkezDuzeni);
    // A database of the whole installation takes neither company nor year; the others depend on
    // m_sirket.
    const QString yol = butunKurulum ? layout.VeritabaniYolu(desen, {}, {})
                                     : layout.VeritabaniYolu(desen, u"S"_s, m_sirket.yil);
    if (merkezDuzeni.databaseType == dbtSQLServer)
        return yol;
    return QString(yol).replace(m_layout.VeritabaniDizini(), withSlash(m_ayarlar.merkez.dbPath));
}

void NkOfflineGonderim::MerkezeBaglan(TNkAdConnection *connection, const QString &desen, bool butunKurulum)
{
    kapat(connection);
    MerkezParametreleri(connection, desen, butunKurulum);
    connection->Open();
}

void NkOfflineGonderim::MerkezParametreleri(TNkAdConnection *connection, const QString &desen, bool butunKurulum) const
{
    const NkOfflineMerkezBilgisi &merkez = m_ayarlar.merkez;
    NkConnectionParams &params = connection->Params();
    // The same connection serves one company-year after another, so old values are cleared before
    // the new ones go in.
    params.Clear();
    params.SetValue(u"Database"_s, MerkezYolu(desen, butunKurulum));
    params.SetValue(u"User_Name"_s, merkez.userName);
    params.SetValue(u"Password"_s, merkez.password);
    if (merkez.dbType == 1) {
        connection->SetDriverName(u"MSSQL"_s);
        // The centre reports its instance under its own machine name; the branch reaches it by the
        // server the user typed.
        params.SetValue(u"Server"_s, instanceOn(merkez.dbInstance, m_ayarlar.sunucu));
        params.SetValue(u"OSAuthent"_s, NkOfflineMerkezBilgisi::osAuthentication ? u"Yes"_s : u"No"_s);
        params.SetValue(u"DriverID"_s, u"MSSQL"_s);
    } else {
        connection->SetDriverName(u"IB"_s);
        params.SetValue(u"Server"_s, m_ayarlar.sunucu);
        // A blank server name means the database is on this machine and is opened without the
        // network.
        params.SetValue(u"Protocol"_s, m_ayarlar.sunucu.trimmed().isEmpty() ? u"Local"_s : u"TCPIP"_s);
        params.SetValue(u"CharacterSet"_s, merkez.charSet);
        // The port comes from the branch's own connection settings; when they have none, the
        // driver's default applies.
        if (m_ayarlar.kaynakParams.Contains(u"Port"_s))
            params.SetValue(u"Port"_s, m_ayarlar.kaynakParams.Value(u"Port"_s));
    }
}

// Errors are logged and not raised, which lets VeriGonder call it from its own handler. Without a
// connection to the centre no row is written.
void NkOfflineGonderim::OfflineLogYaz(const QString &islemTipi, const QString &mesaj)
{
    try {
        TNkAdConnection *dest = m_dm->Dest_DB;
        if (!dest->Connected())
            return;
        const bool firebird = dest->Dialect() != NkDialect::SqlServer;
        TNkAdQuery insert;
        insert.SetConnection(dest);
        // On Firebird the row carries a key drawn from the generator, so the column and its
        // parameter are added together; on SQL Server both are left out.
        insert.SetSQL(u"INSERT INTO OFFLINE_LOG (%1BLSIRKETKODU, BLPERSKODU, IP_ADRESI, ISLEM_TIPI, BASLAMA_ZAMANI, "
                      "BITIS_ZAMANI, MESAJ) VALUES (%2:SIRKET, :PERSONEL, :IP, :TIP, :BASLAMA, CURRENT_TIMESTAMP, "
                      ":MESAJ)"_s
                          .arg(firebird ? u"BLKODU, "_s : QString(), firebird ? u":BLKODU, "_s : QString()));
        if (firebird)
            insert.ParamByName(u"BLKODU"_s).SetValue(m_genel->DrawKey(dest, u"OFFLINE_LOG_GEN"_s, 1));
        insert.ParamByName(u"SIRKET"_s).SetValue(m_sirket.blKodu);
        const QString personel = m_ayarlar.merkez.personelBlKodu;
        // An empty number is passed as an invalid QVariant, since converting it would store 0 as
        // if it were a person's key.
        insert.ParamByName(u"PERSONEL"_s).SetValue(personel.isEmpty() ? QVariant() : QVariant(personel.toLongLong()));
        insert.ParamByName(u"IP"_s).SetValue(IPAdresi());
        insert.ParamByName(u"TIP"_s).SetValue(islemTipi);
        // A run that fails before the first company has no server date yet and falls back to the
        // local clock.
        insert.ParamByName(u"BASLAMA"_s).SetValue(m_sunucuTarihi.isValid() ? m_sunucuTarihi
                                                                           : QDateTime::currentDateTime());
        // Keeps the first 100 characters; a shorter or empty message goes in unchanged.
        insert.ParamByName(u"MESAJ"_s).SetValue(mesaj.left(100));
        insert.ExecSQL();
        // Committed at once, so the row does not wait for later work on this connection.
        m_genel->TrsCommit(dest);
    } catch (const std::exception &error) {
        HataLogYaz(u"Offline : "_s + nkMessageOf(error));
    }
}

QString NkOfflineGonderim::IPAdresi() const
{
    // An address set in the settings wins; a blank one is replaced by the machine's local address.
    return m_ayarlar.ipAdresi.trimmed().isEmpty() ? TNkGenelCmp::GetLocalIP() : m_ayarlar.ipAdresi;
}
