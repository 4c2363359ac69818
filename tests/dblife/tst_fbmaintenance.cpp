#include "dblife/BackupProgress.h"
#include "dblife/FbMaintenance.h"
#include "dblife/NKFBUtil.h"
#include "tests/dblife/BackupInstallation.h"
#include "tests/support/FullValidation.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
struct Lines : NkYedekGozlemci
{
    QStringList progress;
    void Ilerleme(const QString &line) override { progress << line; }
};
} // namespace

class TestFbMaintenance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void backupFileNames_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("backup");
        QTest::newRow("fdb") << u"/d/PELMAR.FDB"_s << u"/d/PELMAR.FBK"_s;
        QTest::newRow("fdb lower") << u"/d/pelmar.fdb"_s << u"/d/pelmar.FBK"_s;
        QTest::newRow("gdb") << u"/d/ESKI.GDB"_s << u"/d/ESKI.GBK"_s;
    }

    void backupFileNames()
    {
        QFETCH(QString, database);
        QFETCH(QString, backup);
        QCOMPARE(nkBakimYedekDosyasi(database), backup);
    }

    void databasesAreRebuiltInPlace_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("fdb") << u"Database_FB/ABC/2024/PELMAR.FDB"_s;
        QTest::newRow("gdb") << u"Database_FB/ESKI.GDB"_s;
    }

    void databasesAreRebuiltInPlace()
    {
        QFETCH(QString, file);
        BackupInstallation site;
        const QString path = site.createDatabase(file, {u"bir"_s, u"iki"_s});
        Lines lines;
        NkFbBakim bakim(site.backupContext().servis, lines);
        QStringList log;
        QVERIFY(bakim.DosyaBakimi(path, log));
        QCOMPARE(log, (QStringList{path, u"Yedekleniyor : OK..."_s, u"Geri Yükleniyor : OK..."_s}));
        QCOMPARE(BackupInstallation::names(path), (QStringList{u"bir"_s, u"iki"_s}));
        QCOMPARE(fullValidationFindings(path), QString());
        QVERIFY(!QFileInfo::exists(nkBakimYedekDosyasi(path)));
        QVERIFY(!QFileInfo::exists(path + u'2'));
        QVERIFY(lines.progress.contains(u"Yedek dosyası kapatılıyor..."_s));
    }

    void attachedDatabaseIsLeftAsItWas()
    {
        BackupInstallation site;
        const QString path = site.createDatabase(u"Database_FB/SIRKET.FDB"_s, {u"bir"_s});
        auto holder = TestDatabase::connectionTo(path);
        holder->Open();
        Lines lines;
        NkFbBakim bakim(site.backupContext().servis, lines);
        QStringList log;
        QVERIFY(!bakim.DosyaBakimi(path, log));
        QCOMPARE(log.size(), 2);
        QVERIFY2(log[1].startsWith(u"Yedekleniyor : "_s) && log[1].contains(u"kullanımda"_s), qPrintable(log[1]));
        holder.reset();
        QCOMPARE(BackupInstallation::names(path), QStringList{u"bir"_s});
        QVERIFY(!QFileInfo::exists(nkBakimYedekDosyasi(path)));
        QVERIFY(!QFileInfo::exists(path + u'2'));
    }

    void listOfFilesUnderTheRoot()
    {
        BackupInstallation site;
        for (const QString &file : {u"Database_FB/A/2024/PELMAR.FDB"_s, u"Database_FB/ESKI.GDB"_s,
                                    u"Database_FB/notes.txt"_s}) {
            QDir().mkpath(QFileInfo(site.root + u'/' + file).path());
            QFile f(site.root + u'/' + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(TNKFBUtil::Dosyalar(site.dbDir, nullptr),
                 (QStringList{site.dbDir + u"A/2024/PELMAR.FDB"_s, site.dbDir + u"ESKI.GDB"_s}));
        const QStringList given{u"/b.fdb"_s, u"/a.fdb"_s};
        QCOMPARE(TNKFBUtil::Dosyalar(site.dbDir, &given), (QStringList{u"/a.fdb"_s, u"/b.fdb"_s}));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestFbMaintenance)
#include "tst_fbmaintenance.moc"
