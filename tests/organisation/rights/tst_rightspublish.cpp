// Publishing the catalogue into the company's settings row.
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/files/SuitePrograms.h"
#include "organisation/rights/RightsCatalogue.h"
#include "organisation/rights/TFR_NkPersonelYetki.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestRightsPublish : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void publishesEveryLineWithCrLf();
};

void TestRightsPublish::publishesEveryLineWithCrLf()
{
    DataModuleFixture f;
    f.start();
    NkProgramKurulu gm;
    // These two switches give a catalogue of 333 lines that starts with the |GM| root.
    gm.GenelMuhasebe = gm.GenelMuhasebeHerhangi = true;
    for (int round = 0; round < 2; ++round) {
        // an empty settings table gets its row; the second build rewrites it
        QStringList katalog;
        TFR_NkPersonelYetki frame;
        // Hazirla hands the frame the list that Build fills and Publish writes out, so the three
        // calls keep this order.
        frame.Hazirla(&katalog);
        RightsCatalogue::Build(frame, gm);
        RightsCatalogue::Publish(*f.module->Ayar_Ds, katalog);
        // Closed, so that the second round has to open the settings again and find the row the
        // first one left.
        f.module->Ayar_Ds->Close();
        QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM AYAR"_s).toInt(), 1);
        const QString text = f.scalar(u"SELECT YETKI_BLOB FROM AYAR"_s).toString();
        QCOMPARE(text, RightsCatalogue::PublishedText(katalog));
        const QStringList lines = text.split(u"\r\n"_s);
        // Every line ends with a break, so splitting leaves one empty piece after the last.
        QCOMPARE(lines.size(), 333 + 1);
        QVERIFY(lines.last().isEmpty());
        QCOMPARE(lines.first(), u"|GM|Pelmar Genel Muhasebe"_s);
        // Two bars separate parent, code and caption; a bar inside a caption would break the
        // reading of the line.
        for (qsizetype i = 0; i < 333; ++i)
            QCOMPARE(lines[i].count(u'|'), 2);
    }
}

MERKAN_TEST_MAIN(TestRightsPublish)
#include "tst_rightspublish.moc"
