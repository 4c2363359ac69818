// Gateway log-ins under load: 64 programs, each on a thread of its own, log in
// over loopback sockets in a closed loop (next line once the reply is in),
// while the gateway serves their sockets on one thread and their log-ins on
// its workers against the company database. References in the same run: the
// floor of this work, the same log-in statements run back to back on one
// prepared connection in one thread; and a bare QTcpServer echoing the same
// lines (the sockets alone). A flood follows: 200 connections at once, every
// tenth sending garbage, the others a few log-ins each.
// Ratio: our log-ins per second divided by the statements' floor.
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST/MERKAN_TEST_FB_PORT and
// MERKAN_TEST_FB_DIR; without them the run is skipped. The database is made
// and dropped here.
#include "bench/support/BenchServer.h"
#include "core/cipher/NkLineCipher.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkNextRow.h"
#include "gateway/NkGatewayHost.h"
#include "gateway/NkGatewayServer.h"
#include "gateway/TTcpSrvClient.h"
#include "platform/CodePage1254.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Clients = 64;
constexpr int LoginsPerClient = 40;
constexpr int FloodClients = 200;
constexpr int FloodLoginsPerClient = 5;
constexpr int ReferenceLogins = Clients * LoginsPerClient;
constexpr int WaitMs = 30'000;
constexpr int Rounds = 3;

QTextStream out(stdout);

QString md5Text(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(platform::toCodePage1254(text), QCryptographicHash::Md5).toHex().toUpper());
}

struct Figures
{
    double perSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
};

Figures figures(std::vector<qint64> latenciesNs, qint64 elapsedNs)
{
    std::sort(latenciesNs.begin(), latenciesNs.end());
    const auto at = [&](double share) {
        return double(latenciesNs[std::min(latenciesNs.size() - 1, size_t(share * double(latenciesNs.size())))]) / 1e6;
    };
    return {double(latenciesNs.size()) / (double(elapsedNs) / 1e9), at(0.50), at(0.99)};
}

void print(const char *name, const Figures &f)
{
    out << name << ": " << f.perSecond << " log-ins/s, p50 " << f.p50Ms << " ms, p99 " << f.p99Ms << " ms\n";
}

// A host with the reply's values and nothing to hand off.
class BenchHost : public NkGatewayHost
{
public:
    void LogEkle(const QString &, bool) override { ++logLines; }
    TNkAdConnection *GatewayDatabase() override { return database; }
    NkDataSet *GatewayTerminals() override { return nullptr; }
    NkGatewayLoginSettings GatewayLoginSettings() override { return settings; }
    QString GatewayTempFolder() override { return {}; }
    void OtomatikOfflineGonder(TTcpSrvClient &) override {}
    void OfflinePaketHazirla(TTcpSrvClient &) override {}
    void GirisSmsGonder(TTcpSrvClient &) override {}

    TNkAdConnection *database = nullptr;
    NkGatewayLoginSettings settings;
    int logLines = 0;
};

// What one client of a run sends: the line and how often, and whether it
// expects an answer.
struct ClientLine
{
    QByteArray line;
    int times;
    bool answered;
};

