// The web grid's row feed against the bare statements: a table of 10,000
// rows on the private Firebird server, a grid paging 30 rows through its
// paging hook; 8 keep-alive clients, each a session of its own, ask random
// pages for 10 s. The reference runs the same page statements (the count and
// the page) on one connection opened once, every value read as text, for
// the same time.
// Ratio: our pages per second divided by the reference's (higher is better).
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST/MERKAN_TEST_FB_PORT and
// MERKAN_TEST_FB_DIR. The database is made and dropped here.
#include "bench/support/BenchServer.h"
#include "bench/support/KeepAliveClient.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkNextRow.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestDatabase.h"
#include "tests/web/GridFeedPage.h"
#include "web/NkIWGetXMLData.h"
#include "web/NkWebServer.h"
#include "web/OIIWSayfalar.h"
#include "web/OIIWServerController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 10000;
constexpr int PageSize = 30;
constexpr int Pages = (Rows + PageSize - 1) / PageSize;
constexpr int Clients = 8;
constexpr qint64 RunMs = 10'000;

QTextStream out(stdout);

void fillTable(TNkAdConnection &connection)
{
    connection.ExecuteDirect(u"CREATE TABLE SATIR (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(200), MIKTAR INTEGER)"_s);
    connection.ExecuteDirect(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                             "INSERT INTO SATIR VALUES (:I, 'Satır ' || :I, MOD(:I, 97)); I = I + 1; END END"_s.arg(Rows));
    connection.Commit();
}

// A session of its own: its cookie and its token, taken over a keep-alive connection.
struct Session
{
    QByteArray cookie;
    QByteArray token;
};

QByteArray cookieOf(const QByteArray &head)
{
    const auto match = QRegularExpression(u"nkweb_session=([0-9a-f]+)"_s).match(QString::fromLatin1(head));
    return match.captured(1).toLatin1();
}

// Opens a session through its first page and its timer, as a browser does;
// blocking, on a client's thread.
Session openSession(quint16 port)
{
    QTcpSocket socket;
    const auto exchange = [&socket, port](const QByteArray &request) {
        socket.abort();
        socket.connectToHost(u"127.0.0.1"_s, port);
        if (!socket.waitForConnected(30000))
            qFatal("cannot connect");
        socket.write(request);
        // Asked with "Connection: close": the answer ends with the connection.
        QByteArray reply;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30000))
            reply += socket.readAll();
        return reply + socket.readAll();
    };
    Session session;
    const QByteArray start = exchange("GET /$/start HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    session.cookie = cookieOf(start);
    const auto token = [](const QByteArray &page) {
        return QRegularExpression(u"name=\"nkweb-token\" content=\"([0-9a-f]+)\""_s).match(QString::fromUtf8(page)).captured(1).toLatin1();
    };
    session.token = token(start);
    const QByteArray body = "nkweb_callback=IWTIMER1.DoOnTimer&VIEWPORTWIDTH=1024&VIEWPORTHEIGHT=700";
    exchange("POST /$/callback HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n"
             "Content-Length: " + QByteArray::number(body.size()) + "\r\nX-NkWeb-Token: " + session.token +
             "\r\nCookie: nkweb_session=" + session.cookie + "\r\n\r\n" + body);
    const QByteArray page = exchange("GET /$/page HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nCookie: nkweb_session=" +
                                     session.cookie + "\r\n\r\n");
    if (!page.contains("GRID1_NkGrid"))
        qFatal("the grid page did not open: %s", page.left(300).constData());
    session.token = token(page);
    return session;
}

