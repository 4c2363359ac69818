// The transport of the data service on a real listener: paths, bodies,
// order, keep-alive, clients that leave.
#include "gateway/TMyHttpConnection.h"
#include "tests/gateway/DataServiceFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

QByteArray get(const QByteArray &target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

QByteArray post(const QByteArray &path, const QByteArray &body, qsizetype announced = -1)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
        + QByteArray::number(announced < 0 ? body.size() : announced) + "\r\n\r\n" + body;
}

QByteArray base64(const QString &text)
{
    return text.toUtf8().toBase64();
}

// Refused without a look at the database.
QString wrongAdminPassword()
{
    return u"command=login&username=%1&password=x"_s.arg(TestDatabase::user());
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Sends the raw stream over one connection to a service whose bodies may
// have 1,024 bytes and compares the statuses of the replies.
void checkStream(const QByteArray &raw, const QList<int> &statuses, const QString &reply, bool closed)
{
    NkDataServiceLimits limits;
    limits.govdeEnFazla = 1024;
    DataServiceFixture f(limits, false);
    const HttpExchange exchange = httpExchange(f.port(), raw, int(statuses.size()), closed);
    QList<int> got;
    for (const HttpReply &r : exchange.replies)
        got << r.status;
    QCOMPARE(got, statuses);
    if (!reply.isNull())
        QCOMPARE(exchange.replies[0].text(), reply);
    QCOMPARE(exchange.closedByServer, closed);
}

// Sends a request and then bytes without end, never reading a reply, until
// it is stopped or the network takes nothing more for a while.
class FloodingClient
{
public:
    static constexpr qint64 MostBytes = 256 * 1024 * 1024;

    FloodingClient(quint16 port, const QByteArray &request)
        : m_thread(QThread::create([this, port, request] { run(port, request); }))
    {
        m_thread->start();
    }
    ~FloodingClient()
    {
        m_stop = true;
        m_thread->wait();
    }

    qint64 sent() const { return m_sent; }
    bool stalled() const { return m_stalled; }
    bool finished() const { return m_thread->isFinished(); }
    void stop() { m_stop = true; }

private:
    void run(quint16 port, const QByteArray &request)
    {
        QTcpSocket socket;
        // The download it never reads stays in the network, not in this process.
        socket.setReadBufferSize(64 * 1024);
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(10000))
            return;
        socket.write(request);
        const QByteArray piece(64 * 1024, 'x');
        qint64 written = 0;
        while (!m_stop && m_sent < MostBytes && socket.state() == QAbstractSocket::ConnectedState) {
            if (socket.bytesToWrite() < piece.size()) {
                socket.write(piece);
                written += piece.size();
            }
            // Only tells when to look at the service; nothing is asserted on it.
            if (!socket.waitForBytesWritten(2000) && socket.bytesToWrite() > 0)
                m_stalled = true;
            m_sent = written - socket.bytesToWrite();
        }
        socket.abort();
    }

    std::atomic<qint64> m_sent = 0;
    std::atomic<bool> m_stalled = false;
    std::atomic<bool> m_stop = false;
    std::unique_ptr<QThread> m_thread;
};

} // namespace

