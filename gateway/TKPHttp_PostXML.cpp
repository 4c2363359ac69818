// Document posting: the data service hands a client's document to the suite's
// integration library, with the connection data of the company's year.
#include "gateway/TKPHttp.h"

#include "core/NkErrors.h"
#include "core/NkSettings.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/files/SuitePrograms.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/senders/IntegrationLibrary.h"
#include "gateway/NkDataServiceRights.h"
#include "gateway/TKPGenel.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Posts a client's XML document through the suite's integration library. PostXML checks the
// database the document names, writes the document to a temporary file, has EntegrasyonAyarYaz
// replace the settings in it and calls the library function that belongs to the kind. The library
// object is created on the first post and kept, so a mutex lets one post run at a time. Errors
// thrown on the way come back as answer texts, and BelgeArtiklariniSil clears document files left
// in the folder.
struct BelgeTuru
{
    QStringView tur;
    const char *islev;
};

// The kinds are in lower case because PostXML lowers the client's text before it compares.
constexpr BelgeTuru BelgeTurleri[] = {
    {u"fatura", "FaturaKaydet"},           {u"irsaliye", "IrsaliyeKaydet"},
    {u"siparis", "SiparisKaydet"},         {u"stok", "StokKaydet"},
    {u"stokhrk", "StokHrkKaydet"},         {u"cari", "CariKaydet"},
    {u"carihrk", "CariHrkKaydet"},         {u"kasahrk", "KasaHrkKaydet"},
    {u"ceksenet", "CekSenetKaydet"},       {u"faturaiptal", "FaturaIptal"},
    {u"stoksayimi", "StokSayimKaydet"},    {u"servisfis", "ServisFisKaydet"},
    {u"teklif", "TeklifKaydet"},           {u"kasatransfer", "KasaTransferKaydet"},
    {u"irsaliyeiptal", "IrsaliyeIptal"},
};

// The settings the client may give the library itself; the rest of AYAR is ours.
const QStringList IstemciAyarlari{u"TRSVER"_s, u"PERSUSER"_s, u"SUBE_KODU"_s, u"DBFILENAME"_s, u"DBNAME"_s};

const QString Ayar = u"AYAR"_s;
const QString DbFileName = u"DBFILENAME"_s;
const QString DbName = u"DBNAME"_s;
// One to five digits, to match the numbers 0 to 99999 that belgeYaz draws; the two have to change
// together.
const QRegularExpression BelgeDosyasi(u"^KPEnt_[0-9]{1,5}\\.XML$"_s);
constexpr int DosyaDenemesi = 1000;

QString hataCevabi(const QString &message)
{
    // The caret and the M are two ordinary characters that part the status from the message, not a
    // carriage return.
    return u"XML_POST_ERROR^M"_s + message;
}

QString kutuphaneCevabi(const QString &answer)
{
    // "BLKODU=15" becomes "XML_POST_OK^MBLKODU=15".
    if (answer.startsWith(u"BLKODU="_s))
        return u"XML_POST_OK^M"_s + answer;
    if (answer.startsWith(u"XML_OK"_s)) {
        // What follows the first carriage return is the answer proper; without one the whole text
        // is passed on.
        const qsizetype cr = answer.indexOf(u'\r');
        return u"XML_POST_OK^M"_s + (cr < 0 ? answer : answer.mid(cr + 1));
    }
    // Anything else counts as an error of the library, an empty answer included.
    return u"XML_POST_ERROR_DLL^M"_s + answer;
}

QDomDocument belgeOku(const QByteArray &bytes)
{
    QDomDocument belge;
    QString message;
    int line = 0;
    int column = 0;
    if (!belge.setContent(bytes, &message, &line, &column))
        throw NkError(nkTranslate(u"Belge okunamadı : "_s) + message + u" (%1:%2)"_s.arg(line).arg(column));
    return belge;
}

QList<QDomElement> cocuklar(const QDomElement &parent, const QString &name)
{
    QList<QDomElement> list;
    // Direct children only. They are gathered into a list first so that a caller can remove them
    // from the document while going through it.
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        list << e;
    return list;
}

