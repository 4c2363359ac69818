/*
 * Builds a complete installation on the Firebird server as the source of a transfer, then lays out
 * and starts a second one beside it as the target. Each of the two lives in a data folder named by
 * its own token, and the DBPATH_ADDITION setting decides which one the program's code works on at
 * the moment. The constructor that takes only a shape builds the source; the one that takes tokens
 * attaches to folders already there. prepareTarget() chooses the target's token and writes the
 * settings files, so in the same process it has to run before startTarget(), which points the
 * settings at that token and makes a fresh data module. snapshot() reads either folder into a form
 * that can be compared.
 */
#include "tests/dblife/TransferSite.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/DatabaseLayout.h"
#include "core/files/InstalledModules.h"
#include "dblife/NkTransferCopier.h"
#include "dblife/NkTransferStructure.h"
#include "tests/support/DataModuleRows.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUuid>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps the first 12 of the 32 hexadecimal digits that Id128 yields without braces or hyphens, so
// the token can stand in a folder name as it is.
QString newToken()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Must put the same "_" before the token as the DBPATH_ADDITION setting does. Otherwise the folder
// computed here and the one the program derives from its settings would differ.
QString dataFolderOf(const QString &token)
{
    return NkDatabaseLayout({dbtFirebird, false, u"_"_s + token, {}}).VeritabaniDizini();
}


NkCompanyYear companyYear(const QString &code, int year)
{
    NkCompanyYear companyYear;
    companyYear.sirketKodu = code;
    companyYear.calismaYili = QString::number(year);
    return companyYear;
}

// Both sides of a transfer are on the same test server with the same login, so the layout is the
// one thing that tells them apart. The port stays empty when its environment variable is not set.
NkTransferSide sideOn(NkLayoutSettings layout)
{
    NkTransferSide side;
    side.layout = std::move(layout);
    side.characterSet = u"WIN1254"_s;
    side.user = TestDatabase::user();
    side.password = TestDatabase::password();
    side.server = TestDatabase::host();
    side.port = qEnvironmentVariable("MERKAN_TEST_FB_PORT");
    return side;
}

// Stock keys below 1, across more than one range and far apart beyond them.
QList<qint64> stockKeys()
{
    // Gives 264 keys: -5, 0, the run from 1 to 260, and two beyond the signed 32-bit limit of
    // 2,147,483,647, so a key narrowed to 32 bits on the way would come out changed.
    QList<qint64> keys{-5, 0};
    for (qint64 key = 1; key <= 260; ++key)
        keys << key;
    return keys << 3'000'000'001LL << 4'200'000'000LL;
}

// Turns the count of failed script lines into an exception naming the log, so a site with a
// half-made structure is never filled. The company database passes itself for both connections,
// with company key 0.
void bringToVersion(TNkGenelCmp &genel, TNkAdConnection &database, TNkAdConnection &company, NkTransferKind kind,
                    qint64 sirketBlKodu)
{
    QString log;
    if (const int failures = nkTransferBringToVersion(genel, database, company, kind, sirketBlKodu, &log))
        throw std::runtime_error(u"%1 lines failed, see %2"_s.arg(failures).arg(log).toStdString());
}

} // namespace

TransferSite::TransferSite(Shape siteShape)
    : shape(siteShape), programFolder(std::make_unique<TempProgramFolder>()), sourceToken(newToken()),
      targetToken(newToken())
{
    // The order matters: buildSource() takes the character set, the collation and the source
    // folder from what prepare() sets.
    prepare();
    buildSource();
}

// Leaves programFolder null, which is how the destructor knows that the folders belong to another
// process. The module stays null too until startTarget() makes it.
TransferSite::TransferSite(Shape siteShape, const QString &source, const QString &target)
    : shape(siteShape), sourceToken(source), targetToken(target)
{
    prepare();
}

TransferSite::~TransferSite()
{
    // The module goes first because it holds a connection into a folder about to be removed, and
    // because it may point at m_journaling, which is destroyed after this body.
    module.reset();
    if (programFolder) {
        QDir(sourceFolder()).removeRecursively();
        QDir(targetFolder()).removeRecursively();
    }
    // These three are process-wide, so they are put back to empty values; a site made later in the
    // same process must not find this one's modules, dialogs or settings.
    nkInstalledModules() = {};
    nkInstallDialogs({});
    nkInstallSettingsSource({});
}

