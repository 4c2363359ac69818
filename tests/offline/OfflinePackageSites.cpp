/*
 * Starts a real centre program, fills its databases with a small known set of companies, users,
 * rights and movements, and gives tests the means to query them and follow package builds. The
 * constructor must go in order: the program makes its company database at its start, the company
 * rows come next, and the ERP and ledger databases are then built with the keys of those rows. The
 * path helpers of OfflineTestPaths are used for both making and finding the files. run and rows
 * are static and open their own connection for each call, so they serve any database of the
 * server.
 */
#include "tests/offline/OfflinePackageSites.h"

#include "core/NkErrors.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/files/DatabaseFolder.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkTextEncodings.h"
#include "dblife/ZipArchive.h"
#include "offline/NkOfflinePaketAdi.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpVersionedDatabase.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Goes inside a quoted SQL text: it closes the literal, appends CR and LF through ASCII_CHAR and
// opens the literal again.
const QString SqlCrLf = u"' || ASCII_CHAR(13) || ASCII_CHAR(10) || '"_s;

// A rights text of whole lines, as the rights editor stores it.
QString rights(const QStringList &codes)
{
    // For the codes PO and X this gives 'PO' || CR || LF || 'X' || CR || LF || '', with CR and LF
    // as ASCII_CHAR calls. The last line is ended too, and the closing quote completes an empty
    // literal. Codes are not escaped, so they must hold no quote.
    return u"'"_s + codes.join(SqlCrLf) + SqlCrLf + u"'"_s;
}

QStringList ourEntries(const QString &folder)
{
    // Hidden names are listed as well, so a build's entry is found whatever its name begins with;
    // NkOfflinePaketAdi::Bizim alone decides which names count.
    QStringList found = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    found.removeIf([](const QString &name) { return !NkOfflinePaketAdi::Bizim(name); });
    return found;
}
} // namespace

QString OfflineTestPaths::erp(const QString &sirketKodu, int year) const
{
    // serverFolder has no "/" at its end, so the pattern supplies it: company DEMO and year 2026
    // give <serverFolder>/DEMO/2026/PELMAR.FDB.
    return u"%1/%2/%3/PELMAR.FDB"_s.arg(serverFolder, sirketKodu).arg(year);
}

QString OfflineTestPaths::gm(const QString &sirketKodu, int year) const
{
    return u"%1/%2/%3/GMUHASEBE.FDB"_s.arg(serverFolder, sirketKodu).arg(year);
}

QString OfflineTestPaths::file() const
{
    return serverFolder + u"/DOSYA.FDB"_s;
}

