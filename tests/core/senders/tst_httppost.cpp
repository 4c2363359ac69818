#include "core/genel/NkGenelCmp.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkerRun.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An HTTP server on 127.0.0.1 that records one request and answers with a
// fixed status and body.
class FakeHttpServer : public QTcpServer
{
public:
    FakeHttpServer(QByteArray status, QByteArray body) : m_status(std::move(status)), m_body(std::move(body))
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onData(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    QString url() const { return u"http://127.0.0.1:%1/gonder"_s.arg(serverPort()); }
    QByteArray request;

private:
    void onData(QTcpSocket *socket)
    {
        request += socket->readAll();
        const qsizetype headerEnd = request.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray lower = request.left(headerEnd).toLower();
        const qsizetype at = lower.indexOf("content-length:");
        const qsizetype length = at < 0 ? 0 : lower.mid(at + 15, lower.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        if (request.size() < headerEnd + 4 + length)
            return;
        socket->write("HTTP/1.1 " + m_status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                      + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
        socket->disconnectFromHost();
    }

    QByteArray m_status, m_body;
};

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
};

void TestHttpPost::formWithFile()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"satis.xml"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<satis/>");
    file.close();
    FakeHttpServer server("200 OK", u"Tamam<br>Gönderildi"_s.toUtf8());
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
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const QString reply = post(u"http://127.0.0.1:%1/"_s.arg(closedPort), {u"a=1"_s});
    QVERIFY2(reply.startsWith(u"CONNECTIONERROR"_s) && reply.size() > 15, qPrintable(reply));
    QCOMPARE(post(u"file:///etc/passwd"_s, {}).left(15), u"CONNECTIONERROR"_s);
}

MERKAN_TEST_GUILESS_MAIN(TestHttpPost)
#include "tst_httppost.moc"
