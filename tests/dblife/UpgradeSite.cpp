/*
 * Builds the installations an upgrade starts from and the new one it fills, all on the test server
 * and all named by one token. The constructor that takes a broken company makes the previous
 * product's source and the target; buildOlderSource() adds an older product's source when asked.
 * createDatabase() is the common way to a new database, for the site's own old scripts as well as
 * the program's creation texts, and upgradeSettings() passes it on to the upgrade. Keys follow
 * fixed offsets from the company number, and rows() and olderRows() repeat those offsets, so the
 * builders and these lists must change together.
 */
#include "tests/dblife/UpgradeSite.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/ScriptArchive.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/PreparedDatabase.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QUuid>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The old tables of the ledger and other routines come without rows.
QStringList olderMain(const QString &file)
{
    // The CREATE DATABASE statement has to lead. The product script is read with its semicolons
    // kept, as the statements written here have them too.
    return QStringList{u"CREATE DATABASE '|path|%1' PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1254;"_s.arg(file),
                       u"CREATE TABLE AYAR (BLKODU BIGINT NOT NULL PRIMARY KEY, PARA_SIMGE VARCHAR(5));"_s,
                       u"CREATE TABLE TEMPUPDATE (UPDATE55114 SMALLINT, UPDATE60207 SMALLINT);"_s}
           + olderProductScript(u"older_products.sql"_s, true);
}

// The previous version's databases, as far as the copy's rules name them.
const QHash<QString, QStringList> &oldScripts()
{
    // Built on the first call and kept. Building it reads older_products.sql through olderMain(),
    // so a missing script throws here even when only "old_sirket" was wanted; the next call then
    // tries again.
    static const QHash<QString, QStringList> scripts{
    {u"old_sirket"_s,
     {u"CREATE DATABASE '|path|SIRKET.FDB' PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1254;"_s,
      u"CREATE TABLE SIRKET (BLKODU BIGINT NOT NULL PRIMARY KEY, SIRKETKODU VARCHAR(20) NOT NULL, "
      "KISA_ADI VARCHAR(30), VERIYOLU_KUL SMALLINT, VERIYOLU VARCHAR(100));"_s,
      u"CREATE TABLE SIRKET_YIL (BLKODU BIGINT NOT NULL PRIMARY KEY, BLMASKODU BIGINT, CALISMA_YILI INTEGER);"_s,
      u"CREATE TABLE SUBE (BLKODU BIGINT NOT NULL PRIMARY KEY, BLSRKODU BIGINT NOT NULL, SUBE_KODU VARCHAR(30));"_s,
      u"CREATE TABLE PERSONEL_YETKI (BLKODU BIGINT NOT NULL PRIMARY KEY, BLPERSONELKODU BIGINT, "
      "BLSIRKETKODU BIGINT);"_s,
      u"CREATE TABLE PERSONEL (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(20), USERNAME VARCHAR(20));"_s,
      u"CREATE TABLE CLIENTS (BLCLIENTKODU BIGINT NOT NULL PRIMARY KEY, CLIENTID VARCHAR(50));"_s,
      u"CREATE GENERATOR SUBE_GEN;"_s}},
    {u"old_dosya"_s,
     {u"CREATE DATABASE '|path|DOSYA.FDB' PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1254;"_s,
      u"CREATE TABLE DOSYA (BLKODU BIGINT NOT NULL PRIMARY KEY, BAGKODU VARCHAR(30), DOSYAADI VARCHAR(75), "
      "FILEDATA BLOB SUB_TYPE 0, ACIKLAMA VARCHAR(100), OZELKODU VARCHAR(30));"_s}},
    {u"old_pelmar"_s,
     {u"CREATE DATABASE '|path|PELMAR.FDB' PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1254;"_s,
      u"CREATE TABLE STOKHR (BLKODU BIGINT NOT NULL PRIMARY KEY, BLSTKODU BIGINT, TARIHI DATE, SAATI TIME, "
      "MIKTARI DOUBLE PRECISION, KAYDEDEN VARCHAR(60));"_s,
      u"CREATE TABLE AYAR (BLKODU BIGINT NOT NULL PRIMARY KEY, SIPARIS_GELISMIS_SYSTEM SMALLINT);"_s,
      u"CREATE TABLE SIPARIS (BLKODU BIGINT NOT NULL PRIMARY KEY, SIPARIS_DURUMU SMALLINT, TARIHI DATE, SAATI TIME);"_s,
      u"CREATE TABLE SIPARISHR (BLKODU BIGINT NOT NULL PRIMARY KEY, BLMASKODU BIGINT, BLSTKODU BIGINT, "
      "MIKTARI DOUBLE PRECISION);"_s,
      u"CREATE GENERATOR STOKHR_GEN;"_s}},
    // an older product's company database and main year database (kinds 1 and 2)
    {u"older_sirket"_s,
     {u"CREATE DATABASE '|path|SIRKET.FDB' PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1254;"_s,
      u"CREATE TABLE SIRKET (BLSIRKETKODU BIGINT NOT NULL PRIMARY KEY, SIRKETKODU VARCHAR(20) NOT NULL, "
      "KISAAD VARCHAR(30), TICARIUNVAN VARCHAR(100), IL VARCHAR(30), ILCE VARCHAR(30), MUH_TIPI VARCHAR(5), "
      "MDN_HALI VARCHAR(10), KURULUSTARIH DATE, KAYITTARIHI DATE, VERIYOLU_KUL SMALLINT, VERIYOLU VARCHAR(100));"_s,
      u"CREATE TABLE SIRKET_YIL (BLSYKODU BIGINT NOT NULL PRIMARY KEY, BLSRKODU BIGINT, CYILI INTEGER);"_s}},
    {u"older_SEFRANO.FDB"_s, olderMain(u"SEFRANO.FDB"_s)},
    {u"older_DRAVELLU.FDB"_s, olderMain(u"DRAVELLU.FDB"_s)},
    };
    return scripts;
}