class TestDataServiceHttp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void getPaths_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("file");   // body of a download
        QTest::addColumn<QString>("reply");     // text of a data reply
        const QByteArray login = base64(wrongAdminPassword());
        QTest::newRow("setup file") << "/setup.exe"_ba << 200 << "SETUP"_ba << QString();
        QTest::newRow("escaped backslash looked up unchanged") << "/%5Cyol.txt"_ba << 200 << "ESCAPED"_ba
                                                               << QString();
        QTest::newRow("dot dot") << "/..%5Cmerkan.ini"_ba << 404 << QByteArray() << QString();
        QTest::newRow("dot dot alone") << "/.."_ba << 404 << QByteArray() << QString();
        QTest::newRow("subfolder") << "/sub/setup.exe"_ba << 404 << QByteArray() << QString();
        QTest::newRow("backslash") << "/a\\setup.exe"_ba << 404 << QByteArray() << QString();
        QTest::newRow("program folder file") << "/merkan.ini"_ba << 404 << QByteArray() << QString();
        QTest::newRow("default document") << "/"_ba << 404 << QByteArray() << QString();
        QTest::newRow("getdata without query") << "/getdata.html"_ba << 404 << QByteArray() << QString();
        QTest::newRow("getdata in a subfolder") << "/sub/getdata.html?" + login << 404 << QByteArray() << QString();
        QTest::newRow("getdata any case") << "/GetData.HTML?" + login << 200 << QByteArray() << u"0"_s;
        QTest::newRow("query decoding to nothing") << "/getdata.html?===="_ba << 200 << QByteArray()
                                                   << u"ERROR : 1002\r\nBoş istek."_s;
        QTest::newRow("not a package") << "/FILENAME=" + base64(u"/etc/passwd"_s) + "^MLONGFILENAME=True" << 404
                                       << QByteArray() << QString();
    }
    void getPaths()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QByteArray, file);
        QFETCH(QString, reply);
        DataServiceFixture f({}, false);
        writeFile(f.setupFolder() + u"setup.exe"_s, "SETUP");
        writeFile(f.setupFolder() + u"%5Cyol.txt"_s, "ESCAPED");
        f.program.writeFile(u"merkan.ini"_s, "SECRET");
        f.program.writeFile(u"index.html"_s, "INDEX");
        f.program.writeFile(u"getdata.html"_s, "PAGE");

        const HttpExchange exchange = httpExchange(f.port(), get(target), 1);
        QCOMPARE(exchange.replies.size(), 1);
        QCOMPARE(exchange.replies[0].status, status);
        if (!reply.isNull())
            QCOMPARE(exchange.replies[0].text(), reply);
        else if (status == 200)
            QCOMPARE(exchange.replies[0].body, file);
    }

    // A package is named by the Base64 of its full path, "/" and all; only
    // registered packages are served.
    void longFileNames()
    {
        DataServiceFixture f({}, false);
        const QString folder = f.program.suitePath() + u"Temp"_s;
        QVERIFY(QDir().mkpath(folder));
        // "?" at the third place of a group of three gives "/" in Base64.
        QString package;
        for (int shift = 0; shift < 3 && !base64(package).contains('/'); ++shift)
            package = folder + u'/' + QString(shift, u'x') + u"?paket.zip"_s;
        QVERIFY(base64(package).contains('/'));
        const QString other = folder + u"/diger.zip"_s;
        writeFile(package, "PACKAGE");
        writeFile(other, "OTHER");
        f.program.writeFile(u"merkan.ini"_s, "SECRET");
        f.service->Indirmeler().PaketEkle(package);
        const auto request = [](const QString &path) {
            return get("/FILENAME=" + base64(path) + "^MLONGFILENAME=True");
        };

        HttpExchange exchange = httpExchange(f.port(), request(package), 1);
        QCOMPARE(exchange.replies.value(0).status, 200);
        QCOMPARE(exchange.replies[0].body, "PACKAGE"_ba);
        for (const QString &refused : {other, f.program.filePath(u"merkan.ini"_s), folder + u"/../Temp/x"_s}) {
            exchange = httpExchange(f.port(), request(refused), 1);
            QCOMPARE(exchange.replies.value(0).status, 404);
        }
        f.service->Indirmeler().PaketSil(package);
        QCOMPARE(httpExchange(f.port(), request(package), 1).replies.value(0).status, 404);
    }

    // A package built for one address goes to that address only; a client
    // that percent-encodes the separator is served the same.
    void packagesGoToTheirPeer()
    {
        DataServiceFixture f({}, false);
        const QString folder = f.program.suitePath() + u"Temp"_s;
        QVERIFY(QDir().mkpath(folder));
        const QString mine = folder + u"/mine.zip"_s;
        const QString theirs = folder + u"/theirs.zip"_s;
        writeFile(mine, "MINE");
        writeFile(theirs, "THEIRS");
        f.service->Indirmeler().PaketEkle(mine, u"127.0.0.1"_s);
        f.service->Indirmeler().PaketEkle(theirs, u"10.1.2.3"_s);
        const auto request = [](const QString &path, const QByteArray &separator) {
            return get("/FILENAME=" + base64(path) + separator + "LONGFILENAME=True");
        };
        HttpExchange exchange = httpExchange(f.port(), request(mine, "%5EM"), 1);
        QCOMPARE(exchange.replies.value(0).status, 200);
        QCOMPARE(exchange.replies[0].body, "MINE"_ba);
        QCOMPARE(httpExchange(f.port(), request(theirs, "^M"), 1).replies.value(0).status, 404);
        QCOMPARE(httpExchange(f.port(), request(theirs, "%5EM"), 1).replies.value(0).status, 404);
    }

    void postBodies_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QString>("reply"); // text of the first reply, when a data reply
        QTest::addColumn<bool>("closed");
        const QByteArray data = "DATA=" + base64(wrongAdminPassword()).toPercentEncoding();
        QTest::newRow("data") << post("/", data) << QList<int>{200} << u"0"_s << false;
        QTest::newRow("data among fields") << post("/", "A=1&data=" + base64(wrongAdminPassword()) + "&B=2")
                                           << QList<int>{200} << u"0"_s << false;
        QTest::newRow("data missing") << post("/", "X=1") << QList<int>{400} << QString() << false;
        QTest::newRow("data empty") << post("/", "DATA=") << QList<int>{200} << u"ERROR : 1002\r\nBoş istek."_s
                                    << false;
        QTest::newRow("other path") << post("/getdata.html", data) << QList<int>{404} << QString() << false;
        // Line breaks after a body are the gap before a next request.
        QTest::newRow("surplus line break") << post("/", data) + "\r\n" + get("/x") << QList<int>{200, 404}
                                            << u"0"_s << false;
        QTest::newRow("surplus bytes") << post("/", data) + "surplus\r\n\r\n" << QList<int>{200, 400} << u"0"_s
                                       << true;
        QTest::newRow("too long") << post("/", QByteArray(), 1025) << QList<int>{413} << QString() << true;
        // The client sends all of its body before it reads: the refusal must
        // reach it rather than a reset.
        QTest::newRow("too long, body sent") << post("/", QByteArray(3 * 1024 * 1024, 'x')) << QList<int>{413} << QString()
                                             << true;
        QTest::newRow("chunked") << "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"_ba << QList<int>{501}
                                 << QString() << true;
    }
    void postBodies()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QList<int>, statuses);
        QFETCH(QString, reply);
        QFETCH(bool, closed);
        checkStream(raw, statuses, reply, closed);
    }

    // Heads the parser refuses or reads leniently, on the wire.
    void heads_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QString>("reply"); // text of the first reply, when a data reply
        QTest::addColumn<bool>("closed");
        const QByteArray data = "DATA=" + base64(wrongAdminPassword()).toPercentEncoding();
        QTest::newRow("lengths that differ")
            << "POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: " + QByteArray::number(data.size())
                   + "\r\n\r\n" + data
            << QList<int>{400} << QString() << true;
        QTest::newRow("length with a plus") << "POST / HTTP/1.1\r\nContent-Length: +" + QByteArray::number(data.size())
                                                   + "\r\n\r\n" + data
                                            << QList<int>{400} << QString() << true;
        QTest::newRow("version 1.2") << "GET /x HTTP/1.2\r\n\r\n"_ba << QList<int>{505} << QString() << true;
        QTest::newRow("bare CR") << "GET /x HTTP/1.1\rHost: 127.0.0.1\r\r"_ba << QList<int>{400} << QString() << true;
        QTest::newRow("bare LF") << "GET /x HTTP/1.1\nHost: 127.0.0.1\n\n"_ba + get("/y") << QList<int>{404, 404}
                                 << QString() << false;
        QTest::newRow("bare LF data") << "POST / HTTP/1.1\nContent-Length: " + QByteArray::number(data.size()) + "\n\n"
                + data
                                      << QList<int>{200} << u"0"_s << false;
    }
    void heads()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QList<int>, statuses);
        QFETCH(QString, reply);
        QFETCH(bool, closed);
        checkStream(raw, statuses, reply, closed);
    }

    // A client that asks for a large download, never reads it and keeps
    // sending is held back by the network: the service holds a bounded number
    // of bytes for it, and other clients are served meanwhile.
    void clientThatNeverReadsIsHeldBack()
    {
        // A head, the socket's read buffer and a file piece or two.
        constexpr qint64 HeldBound = 1024 * 1024;
        DataServiceFixture f({}, false);
        QFile large(f.setupFolder() + u"buyuk.exe"_s);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(FloodingClient::MostBytes));
        large.close();
        writeFile(f.setupFolder() + u"setup.exe"_s, "SETUP");

        qint64 mostHeld = 0;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] { mostHeld = std::max(mostHeld, f.service->HeldBytes()); });
        sampler.start(10);
        FloodingClient flood(f.port(), get("/buyuk.exe"));
        QTRY_VERIFY_WITH_TIMEOUT(flood.stalled() || flood.finished(), WorkWaitMs);

        QVERIFY(flood.sent() < FloodingClient::MostBytes);
        const HttpExchange other = httpExchange(f.port(), get("/setup.exe"), 1);
        QCOMPARE(other.replies.value(0).status, 200);
        QCOMPARE(other.replies[0].body, "SETUP"_ba);
        QCOMPARE(f.ask(wrongAdminPassword()), u"0"_s);
        mostHeld = std::max(mostHeld, f.service->HeldBytes());
        QVERIFY2(mostHeld <= HeldBound, QByteArray::number(mostHeld));

        // Its connection and all it held go with the client.
        flood.stop();
        QTRY_COMPARE_WITH_TIMEOUT(f.service->HeldBytes(), 0, WorkWaitMs);
    }

    // Requests sent at once are answered in the order they were sent.
    void fiftyRequestsAnsweredInOrder()
    {
        DataServiceFixture f({}, false);
        const QString token = f.adminLogin();
        QByteArray raw;
        for (int i = 0; i < 50; ++i)
            raw += getDataRequest(u"command=komut_%1&tPwd=%2"_s.arg(i).arg(token));
        const HttpExchange exchange = httpExchange(f.port(), raw, 50);
        QCOMPARE(exchange.replies.size(), 50);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(exchange.replies[i].text(), u"ERROR : 1002\r\nBilinmeyen komut : komut_%1"_s.arg(i));

        // and fifty clients at once each get their own answer
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < 50; ++i) {
            clients.push_back(std::make_unique<QTcpSocket>());
            clients.back()->connectToHost(QHostAddress::LocalHost, f.port());
            clients.back()->write(getDataRequest(u"command=istemci_%1&tPwd=%2"_s.arg(i).arg(token)));
        }
        for (int i = 0; i < 50; ++i) {
            QTcpSocket &client = *clients[i];
            const QByteArray expected = u"ERROR : 1002\r\nBilinmeyen komut : istemci_%1"_s.arg(i).toUtf8().toBase64();
            QTRY_VERIFY_WITH_TIMEOUT(client.peek(1 << 16).endsWith("\r\n\r\n" + expected), WorkWaitMs);
        }
    }

    // A request that finds the worker's queue full is answered at once.
    void fullQueueAnswersBusy()
    {
        NkDataServiceLimits limits;
        limits.kuyrukEnFazla = 0;
        DataServiceFixture f(limits, false);
        QCOMPARE(f.ask(wrongAdminPassword()), u"ERROR : 1002\r\nSunucu meşgul, lütfen daha sonra tekrar deneyin."_s);
    }

    // The service listens, reads and answers on threads of its own: a main
    // thread held by a long step keeps no client waiting, whether the answer
    // is the worker's reply, a download, a refusal or the busy error.
    void answersWhileTheMainThreadWaits_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<qsizetype>("queueMax");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const QByteArray refused = QByteArray("0").toBase64();
        QTest::newRow("data request") << getDataRequest(wrongAdminPassword()) << qsizetype(256) << 200 << refused;
        QTest::newRow("posted data request") << postDataRequest(wrongAdminPassword()) << qsizetype(256) << 200
                                             << refused;
        QTest::newRow("download") << get("/setup.exe") << qsizetype(256) << 200 << "SETUP"_ba;
        QTest::newRow("no such file") << get("/yok.exe") << qsizetype(256) << 404 << "Not Found"_ba;
        QTest::newRow("queue full") << getDataRequest(wrongAdminPassword()) << qsizetype(0) << 200
                                    << u"ERROR : 1002\r\nSunucu meşgul, lütfen daha sonra tekrar deneyin."_s.toUtf8().toBase64();
    }
    void answersWhileTheMainThreadWaits()
    {
        QFETCH(QByteArray, raw);
        QFETCH(qsizetype, queueMax);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        NkDataServiceLimits limits;
        limits.kuyrukEnFazla = queueMax;
        DataServiceFixture f(limits, false);
        writeFile(f.setupFolder() + u"setup.exe"_s, "SETUP");
        const HttpExchange exchange = httpExchangeWhileBlocked(f.port(), raw, 1);
        QCOMPARE(exchange.replies.size(), 1);
        QCOMPARE(exchange.replies[0].status, status);
        QCOMPARE(exchange.replies[0].body, body);
    }

    // Keep-alive ends after 100 requests on one connection.
    void keepAliveEndsAfterHundredRequests()
    {
        DataServiceFixture f({}, false);
        QByteArray raw;
        for (int i = 0; i < 101; ++i)
            raw += get("/yok.exe");
        const HttpExchange exchange = httpExchange(f.port(), raw, 101, true);
        QCOMPARE(exchange.replies.size(), 100);
        QVERIFY(!exchange.replies[98].head.contains("Connection: close"));
        QVERIFY(exchange.replies[99].head.contains("Connection: close"));
        QVERIFY(exchange.closedByServer);
    }

    // Requests sent at once beyond what a connection reads ahead are still
    // all answered, in order.
    void pipeliningBeyondTheReadBuffer()
    {
        DataServiceFixture f({}, false);
        constexpr int Count = 40;
        QByteArray raw;
        for (int i = 0; i < Count; ++i)
            raw += get("/yok" + QByteArray::number(i) + ".exe?" + QByteArray(4096, 'a'));
        QVERIFY(raw.size() > 2 * TMyHttpConnection::ReadBufferBytes);
        const HttpExchange exchange = httpExchange(f.port(), raw, Count);
        QCOMPARE(exchange.replies.size(), Count);
        for (const HttpReply &reply : exchange.replies)
            QCOMPARE(reply.status, 404);
    }

    // A client that leaves before its reply is simply not answered; its
    // request still runs.
    void clientGoneBeforeReplyHarmsNothing()
    {
        DataServiceFixture f({}, false);
        const QString token = f.adminLogin();
        for (int i = 0; i < 10; ++i) {
            QTcpSocket client;
            client.connectToHost(QHostAddress::LocalHost, f.port());
            QVERIFY(client.waitForConnected(10000));
            client.write(getDataRequest(u"command=komut&tPwd="_s + token));
            QVERIFY(client.waitForBytesWritten(10000));
            client.abort();
        }
        QCOMPARE(f.ask(u"command=komut&tPwd="_s + token), u"ERROR : 1002\r\nBilinmeyen komut : komut"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestDataServiceHttp)
#include "tst_dataservice_http.moc"
