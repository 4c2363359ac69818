/*
 * Checks three small widgets through their public values, simulated clicks and the pixels they
 * paint. The header's title, icon and colours come from properties, a menu action or an image list
 * it does not own. The command button lets a click through only when enough time has passed since
 * the last accepted one, whether it emits its own signal or triggers an action. The progress bar
 * refuses positions outside its range and derives its text from position, maximum and statement.
 */
#include "controls/NKAlphaControl.h"
#include "controls/NKFormHeader.h"
#include "controls/NKProgress.h"
#include "controls/NkImageList.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The form header, the guarded command button and the progress bar.
class TestFormHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerDefaults()
    {
        TNKFormHeader header;
        QCOMPARE(header.objectName(), u"NkFormHeader1"_s);
        QCOMPARE(header.height(), 30);
        // Colours are integers with red in the lowest byte: 13538147 is red 99, green 147, blue
        // 206. That is why headerScreenshot() finds more blue than red at the left end.
        QCOMPARE(header.StartColor(), 13538147u);
        QCOMPARE(header.EndColor(), 16773093u);
        QCOMPARE(header.TitleColor(), QColor(Qt::white));
        QVERIFY(header.TitleFont().bold());
        QCOMPARE(header.TitleFont().pointSize(), 14);
        QCOMPARE(header.property("About").toString(), u"s1.02"_s);
        // Writing the property is accepted but changes nothing.
        header.setProperty("About", u"x"_s);
        QCOMPARE(header.property("About").toString(), u"s1.02"_s);
    }

    void headerTitleStartsAfterTheIcon_data()
    {
        QTest::addColumn<int>("imageIndex");
        QTest::addColumn<int>("expectedX");
        QTest::newRow("no icon: x = 10") << -1 << 10;
        QTest::newRow("icon: list width + 8") << 0 << 24 + 8;
    }
    void headerTitleStartsAfterTheIcon()
    {
        QFETCH(int, imageIndex);
        QFETCH(int, expectedX);
        TNkImageList images(QSize(24, 24));
        QPixmap icon(24, 24);
        icon.fill(Qt::red);
        images.Add(icon);
        TNKFormHeader header;
        header.SetImageList(&images);
        header.SetImageIndex(imageIndex);
        QCOMPARE(header.TitlePosition().x(), expectedX);
    }

    void headerTakesTheMenuItem()
    {
        TNKFormHeader header;
        // A single & marks a shortcut and is removed, and so is the doubled one that a menu would
        // show as a character; the blanks on both sides of it stay, hence two in the title.
        QAction item(u"&Şirket && Şube"_s);
        item.setProperty("ImageIndex", 3);
        header.SetMenuItem(&item);
        QCOMPARE(header.Title(), u"Şirket  Şube"_s);
        QCOMPARE(header.ImageIndex(), 3);
    }

    void headerDropsADestroyedImageList()
    {
        // The inner block destroys the list while the header lives on. The header must forget its
        // pointer by itself, or the paint below would use a dead object.
        TNKFormHeader header;
        {
            TNkImageList images;
            header.SetImageList(&images);
        }
        QCOMPARE(header.ImageList(), nullptr);
        header.grab(); // paints without the list
    }

    void headerScreenshot()
    {
        TNKFormHeader header;
        header.resize(400, 30);
        header.SetTitle(u"Şirket Tanımları"_s);
        const QImage picture = header.grab().toImage();
        // gradient from the start colour at the left to the end colour at the right
        QVERIFY(qBlue(picture.pixel(3, 15)) > qRed(picture.pixel(3, 15)));
        QVERIFY(qRed(picture.pixel(396, 15)) > 200);
        QVERIFY(!nkSaveScreenshot(header.grab(), u"form_header"_s).isEmpty());
    }

    // Clicks within 500 ms of the last accepted one are dropped.
    void buttonGuardsRepeatedClicks_data()
    {
        QTest::addColumn<quint32>("sinceLast");
        QTest::addColumn<int>("runs");
        QTest::newRow("300 ms after: dropped") << 300u << 0;
        QTest::newRow("500 ms after: runs") << 500u << 1;
    }
    void buttonGuardsRepeatedClicks()
    {
        QFETCH(quint32, sinceLast);
        QFETCH(int, runs);
        TsBitBtnNK button(u"Kaydet"_s);
        QSignalSpy clicks(&button, &TsBitBtnNK::OnClick);
        // Sets the last click back in time instead of waiting. The moment that passes before the
        // click only widens the gap, so 500 cannot fall short, and 300 has 200 ms to spare.
        button.LatestClickTime = TsBitBtnNK::TickCount() - sinceLast;
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks.size(), runs);
    }

    // The second click follows at once and is dropped. Counting on the action shows that the guard
    // also stands in front of commands, not just in front of OnClick.
    void buttonDoubleClickRunsOnce()
    {
        TsBitBtnNK button(u"Kaydet"_s);
        QAction command;
        QSignalSpy runs(&command, &QAction::triggered);
        button.SetAction(&command);
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(runs.size(), 1);
    }

    void progressPosition_data()
    {
        QTest::addColumn<double>("set");
        QTest::addColumn<double>("expected");
        QTest::newRow("inside") << 45.0 << 45.0;
        QTest::newRow("above Max keeps the old") << 150.0 << 20.0;
        QTest::newRow("negative ignored") << -1.0 << 20.0;
        QTest::newRow("Max itself") << 100.0 << 100.0;
    }
    // Starts from 20, so a refused value can be told from a clamped one: 150 leaves 20, not 100.
    void progressPosition()
    {
        QFETCH(double, set);
        QFETCH(double, expected);
        TNKProgress bar;
        bar.SetPosition(20);
        bar.SetPosition(set);
        QCOMPARE(bar.Position(), expected);
    }

    void progressText_data()
    {
        // The percentage is position over maximum: 90 of 200 gives 45, and 1 of 8 is 12.5, which
        // rounds to the even 12. A maximum of 0 must give 0 without dividing.
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("text");
        QTest::newRow("45 per cent") << 100.0 << 45.0 << u"Aktarılıyor"_s << u"Aktarılıyor %45"_s;
        QTest::newRow("empty statement starts with the blank") << 200.0 << 90.0 << QString() << u" %45"_s;
        QTest::newRow("Max 0 shows 0") << 0.0 << 0.0 << QString() << u" %0"_s;
        QTest::newRow("halves to even") << 8.0 << 1.0 << QString() << u" %12"_s;
    }
    void progressText()
    {
        QFETCH(double, max);
        QFETCH(double, position);
        QFETCH(QString, statement);
        QFETCH(QString, text);
        TNKProgress bar;
        // The maximum is set before the position, because a position above the maximum in force
        // would be refused.
        bar.SetMax(max);
        bar.SetPosition(position);
        bar.SetStatement(statement);
        // the text follows the values before the bar is ever painted
        QCOMPARE(bar.Text(), text);
        const QImage picture = bar.grab().toImage();
        QCOMPARE(bar.Text(), text);
        if (max == 0) // an empty bar: the back colour across, away from the text
            QCOMPARE(picture.pixelColor(4, 4), QColor(Qt::white));
    }

    void progressFillsFromTheLeft()
    {
        TNKProgress bar;
        bar.resize(104, 35);
        bar.SetPosition(50);
        // Half of 104 pixels is filled, so x = 4 lies in the filled part and x = 98 in the empty
        // one. Row 4 keeps clear of the text in the middle.
        const QImage picture = bar.grab().toImage();
        QCOMPARE(picture.pixelColor(4, 4), QColor(Qt::blue));
        QCOMPARE(picture.pixelColor(98, 4), QColor(Qt::white));
        QCOMPARE(bar.property("About").toString(), u"s1.03"_s);
    }
};

MERKAN_TEST_MAIN(TestFormHeader)
#include "tst_formheader.moc"