// The document's lines, each ended by CR LF, as UTF-8 with a byte-order mark.
QByteArray belgeBaytlari(const QString &xmlValue)
{
    // CR LF is tried first so that it counts as one break, not two.
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    QStringList lines = xmlValue.split(lineBreak);
    // A closing line break leaves one empty piece, which is dropped: "a\r\nb\n" gives two lines,
    // not three. Further empty lines at the end stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

bool ayniVeritabani(TDatabaseType engine, const QString &client, const QString &candidate)
{
    if (engine == dbtSQLServer)
        return client.trimmed().compare(candidate, Qt::CaseInsensitive) == 0;
    // Canonical paths resolve links and dots, so two spellings of one file are equal. A missing
    // file has an empty canonical path and matches nothing, not even another missing one.
    const QString canonical = QFileInfo(client.trimmed()).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(candidate).canonicalFilePath();
}

} // namespace

QString TKPHttp::PostXML(TNkAdConnection *connection, const QString &token, const QString &kind,
                         const QString &companyCode, const QString &year, const QString &xmlValue)
{
    const std::optional<AHttpPers> oturum = OturumBul(token);
    if (!oturum)
        return {};
    // Held until the answer is ready: the library object is shared by all posts.
    const QMutexLocker lock(&m_postKilidi);
    try {
        const SirketYili sirketYili = SirketYilKontrol(companyCode, year, connection, *oturum);
        // read as the library will read the file
        const QDomElement ayar = belgeOku(belgeBaytlari(xmlValue)).documentElement().firstChildElement(Ayar);
        // With a DBNAME in the document the file name is worked out anew in EntegrasyonAyarYaz, so
        // the client's own is checked only without one. Each DBFILENAME is checked, not just the
        // first.
        if (!ayar.isNull() && ayar.firstChildElement(DbName).isNull())
            for (const QDomElement &dosya : cocuklar(ayar, DbFileName))
                istemciVeritabaniKontrol(dosya.text(), sirketYili, connection, *oturum);

        if (!m_entegrasyon) {
            m_entegrasyon = std::make_unique<TNkPelmarGenelCmp>();
            m_entegrasyon->Assign(*GenelCmp);
        }
        // Loaded once and kept. The loader reports failure as a text, an empty one meaning
        // success.
        if (!m_entegrasyon->WEntLibrary()) {
            const QString neden = m_entegrasyon->WEntDllYukle();
            if (!neden.isEmpty())
                throw NkError(neden);
        }

        const QString dosya = belgeYaz(xmlValue);
        // Set up as soon as the file exists, so that it goes on every way out, exceptions
        // included; the next step writes connection data into it.
        const auto sil = qScopeGuard([&dosya] { QFile::remove(dosya); });
        EntegrasyonAyarYaz(dosya, connection, companyCode, year);
        QString answer;
        const QString tur = kind.toLower();
        for (const BelgeTuru &t : BelgeTurleri)
            if (tur == t.tur) {
                // The library gets the name of the file, not its contents, so the settings must be
                // complete on disk by now.
                answer = m_entegrasyon->WEntLibrary()->Call(QString::fromLatin1(t.islev),
                                                            QDir::toNativeSeparators(QFileInfo(dosya).absoluteFilePath()));
                break;
            }
        // A kind that is not in the table calls nothing; its empty answer turns into the library
        // error text.
        return kutuphaneCevabi(answer);
    } catch (const NkError &error) {
        return hataCevabi(error.message());
    } catch (const std::exception &error) {
        return hataCevabi(QString::fromUtf8(error.what()));
    }
}

