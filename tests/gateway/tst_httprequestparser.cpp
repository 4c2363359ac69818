// Requests cut from a byte stream, whatever pieces it arrives in.
#include "gateway/NkHttpRequestParser.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Rows with a length of 101 go one past this limit and expect 413.
constexpr qint64 MaxBody = 100;
// Fed as a reader that takes only the parser's room, it never holds more than
// one head and one body.
constexpr qsizetype ByRoom = -1;
// The longest head taken is MaxHeadBytes - 1 bytes of text plus the four of CR LF CR LF, which
// makes MaxHeadBytes + 3; one whole body comes on top.
constexpr qsizetype HeldBound = NkHttpRequestParser::MaxHeadBytes + 3 + MaxBody;

} // namespace

// Feeds byte streams to the parser and checks the requests cut from them, the failure code it
// stops with and whether the connection should close. Qt Test calls a _data slot first to fill a
// table, then the slot of the same name once per row. The rows state the parser's rules, so a
// change to one of those rules has to show here as a changed row.
class TestHttpRequestParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A failure of 0 means none; otherwise the number is an HTTP status. Requests listed beside a
    // failure are those completed before it.
    void streams_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("requests"); // method, path, query, body joined by "|"
        QTest::addColumn<int>("failure");
        QTest::newRow("get") << "GET /a.exe?x=1 HTTP/1.1\r\nHost: h\r\n\r\n"_ba << QList<QByteArray>{"GET|/a.exe|x=1|"}
                             << 0;
        // Neither %5C nor the dots are decoded or resolved. The target is only split at its
        // question mark, so path and query come out as sent.
        QTest::newRow("raw target kept") << "GET /%5C..?a%2Bb HTTP/1.1\r\n\r\n"_ba
                                         << QList<QByteArray>{"GET|/%5C..|a%2Bb|"} << 0;
        QTest::newRow("post body") << "POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\nDATA"_ba
                                   << QList<QByteArray>{"POST|/||DATA"} << 0;
        // The body's length alone says where the next request starts: with a length of 1 the x is
        // the body and the G after it opens the third request. The small letters in the header's
        // name make no difference.
        QTest::newRow("pipelined") << "GET /1 HTTP/1.1\r\n\r\nPOST /2 HTTP/1.1\r\ncontent-length: 1\r\n\r\nxGET /3 HTTP/1.0\r\n\r\n"_ba
                                   << QList<QByteArray>{"GET|/1||", "POST|/2||x", "GET|/3||"} << 0;
        // Three of five body bytes give no request yet, but no failure either, as the rest may
        // still come.
        QTest::newRow("body not yet complete") << "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc"_ba
                                               << QList<QByteArray>{} << 0;
        // Refused on the header alone, before a byte of the body arrives.
        QTest::newRow("too long a body") << "POST / HTTP/1.1\r\nContent-Length: 101\r\n\r\n"_ba << QList<QByteArray>{}
                                         << 413;
        QTest::newRow("bad length") << "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n"_ba << QList<QByteArray>{}
                                    << 400;
        QTest::newRow("bad request line") << "GET\r\n\r\n"_ba << QList<QByteArray>{} << 400;
        QTest::newRow("relative target") << "GET a HTTP/1.1\r\n\r\n"_ba << QList<QByteArray>{} << 400;
        QTest::newRow("header without colon") << "GET / HTTP/1.1\r\nHost\r\n\r\n"_ba << QList<QByteArray>{} << 400;
        QTest::newRow("chunked") << "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"_ba
                                 << QList<QByteArray>{} << 501;
        // No blank line ever comes, so the size alone must end the wait.
        QTest::newRow("endless head") << "GET / HTTP/1.1\r\nX: " + QByteArray(NkHttpRequestParser::MaxHeadBytes, 'a')
                                      << QList<QByteArray>{} << 431;
        QTest::newRow("request after a failure is not read")
            << "BAD\r\n\r\nGET / HTTP/1.1\r\n\r\n"_ba << QList<QByteArray>{} << 400;
        const QByteArray headStart = "GET / HTTP/1.1\r\nX: "_ba;
        // Fills the head to MaxHeadBytes - 1 bytes before its closing CR LF CR LF, which still
        // passes. One more 'a' brings it to MaxHeadBytes and gets 431.
        const QByteArray fullHead = headStart + QByteArray(NkHttpRequestParser::MaxHeadBytes - headStart.size() - 1, 'a');
        QTest::newRow("head at the limit") << fullHead + "\r\n\r\n" << QList<QByteArray>{"GET|/||"} << 0;
        QTest::newRow("head past the limit") << fullHead + "a\r\n\r\n" << QList<QByteArray>{} << 431;

        // Lines that end in a bare line feed.
        QTest::newRow("bare LF") << "GET /a HTTP/1.1\nHost: h\n\n"_ba << QList<QByteArray>{"GET|/a||"} << 0;
        QTest::newRow("bare LF ends CR LF lines") << "GET /a HTTP/1.1\r\nHost: h\r\n\n"_ba
                                                  << QList<QByteArray>{"GET|/a||"} << 0;
        QTest::newRow("CR LF ends bare LF lines") << "GET /a HTTP/1.1\nHost: h\n\r\n"_ba
                                                  << QList<QByteArray>{"GET|/a||"} << 0;
        // Empty lines before a request line are skipped, at the start of the stream as well as
        // after the body ab.
        QTest::newRow("bare LF pipelined") << "\n\r\nPOST / HTTP/1.1\ncontent-length: 2\n\nab\nGET /b HTTP/1.0\n\n"_ba
                                           << QList<QByteArray>{"POST|/||ab", "GET|/b||"} << 0;
        QTest::newRow("bare CR inside a line") << "GET / HTTP/1.1\r\nX: a\rb\r\n\r\n"_ba << QList<QByteArray>{}
                                               << 400;
        QTest::newRow("bare CR ends a line") << "GET / HTTP/1.1\rX: a\r\n\r\n"_ba << QList<QByteArray>{} << 400;
        // No line feed comes at all, so the parser must fail on the CR itself; waiting for the
        // line's end would leave the failure at 0.
        QTest::newRow("bare CR ends every line") << "GET / HTTP/1.1\rHost: h\r\r"_ba << QList<QByteArray>{} << 400;
        QTest::newRow("bare CR after a request") << "GET /1 HTTP/1.1\r\n\r\nGET /2 HTTP/1.1\r\r"_ba
                                                 << QList<QByteArray>{"GET|/1||"} << 400;

        // The body's length must be beyond doubt.
        const auto post = [](const QByteArray &lengths) {
            // The head ends here and a body of two bytes follows, so the lengths passed in must
            // bring their own CR LF, and a length of 2 fits exactly.
            return "POST / HTTP/1.1\r\n" + lengths + "\r\nab"_ba;
        };
        QTest::newRow("lengths that differ") << post("Content-Length: 1\r\nContent-Length: 2\r\n")
                                             << QList<QByteArray>{} << 400;
        QTest::newRow("lengths that differ, longer first") << post("Content-Length: 2\r\ncontent-length: 1\r\n")
                                                           << QList<QByteArray>{} << 400;
        // Lengths are compared as numbers, so 2 and 002 agree.
        QTest::newRow("lengths that agree") << post("Content-Length: 2\r\ncontent-length: 002\r\n")
                                            << QList<QByteArray>{"POST|/||ab"} << 0;
        QTest::newRow("length between blanks") << post("Content-Length:  2 \r\n") << QList<QByteArray>{"POST|/||ab"}
                                               << 0;
        QTest::newRow("length with a plus") << post("Content-Length: +2\r\n") << QList<QByteArray>{} << 400;
        QTest::newRow("length with a minus") << post("Content-Length: -2\r\n") << QList<QByteArray>{} << 400;
        QTest::newRow("length with text after") << post("Content-Length: 2x\r\n") << QList<QByteArray>{} << 400;
        QTest::newRow("length blank inside") << post("Content-Length: 2 2\r\n") << QList<QByteArray>{} << 400;
        // Refused although both numbers agree, unlike two header lines that agree.
        QTest::newRow("length as a list") << post("Content-Length: 2, 2\r\n") << QList<QByteArray>{} << 400;
        QTest::newRow("length empty") << post("Content-Length:\r\n") << QList<QByteArray>{} << 400;
        // Too many digits for an integer type still make a number, so the answer is 413 for too
        // large, not 400 for malformed.
        QTest::newRow("length past any number") << post("Content-Length: 99999999999999999999999\r\n")
                                                << QList<QByteArray>{} << 413;
        QTest::newRow("too long a body with the body") << post("Content-Length: 101\r\n") + QByteArray(101, 'x')
                                                       << QList<QByteArray>{} << 413;

        // Versions.
        QTest::newRow("version 1.0") << "GET / HTTP/1.0\r\n\r\n"_ba << QList<QByteArray>{"GET|/||"} << 0;
        QTest::newRow("version 1.2") << "GET / HTTP/1.2\r\n\r\n"_ba << QList<QByteArray>{} << 505;
        QTest::newRow("version 2.0") << "GET / HTTP/2.0\r\n\r\n"_ba << QList<QByteArray>{} << 505;
        QTest::newRow("version 0.9") << "GET / HTTP/0.9\r\n\r\n"_ba << QList<QByteArray>{} << 505;
        // Malformed versions get 400, while the well-formed ones other than 1.0 and 1.1 above get
        // 505.
        QTest::newRow("version of two digits") << "GET / HTTP/1.10\r\n\r\n"_ba << QList<QByteArray>{} << 400;
        QTest::newRow("version in small letters") << "GET / http/1.1\r\n\r\n"_ba << QList<QByteArray>{} << 400;
        QTest::newRow("no version") << "GET / FTP/1.1\r\n\r\n"_ba << QList<QByteArray>{} << 400;
        QTest::newRow("request before a bad version is read")
            << "GET /1 HTTP/1.1\r\n\r\nGET /2 HTTP/3.0\r\n\r\n"_ba << QList<QByteArray>{"GET|/1||"} << 505;
    }
    void streams()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, requests);
        QFETCH(int, failure);
        // The result must not depend on how the bytes are cut, so each way of cutting starts with
        // a fresh parser: single bytes, sevens, the whole stream and as much as room() allows.
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), stream.size(), ByRoom}) {
            NkHttpRequestParser parser(MaxBody);
            QList<QByteArray> got;
            for (qsizetype at = 0; at < stream.size();) {
                const qsizetype size = piece == ByRoom ? qsizetype(std::min<qint64>(parser.room(), stream.size() - at))
                                                       : std::min(piece, stream.size() - at);
                // Without the break the loop would never end, as at would stop growing.
                if (size == 0) // a sound parser always has room, or fails
                    break;
                // In rows whose stream goes on after a failure, bytes are still appended; append
                // must take them and failure() must keep its code.
                parser.append(QByteArrayView(stream).sliced(at, size));
                at += size;
                if (piece == ByRoom)
                    QVERIFY(parser.held() <= HeldBound);
                // Drained after every append, as one piece may complete several requests.
                while (std::optional<NkHttpRequest> request = parser.next())
                    got << request->method + '|' + request->path + '|' + request->query + '|' + request->body;
            }
            QCOMPARE(got, requests);
            QCOMPARE(parser.failure(), failure);
        }
    }

    // HTTP/1.1 keeps the connection unless told to close it, 1.0 closes it unless told to keep it.
    // The capitals in the header's values must not matter.
    void connectionWishes_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("close");
        QTest::newRow("1.1") << "GET / HTTP/1.1\r\n\r\n"_ba << false;
        QTest::newRow("1.1 close") << "GET / HTTP/1.1\r\nConnection: Close\r\n\r\n"_ba << true;
        QTest::newRow("1.0") << "GET / HTTP/1.0\r\n\r\n"_ba << true;
        QTest::newRow("1.0 keep-alive") << "GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n"_ba << false;
    }
    void connectionWishes()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, close);
        NkHttpRequestParser parser(100);
        parser.append(head);
        const std::optional<NkHttpRequest> request = parser.next();
        QVERIFY(request);
        QCOMPARE(request->closeAfter, close);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestHttpRequestParser)
#include "tst_httprequestparser.moc"