QString companyCode(int company)
{
    return u"FIRMA%1"_s.arg(company);
}

} // namespace

// Treats each line as one whole statement, so a statement in the script must not run over a line
// end. Blank lines and lines starting with "--" are dropped, but a comment after a statement stays
// part of it.
QStringList olderProductScript(const QString &name, bool terminated)
{
    QFile file(QStringLiteral(MERKAN_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(u"%1 okunamadı"_s.arg(file.fileName()));
    QStringList statements;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString statement = line.trimmed();
        if (statement.isEmpty() || statement.startsWith(u"--"_s))
            continue;
        // Without `terminated`, exactly one closing semicolon is cut; a line that has none is kept
        // unchanged.
        statements << (terminated ? statement : statement.chopped(statement.endsWith(u';') ? 1 : 0));
    }
    return statements;
}

// `broken` is the number of the company that gets an overlong value in its stock movements; a
// number outside 1 to `count` breaks none. The archives are written before the databases because
// creation reads its texts from the program folder.
UpgradeSite::UpgradeSite(int count, int broken)
    : companies(count), programFolder(std::make_unique<TempProgramFolder>()),
      token(QUuid::createUuid().toString(QUuid::Id128).left(12))
{
    prepare();
    writeFirebirdCreationArchive(programFolder->path());
    // the older products' runs bring their module databases to the program's structure
    writeProgramArchive(programFolder->path(), u"mtsFBPRC.azt"_s);
    buildSource(broken);
    buildTarget();
}

// Attaches to a site another process built, finding the target through the token alone.
// programFolder stays null, so this object's destructor removes no folders.
UpgradeSite::UpgradeSite(int count, const QString &siteToken) : companies(count), token(siteToken)
{
    prepare();
    company = TestDatabase::connectionTo(targetSide().DatabaseName(NkTransferKind::SRK));
    company->Open();
}

UpgradeSite::~UpgradeSite()
{
    // The target's company database lies in a folder removed below, so its connection is closed
    // first.
    if (company)
        company->Close();
    if (programFolder) {
        // each product's folder is the site's own, named by its token
        for (const QString &folder : {sourceFolder(), olderFolder(1), olderFolder(2)})
            QDir(QDir::cleanPath(folder + u"/.."_s)).removeRecursively();
        QDir(targetFolder()).removeRecursively();
    }
    // Both are process-wide; emptied, they do not carry this site's dialogs and settings into the
    // next one.
    nkInstallDialogs({});
    nkInstallSettingsSource({});
}

void UpgradeSite::prepare()
{
    nkInstallSettingsSource(settings);
    // Has to match the addition in targetSide(), or the program's settings and the explicit target
    // side would name different folders.
    settings->values.insert(u"DBPATH_ADDITION"_s, u"_"_s + token);
    dialogs = ScriptedDialogs::install();
    // the server process writes the files into the folders the site makes
    ::umask(0);
    genel.DatabaseType = dbtFirebird;
    genel.DBUserName = TestDatabase::user();
    genel.DBPassword = TestDatabase::password();
    genel.DBCharSet = u"WIN1254"_s;
    genel.DBCollate = u"PXW_TURK_CI_AI"_s;
}

// Sits beside the target under the suite folder, with the token in the product folder's name, so
// sites running at the same time do not meet.
QString UpgradeSite::sourceFolder() const
{
    return NkDatabaseLayout::SuiteDizini() + u"Pelmar6_"_s + token + u"/Database/"_s;
}

// Kind 1 selects the first product; any other value gives the second, so callers should pass only
// 1 or 2.
QString UpgradeSite::olderFolder(int kind) const
{
    return NkDatabaseLayout::SuiteDizini() + (kind == 1 ? u"SEFRANO5_"_s : u"DRAVELLU6_"_s) + token + u"/DATA/"_s;
}

// The constructors do not call this, so it must run before addOlderRows() or an upgrade from an
// older folder. Each company has two year rows but a database for 2024 alone.
void UpgradeSite::buildOlderSource(int kind)
{
    const QString folder = olderFolder(kind);
    openFolderToServer(folder, NkDatabaseLayout::SuiteDizini());
    createDatabase(folder + u"SIRKET.FDB"_s, {}, {}, u"older_sirket"_s);
    auto sirket = TestDatabase::connectionTo(folder + u"SIRKET.FDB"_s);
    sirket->Open();
    QStringList rows;
    for (int i = 1; i <= companies; ++i) {
        // an older year first: only the newest comes over
        rows << u"INSERT INTO SIRKET VALUES (%1, '%2', 'Eski %1', 'Eski Ticaret %1', 'ISTANBUL', 'KADIKOY', "
                "'%3', 'Evli', '1899-12-30', '2020-05-04', 0, NULL)"_s.arg(i).arg(companyCode(i), i == 1 ? u"X"_s : u"2"_s)
             << u"INSERT INTO SIRKET_YIL VALUES (%1, %2, 2023)"_s.arg(400 + i).arg(i)
             << u"INSERT INTO SIRKET_YIL VALUES (%1, %2, 2024)"_s.arg(500 + i).arg(i);
        const QString yearFolder = folder + companyCode(i) + u"/2024/"_s;
        openFolderToServer(yearFolder, NkDatabaseLayout::SuiteDizini());
        const QString file = kind == 1 ? u"SEFRANO.FDB"_s : u"DRAVELLU.FDB"_s;
        const QString main = yearFolder + file;
        createDatabase(main, {}, {}, u"older_"_s + file);
        auto year = TestDatabase::connectionTo(main);
        year->Open();
        dbRun(*year, {u"INSERT INTO AYAR VALUES (1, 'TL')"_s});
        year->Close();
    }
    // The rows go in after the loop, when every 2024 database they refer to has been made.
    dbRun(*sirket, rows);
    sirket->Close();
}

// Reaches only the first company's 2024 database, which buildOlderSource() must have made for the
// same kind.
void UpgradeSite::addOlderRows(int kind, const QStringList &statements)
{
    auto old = TestDatabase::connectionTo(olderFolder(kind) + u"FIRMA1/2024/"_s
                                          + (kind == 1 ? u"SEFRANO.FDB"_s : u"DRAVELLU.FDB"_s));
    old->Open();
    dbRun(*old, statements);
    old->Close();
}

QList<NkUpgradeCompanyYear> UpgradeSite::olderRows() const
{
    QList<NkUpgradeCompanyYear> list = rows();
    for (NkUpgradeCompanyYear &row : list)
        row.cYiliBlKodu += 400;
    return list;
}

QString UpgradeSite::targetFolder() const
{
    return NkDatabaseLayout(targetSide().layout).VeritabaniDizini();
}

// Describes the connection as well as the layout. upgradeSettings() uses the result for both
// sides, since source and target share the server and login.
NkTransferSide UpgradeSite::targetSide() const
{
    NkTransferSide side;
    side.layout = {dbtFirebird, false, u"_"_s + token, {}};
    side.characterSet = u"WIN1254"_s;
    side.user = TestDatabase::user();
    side.password = TestDatabase::password();
    side.server = TestDatabase::host();
    side.port = qEnvironmentVariable("MERKAN_TEST_FB_PORT");
    return side;
}

// Works in a child process too, where there is no programFolder and the folder comes from the
// environment.
void UpgradeSite::createDatabase(const QString &path, const QString &code, const QString &year, const QString &part)
{
    NkCreationSettings creation = testCreationSettings(programFolder ? programFolder->path()
                                                                     : qEnvironmentVariable("MERKAN_PROGRAM_DIR"));
    // A part named in oldScripts() is answered from there, and any other name, such as "sirketdb",
    // is read from the program's archive. This lets one creator make both old and current
    // databases.
    creation.archivePart = [](const QString &archive, const QString &name) {
        return oldScripts().contains(name) ? oldScripts().value(name) : ArsivParcaOku(archive, name);
    };
    // the old scripts make the same database for the same arguments: made once a run
    copyPreparedDatabase(u"old product|%1|%2|%3|%4|%5"_s.arg(part, code, year, genel.DBCharSet, genel.DBCollate), path,
                         [&](const QString &file) {
                             NkDatabaseCreator(creation).VeritabaniOlustur(file, code, year, part, genel.DBCharSet,
                                                                           genel.DBCollate, {});
                         });
}

// Makes the company and file databases, then one 2024 database for each company, and inserts the
// collected company rows at the end. The file and folder names must agree with mendBroken().
void UpgradeSite::buildSource(int broken)
{
    const QString folder = sourceFolder();
    openFolderToServer(folder, NkDatabaseLayout::SuiteDizini());
    createDatabase(folder + u"SIRKET.FDB"_s, {}, {}, u"old_sirket"_s);
    createDatabase(folder + u"DOSYA.FDB"_s, {}, {}, u"old_dosya"_s);
    auto sirket = TestDatabase::connectionTo(folder + u"SIRKET.FDB"_s);
    sirket->Open();
    QStringList rows;
    for (int i = 1; i <= companies; ++i) {
        // the company-year keys far from the company keys, so a mix-up shows
        rows << u"INSERT INTO SIRKET VALUES (%1, '%2', 'Firma %1', 0, NULL)"_s.arg(i).arg(companyCode(i))
             << u"INSERT INTO SIRKET_YIL VALUES (%1, %2, 2024)"_s.arg(100 + i).arg(i)
             << u"INSERT INTO SUBE VALUES (%1, %2, 'SUBE%2')"_s.arg(200 + i).arg(i)
             << u"INSERT INTO PERSONEL_YETKI VALUES (%1, 1, %2)"_s.arg(300 + i).arg(i);
        const QString yearFolder = folder + companyCode(i) + u"/2024/"_s;
        // The server process writes the database file, so the folder must be made and opened to it
        // before createDatabase().
        openFolderToServer(yearFolder, NkDatabaseLayout::SuiteDizini());
        createDatabase(yearFolder + u"PELMAR.FDB"_s, {}, {}, u"old_pelmar"_s);
        auto pelmar = TestDatabase::connectionTo(yearFolder + u"PELMAR.FDB"_s);
        pelmar->Open();
        // The broken company's KAYDEDEN is 40 letters long. That fits the old column of 60, so the
        // insert succeeds here and any trouble can only appear later, in the copy. The second
        // movement has neither time nor user, which puts nulls into the data to be converted.
        dbRun(*pelmar, {u"INSERT INTO STOKHR VALUES (1, 10, '2024-03-05', '14:25:30', 2.5, '%1')"_s.arg(
                            i == broken ? QString(40, u'K') : u"ADMIN"_s),
                        u"INSERT INTO STOKHR VALUES (2, 10, '2024-03-06', NULL, 1, NULL)"_s,
                        u"INSERT INTO AYAR VALUES (1, 0)"_s, u"INSERT INTO SIPARIS VALUES (1, 2, '2024-01-02', '08:00:00')"_s,
                        u"INSERT INTO SIPARISHR VALUES (1, 1, 10, 3)"_s, u"ALTER SEQUENCE STOKHR_GEN RESTART WITH 2"_s,
                        // written by the last version of the old program
                        u"ALTER SEQUENCE VERSION_ID_GEN RESTART WITH 101"_s});
        // The connection is closed before the folder above the file may be renamed below.
        pelmar->Close();
        // a year folder written by another program, found whatever its case
        if (i == 2)
            QDir(folder).rename(companyCode(i), companyCode(i).toLower());
    }
    // These belong to the whole installation and not to one company, so they are added once, after
    // the loop.
    rows << u"ALTER SEQUENCE VERSION_ID_GEN RESTART WITH 19"_s << u"INSERT INTO PERSONEL VALUES (1, 'Ayşe', 'AYSE')"_s << u"INSERT INTO CLIENTS VALUES (1, 'ESKI-PC')"_s;
    dbRun(*sirket, rows);
    sirket->Close();
    auto files = TestDatabase::connectionTo(folder + u"DOSYA.FDB"_s);
    files->Open();
    // The two files carry link codes with different prefixes, "KP_" and "PO_", so the copy meets
    // both forms.
    dbRun(*files, {u"INSERT INTO DOSYA VALUES (1, 'KP_SRLG_5', 'a.txt', 'AAA', NULL, NULL)"_s,
                   u"INSERT INTO DOSYA VALUES (2, 'PO_TEKLIF1_5', 'b.txt', 'BBB', NULL, NULL)"_s});
    files->Close();
}

// Makes only the company and file databases; year databases are left to the upgrade, which gets
// createDatabase() for them. The company connection stays open as a member for later use.
void UpgradeSite::buildTarget()
{
    const NkTransferSide side = targetSide();
    openFolderToServer(targetFolder(), NkDatabaseLayout::SuiteDizini());
    createDatabase(side.DatabaseName(NkTransferKind::SRK), {}, {}, u"sirketdb"_s);
    createDatabase(side.DatabaseName(NkTransferKind::D1), {}, {}, u"dosyadb"_s);
    company = TestDatabase::connectionTo(side.DatabaseName(NkTransferKind::SRK));
    company->Open();
    // the installation's own terminal and demonstration company stay whatever happens
    dbRun(*company, {u"INSERT INTO CLIENTS (BLCLIENTKODU, CLIENTID) VALUES (50, 'YENI-PC')"_s,
                     u"INSERT INTO SIRKET (BLKODU, SIRKETKODU) VALUES (900, 'DEMO_PELMAR')"_s,
                     u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (901, 900, 2024)"_s,
                     u"ALTER SEQUENCE CLIENTS_GEN RESTART WITH 50"_s});
}

// The callbacks capture this site, so the settings must not be used after it is gone. In a child
// process the program folder is empty.
NkUpgradeSettings UpgradeSite::upgradeSettings()
{
    NkUpgradeSettings upgrade;
    upgrade.sourceFolder = sourceFolder();
    upgrade.settingsFolder = genel.IniDizini();
    upgrade.programFolder = programFolder ? programFolder->path() : QString();
    upgrade.source = targetSide();
    upgrade.target = targetSide();
    upgrade.createDatabase = [this](const QString &path, const QString &code, const QString &year,
                                    const QString &part) { createDatabase(path, code, year, part); };
    // Changes no structure: it records that the call came and for which year keys, for the caller
    // to examine afterwards.
    upgrade.structureUpdate = [this](const QSet<qint64> &years) {
        structureUpdateRan = true;
        structureUpdated = years;
    };
    return upgrade;
}

// Mirrors what buildSource() inserted: entry 2 is FIRMA2, "Firma 2", company key 2 and year key
// 102. The current and original codes start out equal, and a test that wants a renamed company
// changes srKodu in its own copy.
QList<NkUpgradeCompanyYear> UpgradeSite::rows() const
{
    QList<NkUpgradeCompanyYear> list;
    for (int i = 1; i <= companies; ++i) {
        NkUpgradeCompanyYear row;
        row.aktif = true;
        row.srKodu = row.srKoduOrj = companyCode(i);
        row.srAdi = u"Firma %1"_s.arg(i);
        row.cYili = u"2024"_s;
        row.blKodu = i;
        row.cYiliBlKodu = 100 + i;
        list << row;
    }
    return list;
}

// Reads every table of every source database, keyed like "SIRKET.FDB:SUBE". Two snapshots, one
// before and one after an upgrade, are equal only if the source was left as it stood.
QMap<QString, QStringList> UpgradeSite::sourceSnapshot() const
{
    QMap<QString, QStringList> snapshot;
    // Both spellings of the extension are listed, and the search goes through the subfolders, so
    // year folders are found whatever the case of their names.
    QDirIterator it(sourceFolder(), {u"*.FDB"_s, u"*.fdb"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        auto connection = TestDatabase::connectionTo(path);
        connection->Open();
        for (const QString &table : dbColumn(*connection, u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                                          "RDB$SYSTEM_FLAG=0 ORDER BY 1"_s))
            snapshot.insert(QDir(sourceFolder()).relativeFilePath(path) + u':' + table, dbTableRows(*connection, table));
        connection->Close();
    }
    return snapshot;
}

// Gives the overlong row the value the other companies have, so that a second upgrade run can be
// tried over the same source. Only the first movement needs it.
void UpgradeSite::mendBroken(int broken)
{
    const QString path = sourceFolder() + companyCode(broken) + u"/2024/PELMAR.FDB"_s;
    auto pelmar = TestDatabase::connectionTo(path);
    pelmar->Open();
    dbRun(*pelmar, {u"UPDATE STOKHR SET KAYDEDEN='ADMIN' WHERE BLKODU=1"_s});
    pelmar->Close();
}
