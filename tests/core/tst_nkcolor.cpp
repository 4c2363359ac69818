#include "core/NkColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

using namespace Qt::StringLiterals;

// Colour values as the suite's files write them, painted with a palette.
class TestNkColor : public QObject
{
    Q_OBJECT

    static QPalette palette()
    {
        QPalette colours;
        colours.setColor(QPalette::Base, QColor(0x11, 0x22, 0x33));
        colours.setColor(QPalette::Text, QColor(0x44, 0x55, 0x66));
        colours.setColor(QPalette::Button, QColor(0x77, 0x88, 0x99));
        colours.setColor(QPalette::Highlight, QColor(0xAA, 0xBB, 0xCC));
        colours.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
        colours.setColor(QPalette::ToolTipBase, QColor(0x65, 0x43, 0x21));
        return colours;
    }

private Q_SLOTS:
    void valuesFromFiles_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("painted");
        QTest::newRow("window, signed") << u"-16777211"_s << QColor(0x11, 0x22, 0x33);
        QTest::newRow("window text, signed") << u"-16777208"_s << QColor(0x44, 0x55, 0x66);
        QTest::newRow("button face, signed") << u"-16777201"_s << QColor(0x77, 0x88, 0x99);
        QTest::newRow("highlight, signed") << u"-16777203"_s << QColor(0xAA, 0xBB, 0xCC);
        QTest::newRow("menu, signed") << u"-16777212"_s << QColor(0x12, 0x34, 0x56);
        QTest::newRow("info background, signed") << u"-16777192"_s << QColor(0x65, 0x43, 0x21);
        QTest::newRow("window, unsigned") << u"4278190085"_s << QColor(0x11, 0x22, 0x33);
        QTest::newRow("red") << u"255"_s << QColor(0xFF, 0, 0);
        QTest::newRow("blue") << u"16711680"_s << QColor(0, 0, 0xFF);
        QTest::newRow("sky blue") << u"15780518"_s << QColor(0xA6, 0xCA, 0xF0);
        QTest::newRow("black") << u"0"_s << QColor(0, 0, 0);
    }
    void valuesFromFiles()
    {
        QFETCH(QString, stored);
        QFETCH(QColor, painted);
        bool ok = false;
        const qint64 number = stored.toLongLong(&ok);
        QVERIFY(ok);
        QCOMPARE(nkColorFromValue(quint32(number), palette()), painted);
    }

    void systemColoursFollowTheApplication()
    {
        QCOMPARE(nkColorFromValue(quint32(-16777211)), QGuiApplication::palette().color(QPalette::Base));
        QCOMPARE(nkColorFromValue(quint32(-16777208)), QGuiApplication::palette().color(QPalette::Text));
    }

    void valueRoundTrip()
    {
        QCOMPARE(nkColorValue(nkColorFromValue(0x00A6CAF0u)), 0x00A6CAF0u);
    }
};

QTEST_MAIN(TestNkColor)
#include "tst_nkcolor.moc"
