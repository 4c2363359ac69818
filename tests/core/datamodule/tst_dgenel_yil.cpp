// Working years: the folder they use, keys, and the module databases of a new year.
#include "core/db/NkAdQuery.h"
#include "core/files/InstalledModules.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(NkInstalledModules)

class TestDGenelYil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup() { nkInstalledModules() = {}; }
    void newYearCreatesDatabasesOfInstalledModules_data();
    void newYearCreatesDatabasesOfInstalledModules();
    void savedYearWithoutTagCreatesOnlyItsFolder();
    void companyOwnFolderIsTheYearsPath();
    void busyTextAndStructureUnlessUpgradeOrTransferIsOpen_data();
    void busyTextAndStructureUnlessUpgradeOrTransferIsOpen();
    void newCompanyLeavesYearsClosed();
};

void TestDGenelYil::newYearCreatesDatabasesOfInstalledModules_data()
{
    QTest::addColumn<NkInstalledModules>("modules");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("none installed") << NkInstalledModules{} << QStringList{u"DOSYA_2.FDB|dosya_2db"_s};
    QTest::newRow("ERP only") << NkInstalledModules{true, false, false, false}
                              << QStringList{u"PELMAR.FDB|pelmardb"_s, u"DOSYA_2.FDB|dosya_2db"_s};
    QTest::newRow("all") << NkInstalledModules{true, true, true, true}
                         << QStringList{u"PELMAR.FDB|pelmardb"_s, u"GMUHASEBE.FDB|gmuhasebedb"_s,
                                        u"IMUHASEBE.FDB|imuhasebedb"_s, u"IKAYNAK.FDB|ikaynakdb"_s,
                                        u"DOSYA_2.FDB|dosya_2db"_s};
}

void TestDGenelYil::newYearCreatesDatabasesOfInstalledModules()
{
    QFETCH(NkInstalledModules, modules);
    QFETCH(QStringList, parts);
    DataModuleFixture f;
    f.start();
    FakeMainForm main; // brings the new year's structure, as the program's main form does
    f.module->AnaForm = &main;
    f.module->leaveDataFile = true; // what is made aside has a file to put in its place
    nkInstalledModules() = modules;
    const qint64 company = f.newCompany(u"ABC"_s);
    f.newYear(2024);

    const QString folder = f.dataFolder() + u"ABC/2024/"_s;
    QVERIFY(QDir(folder).exists());
    // made aside, then put in their places
    QStringList expected;
    for (const QString &part : parts) {
        const QStringList fileAndPart = part.split(u'|');
        expected << QStringList{folder + u"olusturuluyor.tmp/"_s + fileAndPart[0], u"ABC"_s, u"2024"_s,
                                fileAndPart[1]}
                        .join(u'|');
        QVERIFY2(QFile::exists(folder + fileAndPart[0]), qPrintable(fileAndPart[0]));
    }
    QCOMPARE(f.module->created, expected);
    QVERIFY(!QFileInfo::exists(folder + u"olusturuluyor.tmp"_s));
    QCOMPARE(f.module->Yil_Ds->Tag, 0);
    QCOMPARE(f.scalar(u"SELECT BLMASKODU FROM SIRKET_YIL WHERE CALISMA_YILI=2024"_s).toLongLong(), company);
    QCOMPARE(f.scalar(u"SELECT BLKODU FROM SIRKET_YIL WHERE CALISMA_YILI=2024"_s).toLongLong(), 1);
    QCOMPARE(f.module->Yil_Ds->FieldByName(u"YOL"_s).AsString(), f.dataFolder() + u"ABC"_s);
}

void TestDGenelYil::savedYearWithoutTagCreatesOnlyItsFolder()
{
    DataModuleFixture f;
    f.start();
    f.newCompany(u"ABC"_s);
    TNkAdQuery *years = f.module->Yil_Ds;
    years->Append();
    years->FieldByName(u"CALISMA_YILI"_s).SetAsInteger(2025);
    years->Post();
    QVERIFY(QDir(f.dataFolder() + u"ABC/2025"_s).exists());
    QVERIFY(f.module->created.isEmpty());
    QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt(), 1);
}

void TestDGenelYil::companyOwnFolderIsTheYearsPath()
{
    DataModuleFixture f;
    f.start();
    const QString own = f.programFolder.path() + u"Veri"_s;
    f.newCompany(u"ABC"_s, {{u"VERIYOLU_KUL"_s, 1}, {u"VERIYOLU"_s, own}});
    f.newYear(2024);
    QCOMPARE(f.module->Yil_Ds->FieldByName(u"YOL"_s).AsString(), own + u"/ABC"_s);
    QVERIFY(QDir(own + u"/ABC/2024"_s).exists());
    // no main form to bring the structure: made at its place
    QCOMPARE(f.module->created, QStringList{own + u"/ABC/2024/DOSYA_2.FDB|ABC|2024|dosya_2db"_s});
}

void TestDGenelYil::busyTextAndStructureUnlessUpgradeOrTransferIsOpen_data()
{
    QTest::addColumn<bool>("upgrade");
    QTest::addColumn<bool>("transfer");
    QTest::addColumn<bool>("ownRun"); // busy text and structure update of the new year
    QTest::newRow("neither open") << false << false << true;
    QTest::newRow("upgrade open") << true << false << false;
    QTest::newRow("engine transfer open") << false << true << false;
}

// A new year is brought to the program's structure once its databases are
// made; the upgrade and the engine transfer bring their years' themselves.
void TestDGenelYil::busyTextAndStructureUnlessUpgradeOrTransferIsOpen()
{
    QFETCH(bool, upgrade);
    QFETCH(bool, transfer);
    QFETCH(bool, ownRun);
    DataModuleFixture f;
    f.start();
    FakeMainForm main;
    main.upgrade = upgrade;
    main.transfer = transfer;
    f.module->AnaForm = &main;
    f.module->leaveDataFile = true;
    f.newCompany(u"ABC"_s);
    const int before = f.dialogs->busyCount();
    f.newYear(2024);
    QCOMPARE(f.dialogs->busyCount(), before + (ownRun ? 1 : 0));
    // made aside only where this run brings them; the others journal what they make at its place
    const QString folder = f.dataFolder() + u"ABC/2024/"_s;
    QCOMPARE(f.module->created,
             QStringList{folder + (ownRun ? u"olusturuluyor.tmp/"_s : QString()) + u"DOSYA_2.FDB|ABC|2024|dosya_2db"_s});
    QVERIFY(QFile::exists(folder + u"DOSYA_2.FDB"_s));
    const QString year = f.scalar(u"SELECT BLKODU FROM SIRKET_YIL WHERE CALISMA_YILI=2024"_s).toString();
    QCOMPARE(main.calls, ownRun ? QStringList{u"YilYapisiniGuncelle "_s + year + u" dosya_2db"_s} : QStringList{});

    // a year saved again is no new year
    main.calls.clear();
    f.module->Yil_Ds->Edit();
    f.module->Yil_Ds->Post();
    QCOMPARE(main.calls, QStringList{});
}

void TestDGenelYil::newCompanyLeavesYearsClosed()
{
    DataModuleFixture f;
    f.start();
    f.newCompany(u"ABC"_s);
    f.newYear(2024);
    QVERIFY(f.module->Yil_Ds->Active());
    f.module->Sirket_Ds->Append();
    QVERIFY(!f.module->Yil_Ds->Active());
    f.module->Sirket_Ds->Cancel();
}

MERKAN_TEST_GUILESS_MAIN(TestDGenelYil)
#include "tst_dgenel_yil.moc"
