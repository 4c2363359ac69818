// The whole rollover of a company with every module installed, at the
// default options: 2024 -> 2025 and, once the new year opened as the next
// login opens it, on into 2026. Balances and stock quantities stay what they
// were, open documents stay as they were.
#include "core/db/NkAdQuery.h"
#include "organisation/NkSirketDevir.h"
#include "tests/organisation/RolloverCases.h"
#include "tests/organisation/WholeRoll.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What the administrator's next login does with the new year: the data
// module walks every company's years, finds each module database where it
// looks for them and makes none; opening each applies no item of the
// program's structure.
void opensThroughDataModule(RolloverSite &site, int year)
{
    RecordingDataModule &module = *site.f.module;
    module.created.clear();
    module.VeritabanlariniKontrolEt();
    QCOMPARE(module.created, QStringList());
    QVERIFY(module.Sirket_Ds->Locate(u"SIRKETKODU"_s, u"ABC"_s));
    QVERIFY(module.Yil_Ds->Locate(u"CALISMA_YILI"_s, year));
    const QString folder = module.Yil_Ds->FieldByName(u"YOL"_s).AsString() + u'/' + QString::number(year);
    QCOMPARE(folder, site.yearFolder(u"ABC"_s, year));
    for (const QString &kod : site.codes()) {
        const QString database = site.database(u"ABC"_s, year, kod);
        QCOMPARE(QFileInfo(database).absolutePath(), folder);
        QCOMPARE(site.toProgramStructure(database, kod), 0);
    }
}

} // namespace

class TestRolloverWhole : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup() { nkInstalledModules() = {}; }

    void everyModuleTwoYears()
    {
        RolloverSite site(everyModule());
        NkDevirSirketi abc = site.companies.at(0);
        fillWholeRoll(site);

        for (const int year : {2025, 2026}) {
            const QString source = site.database(u"ABC"_s, year - 1, u"OM"_s);
            const QStringList balances = rolloverColumn(site, source, accountBalances);
            const QStringList quantities = rolloverColumn(site, source, stockQuantities);
            QVERIFY(!balances.isEmpty() && !quantities.isEmpty());
            abc.KAYNAK_YIL = year - 1;
            NkSirketDevir devir(site.environment(), site.options(year));
            const NkDevirRaporu report = devir.Calistir({abc});
            QVERIFY2(report.Basarili(), qPrintable(report.Hata));
            const QString target = site.database(u"ABC"_s, year, u"OM"_s);
            QCOMPARE(rolloverColumn(site, target, accountBalances), balances);
            QCOMPARE(rolloverColumn(site, target, stockQuantities), quantities);
            if (year == 2025) {
                opensThroughDataModule(site, year);
                if (QTest::currentTestFailed())
                    return;
                compareDocuments(site, u"ABC"_s, true);
                QStringList keptDocuments;
                for (const auto &[key, link, kept] : documents())
                    if (kept)
                        keptDocuments << QString::number(key);
                QCOMPARE(rolloverColumn(site, site.database(u"ABC"_s, 2025, u"D2"_s),
                                        u"SELECT BLKODU FROM DOSYA ORDER BY 1"_s),
                         keptDocuments);
            }
            // each ledger is left with the year's later entries and its opening lines
            QCOMPARE(rolloverColumn(site, site.database(u"ABC"_s, year, u"GM"_s), u"SELECT BLKODU FROM YEVMIYE"_s),
                     year == 2025 ? QStringList{u"2"_s} : QStringList());
            QCOMPARE(rolloverColumn(site, site.database(u"ABC"_s, year, u"IM"_s),
                                    u"SELECT COUNT(*) FROM HAREKET WHERE BLKODU<1000"_s),
                     QStringList{u"1"_s});
            QCOMPARE(rolloverColumn(site, site.database(u"ABC"_s, year, u"IK"_s),
                                    u"SELECT COUNT(*) FROM PERSONEL_AYLIK_YETKI"_s),
                     QStringList{u"0"_s});
        }
        QCOMPARE(rolloverColumn(site, site.database(u"ABC"_s, 2024, u"OM"_s), accountBalances),
                 rolloverColumn(site, site.database(u"ABC"_s, 2026, u"OM"_s), accountBalances));
    }
};

MERKAN_TEST_MAIN(TestRolloverWhole)
#include "tst_rolloverwhole.moc"