OfflinePackageSites::OfflinePackageSites()
{
    // the branch sends its vouchers to the ledger only when the centre has one
    m_centre.installProgram(NkSuitePrograms::GenelMuhasebe);
    if (!m_centre.start())
        throw NkError(u"The centre did not start: "_s + QString::fromUtf8(m_centre.output()));
    // The names below are appended directly, so this path has to end in "/".
    const QString program = m_centre.folder().path();
    // cleanPath takes off the "/" at the end, which erp, gm and file add themselves.
    m_paths.serverFolder = QDir::cleanPath(m_centre.dataFolder());
    m_paths.companyDatabase = m_centre.dataFolder() + u"SIRKET.FDB"_s;
    m_paths.workFolder = program + u"TEMP/"_s;
    m_paths.tempFolder = program + u"TEMP/ADMIN/"_s;
    // The user lists of the branches are chosen to catch loose matching: 'mali|veli|' contains
    // both "ali|" and "li|" as plain text, though neither ali nor li is in it. Likewise 'ali|'
    // contains "li|". The third branch has an empty code, and S9 belongs to company 2, which is
    // not offline. Year 2025 of DEMO has only its SIRKET_YIL row; the loop below makes databases
    // for 2026 alone.
    runCompany({
        u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF) VALUES (1, 'Ali', 'Kaya', 'ali', '%1', 1)"_s
            .arg(NkText::Md5Metni(OfflineCentre::parola())),
        u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF) VALUES (2, 'Li', 'Su', 'li', '%1', 1)"_s
            .arg(NkText::Md5Metni(OfflineCentre::parola())),
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, OFFLINE_KULLAN, SUBE_ORTAK_CARI) VALUES (1, 'DEMO', 1, 0)"_s,
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, OFFLINE_KULLAN, SUBE_ORTAK_CARI) VALUES (2, 'IKI', 0, 0)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2025)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (2, 1, 2026)"_s,
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (3, 2, 2026)"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (1, 1, 'S1', 'ali|')"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (2, 1, 'S2', 'mali|veli|')"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (3, 1, '', 'li|')"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (4, 2, 'S9', 'ali|')"_s,
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLSIRKETKODU, BLPERSONELKODU, YETKILER) VALUES (1, 1, 1, "_s
            + rights({u"PO"_s, u"OFFLINE_VERIGONAL"_s, u"OFFLINE_CARI"_s, u"OFFLINE_CARIBKY"_s}) + u")"_s,
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLSIRKETKODU, BLPERSONELKODU, YETKILER) VALUES (2, 2, 1, "_s
            + rights({u"PO"_s, u"OFFLINE_VERIGONAL"_s}) + u")"_s,
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLSIRKETKODU, BLPERSONELKODU, YETKILER) VALUES (3, 1, 2, "_s
            + rights({u"PO"_s, u"OFFLINE_CARI"_s}) + u")"_s,
        u"INSERT INTO CLIENTS (BLCLIENTKODU, CLIENTID, PROGRAM) VALUES (1, 'KASA1', 'OM')"_s,
    });
    TNkGenelCmp genel;
    genel.DBUserName = TestDatabase::user();
    genel.DBPassword = TestDatabase::password();
    auto company = TestDatabase::connectionTo(m_paths.companyDatabase);
    company->Open();
    // The numbers are the BLKODU values given to the two SIRKET rows above and must stay equal to
    // them.
    for (const auto &[code, key] : {std::pair{u"DEMO"_s, 1}, std::pair{u"IKI"_s, 2}}) {
        // the year's folder as the program makes it, shared with the server
        nkEnsureDatabaseFolder(QFileInfo(m_paths.erp(code, 2026)).path());
        erpVersionedDatabase(m_paths.erp(code, 2026), program, genel, *company, key);
        generalLedgerVersionedDatabase(m_paths.gm(code, 2026), program, genel);
    }
    company->Close();
    // Only DEMO gets records. For card 1, KPB_BTUT less KPB_ATUT is 100 - 30 = 70; row 3 has
    // SILINDI=1, and a sum that took it in would give 77. Row 4 fills the DVZ columns in USD
    // instead of the KPB ones. Card 2 comes to 40 - 40 = 0, a card with movements but no balance.
    run(erpPath(u"DEMO"_s, 2026),
        {
            u"UPDATE AYAR SET PARA_SIMGESI='TL', PARA_HASSASIYETI=2"_s,
            u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU) VALUES (1, 'C1', 'Bir', 'S1')"_s,
            u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU) VALUES (2, 'C2', 'İki', 'S2')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, SILINDI, DOVIZ_KULLAN, DOVIZ_HES_ISLE, SUBE_KODU) "
            "VALUES (1, 1, 100, 0, 0, 0, 0, 'S1')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, SILINDI, DOVIZ_KULLAN, DOVIZ_HES_ISLE, SUBE_KODU) "
            "VALUES (2, 1, 0, 30, 0, 0, 0, 'S1')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, SILINDI, DOVIZ_KULLAN, DOVIZ_HES_ISLE, SUBE_KODU) "
            "VALUES (3, 1, 7, 0, 1, 0, 0, 'S1')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, DVZ_BTUT, DVZ_ATUT, SILINDI, DOVIZ_KULLAN, DOVIZ_HES_ISLE, "
            "DOVIZ_BIRIMI2, SUBE_KODU) VALUES (4, 1, 50, 0, 0, 1, 1, 'USD', 'S1')"_s,
            u"INSERT INTO CARIHR (BLKODU, BLCRKODU, KPB_BTUT, KPB_ATUT, SILINDI, DOVIZ_KULLAN, DOVIZ_HES_ISLE, SUBE_KODU) "
            "VALUES (5, 2, 40, 40, 0, 0, 0, 'S2')"_s,
            u"CREATE GENERATOR GEN_IDT_GEN"_s,
            u"SET GENERATOR GEN_IDT_GEN TO 77"_s,
        });
}

