// Backs up a database of about 100 MB into a zip archive: ours (the server's
// backup service into the run folder, then the archive at deflate level 6)
// against `gbak -b <db> stdout | zip -6 <out> -`, best of three each.
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST and MERKAN_TEST_FB_DIR
// (scripts/test.sh sets them).
#include "bench/support/BenchServer.h"
#include "core/db/NkAdConnection.h"
#include "dblife/BackupProgress.h"
#include "dblife/ZipBackup.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Rows of mixed text: a random part and a repeated part, as business data has.
void fill(TNkAdConnection &connection)
{
    connection.StartTransaction();
    // The new table must be committed before the inserts, because Firebird does not let later
    // statements use it until then.
    connection.ExecuteDirect(u"CREATE TABLE HAREKET (ID INTEGER NOT NULL PRIMARY KEY, KOD CHAR(36), "
                             "ACIKLAMA VARCHAR(160), TUTAR NUMERIC(18,2))"_s);
    connection.Commit();
    // Eight blocks of 60,000 give 480,000 rows, each block in a transaction of its own.
    for (int block = 0; block < 8; ++block) {
        connection.StartTransaction();
        connection.ExecuteDirect(u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 60000) DO BEGIN "
                                 "INSERT INTO HAREKET VALUES (%1 * 60000 + :I, UUID_TO_CHAR(GEN_UUID()), "
                                 "'Satış faturası ' || :I || ' müşteri cari hesap hareketi açıklaması ' || "
                                 "UUID_TO_CHAR(GEN_UUID()), :I * 1.25); I = I + 1; END END"_s.arg(block));
        connection.Commit();
    }
}

// Returns the seconds the whole pipeline took, the start of the shell included, and throws with
// the shell's error text on a non-zero exit code.
double reference(const QString &database, const QString &out)
{
    // zip updates an archive it finds, so the one from the previous round has to go first.
    QFile::remove(out);
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    // The word bench fills $0, which makes the database $1 and the archive $2; passed this way,
    // the paths need no quoting inside the script.
    shell.start(u"bash"_s, {u"-c"_s, u"gbak -b -user \"$ISC_USER\" -password \"$ISC_PASSWORD\" \"$1\" stdout | zip -q -6 \"$2\" -"_s,
                            u"bench"_s, TestDatabase::host() + u':' + database, out});
    // -1 lifts the default limit of 30 seconds, which a slow backup could exceed.
    shell.waitForFinished(-1);
    const double taken = nkSeconds(timer);
    if (shell.exitCode() != 0)
        throw std::runtime_error(shell.readAllStandardError().toStdString());
    return taken;
}

// Returns the seconds and hands the archive's path back through the last parameter.
double ours(const QString &database, const QString &root, const QString &out, QString &archive)
{
    NkYedekGozlemci quiet;
    NkYedekOrtami ortam;
    ortam.servis.server = TestDatabase::host();
    ortam.servis.kullanici = TestDatabase::user();
    ortam.servis.sifre = TestDatabase::password();
    ortam.programDizini = root + u"/Merkan/"_s;
    ortam.iniDizini = root + u"/ini/"_s;
    ortam.veritabaniDizini = TestDatabase::folder() + u'/';
    ortam.kullanimda = [](const QString &) { return false; };
    NkZipYedek yedek(ortam, quiet);
    NkYedekSatiri row;
    row.DOSYAADI = database;
    row.IBKADI = u"BENCH_2024_PELMAR.FDB.IBK"_s;
    row.sistem = true;
    yedek.Satirlar.push_back(row);
    QString folder = out;
    QElapsedTimer timer;
    // Started only after the setup, so the time covers the YedekAl call alone.
    timer.start();
    archive = yedek.YedekAl(folder);
    return nkSeconds(timer);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (!nkBenchServerReady())
        return 1;
    const QString root = TestDatabase::folder() + u"/bench_backup_"_s + QUuid::createUuid().toString(QUuid::Id128);
    openFolderToServer(root + u"/Merkan/TEMP"_s, root);
    QDir().mkpath(root + u"/ini"_s);
    QDir().mkpath(root + u"/zip"_s);
    TestDatabase database;
    database.create();
    {
        auto connection = database.connection();
        connection->Open();
        fill(*connection);
    }
    const qint64 size = QFileInfo(database.path()).size();
    out << "database: " << size / (1024 * 1024) << " MB" << Qt::endl;

    // Larger than any real time, so the first round replaces it.
    double best = 1e9;
    double bestReference = 1e9;
    QString archive;
    // The two sides take turns, so a change in the machine's load tends to meet both.
    for (int round = 0; round < 3; ++round) {
        bestReference = std::min(bestReference, reference(database.path(), root + u"/reference.zip"_s));
        best = std::min(best, ours(database.path(), root, root + u"/zip"_s, archive));
    }
    out << "reference (gbak | zip -6): " << bestReference << " s, "
        << QFileInfo(root + u"/reference.zip"_s).size() / 1024 << " KB" << Qt::endl;
    out << "ours (service backup and archive): " << best << " s, " << QFileInfo(archive).size() / 1024 << " KB"
        << Qt::endl;
    // The archives lie under this folder, so it goes only after their sizes are printed.
    QDir(root).removeRecursively();
    // Above 1 means ours is faster: 6 s against 4 s gives 1.5.
    out << "zip_ratio=" << bestReference / best << Qt::endl;
    return 0;
}
