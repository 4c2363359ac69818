// Requests cut from a byte stream, whatever pieces it arrives in.
#include "gateway/NkHttpRequestParser.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestHttpRequestParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void streams_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("requests"); // method, path, query, body joined by "|"
        QTest::addColumn<int>("failure");
        QTest::newRow("get") << "GET /a.exe?x=1 HTTP/1.1\r\nHost: h\r\n\r\n"_ba << QList<QByteArray>{"GET|/a.exe|x=1|"}
                             << 0;
        QTest::newRow("raw target kept") << "GET /%5C..?a%2Bb HTTP/1.1\r\n\r\n"_ba
                                         << QList<QByteArray>{"GET|/%5C..|a%2Bb|"} << 0;
        QTest::newRow("post body") << "POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\nDATA"_ba
                                   << QList<QByteArray>{"POST|/||DATA"} << 0;
        QTest::newRow("pipelined") << "GET /1 HTTP/1.1\r\n\r\nPOST /2 HTTP/1.1\r\ncontent-length: 1\r\n\r\nxGET /3 HTTP/1.0\r\n\r\n"_ba
                                   << QList<QByteArray>{"GET|/1||", "POST|/2||x", "GET|/3||"} << 0;
        QTest::newRow("body not yet complete") << "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nabc"_ba
                                               << QList<QByteArray>{} << 0;
        QTest::newRow("too long a body") << "POST / HTTP/1.1\r\nContent-Length: 101\r\n\r\n"_ba << QList<QByteArray>{}
                                         << 413;
        QTest::newRow("bad length") << "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n"_ba << QList<QByteArray>{}
                                    << 400;
        QTest::newRow("bad request line") << "GET\r\n\r\n"_ba << QList<QByteArray>{} << 400;
        QTest::newRow("relative target") << "GET a HTTP/1.1\r\n\r\n"_ba << QList<QByteArray>{} << 400;
        QTest::newRow("header without colon") << "GET / HTTP/1.1\r\nHost\r\n\r\n"_ba << QList<QByteArray>{} << 400;
        QTest::newRow("chunked") << "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"_ba
                                 << QList<QByteArray>{} << 501;
        QTest::newRow("endless head") << "GET / HTTP/1.1\r\nX: " + QByteArray(NkHttpRequestParser::MaxHeadBytes, 'a')
                                      << QList<QByteArray>{} << 431;
        QTest::newRow("request after a failure is not read")
            << "BAD\r\n\r\nGET / HTTP/1.1\r\n\r\n"_ba << QList<QByteArray>{} << 400;
    }
    void streams()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, requests);
        QFETCH(int, failure);
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), stream.size()}) {
            NkHttpRequestParser parser(100);
            QList<QByteArray> got;
            for (qsizetype at = 0; at < stream.size(); at += piece) {
                parser.append(QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at)));
                while (std::optional<NkHttpRequest> request = parser.next())
                    got << request->method + '|' + request->path + '|' + request->query + '|' + request->body;
            }
            QCOMPARE(got, requests);
            QCOMPARE(parser.failure(), failure);
        }
    }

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