OfflinePackageSites::~OfflinePackageSites()
{
    // The process is ended first, so that it does not write into the folder while its files are
    // being removed.
    m_centre.kill();
    // the program's folder goes with its temporary folder; the server's files first
    QDir(m_paths.serverFolder).removeRecursively();
}

QStringList OfflinePackageSites::packageEntries() const
{
    // The temporary folder lies inside the work folder, but the listing does not descend, so each
    // is read separately and no entry appears twice. The names come without their folder.
    return ourEntries(m_paths.workFolder) + ourEntries(m_paths.tempFolder);
}

bool OfflinePackageSites::waitForBuilds() const
{
    // A build counts as running while a directory with a package name stands in the work folder;
    // finished zips are files and do not count. Before a build has made its directory this is
    // already true of nothing, so ask for the package first.
    const auto building = [this] {
        const QStringList entries = ourEntries(m_paths.workFolder);
        // Names from the listing are relative, so the folder is put back before the file system is
        // asked.
        return std::ranges::any_of(entries, [this](const QString &name) { return QFileInfo(m_paths.workFolder + name).isDir(); });
    };
    // a build on a loaded machine may take minutes
    return QTest::qWaitFor([&] { return !building(); }, 600'000);
}

void OfflinePackageSites::run(const QString &database, const QStringList &statements)
{
    // A connection of its own for each call keeps the statements apart from any transaction a test
    // has open elsewhere.
    auto connection = TestDatabase::connectionTo(database);
    connection->Open();
    dbRun(*connection, statements);
}

QStringList OfflinePackageSites::rows(const QString &database, const QString &sql)
{
    auto connection = TestDatabase::connectionTo(database);
    connection->Open();
    QStringList result = rows(*connection, sql);
    connection->Close();
    return result;
}

QStringList OfflinePackageSites::rows(TNkAdConnection &connection, const QString &sql)
{
    TNkAdQuery query;
    query.SetConnection(&connection);
    query.SetSQL(sql);
    query.Open();
    QStringList result;
    for (query.First(); !query.Eof(); query.Next()) {
        // Columns are joined in the order of the SELECT, so 1 and 'C1' give "1|C1". A "|" inside a
        // value is not escaped and would look like another column. No rows give an empty list.
        QStringList values;
        for (int i = 0; i < query.FieldCount(); ++i)
            values << query.Fields(i)->AsString();
        result << values.join(u'|');
    }
    query.Close();
    return result;
}

QString OfflinePackageSites::extract(const QString &zip, const QString &entry)
{
    // The counter keeps entries with the same file name apart: the first extract of
    // DEMO/2026/PELMAR.FDB becomes x1_PELMAR.FDB, the next x2_PELMAR.FDB. The target lies in the
    // server's folder so that the server can open it.
    const QString target = u"%1/x%2_%3"_s.arg(m_paths.serverFolder).arg(++m_extracted).arg(QFileInfo(entry).fileName());
    NkZipOkuyucu(zip).Cikar(entry, target, 0666);
    // Qt's permission flags use one hexadecimal digit each for owner, user, group and others, so
    // 0x6666 is read and write for everyone, as octal 0666 is. Setting it on the finished file
    // does not depend on the process's umask.
    QFile::setPermissions(target, QFileDevice::Permissions(0x6666));
    return target;
}