// Returns quietly when the file belongs to one of the company's years open to the user, otherwise
// throws. It need not be the year of the request.
void TKPHttp::istemciVeritabaniKontrol(const QString &dbFileName, const SirketYili &sirketYili,
                                       TNkAdConnection *connection, const AHttpPers &session)
{
    const qint64 sirketKodu = sirketYili.sirket->FieldByName(u"BLKODU"_s).AsLargeInt();
    QString yilYetkisi;
    if (!session.Yonetici) {
        auto yetki = openQuery(connection,
                               u"SELECT CALISMA_YILI_YETKISI FROM PERSONEL_YETKI "
                               "WHERE BLPERSONELKODU=:BLPERSONELKODU AND BLSIRKETKODU=:BLSIRKETKODU"_s,
                               {{u"BLPERSONELKODU"_s, session.PersonelKodu}, {u"BLSIRKETKODU"_s, sirketKodu}});
        yilYetkisi = yetki->Fields(0)->AsString();
    }
    auto yillar = openQuery(connection, u"SELECT * FROM SIRKET_YIL WHERE BLMASKODU=:BLMASKODU"_s,
                            {{u"BLMASKODU"_s, sirketKodu}});
    const NkDatabaseLayout layout(Yerlesim);
    for (; !yillar->Eof(); yillar->Next()) {
        const QString yil = yillar->FieldByName(u"CALISMA_YILI"_s).AsString();
        // Years the user has no right to are passed over, so naming the database of such a year
        // ends in the same error as a foreign file.
        if (!session.Yonetici && !NkDataServiceRights::YilYetkili(yilYetkisi, yil))
            continue;
        if (ayniVeritabani(layout.databaseType(), dbFileName,
                           TKPGenel::YilVeritabaniYolu(layout, PelmarDBAdi, *sirketYili.sirket, yillar.get(), u"S"_s)))
            return;
    }
    throw NkError(nkTranslate(u"Belgedeki veritabanı bu şirketin çalışma yıllarından değil : "_s) + dbFileName);
}

QString TKPHttp::belgeYaz(const QString &xmlValue) const
{
    const QByteArray bytes = belgeBaytlari(xmlValue);
    // The file name is appended directly, so the folder has to end with a separator.
    const QString folder = m_entegrasyon->TempDizini();
    for (int attempt = 0; attempt < DosyaDenemesi; ++attempt) {
        QFile file(folder + u"KPEnt_%1.XML"_s.arg(QRandomGenerator::global()->bounded(100000)));
        // NewOnly makes the open fail when the name is taken, so another file is never
        // overwritten. The owner-only permissions apply from the moment the file is created.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (file.write(bytes) != bytes.size() || !file.flush()) {
                // Read before the file is removed, as removing can change the error text.
                const QString reason = file.errorString();
                file.remove();
                throw NkError(nkTranslate(u"Belge dosyası yazılamadı : "_s) + reason);
            }
            return file.fileName();
        }
        // A failed open with the file present means the number was taken, and another is drawn.
        // Without the file the folder itself is at fault, and further attempts would not help.
        if (!file.exists())
            throw NkError(nkTranslate(u"Belge dosyası yazılamadı : "_s) + file.fileName() + u" "_s + file.errorString());
    }
    throw NkError(nkTranslate(u"Belge dosyası yazılamadı : "_s) + folder);
}