void TransferSite::prepare()
{
    nkInstallSettingsSource(settings);
    // The program's own path code now leads to the source; startTarget() later replaces this value
    // with the target's token.
    settings->values.insert(u"DBPATH_ADDITION"_s, u"_"_s + sourceToken);
    dialogs = ScriptedDialogs::install();
    // the server process writes the files into the folders the site makes
    ::umask(0);
    nkInstalledModules() = shape == Shape::Full ? NkInstalledModules{true, true, true, true} : NkInstalledModules{};
    genel.DatabaseType = dbtFirebird;
    genel.DBUserName = TestDatabase::user();
    genel.DBPassword = TestDatabase::password();
    genel.DBCharSet = u"WIN1254"_s;
    genel.DBCollate = u"PXW_TURK_CI_AI"_s;
}

QString TransferSite::sourceFolder() const
{
    return dataFolderOf(sourceToken);
}

QString TransferSite::targetFolder() const
{
    return dataFolderOf(targetToken);
}

QString TransferSite::settingsFolder() const
{
    return genel.IniDizini();
}

// A file that cannot be opened gives the same empty result as an empty file, so a caller that must
// tell them apart has to check for existence itself.
QByteArray TransferSite::fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TransferSite::databaseFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {u"*.FDB"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The directory iterator promises no order; sorting makes the lists of two folders comparable.
    files.sort();
    return files;
}

