/*
 * Drives a gateway server over real loopback sockets with peers that send enciphered lines ended
 * by CR LF, and checks the replies, the host's log and the work handed to the host. Nearly all
 * tests share one fixture, so clients and host settings can carry over between them; only the log
 * and the hand-offs are cleared before each. Replies come in the order of the lines, which is how
 * silence is proved: a test sends something that must be answered and checks that this answer
 * arrives next. The two tests that end or count database connections build a fixture of their own.
 */
#include "core/db/NkKeptConnections.h"
#include "core/cipher/NkLineCipher.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkLostConnection.h"
#include "gateway/NkGatewayServer.h"
#include "gateway/TTcpSrvClient.h"
#include "tests/gateway/GatewayFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTcpSocket>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {
const QString Pong = u"EVENT^MPONG."_s;
} // namespace

class TestGatewayServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<GatewayFixture> m_fixture;

    // Log-in lines carry the MD5 of the password, not its text. Both ali and can log in with this
    // value; the tests send X in its place to make a log-in fail.
    static QString parola() { return GatewayFixture::md5(u"parola"_s); }

    // Nothing came back for the lines sent so far: the next answer is the
    // one to a keep-alive.
    static bool nothingPending(GatewayPeer &peer)
    {
        // An answer still on its way would be read here in place of the Pong and fail the
        // comparison. The peer must be logged in, since a keep-alive before a log-in is ignored.
        peer.send(u"PING."_s);
        return peer.reply() == Pong;
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_fixture = std::make_unique<GatewayFixture>();
    }

    void cleanupTestCase() { m_fixture.reset(); }

    void init()
    {
        // Tests compare the hand-offs as a whole list and the log by its size and first entry, so
        // entries of an earlier test would fail them. Connections, the temporary folder and the
        // database pointers are not reset here.
        m_fixture->host().log.clear();
        m_fixture->host().handOffs.clear();
    }

    void answersNothingBeforeTheFirstLine()
    {
        GatewayPeer peer(m_fixture->port());
        QVERIFY(peer.connected());
        peer.send(GatewayFixture::loginLine(u"ali"_s, parola()));
        // the first line received is the reply: no banner came before it
        QVERIFY(peer.reply().startsWith(u"SERVER_DBTYPE="_s));
        QCOMPARE(m_fixture->host().log.size(), 2);
        QVERIFY(m_fixture->host().log.first().startsWith(u"(time) Yeni Bağlantı. Remote: 127.0.0.1/"_s));
        QVERIFY(m_fixture->host().log.first().contains(u" Local: 127.0.0.1/%1"_s.arg(m_fixture->port())));
    }

    // Each row gives one line and the trace it must leave: the start of a reply, a hand-off, or
    // neither. A hand-off reads as kind, user name and a 0 or 1, so "package ali 1" is the
    // whole-database package for ali.
    void dispatchesInOrder_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reply");    // "" when none
        QTest::addColumn<QString>("handOff");  // "" when none

        // An EVENT line is otherwise relayed to other programs; with a USERNAME in it, it must be
        // taken as a log-in.
        QTest::newRow("event holding USERNAME is a log-in")
            << false << u"EVENT^MUSERNAME=ali^MPASSWORD=%1"_s.arg(parola()) << u"SERVER_DBTYPE=0"_s << QString();
        QTest::newRow("address") << true << u"GETREMOTEIP"_s << u"REMOTEIP=127.0.0.1"_s << QString();
        QTest::newRow("keep-alive") << true << u"PING.^MX=1"_s << Pong << QString();
        QTest::newRow("offline send") << true << u"STARTOFFLINESEND"_s << QString() << u"offline-send ali 0"_s;
        QTest::newRow("package") << true << u"OFFLINEDBGONDER^MDBDOSYA=0"_s << QString() << u"package ali 0"_s;
        QTest::newRow("whole-database package") << true << u"OFFLINEDBGONDER^MDBDOSYA=1"_s << QString()
                                                << u"package ali 1"_s;
        QTest::newRow("log-in SMS") << true << u"SENDLOGINSMS"_s << QString() << u"sms ali 0"_s;
        QTest::newRow("unknown") << true << u"HELLO"_s << QString() << QString();
        QTest::newRow("not enciphered") << true << u"\x01"_s << QString() << QString();
        // From here on, kinds of line that were answered or handed over above are sent without a
        // log-in and must leave nothing.
        QTest::newRow("address before a log-in") << false << u"GETREMOTEIP"_s << QString() << QString();
        QTest::newRow("keep-alive before a log-in") << false << u"PING."_s << QString() << QString();
        QTest::newRow("package before a log-in") << false << u"OFFLINEDBGONDER"_s << QString() << QString();
        QTest::newRow("SMS before a log-in") << false << u"SENDLOGINSMS"_s << QString() << QString();
    }

    void dispatchesInOrder()
    {
        QFETCH(bool, loggedIn);
        QFETCH(QString, line);
        QFETCH(QString, reply);
        QFETCH(QString, handOff);

        std::unique_ptr<GatewayPeer> peer;
        if (loggedIn) {
            peer = m_fixture->loggedInPeer();
            QVERIFY(peer);
        } else {
            peer = std::make_unique<GatewayPeer>(m_fixture->port());
        }
        peer->send(line);
        // The expected reply is read first, or it would be taken for the log-in's below.
        if (!reply.isEmpty())
            QVERIFY2(peer->reply().startsWith(reply), qPrintable(line));
        // what a rule ignores gets no answer: the next reply is the log-in's
        peer->send(GatewayFixture::loginLine(u"ali"_s, parola()));
        QVERIFY(peer->reply().startsWith(u"SERVER_DBTYPE="_s));
        // The log-in's reply doubles as a barrier: the server has worked through the tested line
        // before answering it, so the hand-off list is final here.
        QCOMPARE(m_fixture->host().handOffs, handOff.isEmpty() ? QStringList() : QStringList{handOff});
    }

    // Lines sent at once behind log-ins are served only once each log-in is
    // answered: a keep-alive after a failed log-in goes unanswered, one after
    // a good log-in is answered after it, and a hand-off sees the user.
    void servesLinesBehindALogInInOrder()
    {
        // Seven lines give five replies, because the first keep-alive has no user and the SMS
        // request is only handed over. In order they are the failed log-in, Ali, Pong, Can, Pong.
        GatewayPeer peer(m_fixture->port());
        QByteArray lines;
        for (const QString &text : {GatewayFixture::loginLine(u"ali"_s, u"X"_s), u"PING."_s,
                                    GatewayFixture::loginLine(u"ali"_s, parola()), u"PING."_s,
                                    u"SENDLOGINSMS"_s, GatewayFixture::loginLine(u"can"_s, parola()), u"PING."_s})
            lines += NkLineCipher::encipher(text, NkLineCipher::protocolKey()).toLatin1() + "\r\n";
        peer.sendRaw(lines);
        QVERIFY(!replyItem(peer.reply(), u"SERVER_ERROR"_s).isEmpty());
        QCOMPARE(replyItem(peer.reply(), u"SERVER_KULLANICIADI"_s), u"Ali"_s);
        QCOMPARE(peer.reply(), Pong);
        QCOMPARE(replyItem(peer.reply(), u"SERVER_KULLANICIADI"_s), u"Can"_s);
        QCOMPARE(peer.reply(), Pong);
        // The hand-off names ali although can's log-in came in the same write: the SMS line was
        // served before that log-in changed the user.
        QCOMPARE(m_fixture->host().handOffs, QStringList{u"sms ali 0"_s});
    }

    // A failed log-in on a connection forgets the earlier one.
    void failedLoginForgetsTheUser()
    {
        auto peer = m_fixture->loggedInPeer();
        QVERIFY(peer);
        peer->send(GatewayFixture::loginLine(u"ali"_s, u"X"_s));
        QVERIFY(!peer->reply().isEmpty());
        // If the earlier user were still held, this would be answered and its Pong read below in
        // place of the log-in's reply.
        peer->send(u"PING."_s);
        peer->send(GatewayFixture::loginLine(u"ali"_s, parola()));
        QVERIFY(peer->reply().startsWith(u"SERVER_DBTYPE="_s));
    }

    void relaysEvents()
    {
        auto erp1 = m_fixture->loggedInPeer(u"ptradedesk7.exe"_s);
        auto erp2 = m_fixture->loggedInPeer(u"PTRADEDESK7.EXE"_s);
        auto mobile = m_fixture->loggedInPeer(u"pfieldapp7.EXE"_s);
        auto ledger = m_fixture->loggedInPeer(u"pfledger7.exe"_s);
        GatewayPeer anonymous(m_fixture->port());
        QVERIFY(erp1 && erp2 && mobile && ledger);
        // the two programs share an address and differ in their ports
        QVERIFY(erp1->localPort() != erp2->localPort());

        // Both copies of the addressed program get the event whatever the case of their names, and
        // so does pfieldapp7, which it does not name; pfledger7 gets nothing.
        ledger->send(u"EVENT^MALICI=PTradeDesk7.exe^MMESAJ=Fiş & Fatura"_s);
        // The relayed text differs from the one sent: the ampersand is dropped, leaving two spaces
        // between the words, and a closing ^M is added.
        const QString event = u"EVENT^MALICI=PTradeDesk7.exe^MMESAJ=Fiş  Fatura^M"_s;
        QCOMPARE(erp1->reply(), event);
        QCOMPARE(erp2->reply(), event);
        QCOMPARE(mobile->reply(), event);
        QVERIFY(nothingPending(*ledger));

        // An empty ALICI reaches every logged-in peer here, the sender too. So ledger's silence
        // above came from not being addressed, not from having sent the event.
        erp1->send(u"EVENT^MALICI=^MMESAJ=hepsi"_s);
        const QString toAll = u"EVENT^MALICI=^MMESAJ=hepsi^M"_s;
        for (GatewayPeer *peer : {erp1.get(), erp2.get(), mobile.get(), ledger.get()})
            QCOMPARE(peer->reply(), toAll);
        // a connection that never logged in gets no event
        anonymous.send(GatewayFixture::loginLine(u"ali"_s, parola()));
        QVERIFY(anonymous.reply().startsWith(u"SERVER_DBTYPE="_s));
    }

    void findsTheNewestConnectionOfAPeer()
    {
        auto peer = m_fixture->loggedInPeer();
        QVERIFY(peer);
        TTcpSrvClient *found = m_fixture->server().SonBaglantiBul(u"127.0.0.1"_s, peer->localPort());
        QVERIFY(found);
        QCOMPARE(found->UserName, u"ali"_s);
        QVERIFY(!m_fixture->server().SonBaglantiBul(u"127.0.0.2"_s, peer->localPort()));
        QVERIFY(!m_fixture->server().SonBaglantiBul(u"127.0.0.1"_s, u"1"_s));
    }

    // A path is deleted only if it is a zip file directly in the temporary folder. With %2 as that
    // folder's name, %1/../%2/p.zip comes back to Temp/p.zip and is deleted, while %1/../p.zip
    // leads to the file beside Temp, which must stay.
    void deletesOnlyFetchedPackages_data()
    {
        QTest::addColumn<QString>("file");     // made under the temporary folder
        QTest::addColumn<QString>("sent");     // path sent; %1 is the temporary folder
        QTest::addColumn<bool>("deleted");
        QTest::newRow("package") << u"p.zip"_s << u"%1/p.zip"_s << true;
        QTest::newRow("upper-case extension") << u"p.ZIP"_s << u"%1/p.ZIP"_s << true;
        QTest::newRow("through ..") << u"p.zip"_s << u"%1/../%2/p.zip"_s << true;
        QTest::newRow("other extension") << u"p.txt"_s << u"%1/p.txt"_s << false;
        QTest::newRow("in a subfolder") << u"sub/p.zip"_s << u"%1/sub/p.zip"_s << false;
        QTest::newRow("outside") << u"p.zip"_s << u"%1/../p.zip"_s << false;
        QTest::newRow("relative") << u"p.zip"_s << u"p.zip"_s << false;
        QTest::newRow("folder named like a package") << u"d.zip/x"_s << u"%1/d.zip"_s << false;
    }

    void deletesOnlyFetchedPackages()
    {
        QFETCH(QString, file);
        QFETCH(QString, sent);
        QFETCH(bool, deleted);
        QTemporaryDir root;
        const QString temp = root.filePath(u"Temp"_s);
        QDir().mkpath(temp);
        m_fixture->host().tempFolder = temp + u'/';
        const QString path = QDir(temp).filePath(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile(path).open(QIODevice::WriteOnly);
        // a file of the same name beside the temporary folder
        QDir().mkpath(QFileInfo(root.filePath(file)).absolutePath());
        QFile(root.filePath(file)).open(QIODevice::WriteOnly);

        auto peer = m_fixture->loggedInPeer();
        QVERIFY(peer);
        const QString target = file == u"d.zip/x"_s ? QDir(temp).filePath(u"d.zip"_s) : path;
        // announced on this connection, as the package builder leaves it
        TTcpSrvClient *client = m_fixture->server().Client(m_fixture->server().ClientCount() - 1);
        // The last client in the list is the peer that has just connected. Each row announces
        // target, so p.txt, sub/p.zip and the folder d.zip are kept for what they are, not for
        // want of an announcement.
        client->Paketler << target;
        peer->send(u"DOSYASIL="_s + QString(sent).replace(u"%1"_s, temp).replace(u"%2"_s, u"Temp"_s));
        // Deleting sends no answer; the Pong shows that the request has been served before the
        // disk is looked at.
        QVERIFY(nothingPending(*peer));
        QCOMPARE(!QFileInfo::exists(target), deleted);
        QVERIFY(QFileInfo::exists(root.filePath(file)));
    }

    void cutsLinesHoweverTheyArrive()
    {
        GatewayPeer peer(m_fixture->port());
        const QByteArray line =
            NkLineCipher::encipher(GatewayFixture::loginLine(u"ali"_s, parola()) + u"^MNOT="_s + QString(100, u'x'),
                                   NkLineCipher::protocolKey())
                .toLatin1()
            + "\r\n";
        // The cuts at 100 and 300 must both fall inside the line for the pieces below to split it.
        QVERIFY(line.size() > 300);
        peer.sendRaw(line.left(100));
        peer.sendRaw(line.mid(100, 200));
        // One write ends the first line, carries the second whole and begins the third with 7
        // bytes, whose rest then goes byte by byte, so that even its CR and LF are written apart.
        peer.sendRaw(line.mid(300) + line + line.left(7));
        for (qsizetype i = 7; i < line.size(); ++i)
            peer.sendRaw(line.mid(i, 1));
        for (int reply = 0; reply < 3; ++reply)
            QVERIFY(peer.reply().startsWith(u"SERVER_DBTYPE="_s));
    }

    void closesAnOverlongUnfinishedLine()
    {
        // With a limit of 80, 60 bytes without a line end may wait for the rest, but 100 may not.
        m_fixture->restart(NkGatewayLoginOptions::Gateway(), 80);
        GatewayPeer shortLine(m_fixture->port());
        shortLine.sendRaw(QByteArray(60, 'A'));
        GatewayPeer longLine(m_fixture->port());
        longLine.sendRaw(QByteArray(100, 'A'));
        QVERIFY(longLine.waitClosed());
        QCOMPARE(m_fixture->server().ClientCount(), 1);
        QVERIFY(shortLine.connected());
        // Back to the default limit, as later tests use the same fixture and send longer lines.
        m_fixture->restart(NkGatewayLoginOptions::Gateway());
    }

    // 200 programs at once, every tenth sending garbage: each log-in is answered.
    void servesManyClients()
    {
        constexpr int Count = 200;
        std::vector<std::unique_ptr<GatewayPeer>> peers;
        for (int i = 0; i < Count; ++i)
            peers.push_back(std::make_unique<GatewayPeer>(m_fixture->port()));
        // All 200 write before any reply is read, so the log-ins are outstanding together. i % 3
        // spreads them over PC0 to PC2, so many share a terminal name.
        for (int i = 0; i < Count; ++i) {
            if (i % 10 == 0)
                peers[i]->sendRaw("\x00\xff garbage \r\n\b\t"_ba + QByteArray(300, '%') + "\r\n");
            else
                peers[i]->send(GatewayFixture::loginLine(u"ali"_s, parola(), u"PC%1"_s.arg(i % 3)));
        }
        for (int i = 0; i < Count; ++i) {
            if (i % 10 == 0)
                continue;
            const QString reply = peers[i]->reply();
            QCOMPARE(replyItem(reply, u"SERVER_ERROR"_s), QString());
            QCOMPARE(replyItem(reply, u"SERVER_KULLANICIADI"_s), u"Ali"_s);
        }
        // Garbage does not cost a client its connection: the 20 that sent it are still counted.
        QVERIFY(QTest::qWaitFor([this] { return m_fixture->server().ClientCount() == Count; }));
    }

    // Terminals reconnecting all at once, before the server's loop runs again:
    // every connection is taken and answered, none left half-open in the
    // kernel's listen queue.
    void takesABurstOfConnections()
    {
        constexpr int Count = 64;
        // the peers of earlier tests are gone
        QTRY_COMPARE(m_fixture->server().ClientCount(), 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_fixture->port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < Count; ++i) {
            // A non-blocking connect returns at once, usually with EINPROGRESS, so all 64 are
            // under way before the event loop gets a turn in which the server could take them one
            // by one.
            const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            QVERIFY(descriptor >= 0);
            const int connected = ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address);
            QVERIFY(connected == 0 || errno == EINPROGRESS);
            sockets.push_back(std::make_unique<QTcpSocket>());
            // From here the QTcpSocket owns the descriptor and closes it; ConnectingState makes it
            // wait for the connect to finish.
            QVERIFY(sockets.back()->setSocketDescriptor(descriptor, QAbstractSocket::ConnectingState));
        }
        QTRY_COMPARE(m_fixture->server().ClientCount(), Count);
        for (const auto &socket : sockets)
            socket->write(NkLineCipher::encipher(GatewayFixture::loginLine(u"ali"_s, parola()),
                                                 NkLineCipher::protocolKey())
                              .toLatin1()
                          + "\r\n");
        for (const auto &socket : sockets) {
            QTRY_VERIFY(socket->canReadLine());
            QVERIFY(NkLineCipher::decipher(QString::fromLatin1(socket->readLine().trimmed()),
                                           NkLineCipher::protocolKey())
                        .startsWith(u"SERVER_DBTYPE="_s));
        }
    }

    // The company database failing during a log-in: a complete failed reply
    // without credentials or lists, the error in the log, the connection closed.
    void answersADatabaseError()
    {
        TNkAdConnection broken;
        TestDatabase::configure(broken, TestDatabase::folder() + u"/no-such-gateway-database.fdb"_s);
        // The host now points at a local object whose database file does not exist, so a log-in
        // cannot open it. The old pointer must be back before broken goes out of scope.
        TNkAdConnection *previous = std::exchange(m_fixture->host().database, &broken);
        NkDataSet *terminals = std::exchange(m_fixture->host().terminals, nullptr);

        GatewayPeer peer(m_fixture->port());
        peer.send(GatewayFixture::loginLine(u"ali"_s, parola(), u"PC1"_s));
        const QString reply = peer.reply();
        QVERIFY(peer.waitClosed());
        m_fixture->host().database = previous;
        m_fixture->host().terminals = terminals;

        // Counting the items shows that the names stay in a failed reply; the loop below shows
        // which values are blank.
        QCOMPARE(replyItems(reply).size(), 39);
        QVERIFY(!replyItem(reply, u"SERVER_ERROR"_s).isEmpty());
        for (const QString &empty : {u"SERVER_USERNAME"_s, u"SERVER_PASSWORD"_s, u"SERVER_USERS"_s,
                                     u"SERVER_ACTIVEUSERS"_s, u"SERVER_TERMINALS"_s, u"SERVER_KULLANICIADI"_s})
            QCOMPARE(replyItem(reply, empty), QString());
        const QString logged = m_fixture->host().log.last();
        QVERIFY2(logged.startsWith(u"Client hatası oluştu: "_s), qPrintable(logged));
        QVERIFY(logged.contains(replyItem(reply, u"SERVER_ERROR"_s)));
        QVERIFY(!logged.contains(parola()));
    }

    // The server lets go of the log-ins' connections, as a restart or the
    // database administrator does: the log-in that meets it is answered as
    // failed and the host is asked whether the company connection went with
    // it; the next log-in works on a new connection.
    void aLostConnectionGoesToTheHostsCheck()
    {
        GatewayFixture g;
        // The peer goes away at the end of this statement, but the database connection its log-in
        // opened is kept; the delete below ends that one.
        QVERIFY(g.loggedInPeer());
        const QString company = dbScalar(g.connection(), u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_s).toString();
        TNkAdConnection administrator;
        administrator.SetDriverName(g.connection().DriverName());
        administrator.Params() = g.connection().Params();
        administrator.Open();
        // Deleting a row of MON$ATTACHMENTS makes Firebird end that connection. The company
        // connection is spared by its number, read above.
        dbRun(administrator, {u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "_s + company});

        GatewayPeer peer(g.port());
        peer.send(GatewayFixture::loginLine(u"ali"_s, parola()));
        const QString reply = peer.reply();
        QVERIFY(peer.waitClosed());
        QVERIFY2(!replyItem(reply, u"SERVER_ERROR"_s).isEmpty(), qPrintable(reply));
        QCOMPARE(g.host().lostChecks.size(), 1);
        QVERIFY2(nkConnectionGone(g.host().lostChecks.first(), true), qPrintable(g.host().lostChecks.first()));
        QVERIFY(g.host().log.last().endsWith(g.host().lostChecks.first()));

        QVERIFY(g.loggedInPeer());
        // Still one: this log-in opened a new connection and had no loss to report.
        QCOMPARE(g.host().lostChecks.size(), 1);
    }

    // The log-ins' connections are this program's own: a run that needs the
    // company database to itself is not refused by them, during the run a
    // log-in keeps nothing open, and after it they are kept again.
    void aRunTakesTheLogInsConnections()
    {
        GatewayFixture g;
        // Counts the user connections besides the one asking, which here are those kept for the
        // log-ins; MON$SYSTEM_FLAG = 0 leaves out Firebird's own background ones.
        const auto logInsAttached = [&g] {
            return dbScalar(g.connection(), u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                                             "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"_s)
                .toInt();
        };
        QVERIFY(g.loggedInPeer());
        QCOMPARE(logInsAttached(), 1);
        {
            // Lives to the end of the block. Creating it closes the connections already kept, and
            // while it exists a log-in still succeeds but leaves none behind.
            const NkKeptConnections::Hold run;
            QCOMPARE(logInsAttached(), 0);
            QVERIFY(g.loggedInPeer());
            QCOMPARE(logInsAttached(), 0);
        }
        QVERIFY(g.loggedInPeer());
        QCOMPARE(logInsAttached(), 1);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestGatewayServer)
#include "tst_gatewayserver.moc"