// Clients on threads of their own in a closed loop against a server on this
// thread; each keeps its latencies. The main thread's loop serves meanwhile.
// serverClients tells how many connections the server holds: timing starts
// once it holds all of them, since a connect the client thinks done may still
// wait in the kernel's listen queue (accepting is no part of serving a line).
Figures runClients(quint16 port, int clients, const std::function<ClientLine(int)> &lineOf,
                   const char *expectedStart, const std::function<int()> &serverClients)
{
    while (serverClients() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::vector<std::vector<qint64>> latencies(clients);
    std::atomic<int> failures = 0;
    std::atomic<int> connected = 0;
    std::atomic<int> done = 0;
    std::latch start(1);
    std::vector<QThread *> threads;
    for (int c = 0; c < clients; ++c) {
        threads.push_back(QThread::create([&, c] {
            const ClientLine own = lineOf(c);
            QTcpSocket socket;
            socket.connectToHost(u"127.0.0.1"_s, port);
            const bool ok = socket.waitForConnected(WaitMs);
            ++connected;
            start.wait();
            if (!ok) {
                ++failures;
                ++done;
                return;
            }
            QElapsedTimer timer;
            for (int i = 0; i < own.times; ++i) {
                timer.start();
                socket.write(own.line);
                if (!own.answered) {
                    socket.waitForBytesWritten(WaitMs);
                    continue;
                }
                while (!socket.canReadLine() && socket.waitForReadyRead(WaitMs)) {
                }
                const QByteArray reply = socket.readLine();
                latencies[c].push_back(timer.nsecsElapsed());
                const bool answered = expectedStart
                    ? NkLineCipher::decipher(QString::fromLatin1(reply.trimmed()), NkLineCipher::protocolKey())
                          .startsWith(QLatin1StringView(expectedStart))
                    : reply == own.line;
                if (!answered)
                    ++failures;
            }
            ++done;
        }));
        threads.back()->start();
    }
    QElapsedTimer accepting;
    accepting.start();
    while (connected < clients || serverClients() < clients) {
        if (accepting.elapsed() > WaitMs)
            qFatal("the server holds %d of %d connections", serverClients(), clients);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QElapsedTimer elapsed;
    elapsed.start();
    start.count_down();
    while (done < clients)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 elapsedNs = elapsed.nsecsElapsed();
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    if (failures > 0)
        qFatal("%d client failures", int(failures));
    std::vector<qint64> all;
    for (const auto &own : latencies)
        all.insert(all.end(), own.begin(), own.end());
    return figures(std::move(all), elapsedNs);
}

// The statements of one PERSONEL log-in, prepared once, run back to back.
Figures statementsFloor(TNkAdConnection &connection, const QString &password)
{
    QSqlQuery personel(connection.Database()), terminal(connection.Database()), users(connection.Database()),
        clients(connection.Database());
    personel.setForwardOnly(true);
    terminal.setForwardOnly(true);
    users.setForwardOnly(true);
    clients.setForwardOnly(true);
    if (!personel.prepare(u"SELECT * FROM PERSONEL WHERE AKTIF=1 AND USERNAME=?"_s)
        || !terminal.prepare(u"SELECT TERMINALLER FROM PERSONEL WHERE BLKODU=?"_s)
        || !users.prepare(u"SELECT USERNAME, AKTIF FROM PERSONEL ORDER BY USERNAME"_s)
        || !clients.prepare(u"SELECT CLIENTID FROM CLIENTS GROUP BY CLIENTID"_s))
        qFatal("prepare failed");
    std::vector<qint64> latencies;
    QElapsedTimer elapsed, timer;
    elapsed.start();
    qsizetype sink = 0;
    for (int i = 0; i < ReferenceLogins; ++i) {
        timer.start();
        personel.bindValue(0, u"ali"_s);
        if (!personel.exec() || !personel.next() || personel.value(u"USERPWD"_s).toString() != password)
            qFatal("personel: %s", qPrintable(personel.lastError().text()));
        terminal.bindValue(0, personel.value(u"BLKODU"_s));
        personel.finish();
        if (!terminal.exec() || !terminal.next())
            qFatal("terminal: %s", qPrintable(terminal.lastError().text()));
        sink += terminal.value(0).toString().size();
        terminal.finish();
        for (QSqlQuery *list : {&users, &clients}) {
            if (!list->exec())
                qFatal("list: %s", qPrintable(list->lastError().text()));
            while (nkNextRow(*list))
                sink += list->value(0).toString().size();
            list->finish();
        }
        latencies.push_back(timer.nsecsElapsed());
    }
    if (sink == 0)
        qFatal("no rows read");
    return figures(std::move(latencies), elapsed.nsecsElapsed());
}

// The same lines echoed by a bare server on this thread.
Figures echoFloor(const QByteArray &line)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    int held = 0;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &held] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++held;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                while (socket->canReadLine())
                    socket->write(socket->readLine());
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, &held] {
                --held;
                socket->deleteLater();
            });
        }
    });
    return runClients(
        server.serverPort(), Clients, [&](int) { return ClientLine{line, LoginsPerClient, true}; }, nullptr,
        [&held] { return held; });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!nkBenchServerReady(u"skipped: "_s))
        return 0;
    CompanyDatabase database;
    database.create();
    const auto connection = database.database().connection();
    connection->Open();
    const QString password = md5Text(u"parola"_s);
    QStringList rows;
    for (int i = 1; i <= 20; ++i)
        rows << u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF, TERMINALLER) VALUES "
                "(%1, 'Ad%1', 'Soyad%1', '%2', '%3', 1, 'KASA1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'KASA2')"_s
                    .arg(i)
                    .arg(i == 1 ? u"ali"_s : u"user%1"_s.arg(i))
                    .arg(password);
    for (int i = 1; i <= 10; ++i)
        rows << u"INSERT INTO CLIENTS (BLCLIENTKODU, CLIENTID, PROGRAM) VALUES (%1, 'KASA%1', 'OM')"_s.arg(i);
    dbRun(*connection, rows);

    const QByteArray line =
        NkLineCipher::encipher(u"USERNAME=ali^MPASSWORD=%1^MCLIENTID=KASA1^MPROGRAM=OM^MEXENAME=ptradedesk7.exe"
                               "^MEXEDIRNAME=erp^MSETUPFILENAME=setup.exe"_s.arg(password),
                               NkLineCipher::protocolKey())
            .toLatin1()
        + "\r\n";

    BenchHost host;
    host.database = connection.get();
    host.settings.dbUserName = u"ADMIN_NOT_USED"_s;
    host.settings.dbPassword = u"x"_s;
    host.settings.kpVersion = u"7.03.69"_s;
    NkGatewayServer gateway(host);
    gateway.Start(QHostAddress::LocalHost, 0);

    out << Clients << " clients x " << LoginsPerClient << " log-ins, line " << line.size() << " bytes\n";
    // the best of a few rounds of each, taken in turns: the machine is shared
    const auto better = [](const Figures &a, const Figures &b) { return a.perSecond >= b.perSecond ? a : b; };
    const auto gatewayClients = [&gateway] { return gateway.ClientCount(); };
    Figures floor, ours;
    for (int round = 0; round < Rounds; ++round) {
        floor = better(floor, statementsFloor(*connection, password));
        ours = better(ours, runClients(
                                gateway.serverPort(), Clients,
                                [&](int) { return ClientLine{line, LoginsPerClient, true}; }, "SERVER_DBTYPE=",
                                gatewayClients));
    }
    const Figures echo = echoFloor(line);
    const QByteArray garbage = "\x00\xff garbage \r\n\b\t"_ba + QByteArray(300, '%') + "\r\n";
    const Figures flood = runClients(
        gateway.serverPort(), FloodClients,
        [&](int c) {
            return c % 10 == 0 ? ClientLine{garbage, FloodLoginsPerClient, false}
                               : ClientLine{line, FloodLoginsPerClient, true};
        },
        "SERVER_DBTYPE=", gatewayClients);
    print("reference, log-in statements on one prepared connection", floor);
    print("reference, bare echo server", echo);
    print("gateway", ours);
    out << "flood, " << FloodClients << " connections, a tenth sending garbage: p50 " << flood.p50Ms << " ms, p99 "
        << flood.p99Ms << " ms\n";
    out << "gateway_ratio=" << ours.perSecond / floor.perSecond << "\n";
    return 0;
}