// Our pages per second: every client opens its session, then asks random
// pages of its grid for the run's time; the rates of the clients added up.
// The server answers on this thread's event loop meanwhile.
double ours(quint16 port)
{
    std::vector<double> rates(Clients, 0.0);
    std::vector<std::unique_ptr<QThread>> threads;
    QEventLoop wait;
    int running = Clients;
    for (int i = 0; i < Clients; ++i) {
        threads.push_back(std::unique_ptr<QThread>(QThread::create([port, &rate = rates[size_t(i)]] {
            const Session session = openSession(port);
            KeepAliveClient client(port);
            const QByteArray cookie = "Cookie: nkweb_session=" + session.cookie + "\r\n";
            qint64 pages = 0;
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < RunMs) {
                const int page = QRandomGenerator::global()->bounded(Pages) + 1;
                const QByteArray reply = client.get("/DataJSonXML?GridName=GRID1&nkweb_token=" + session.token +
                                                        "&ScrlPos=0&ScrlPosId=1&rows=30&page=" + QByteArray::number(page) + "&callback=cb",
                                                    cookie);
                if (!reply.startsWith("cb({records: \"10000\""))
                    qFatal("the feed answered %s", reply.left(80).constData());
                ++pages;
            }
            rate = double(pages) / nkSeconds(timer);
        })));
        QObject::connect(threads.back().get(), &QThread::finished, &wait, [&] {
            if (--running == 0)
                wait.quit();
        });
        threads.back()->start();
    }
    wait.exec();
    for (auto &thread : threads)
        thread->wait();
    double total = 0;
    for (const double rate : rates)
        total += rate;
    return total;
}

// The reference: the same two statements per page on one connection, every value read as text.
double reference(TNkAdConnection &connection)
{
    QSqlDatabase db = connection.Database();
    qint64 pages = 0;
    QElapsedTimer timer;
    timer.start();
    QSqlQuery count(db);
    QSqlQuery page(db);
    page.prepare(u"SELECT FIRST (?) SKIP (?) BLKODU, ADI, MIKTAR FROM SATIR ORDER BY BLKODU ASC, BLKODU"_s);
    while (timer.elapsed() < RunMs) {
        if (!count.exec(u"SELECT COUNT(*) FROM SATIR"_s) || !count.next())
            qFatal("count failed");
        if (count.value(0).toString() != u"10000"_s)
            qFatal("wrong count");
        page.bindValue(0, PageSize);
        page.bindValue(1, QRandomGenerator::global()->bounded(Pages) * PageSize);
        if (!page.exec())
            qFatal("page failed");
        QString text;
        while (nkNextRow(page))
            for (int column = 0; column < 3; ++column)
                text += page.value(column).toString();
        ++pages;
    }
    return double(pages) / nkSeconds(timer);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!nkBenchServerReady())
        return 2;
    QTemporaryDir folder;
    qputenv(platform::ProgramFolderVariable, (folder.path() + u'/').toUtf8());
    TestDatabase database;
    database.create();
    auto connection = database.connection();
    connection->Open();
    fillTable(*connection);

    const QString path = database.path();
    nkWebSayfaKaydet(TOIIWServerController::LoginPage, [path](NkWebSession &session) {
        return std::make_unique<GridFeedPage>(session, TOIIWServerController::LoginPage, path, PageSize);
    });
    TOIIWServerController controller(folder.path() + u'/', u"0"_s, u"yonet"_s);
    NkWebServer server(controller, controller.Store(), folder.path() + u"/wwwroot/"_s);
    nkIWGridIcerikleriniKaydet(server);
    if (!server.Listen(QHostAddress::LocalHost, 0))
        qFatal("the web server cannot listen");

    const double ourRate = ours(server.Port());
    const double referenceRate = reference(*connection);
    out << u"rows=%1 page=%2 clients=%3 seconds=%4"_s.arg(Rows).arg(PageSize).arg(Clients).arg(RunMs / 1000) << '\n';
    out << "reference: the count and the page statement on one connection, values read as text\n";
    out << u"ours %1 pages/s, reference %2 pages/s"_s.arg(ourRate, 0, 'f', 0).arg(referenceRate, 0, 'f', 0) << '\n';
    out << "web_ratio=" << ourRate / referenceRate << Qt::endl;
    return 0;
}
