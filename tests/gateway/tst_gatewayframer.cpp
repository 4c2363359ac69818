#include "gateway/NkGatewayLineFramer.h"
#include "tests/support/TestMain.h"

#include <QTest>

using Chunks = QList<QByteArray>;
using Lines = QList<QByteArray>;

class TestGatewayFramer : public QObject
{
    Q_OBJECT

    static QByteArray line300() { return QByteArray(300, 'A') + "\r\n"; }

    // Every byte on its own, then the same bytes in the given pieces: the
    // lines must not depend on the cutting.
    static Chunks byteByByte(const QByteArray &bytes)
    {
        Chunks chunks;
        for (const char byte : bytes)
            chunks << QByteArray(1, byte);
        return chunks;
    }

private Q_SLOTS:
    void cutsLines_data()
    {
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<bool>("overLimit");
        QTest::addColumn<qsizetype>("pending");

        const QByteArray two = "first\r\nsecond\r\n";
        QTest::newRow("one read") << qsizetype(80) << Chunks{two} << Lines{"first", "second"} << false << qsizetype(0);
        QTest::newRow("byte by byte") << qsizetype(80) << byteByByte(two) << Lines{"first", "second"} << false
                                      << qsizetype(0);
        QTest::newRow("CR and LF in two reads") << qsizetype(80) << Chunks{"first\r", "\nsec"} << Lines{"first"}
                                                << false << qsizetype(3);
        QTest::newRow("several lines and a rest") << qsizetype(80) << Chunks{"a\r\nb\r\nc\r\nd"}
                                                  << Lines{"a", "b", "c"} << false << qsizetype(1);
        QTest::newRow("300 bytes as 100 + 200") << qsizetype(65536) << Chunks{line300().left(100), line300().mid(100)}
                                               << Lines{QByteArray(300, 'A')} << false << qsizetype(0);
        QTest::newRow("300 bytes byte by byte") << qsizetype(65536) << byteByByte(line300())
                                               << Lines{QByteArray(300, 'A')} << false << qsizetype(0);
        QTest::newRow("unfinished line over the limit") << qsizetype(80) << Chunks{QByteArray(100, 'A')} << Lines{}
                                                        << true << qsizetype(0);
        QTest::newRow("unfinished over the limit after a line")
            << qsizetype(80) << Chunks{"ok\r\n", QByteArray(81, 'A'), "\r\n"} << Lines{"ok"} << true << qsizetype(0);
        QTest::newRow("line at the limit, CR LF split off")
            << qsizetype(80) << Chunks{QByteArray(80, 'A') + '\r', "\n"} << Lines{QByteArray(80, 'A')} << false
            << qsizetype(0);
        QTest::newRow("lone LF is no line end") << qsizetype(80) << Chunks{"a\nb\r\n"} << Lines{"a\nb"} << false
                                                << qsizetype(0);
        QTest::newRow("backspace removes the byte before") << qsizetype(80) << Chunks{"ab\bc\r\n"} << Lines{"ac"}
                                                           << false << qsizetype(0);
        QTest::newRow("backspace on an empty line") << qsizetype(80) << Chunks{"\bx\r\n"} << Lines{"x"} << false
                                                    << qsizetype(0);
        QTest::newRow("tab to the next multiple of eight") << qsizetype(80) << Chunks{"ab\tc\t\r\n"}
                                                           << Lines{"ab      c       "} << false << qsizetype(0);
    }

    void cutsLines()
    {
        QFETCH(qsizetype, limit);
        QFETCH(Chunks, chunks);
        QFETCH(Lines, lines);
        QFETCH(bool, overLimit);
        QFETCH(qsizetype, pending);

        NkGatewayLineFramer framer(limit);
        Lines received;
        for (const QByteArray &chunk : chunks)
            received << framer.feed(chunk);
        QCOMPARE(received, lines);
        QCOMPARE(framer.overLimit(), overLimit);
        QCOMPARE(framer.pendingBytes(), pending);
    }

    // Once refused, nothing more is taken until the framer is cleared.
    void refusedUntilCleared()
    {
        NkGatewayLineFramer framer(4);
        QVERIFY(framer.feed("12345").isEmpty());
        QVERIFY(framer.overLimit());
        QVERIFY(framer.feed("ok\r\n").isEmpty());
        framer.clear();
        QCOMPARE(framer.feed("ok\r\n"), Lines{"ok"});
    }
};

MERKAN_TEST_GUILESS_MAIN(TestGatewayFramer)
#include "tst_gatewayframer.moc"