// Works from the outside in: archives, company database, file database, then each company with its
// years. The company database comes to version before the others because bringing those to version
// takes it as an argument, and rows are filled in last, when the tables stand.
void TransferSite::buildSource()
{
    writeFirebirdCreationArchive(programFolder->path());
    // QFile::copy() refuses to overwrite, so this throws both when the archive is missing and when
    // the program folder already has one.
    if (!QFile::copy(QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/mtsFBPRC.azt"), programFolder->filePath(u"mtsFBPRC.azt"_s)))
        throw std::runtime_error("the procedure archive");
    module = std::make_unique<TD_Genel>();
    const QString folder = sourceFolder();
    TestDatabase::configure(*module->Sirket_DB, folder + u"SIRKET.FDB"_s);
    module->VeritabaniOlustur(folder + u"SIRKET.FDB"_s, {}, {}, u"sirketdb"_s, genel.DBCharSet, genel.DBCollate, {});
    module->VeritabaniOlustur(folder + u"DOSYA.FDB"_s, {}, {}, u"dosyadb"_s, genel.DBCharSet, genel.DBCollate, {});
    TNkAdConnection &company = *module->Sirket_DB;
    company.Open();
    bringToVersion(genel, company, company, NkTransferKind::SRK, 0);
    auto files = TestDatabase::connectionTo(folder + u"DOSYA.FDB"_s);
    files->Open();
    bringToVersion(genel, *files, company, NkTransferKind::D1, 0);
    module->Sirket_Ds->Open();
    module->Personel_Ds->Open();
    module->ClientAccess_Ds->Open();
    const NkTransferSide source = sideOn(NkLayoutSettings::fromSettings(dbtFirebird));
    for (const QString &code : companyCodes()) {
        // The key of the new company goes on to bringToVersion() for each of its year databases.
        // newYear() is given a year but no company, so it has to follow newCompany() directly,
        // before the next code's turn.
        const qint64 key = newCompany(code);
        for (int year : workingYears()) {
            newYear(year);
            for (NkTransferKind kind : nkTransferYearKinds()) {
                // Opens the database by the path computed from kind, code and year, so newYear()
                // must have run for that year first.
                auto database = TestDatabase::connectionTo(source.DatabaseName(kind, companyYear(code, year)));
                database->Open();
                bringToVersion(genel, *database, company, kind, key);
            }
        }
    }
    fillSource();
    // Closes the data module's hold on the source; a later startTarget() makes its own over the
    // other folder.
    module.reset();
}

qint64 TransferSite::newCompany(const QString &code)
{
    return dmNewCompany(*module, code, {{u"MAIL_KUL_PAROLASI"_s, u"posta-%1"_s.arg(code)}});
}

void TransferSite::newYear(int year)
{
    dmNewYear(*module, year);
}

void TransferSite::fillSource()
{
    const NkTransferSide source = sideOn(NkLayoutSettings::fromSettings(dbtFirebird));
    if (shape == Shape::Full) {
        fillStock(source);
        fillLedger(source);
    }
    // whole files, several ranges of the file database's small ranges
    auto files = TestDatabase::connectionTo(sourceFolder() + u"DOSYA.FDB"_s);
    // The single transaction is committed after the last file, so a failed insert throws with none
    // of them stored.
    files->Open();
    files->StartTransaction();
    QSqlQuery file(files->Database());
    file.prepare(u"INSERT INTO DOSYA (BLKODU, BAGKODU, DOSYAADI, FILEDATA) VALUES (?, ?, ?, ?)"_s);
    for (int key = 1; key <= 14; ++key) {
        file.bindValue(0, key);
        file.bindValue(1, u"KP_%1"_s.arg(key));
        file.bindValue(2, u"dosya%1.bin"_s.arg(key));
        // Keys 5 and 10 get 3,000,000 bytes and the other twelve 20,000. Each file is filled with
        // its own key as the byte value, so content that lands under the wrong key is noticed, and
        // the first byte 0xff keeps it from being valid UTF-8 text.
        QByteArray data(key % 5 == 0 ? 3'000'000 : 20'000, char(key));
        data[0] = char(0xff);
        file.bindValue(3, data);
        if (!file.exec())
            throw std::runtime_error(file.lastError().text().toStdString());
    }
    files->Commit();
}

// Puts the same keys into every company-year but builds code and year into the texts: key 7 of ABC
// in 2024 has the stock code "ABC-7" and a name containing "2024 7". Rows mixed up between
// databases therefore differ although their keys agree.
void TransferSite::fillStock(const NkTransferSide &source)
{
    for (const QString &code : companyCodes())
        for (int year : workingYears()) {
            auto erp = TestDatabase::connectionTo(source.DatabaseName(NkTransferKind::PO, companyYear(code, year)));
            erp->Open();
            erp->StartTransaction();
            QSqlQuery stock(erp->Database());
            stock.prepare(u"INSERT INTO STOK (BLKODU, STOKKODU, STOK_ADI) VALUES (?, ?, ?)"_s);
            for (qint64 key : stockKeys()) {
                stock.bindValue(0, key);
                stock.bindValue(1, u"%1-%2"_s.arg(code).arg(key));
                stock.bindValue(2, u"Çiğ şeker ığdır %1 %2"_s.arg(year).arg(key));
                if (!stock.exec())
                    throw std::runtime_error(stock.lastError().text().toStdString());
            }
            erp->Commit();
            // Stands at the end of the consecutive run and not at the largest key, 4,200,000,000,
            // so a generator value derived from the rows would differ from the source's.
            dbRun(*erp, {u"SET GENERATOR STOK_GEN TO 260"_s});
        }
}

// Custom fields of the general ledger: a text and an integer column of the accounts.
void TransferSite::fillLedger(const NkTransferSide &source)
{
    // Only ABC's 2024 ledger gets custom fields; the other ledgers keep the plain table.
    auto ledger = TestDatabase::connectionTo(source.DatabaseName(NkTransferKind::GM, companyYear(u"ABC"_s, 2024)));
    ledger->Open();
    // The definition's key is the suffix of its column: row 10 belongs to OZELALANTANIM_10 and row
    // 11 to OZELALANTANIM_11. The columns are added before the account rows below name them.
    QStringList statements{
        u"INSERT INTO OZELALANGRUP (BLKODU, BASLIK, AKTIF, MODUL) VALUES (1, 'Hesap', 1, 'HESAP_PLANI')"_s,
        u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, BASLIK, AKTIF, VERITIPI, UZUNLUK) "
        "VALUES (10, 1, 'Not', 1, 1, 40)"_s,
        u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, BASLIK, AKTIF, VERITIPI, UZUNLUK) "
        "VALUES (11, 1, 'Adet', 1, 2, 0)"_s,
        u"ALTER TABLE HESAP_PLANI ADD OZELALANTANIM_10 VARCHAR(40) COLLATE PXW_TURK_CI_AI"_s,
        u"ALTER TABLE HESAP_PLANI ADD OZELALANTANIM_11 INTEGER"_s,
    };
    // The first arg() fills every %1 at once. Key 3 gives code '100.3', name 'Kasa 3', note 'özel
    // not 3' and the number 21.
    for (int key = 1; key <= 30; ++key)
        statements << u"INSERT INTO HESAP_PLANI (BLKODU, HESAP_KODU, HESAP_ADI, OZELALANTANIM_10, OZELALANTANIM_11) "
                      "VALUES (%1, '100.%1', 'Kasa %1', 'özel not %1', %2)"_s.arg(key).arg(key * 7);
    dbRun(*ledger, statements);
}

// Both shapes contain ABC, and both contain 2024 among their years; fillLedger() names these two
// directly.
QStringList TransferSite::companyCodes() const
{
    return shape == Shape::Full ? QStringList{u"ABC"_s, u"XYZ"_s} : QStringList{u"ABC"_s};
}

QList<int> TransferSite::workingYears() const
{
    return shape == Shape::Full ? QList<int>{2024, 2025} : QList<int>{2024};
}

void TransferSite::prepareTarget()
{
    // Comes first because the texts and the folder below are all derived from the token.
    targetToken = newToken();
    const auto write = [this](const QString &name, const QByteArray &text) {
        QFile file(settingsFolder() + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            throw std::runtime_error("settings file");
    };
    // The old text has to be in "merkan.ini" when KeepOldSettings() runs, and the new text is
    // written only afterwards. The other way round, the settings put aside would be the target's.
    write(u"merkan.ini"_s, oldSettingsText());
    NkTransferRun::KeepOldSettings(settingsFolder());
    write(u"merkan.ini"_s, "DB_TYPE=0\r\nDBPATH_ADDITION=_" + targetToken.toUtf8() + "\r\n");
    // A file no transfer made, for checking that work in the folder leaves it alone. QFile creates
    // no folders, so the target folder must exist by now.
    QFile foreign(targetFolder() + u"yabanci.txt"_s);
    if (!foreign.open(QIODevice::WriteOnly) || foreign.write("başkasının") < 0)
        throw std::runtime_error("foreign file");
}

// Takes the lines from transferSettings(), so the file on disk and the settings given to a run
// cannot drift apart. Every line, the last included, ends in CR LF.
QByteArray TransferSite::oldSettingsText() const
{
    return transferSettings().oldSettings.join(u"\r\n"_s).toUtf8() + "\r\n";
}

TransferSite::Snapshot TransferSite::snapshot(const QString &folder, bool catalogue)
{
    Snapshot all;
    for (const QString &file : databaseFiles(folder)) {
        auto connection = TestDatabase::connectionTo(folder + file);
        connection->Open();
        // Tables whose names begin with PTMP_ are left out, so differences in them do not count.
        for (const QString &table : NkTransferCopier::TableNames(*connection))
            if (!table.startsWith(u"PTMP_"_s))
                all[file][table] = dbTableRows(*connection, table);
        if (!catalogue)
            continue;
        all[file][u"RDB$RELATION_FIELDS"_s] = dbTableRows(*connection, u"RDB$RELATION_FIELDS"_s);
        // Entries read like "STOK_GEN=260". GEN_ID with a step of 0 reads a generator without
        // moving it, so taking a snapshot does not alter what it records.
        QStringList &generators = all[file][u"RDB$GENERATORS"_s];
        for (const QString &name : dbColumn(*connection, u"SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                                         "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s))
            generators << name + u'='
                              + dbScalar(*connection, u"SELECT GEN_ID(%1, 0) FROM RDB$DATABASE"_s.arg(name)).toString();
    }
    return all;
}

void TransferSite::startTarget()
{
    // The old module is dropped before the setting changes and before m_journaling is replaced,
    // since it may still point at the former journaling link.
    module.reset();
    settings->values.insert(u"DBPATH_ADDITION"_s, u"_"_s + targetToken);
    module = std::make_unique<TD_Genel>();
    // Must be in place before the two VeritabaniOlustur() calls below, or those databases would be
    // created without being entered in the journal.
    m_journaling = NkTransferRun::JournalingCreation(settingsFolder(), *module->VeritabaniIslemleri);
    module->VeritabaniIslemleri = m_journaling.get();
    const QString folder = targetFolder();
    TestDatabase::configure(*module->Sirket_DB, folder + u"SIRKET.FDB"_s);
    module->VeritabaniOlustur(folder + u"SIRKET.FDB"_s, {}, {}, u"sirketdb"_s, genel.DBCharSet, genel.DBCollate, {});
    module->VeritabaniOlustur(folder + u"DOSYA.FDB"_s, {}, {}, u"dosyadb"_s, genel.DBCharSet, genel.DBCollate, {});
    module->Sirket_DB->Open();
    bringToVersion(genel, *module->Sirket_DB, *module->Sirket_DB, NkTransferKind::SRK, 0);
    module->Sirket_Ds->Open();
    module->Personel_Ds->Open();
    module->ClientAccess_Ds->Open();
}

NkTransferSettings TransferSite::transferSettings() const
{
    NkTransferSettings transfer;
    transfer.settingsFolder = settingsFolder();
    transfer.oldSettings = {u"DB_TYPE=0"_s, u"DBPATH_ADDITION=_"_s + sourceToken, u"DB_CHARSET=WIN1254"_s};
    // The old lines carry neither server nor port, so both are added here. The target's layout
    // uses the current targetToken, so settings taken before prepareTarget() name another folder.
    transfer.source = NkTransferSide::FromOldSettings(transfer.oldSettings, TestDatabase::user(),
                                                      TestDatabase::password());
    transfer.source.server = TestDatabase::host();
    transfer.source.port = qEnvironmentVariable("MERKAN_TEST_FB_PORT");
    transfer.target = sideOn({dbtFirebird, false, u"_"_s + targetToken, {}});
    return transfer;
}