// Rewrites the AYAR element of the file: the client keeps the settings listed in IstemciAyarlari,
// the rest is removed and filled in from the server. A document without AYAR stays as it was
// written.
void TKPHttp::EntegrasyonAyarYaz(const QString &fileName, TNkAdConnection *connection, const QString &companyCode,
                                 const QString &year)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(nkTranslate(u"Belge dosyası okunamadı : "_s) + file.errorString());
    QDomDocument belge = belgeOku(file.readAll());
    file.close();
    QDomElement ayar = belge.documentElement().firstChildElement(Ayar);
    if (ayar.isNull())
        return;
    for (QDomNode child = ayar.firstChild(); !child.isNull();) {
        // Taken before the removal, since a removed node no longer has a next sibling.
        const QDomNode next = child.nextSibling();
        if (!child.isElement() || !IstemciAyarlari.contains(child.nodeName()))
            ayar.removeChild(child);
        child = next;
    }

    // Appends without looking for an element of the same name. That works because the names added
    // below are not among those the client keeps, except DBFILENAME, which is removed before it is
    // added.
    const auto ekle = [&](const QString &name, const QString &value) {
        QDomElement element = belge.createElement(name);
        element.appendChild(belge.createTextNode(value));
        ayar.appendChild(element);
    };
    const auto bayrak = [](bool value) { return value ? u"1"_s : u"0"_s; };
    const TNkPelmarGenelCmp &genel = *m_entegrasyon;
    const bool sqlServer = genel.DatabaseType == dbtSQLServer;
    ekle(u"DATABASETYPE"_s, bayrak(sqlServer));
    ekle(u"SERVERNAME"_s, sqlServer ? genel.SqlServerInstance : u"127.0.0.1"_s);
    ekle(u"USERNAME"_s, genel.DBUserName);
    ekle(u"PASSWORD"_s, TNkGenelCmp::MadSifrele(genel.DBPassword, nkSetting(NkSettingKeys::IntegrationKey)));
    ekle(u"LCTYPE"_s, genel.DBCharSet);
    ekle(u"DBISUNICODE"_s, bayrak(genel.DBIsUnicode()));
    ekle(u"COLLATE"_s, genel.DBCollate);
    // The operating system login counts for SQL Server alone; with another engine the flag is 0
    // whatever the setting.
    ekle(u"OSAUTHENT"_s, bayrak(sqlServer && genel.SqlServerOSAuthent));
    const NkProgramKurulu &kurulu = ProgramKurulu();
    ekle(u"SERVER_OMYUKLU"_s, bayrak(kurulu.ERP));
    ekle(u"SERVER_GMYUKLU"_s, bayrak(kurulu.GenelMuhasebe));
    ekle(u"SERVER_BYYUKLU"_s, bayrak(kurulu.Beyanname));
    ekle(u"SERVER_IMYUKLU"_s, bayrak(kurulu.Isletme));
    ekle(u"SERVER_DMYUKLU"_s, bayrak(kurulu.Demirbas));
    ekle(u"SERVER_IKYUKLU"_s, bayrak(kurulu.IKaynak));

    if (!ayar.firstChildElement(DbName).isNull()) {
        for (QDomElement &dosya : cocuklar(ayar, DbFileName))
            ayar.removeChild(dosya);
        // The year is added to the company's row as a column because no year row is passed to
        // YilVeritabaniYolu here, unlike in istemciVeritabaniKontrol. An unreadable year becomes
        // 0.
        auto sirket = openQuery(connection,
                                u"SELECT S.*, CAST(:CALISMA_YILI AS INTEGER) AS CALISMA_YILI FROM SIRKET S "
                                "WHERE SIRKETKODU=:SIRKETKODU"_s,
                                {{u"CALISMA_YILI"_s, year.toInt()}, {u"SIRKETKODU"_s, companyCode}});
        if (sirket->IsEmpty())
            throw NkError(nkTranslate(u"Şirket bulunamadı : "_s) + companyCode);
        ekle(DbFileName, TKPGenel::YilVeritabaniYolu(NkDatabaseLayout(Yerlesim), PelmarDBAdi, *sirket, nullptr,
                                                     u"S"_s));
    }

    // The document is fully in memory by now, so the file can be emptied and written again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw NkError(nkTranslate(u"Belge dosyası yazılamadı : "_s) + file.errorString());
    // The byte-order mark is put back because the document is written out without one.
    const QByteArray bytes = "\xEF\xBB\xBF" + belge.toByteArray(1);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw NkError(nkTranslate(u"Belge dosyası yazılamadı : "_s) + file.errorString());
}

void TKPHttp::BelgeArtiklariniSil() const
{
    // Without the shared object the folder is unknown, and nothing is done.
    if (!GenelCmp)
        return;
    QDir folder;
    try {
        folder.setPath(GenelCmp->TempDizini());
    } catch (const NkError &) {
        return; // no folder, nothing left in it
    }
    // The wildcard is the coarse filter and the expression the exact one: KPEnt_old.XML passes the
    // first but not the second and stays. Symbolic links are left alone.
    for (const QFileInfo &info : folder.entryInfoList({u"KPEnt_*.XML"_s}, QDir::Files | QDir::Hidden))
        if (BelgeDosyasi.match(info.fileName()).hasMatch() && !info.isSymLink())
            QFile::remove(info.absoluteFilePath());
}
