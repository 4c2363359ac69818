#include "tests/dblife/BackupInstallation.h"

#include "core/files/CommonRoutines.h"
#include "core/files/FileRoutines.h"
#include "platform/ProgramFolder.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QUuid>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
std::function<QDateTime()> steppingClock()
{
    auto at = std::make_shared<QDateTime>(QDateTime::currentDateTime());
    return [at] {
        *at = at->addSecs(1);
        return *at;
    };
}
} // namespace

BackupInstallation::BackupInstallation(const QString &existingRoot)
    : root(existingRoot), dbDir(root + u"/Database_FB/"_s), programDir(root + u"/Merkan/"_s),
      iniDir(programDir + u"Settings/Ini/"_s), backupDir(root + u"/NK_YEDEK"_s), clock(steppingClock()), m_owned(false)
{
}

BackupInstallation::BackupInstallation()
    : root(TestDatabase::folder() + u"/bk_"_s + QUuid::createUuid().toString(QUuid::Id128)),
      dbDir(root + u"/Database_FB/"_s), programDir(root + u"/Merkan/"_s), iniDir(programDir + u"Settings/Ini/"_s),
      backupDir(root + u"/NK_YEDEK"_s), clock(steppingClock())
{
    openFolderToServer(dbDir + u"ABC/2024"_s, root);
    openFolderToServer(programDir + u"TEMP"_s, root);
    QDir().mkpath(iniDir);
    shareDatabaseFolderWithServer();
}

void BackupInstallation::shareDatabaseFolderWithServer() const
{
    // the database folder shares the server's group, as an installation's does
    struct stat server {};
    if (::stat(QFile::encodeName(TestDatabase::folder()).constData(), &server) != 0
        || ::chown(QFile::encodeName(dbDir).constData(), uid_t(-1), server.st_gid) != 0)
        throw std::runtime_error("cannot give the database folder the server's group");
}

BackupInstallation::~BackupInstallation()
{
    if (m_owned)
        QDir(root).removeRecursively();
}

QString BackupInstallation::createDatabase(const QString &relativePath, const QStringList &names) const
{
    const QString path = root + u'/' + relativePath;
    openFolderToServer(QFileInfo(path).path(), root);
    QProcess isql;
    isql.start(u"isql-fb"_s, {u"-q"_s, u"-user"_s, TestDatabase::user(), u"-password"_s, TestDatabase::password()});
    isql.write(u"create database '%1:%2' page_size 8192 default character set UTF8;\n"_s.arg(TestDatabase::server(), path)
                   .toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    if (isql.exitCode() != 0)
        throw std::runtime_error(isql.readAllStandardError().toStdString());
    auto connection = TestDatabase::connectionTo(path);
    connection->Open();
    dbCreateNames(*connection, names);
    return path;
}

void BackupInstallation::createStandard() const
{
    createDatabase(u"Database_FB/SIRKET.FDB"_s, {u"sirket"_s});
    createDatabase(u"Database_FB/DOSYA.FDB"_s, {u"dosya"_s});
    createDatabase(u"Database_FB/ABC/2024/PELMAR.FDB"_s, {u"fatura"_s, u"irsaliye"_s});
    createDatabase(u"Database_FB/ABC/2024/GMUHASEBE.FDB"_s, {u"fis"_s});
}

std::vector<NkYedekSirketi> BackupInstallation::companies() const
{
    return {{u"ABC"_s, u"2024"_s, dbDir + u"ABC"_s}};
}

NkDatabaseNames BackupInstallation::layoutNames()
{
    return NkDatabaseLayout(NkLayoutSettings{}).DBAdlari();
}

NkYedekOrtami BackupInstallation::backupContext() const
{
    NkYedekOrtami ortam;
    ortam.servis.server = TestDatabase::server();
    ortam.servis.kullanici = TestDatabase::user();
    ortam.servis.sifre = TestDatabase::password();
    ortam.programDizini = programDir;
    ortam.iniDizini = iniDir;
    ortam.veritabaniDizini = dbDir;
    ortam.adlar = layoutNames();
    ortam.kullanimda = [](const QString &file) { return nkDosyaKullanimda(file, TestDatabase::password()); };
    ortam.saat = clock;
    return ortam;
}

NkGeriYuklemeOrtami BackupInstallation::restoreContext() const
{
    NkGeriYuklemeOrtami ortam;
    ortam.servis = backupContext().servis;
    ortam.programDizini = programDir;
    ortam.veritabaniDizini = dbDir;
    ortam.adlar = layoutNames();
    ortam.saat = clock;
    ortam.gunlukKlasoru = iniDir;
    return ortam;
}

QStringList BackupInstallation::names(const QString &database)
{
    auto connection = TestDatabase::connectionTo(database);
    connection->Open();
    return dbNames(*connection);
}

QStringList BackupInstallation::restoredNames(const QString &backupFile) const
{
    const QString target = root + u"/check_"_s + QUuid::createUuid().toString(QUuid::Id128) + u".fdb"_s;
    QString output;
    if (runProgram(u"gbak"_s, {u"-c"_s, u"-user"_s, TestDatabase::user(), u"-password"_s, TestDatabase::password(),
                               backupFile, TestDatabase::server() + u':' + target},
                   &output)
        != 0)
        throw std::runtime_error(output.toStdString());
    return names(target);
}

QString BackupInstallation::unzipEntry(const QString &archive, const QString &entry) const
{
    const QString folder = root + u"/unzip_"_s + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(folder);
    QString output;
    if (runProgram(u"unzip"_s, {u"-q"_s, u"-j"_s, archive, entry, u"-d"_s, folder}, &output) != 0)
        throw std::runtime_error(output.toStdString());
    QFile::setPermissions(folder + u'/' + QFileInfo(entry).fileName(), QFileDevice::Permissions(0x6644));
    openFolderToServer(folder, root);
    return folder + u'/' + QFileInfo(entry).fileName();
}

BackupFormSite::BackupFormSite(const BackupInstallation &site, const QString &folder, const QList<int> &years)
    : m_previousFolder(qgetenv(platform::ProgramFolderVariable))
{
    qputenv(platform::ProgramFolderVariable, QFile::encodeName(site.programDir.chopped(1)));
    company.create();
    sirketDB = company.database().connection();
    sirketDB->Open();
    QStringList statements{
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, VERIYOLU_KUL, VERIYOLU) VALUES (1, 'ABC', 1, '%1')"_s.arg(folder)};
    for (qsizetype i = 0; i < years.size(); ++i)
        statements << u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (%1, 1, %2)"_s.arg(i + 1).arg(
            years[i]);
    dbRun(*sirketDB, statements);
}

BackupFormSite::~BackupFormSite()
{
    qputenv(platform::ProgramFolderVariable, m_previousFolder);
}
