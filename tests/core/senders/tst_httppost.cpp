/*
 * Checks the HTTP form and body posting against a small local server that records what it
 * receives. Each test sends on a worker thread, then compares the reply text and, where a server
 * answers, may look into the recorded request. Replies come back with <br> turned into line
 * breaks, and failures come back in the same string behind the marker CONNECTIONERROR. The request
 * is read after the worker has ended.
 */
#include "core/genel/NkGenelCmp.h"
#include "core/senders/HttpPostForm.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/FreePorts.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkerRun.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The worker writes into a local variable by reference, so runOnWorker has to finish before this
// returns.
QString post(const QString &url, const QStringList &items)
{
    QString reply;
    runOnWorker([&] { TNkGenelCmp::HttpPostForm(url, items, reply); });
    return reply;
}

} // namespace

class TestHttpPost : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formWithFile();
    void httpErrorStatus();
    void unreachableServer();
    void bodyWithHeaders();
};

void TestHttpPost::formWithFile()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"satis.xml"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<satis/>");
    // Closing flushes the buffered text; without it the post could read an empty file.
    file.close();
    FakeHttpServer server("200 OK", u"Tamam<br>Gönderildi"_s.toUtf8());
    // Items are name=value, split at the first equals sign: "kod=ŞB1=x" is field kod with value
    // "ŞB1=x". A file_ item gives a path to upload, and file_2 names a file that was not created,
    // so it must be left out of the request.
    const QString reply = post(server.url(), {u"kod=ŞB1=x"_s, u"file_1="_s + file.fileName(),
                                              u"file_2="_s + dir.filePath(u"yok.xml"_s)});
    QCOMPARE(reply, u"Tamam\r\nGönderildi"_s);
    QVERIFY(server.request.startsWith("POST /gonder HTTP/1.1\r\n"));
    QVERIFY(server.request.contains("Content-Type: multipart/form-data; boundary="));
    QVERIFY(server.request.contains("name=\"kod\"\r\n\r\n" + u"ŞB1=x"_s.toUtf8() + "\r\n"));
    QVERIFY(server.request.contains("name=\"file_1\"; filename=\"satis.xml\""));
    QVERIFY(server.request.contains("<satis/>"));
    QVERIFY(!server.request.contains("file_2"));
}

void TestHttpPost::httpErrorStatus()
{
    FakeHttpServer server("500 Internal Server Error", "boom");
    const QString reply = post(server.url(), {u"a=1"_s});
    QVERIFY2(reply.startsWith(u"CONNECTIONERROR"_s) && reply.contains(u"500"_s), qPrintable(reply));
}

void TestHttpPost::unreachableServer()
{
    // With nothing listening on this port, the connection is refused at once.
    const quint16 closedPort = nkFreePort();
    const QString reply = post(u"http://127.0.0.1:%1/"_s.arg(closedPort), {u"a=1"_s});
    // The marker is 15 characters long, so a longer reply proves that a reason follows it.
    QVERIFY2(reply.startsWith(u"CONNECTIONERROR"_s) && reply.size() > 15, qPrintable(reply));
    // A URL that is not HTTP has to end in the same marker instead of returning the content of a
    // local file.
    QCOMPARE(post(u"file:///etc/passwd"_s, {}).left(15), u"CONNECTIONERROR"_s);
}

void TestHttpPost::bodyWithHeaders()
{
    FakeHttpServer server("200 OK", "DURUM=OK<br>x=1");
    QString reply;
    runOnWorker([&] {
        // The body is already encoded and must arrive byte for byte: "%26" may not become "%2526",
        // nor "+" a space.
        reply = nkHttpPostBody(server.url(u"/xmlservice.php"_s), "komut=a&b=%26+",
                               {u"Content-Type: application/x-www-form-urlencoded"_s, u"Content-Encoding: utf8"_s});
    });
    QCOMPARE(reply, u"DURUM=OK\r\nx=1"_s);
    QCOMPARE(server.requests.size(), 1);
    QVERIFY(server.requests[0].head.startsWith("POST /xmlservice.php HTTP/1.1\r\n"));
    QVERIFY(server.requests[0].head.contains("\r\nContent-Type: application/x-www-form-urlencoded\r\n"));
    // Matched without a closing line break, so the check also holds if this is the last header in
    // the recorded head.
    QVERIFY(server.requests[0].head.contains("\r\nContent-Encoding: utf8"));
    QCOMPARE(server.requests[0].body, QByteArray("komut=a&b=%26+"));
}

MERKAN_TEST_GUILESS_MAIN(TestHttpPost)
#include "tst_httppost.moc"
