// Two programs on one data folder: a removal of a company or a year, and the
// making of a year, against the runs of another program that hold the
// company's folder or one of its databases. The second run is refused before
// anything moves, its box naming the run in the other program; afterwards no
// database is left shut, no row orphaned, no copy left beside.
#include "core/NkErrors.h"
#include "core/db/NkAdQuery.h"
#include "platform/HoldFile.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OtherProgramHold.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSysInfo>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

const QString Test = u"tst_dgenel_kilit"_s;
const QString SilinemediSirket =
    u"Şirket kaydı silinemedi.\r\nDiğer kullanıcıların bağlı olmadıklarından emin olunuz."_s;
const QString SilinemediYil =
    u"Çalışma yılı silinemedi.\r\nDiğer kullanıcıların bağlı olmadıklarından emin olunuz."_s;

QString lineOf(const QString &run, qint64 pid)
{
    return u"%1 - %2 - %3 [%4]"_s.arg(run, QSysInfo::machineHostName(),
                                      QFileInfo(QCoreApplication::applicationFilePath()).fileName())
        .arg(pid);
}

QStringList subfolders(const QString &path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Files a run leaves beside what it held: holds, copies, records.
QStringList leftBeside(const QString &folder)
{
    QStringList left;
    for (QDirIterator it(folder, {u"*.tmp"_s}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        left << it.next();
    return left;
}

int yearRows(DataModuleFixture &f)
{
    return f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt();
}

void removeCompanyOrYear(DataModuleFixture &f, bool wholeCompany)
{
    f.dialogs->clear();
    f.dialogs->answer(NkDialogService::Yes);
    if (wholeCompany)
        f.module->Sirket_Ds->Delete();
    else
        f.module->Yil_Ds->Delete();
}

} // namespace

Q_DECLARE_METATYPE(OtherProgramHold::Kind)

class TestDGenelKilit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void otherProgram() { nkOtherProgram(); }

    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup() { platform::testing::failLocks(0); }

    // The other program's maintenance holds a year's database shut, with no
    // attachment to show for it: the removal is refused naming that run, and
    // so it is when the hold came without the folder lock; nothing moves.
    // Once the maintenance ends the database is in use with its rows, and the
    // removal goes through.
    void databaseHeldShutElsewhereIsNotMoved_data()
    {
        QTest::addColumn<bool>("wholeCompany");
        QTest::addColumn<OtherProgramHold::Kind>("kind");
        QTest::newRow("year, maintenance") << false << OtherProgramHold::Kind::Maintenance;
        QTest::newRow("company, maintenance") << true << OtherProgramHold::Kind::Maintenance;
        QTest::newRow("year, hold alone") << false << OtherProgramHold::Kind::Held;
    }

    void databaseHeldShutElsewhereIsNotMoved()
    {
        QFETCH(bool, wholeCompany);
        QFETCH(OtherProgramHold::Kind, kind);
        DataModuleFixture f;
        f.start();
        f.createDatabasesForReal();
        f.newCompany(u"ABC"_s);
        f.newYear(2024);
        const QString database = f.dataFolder() + u"ABC/2024/DOSYA_2.FDB"_s;
        {
            auto connection = TestDatabase::connectionTo(database);
            connection->Open();
            dbRun(*connection, {u"CREATE TABLE KALAN (AD VARCHAR(10))"_s, u"INSERT INTO KALAN VALUES ('kalan')"_s});
        }
        {
            OtherProgramHold maintenance(Test, kind, database, u"Veritabanı Bakımı"_s);
            QCOMPARE(maintenance.state(), u"taken"_s);
            f.dialogs->clear();
            f.dialogs->answer(NkDialogService::Yes);
            QVERIFY_THROWS_EXCEPTION(NkAbort, removeCompanyOrYear(f, wholeCompany));
            const QString refusal = f.dialogs->texts().value(1);
            QVERIFY2(refusal.startsWith(wholeCompany ? SilinemediSirket : SilinemediYil), qPrintable(refusal));
            QVERIFY2(refusal.contains(lineOf(u"Veritabanı Bakımı"_s, maintenance.pid())), qPrintable(refusal));
            QCOMPARE(subfolders(f.dataFolder() + u"ABC"_s), QStringList{u"2024"_s});
            QVERIFY(subfolders(f.backupFolder() + u"/Silinenler/ABC"_s).isEmpty());
            QCOMPARE(yearRows(f), 1);
        }
        QCOMPARE(leftBeside(f.dataFolder() + u"ABC"_s), QStringList());
        auto connection = TestDatabase::connectionTo(database);
        connection->Open();
        QCOMPARE(dbScalar(*connection, u"SELECT AD FROM KALAN"_s).toString(), u"kalan"_s);
        connection->Close();
        removeCompanyOrYear(f, wholeCompany);
        QCOMPARE(yearRows(f), 0);
        QCOMPARE(subfolders(f.backupFolder() + u"/Silinenler/ABC"_s).size(), 1);
    }

    // A company with no year yet, whose first year the other program is
    // making: the removal is refused naming the making, the company stays.
    // The other way round, a year's making meets the other program's
    // removal: refused before its row is saved or its folder made.
    void firstYearAndCompanyRemovalKeepApart()
    {
        DataModuleFixture f;
        f.start();
        const qint64 company = f.newCompany(u"ABC"_s);
        const QString folder = f.dataFolder() + u"ABC/"_s;
        {
            OtherProgramHold making(Test, OtherProgramHold::Kind::Shared, folder, u"Çalışma Yılı Oluştur"_s);
            QCOMPARE(making.state(), u"taken"_s);
            f.dialogs->clear();
            f.dialogs->answer(NkDialogService::Yes);
            QVERIFY_THROWS_EXCEPTION(NkAbort, f.module->Sirket_Ds->Delete());
            QCOMPARE(f.dialogs->texts().value(1),
                     SilinemediSirket + u"\r\n"_s + lineOf(u"Çalışma Yılı Oluştur"_s, making.pid()));
            QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET WHERE BLKODU=%1"_s.arg(company)).toInt(), 1);
        }
        {
            OtherProgramHold removal(Test, OtherProgramHold::Kind::Exclusive, folder, u"Şirket silme"_s);
            QCOMPARE(removal.state(), u"taken"_s);
            try {
                f.newYear(2029);
                QFAIL("the year was made under the removal");
            } catch (const NkError &error) {
                QCOMPARE(error.message(), u"Şirket klasörü kullanımda : "_s + f.dataFolder() + u"ABC\r\n"_s
                                              + lineOf(u"Şirket silme"_s, removal.pid()));
            }
            QCOMPARE(yearRows(f), 0);
            QVERIFY(!f.module->Yil_Ds->UpdatesPending());
            QVERIFY(!QFileInfo::exists(folder + u"2029"_s));
        }
        QCOMPARE(leftBeside(folder), QStringList());
    }

    // The other program saved a first year after this one read the company's
    // (empty) year list: the company's removal, holding the folder, reads the
    // years again and takes that year with it; no row is orphaned.
    void yearSavedElsewhereGoesWithTheCompany()
    {
        DataModuleFixture f;
        f.start();
        const qint64 company = f.newCompany(u"ABC"_s);
        QVERIFY(f.module->Yil_Ds->IsEmpty());
        f.exec(u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (77, %1, 2029)"_s.arg(company));
        QVERIFY(QDir().mkpath(f.dataFolder() + u"ABC/2029"_s));
        removeCompanyOrYear(f, true);
        QCOMPARE(yearRows(f), 0);
        QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET"_s).toInt(), 0);
        const QStringList moved = subfolders(f.backupFolder() + u"/Silinenler/ABC"_s);
        QCOMPARE(moved.size(), 1);
        QVERIFY(moved.first().startsWith(u"2029_"_s));
        QVERIFY(!QFileInfo::exists(f.dataFolder() + u"ABC"_s));
    }

    // A lock that the file system refuses for a reason of its own refuses the
    // removal, the folder named; nothing moves.
    void lockThatCannotBeHadRefusesTheRemoval()
    {
        DataModuleFixture f;
        f.start();
        f.newCompany(u"ABC"_s);
        f.newYear(2024);
        platform::testing::failLocks(ENOLCK);
        QVERIFY_THROWS_EXCEPTION(NkAbort, removeCompanyOrYear(f, false));
        const QString refusal = f.dialogs->texts().value(1);
        QVERIFY2(refusal.startsWith(SilinemediYil + u"\r\n\""_s + f.dataFolder() + u"ABC/\" klasörü kilitlenemedi : "_s),
                 qPrintable(refusal));
        QCOMPARE(subfolders(f.dataFolder() + u"ABC"_s), QStringList{u"2024"_s});
        QCOMPARE(yearRows(f), 1);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestDGenelKilit)
#include "tst_dgenel_kilit.moc"
