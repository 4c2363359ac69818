/*
 * Drives the main form's gateway server over local TCP sockets and checks its replies, events,
 * threads and database rows. Each test builds a GatewayForm, which opens a new company database
 * and then switches the servers on. Tests that talk to the server log in first and send further
 * commands over the same connection, one enciphered line per command. Tests of the offline
 * exchange also register the exchange form, and those that need a centre write its address into
 * the settings before STARTOFFLINESEND. Waiting is done with the event loop running, because the
 * form and the sockets depend on it.
 */
#include "controls/NkStorage.h"
#include "core/NkErrors.h"
#include "core/cipher/NkLineCipher.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkKeptConnections.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "gateway/NkGatewayServer.h"
#include "gateway/TTcpSrvClient.h"
#include "offline/NkOfflinePaketHazirlayici.h"
#include "shell/AnaFormU.h"
#include "shell/MerkanIniKeys.h"
#include "shell/K_OfflineVeriU.h"
#include "shell/OfflinePaketKurulumu.h"
#include "tests/offline/OfflineSites.h"
#include "tests/shell/OfflineStubCentre.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"
#include "ui_AnaFormU.h"

#include <QCryptographicHash>
#include <algorithm>
#include <atomic>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QStatusBar>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

// The main form as the gateway's host: the servers switched on, a program's
// log-in answered with the form's settings, the hand-offs reaching its hooks.
class TestAnaFormGateway : public QObject
{
    Q_OBJECT

    static QString exchange(QTcpSocket &socket, const QString &text)
    {
        // The line end is added after enciphering, so it stays plain and the receiver can split
        // the stream into lines before deciphering.
        socket.write(NkLineCipher::encipher(text, NkLineCipher::protocolKey()).toLatin1() + "\r\n");
        // qWaitFor keeps the event loop turning, which a blocking read on the socket would not do.
        // On a timeout the reply is empty, and item() then reports "<missing>".
        if (!QTest::qWaitFor([&socket] { return socket.canReadLine(); }))
            return {};
        return NkLineCipher::decipher(QString::fromLatin1(socket.readLine().trimmed()), NkLineCipher::protocolKey());
    }

    // Takes one value out of a reply whose parts are separated by the two characters ^M. From
    // "A=1^MB=2" the name B gives "2". The '=' belongs to the comparison, so a name doesn't match
    // a longer one that begins with it, and the first match wins.
    static QString item(const QString &reply, const QString &name)
    {
        for (const QString &part : reply.split(u"^M"_s))
            if (part.startsWith(name + u'='))
                return part.mid(name.size() + 1);
        // Differs from an empty value, so comparing SERVER_ERROR with QString() passes when the
        // server sent the item empty and fails when it didn't send it or didn't answer.
        return u"<missing>"_s;
    }

    // A log-in of the database administrator from the program `exeName`.
    static QString logIn(const QString &exeName, const QString &exeDirName)
    {
        // The password travels as 32 upper-case hex digits, the MD5 of its Latin-1 bytes, and not
        // as plain text.
        const QString password = QString::fromLatin1(
            QCryptographicHash::hash(TestDatabase::password().toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
        // One arg call fills all four places in a single pass, so a % sign in a user name is left
        // alone. PC-9 and OM are the values by which answersALogIn later finds the terminal.
        return u"USERNAME=%1^MPASSWORD=%2^MCLIENTID=PC-9^MPROGRAM=OM^MEXENAME=%3^MEXEDIRNAME=%4"_s.arg(
            TestDatabase::user(), password, exeName, exeDirName);
    }

    // The main form over a new company database, its servers on free ports.
    struct GatewayForm
    {
        StartupFixture f;
        CompanyDatabase company;
        // Declared before the form and so destroyed after it: the data module and its connection
        // outlive the servers that use them.
        TD_Genel data;
        TAnaF form;

        explicit GatewayForm(bool offline = false)
        {
            company.create();
            company.configure(*data.Sirket_DB);
            data.Sirket_DB->Open();
            data.ClientAccess_Ds->Open();
            form.GenelCmp->DBUserName = TestDatabase::user();
            form.GenelCmp->DBPassword = TestDatabase::password();
            // Port 0 lets the system choose a free port, so tests can run beside an installed
            // program. Clients must therefore ask the server for serverPort() and can't use the
            // setting.
            form.FSAyar->SetValue(u"PORT"_s, u"0"_s);
            form.FSAyar->SetValue(u"PORT_GUNC"_s, u"0"_s);
            MerkanIni::Set(*form.FSAyar, MerkanIni::OL_MODE, offline ? u"True"_s : u"False"_s);
            form.DBAdlariniAyarla();
            // Switched on last: the open connection, the terminals' list, the credentials and the
            // offline mode are set before a client can connect.
            form.SunucuAktifAyarla(true);
        }
    };

    // The exchange form opens by name over the main form's links, and
    // STARTOFFLINESEND reaches the main form, as the program sets them up.
    static void registerExchangeForm(GatewayForm &g)
    {
        // This callback and the one below hold g by reference, so neither may be called once the
        // GatewayForm is gone.
        nkOfflineVeriFormunuKaydet(*g.form.GenelCmp, g.data, *g.form.FSAyar,
                                   [&g] { return g.form.OfflineVeriBaglantilari(); });
        g.form.OtomatikOfflineGonderimi = [&g](TTcpSrvClient &client) { g.form.OtomatikOfflineIstegi(client); };
    }

    // Has to run before the exchange starts. The password is the one value stored through
    // SetProtected; the default suits the stub centre, while a real centre needs its own.
    static void useCentre(GatewayForm &g, quint16 port, const QString &password = u"gizli"_s)
    {
        MerkanIni::Set(*g.form.FSAyar, MerkanIni::OL_SERVER, u"127.0.0.1"_s);
        MerkanIni::Set(*g.form.FSAyar, MerkanIni::OL_PORT, QString::number(port));
        MerkanIni::Set(*g.form.FSAyar, MerkanIni::OL_USER, u"ali"_s);
        MerkanIni::SetProtected(*g.form.FSAyar, MerkanIni::OL_PASS, password);
    }

    // STARTOFFLINESEND runs the offline timer's tick; the events it relays.
    static QStringList startOfflineSend(GatewayForm &g)
    {
        QTcpSocket client;
        logInClient(g, client);
        client.write(NkLineCipher::encipher(u"STARTOFFLINESEND"_s, NkLineCipher::protocolKey()).toLatin1() + "\r\n");
        QStringList events;
        // readEvents is true once the list has an entry, so constLast() isn't reached with an
        // empty list.
        const bool ended = QTest::qWaitFor(
            [&] { return readEvents(client, events) && events.constLast() == u"ISLEMTAMAM"_s; }, 60'000);
        // A run that doesn't end in time gets a marker at the end of its list, so the failed
        // comparison shows the events that did arrive.
        return ended ? events : events << u"(no ISLEMTAMAM)"_s;
    }

    // A check that fails here leaves this helper alone: the slot is marked as failed, but the
    // caller goes on with its next line.
    static void logInClient(GatewayForm &g, QTcpSocket &socket)
    {
        socket.connectToHost(QHostAddress::LocalHost, g.form.WSocketServer1->serverPort());
        // The listening socket's queue takes the connection, so this blocking wait needs no event
        // loop. The log-in that follows does.
        QVERIFY(socket.waitForConnected());
        QCOMPARE(item(exchange(socket, logIn(u"PTradeDesk7.exe"_s, u"erp"_s)), u"SERVER_ERROR"_s), QString());
    }

    // Adds the OFFLINELOG events' texts that arrived; true once any did.
    static bool readEvents(QTcpSocket &socket, QStringList &events)
    {
        // Takes complete lines and leaves a partial one in the socket for the next call. The
        // caller's list is added to, so the result is also true when this call brought nothing
        // new.
        while (socket.canReadLine()) {
            const QString line =
                NkLineCipher::decipher(QString::fromLatin1(socket.readLine().trimmed()), NkLineCipher::protocolKey());
            // "EVENT^MKOMUT=OFFLINELOG^MMESAJ=Bağlantı Kuruldu" adds "Bağlantı Kuruldu"; lines
            // with another beginning are read and dropped.
            const QString prefix = u"EVENT^MKOMUT=OFFLINELOG^MMESAJ="_s;
            if (line.startsWith(prefix))
                events << line.mid(prefix.size());
        }
        return !events.isEmpty();
    }

private Q_SLOTS:
    // Takes one connection through the log-in, a further command, a package request and the stop
    // of the servers. The steps build on each other: the row counted at the end belongs to the
    // terminal that logged in at the start.
    void answersALogIn()
    {
        REQUIRE_TEST_DATABASE();
        GatewayForm g;
        // Binds by the order of declaration in GatewayForm, so a member added or moved there must
        // be followed here and in the other slots that unpack it.
        auto &[f, company, data, form] = g;
        QVERIFY(form.WSocketServer1->isListening());

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, form.WSocketServer1->serverPort());
        QVERIFY(socket.waitForConnected());
        const QString reply = exchange(socket, logIn(u"PTradeDesk7.exe"_s, u"erp"_s));
        QCOMPARE(item(reply, u"SERVER_ERROR"_s), QString());
        QCOMPARE(item(reply, u"SERVER_KULLANICIADI"_s), u"Yetkili"_s);
        QCOMPARE(item(reply, u"SERVER_USERNAME"_s), TestDatabase::user());
        QCOMPARE(item(reply, u"ALIAS_SIRKET"_s), form.VeritabaniAdlari().SirketDBAdi);
        QCOMPARE(item(reply, u"ALIAS_OM"_s), form.VeritabaniAdlari().PelmarDBAdi);
        QVERIFY(item(reply, u"SERVER_DBPATH"_s).endsWith(u"Database_FB/"_s));
        QCOMPARE(item(reply, u"SERVER_SURUM"_s), u"7.32.01.5"_s);
        QCOMPARE(item(reply, u"SERVER_ONMUHASEBEYUKLU"_s), u"True"_s);
        QCOMPARE(item(reply, u"DB_INSTANCE"_s), u"(local)"_s);
        QCOMPARE(item(reply, u"DB_OSAUTHENT"_s), u"No"_s);
        QCOMPARE(item(reply, u"KP_VERSION"_s), u"7.03.69"_s);
        QCOMPARE(item(reply, u"UPDATEPORT"_s), u"0"_s);
        QCOMPARE(item(reply, u"OFFLINEMODE"_s), u"0"_s);
        QVERIFY(form.Form().DisplayMemo->toPlainText().contains(u"Kullanıcı Adı : %1 (Yetkili -OM)"_s.arg(TestDatabase::user())));
        // the terminal waits in the data module's list
        QVERIFY(data.ClientAccess_Ds->Locate(u"CLIENTID;PROGRAM"_s, {u"PC-9"_s, u"OM"_s}));
        // Needs the session of the log-in above: the same socket is used again without new
        // credentials.
        QCOMPARE(exchange(socket, u"GETREMOTEIP"_s), u"REMOTEIP=127.0.0.1"_s);

        // a package request runs its work on a thread of its own
        QThread *worker = nullptr;
        bool wholeDatabase = false;
        // The hook works in two stages. The outer call gets the client and reads what the request
        // set on it; the function it returns is the work for the other thread and doesn't touch
        // the client.
        form.OfflinePaketIsi = [&](TTcpSrvClient &client) -> std::function<void()> {
            wholeDatabase = client.DBDosya;
            return [&worker] { worker = QThread::currentThread(); };
        };
        // DBDOSYA=1 in the request arrives in the hook as client.DBDosya.
        socket.write(NkLineCipher::encipher(u"OFFLINEDBGONDER^MDBDOSYA=1"_s, NkLineCipher::protocolKey()).toLatin1()
                     + "\r\n");
        QTRY_VERIFY(worker);
        QVERIFY(worker != QThread::currentThread());
        QVERIFY(wholeDatabase);

        form.SunucuAktifAyarla(false);
        QVERIFY(!form.WSocketServer1->isListening());
        // Switching off also drops connected clients. The socket learns of it through the event
        // loop, hence the retry.
        QTRY_VERIFY(socket.state() == QAbstractSocket::UnconnectedState);

        // the company connection closing writes the terminal to CLIENTS
        data.Sirket_DB->Close();
        // The program's own connection is closed by now, and a separate one sees what was really
        // committed.
        auto check = TestDatabase::connectionTo(company.database().path());
        check->Open();
        QCOMPARE(form.GenelCmp->SQLCalistir1(check.get(), u"SELECT COUNT(*) FROM CLIENTS WHERE CLIENTID='PC-9'"_s, 0,
                                             true)
                     .toInt(),
                 1);
    }

    // A package request under way when a run holds the databases: the hold
    // waits for it, saying so in the main form's status bar, and goes on once
    // it has ended; a request that comes during the hold starts after it.
    void packageRequestsGiveWayToAHold()
    {
        REQUIRE_TEST_DATABASE();
        GatewayForm g;
        auto &[f, company, data, form] = g;
        int asked = 0;
        // Atomic because the package threads count it up while the test's thread reads it; asked
        // is counted in the hook's outer call.
        std::atomic<int> started = 0;
        // Starts without a permit, so a package's work blocks at acquire() until the test releases
        // it. Two packages need two releases.
        QSemaphore gate;
        form.OfflinePaketIsi = [&](TTcpSrvClient &) -> std::function<void()> {
            ++asked;
            return [&] {
                ++started;
                gate.acquire();
            };
        };
        const auto request = [](QTcpSocket &socket) {
            socket.write(NkLineCipher::encipher(u"OFFLINEDBGONDER"_s, NkLineCipher::protocolKey()).toLatin1() + "\r\n");
        };
        const auto running = [&form] {
            return std::ranges::count_if(form.findChildren<QThread *>(), &QThread::isRunning);
        };
        QTcpSocket first;
        logInClient(g, first);
        request(first);
        // The first package must be running before the hold is taken, or the hold would have
        // nothing to wait for.
        QTRY_COMPARE_WITH_TIMEOUT(started.load(), 1, WorkWaitMs);
        const QString packageLine = u"Offline paket hazırlığının bitmesi bekleniyor"_s;
        QStringList shown;
        // Connected before the hold, because the hold's constructor doesn't return while the first
        // package runs. The release has to come from inside that wait: a release written after the
        // hold would not be reached. Empty texts are skipped, so that clearing the bar doesn't
        // replace the last line shown.
        QObject::connect(form.Form().StatusBar1, &QStatusBar::messageChanged, &form, [&](const QString &line) {
            if (line.isEmpty())
                return;
            shown << line;
            if (line == packageLine)
                gate.release();
        });
        QTcpSocket second;
        {
            // Construction waits for the running package, and the end of this block lifts the
            // hold.
            const NkKeptConnections::Hold hold;
            logInClient(g, second);
            request(second);
            // The hook is asked at once even during the hold, but the work it returned is put off:
            // asked is 2 while started stays at 1.
            QTRY_COMPARE_WITH_TIMEOUT(asked, 2, WorkWaitMs);
            QCOMPARE(started.load(), 1);
        }
        // the main form's servers let go sooner, unless the machine is slow
        QCOMPARE(shown.constLast(), packageLine);
        // With the hold lifted the second package starts without a new request.
        QTRY_COMPARE_WITH_TIMEOUT(started.load(), 2, WorkWaitMs);
        gate.release();
        // The package threads use gate and started, which are locals of this slot, so the threads
        // must have ended before it returns.
        QTRY_COMPARE_WITH_TIMEOUT(running(), 0, WorkWaitMs);
    }

    // The gateway reads offline mode from the settings the log-in form writes.
    void offlineModeComesFromTheSettings_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("exeName");
        QTest::addColumn<QString>("exeDirName");
        QTest::addColumn<QString>("error");
        const QString refused = u"Offline modda iken bu programı kullanamazsınız."_s;
        // An empty error means that the log-in is accepted. The ledger passes online and is
        // refused offline, while the ERP passes offline too.
        QTest::newRow("online, ledger") << false << u"pfledger7.exe"_s << u"genelmuhasebe"_s << QString();
        QTest::newRow("offline, ledger") << true << u"pfledger7.exe"_s << u"genelmuhasebe"_s << refused;
        QTest::newRow("offline, business ledger") << true << u"PCLedger7.exe"_s << u"isletmedefteri"_s << refused;
        QTest::newRow("offline, ERP") << true << u"PTradeDesk7.exe"_s << u"erp"_s << QString();
    }

    void offlineModeComesFromTheSettings()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(bool, offline);
        QFETCH(QString, exeName);
        QFETCH(QString, exeDirName);
        QFETCH(QString, error);
        // The mode goes in through the constructor, which writes it before the servers start.
        GatewayForm g(offline);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, g.form.WSocketServer1->serverPort());
        QVERIFY(socket.waitForConnected());
        const QString reply = exchange(socket, logIn(exeName, exeDirName));
        QCOMPARE(item(reply, u"SERVER_ERROR"_s), error);
        // Checked for the refused rows as well: a reply with an error still carries the mode.
        QCOMPARE(item(reply, u"OFFLINEMODE"_s), offline ? u"1"_s : u"0"_s);
        g.form.SunucuAktifAyarla(false);
        g.data.Sirket_DB->Close();
    }

    // After the log-in the package hook is the real builder on a copy of the
    // program's settings, and what a killed build left is gone.
    void offlinePackagesAfterTheLogIn()
    {
        REQUIRE_TEST_DATABASE();
        GatewayForm g;
        auto &[f, company, data, form] = g;
        const QString temp = form.GenelCmp->TempDizini();
        const QString left = u"20260101_101010000_0123456789abcdef0123456789abcdef"_s;
        // Leftovers are laid out before nkOfflinePaketKur, which clears them. The folder and the
        // .zip.part share one stem and must go, while FCTransfer.XML beside them must stay, so
        // emptying the whole temp folder would fail here.
        QVERIFY(QDir().mkpath(temp + left + u"/DEMO"_s));
        // The temporary QFile closes at the end of the statement and leaves an empty file that
        // nothing holds open.
        QVERIFY(QFile(temp + left + u".zip.part"_s).open(QIODevice::WriteOnly));
        QVERIFY(QFile(temp + u"FCTransfer.XML"_s).open(QIODevice::WriteOnly));
        nkOfflinePaketKur(form);
        QVERIFY(form.OfflinePaketIsi);
        QVERIFY(!QFileInfo::exists(temp + left));
        QVERIFY(!QFileInfo::exists(temp + left + u".zip.part"_s));
        QVERIFY(QFileInfo::exists(temp + u"FCTransfer.XML"_s));

        const NkOfflinePaketAyarlari ayarlar = nkOfflinePaketAyarlari(form);
        QCOMPARE(ayarlar.sirketParams.Value(u"Database"_s), company.database().path());
        QCOMPARE(ayarlar.tempFolder, temp);
        QCOMPARE(ayarlar.dbUserName, TestDatabase::user());
        NkOfflineSirket demo;
        demo.sirketKodu = u"DEMO"_s;
        demo.calismaYili = 2026;
        // The path of a company's yearly database depends on both code and year, here DEMO and
        // 2026. The dosyadb below is asked for with an empty company.
        const QString erp = ayarlar.veritabaniYolu(u"pelmardb"_s, demo);
        QVERIFY2(erp.contains(u"DEMO"_s) && erp.contains(u"2026"_s), qPrintable(erp));
        QVERIFY(ayarlar.veritabaniYolu(u"dosyadb"_s, {}).endsWith(u"DOSYA.FDB"_s));

        // a request reaches the builder; its lines come back on the connection
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, form.WSocketServer1->serverPort());
        QVERIFY(socket.waitForConnected());
        QCOMPARE(item(exchange(socket, logIn(u"PTradeDesk7.exe"_s, u"erp"_s)), u"SERVER_ERROR"_s), QString());
        socket.write(NkLineCipher::encipher(u"OFFLINEDBGONDER"_s, NkLineCipher::protocolKey()).toLatin1() + "\r\n");
        QStringList lines;
        // Collects the lines that have arrived and looks at the last one. An error ends the wait
        // just as a finished download does, since the point is that the request reaches the
        // builder and not that a package comes out.
        const auto ended = [&] {
            while (socket.canReadLine())
                lines << NkLineCipher::decipher(QString::fromLatin1(socket.readLine().trimmed()),
                                                NkLineCipher::protocolKey());
            return !lines.isEmpty()
                && (lines.constLast().startsWith(u"|ERROR="_s) || lines.constLast().startsWith(u"|FILEDOWNLOAD="_s));
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended(), WorkWaitMs);
        QCOMPARE(lines.constFirst(), u"MSG=Şirket bilgileri oluşturuluyor."_s);
        form.SunucuAktifAyarla(false);
        // the build's thread belongs to the form and ends on its own
        QTRY_VERIFY(std::ranges::none_of(form.findChildren<QThread *>(), &QThread::isRunning));
        data.Sirket_DB->Close();
    }

    // A branch's offline timer runs every OFFLINE_VERIGOND_SURESI minutes,
    // none with 0; the servers' switch takes it along.
    void offlineTimerFollowsThePeriod_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::newRow("none") << 0;
        QTest::newRow("twenty minutes") << 20;
    }
    void offlineTimerFollowsThePeriod()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(int, minutes);
        GatewayForm g(true);
        // UPDATE OR INSERT works whether or not AYAR already has its row 1.
        dbRun(*g.data.Sirket_DB, {u"UPDATE OR INSERT INTO AYAR (BLKODU, OFFLINE_VERIGOND_SURESI) VALUES (1, %1) "
                                  "MATCHING (BLKODU)"_s.arg(minutes)});
        // The servers were switched on before the period was written, so the timer has to be set
        // again.
        g.form.OfflineTimerAyarla();
        QTimer *timer = g.form.TimerOffline();
        // With 0 minutes both a missing timer and a stopped one are accepted.
        QCOMPARE(timer && timer->isActive(), minutes > 0);
        if (minutes > 0) {
            // 20 minutes × 60 seconds × 1000 = 1,200,000 ms.
            QCOMPARE(timer->interval(), 1'200'000);
            g.form.SunucuAktifAyarla(false);
            QVERIFY(!timer->isActive());
            g.form.SunucuAktifAyarla(true);
            QVERIFY(timer->isActive());
        }
        g.data.Sirket_DB->Close();
    }

    // useCentre is left out on purpose here, so the run has no centre user to log in with. The
    // checks follow without waiting: the line in the memo and the enabled menu item must be there
    // when the tick returns.
    void automaticRunWithoutItsSettings()
    {
        REQUIRE_TEST_DATABASE();
        GatewayForm g(true);
        registerExchangeForm(g);
        g.form.TimerOfflineOnTimer();
        QVERIFY(g.form.Form().DisplayMemo->toPlainText().contains(
            u"Offline Otomatik Veri Gönderimi : Kullanıcı bilgileri eksik olduğu için veri gönderimi yapılamadı."_s));
        QVERIFY(g.form.Form().VeriAlGnder1->isEnabled());
        g.data.Sirket_DB->Close();
    }

    // STARTOFFLINESEND: the run's log lines reach the asking client as
    // events, then ISLEMTAMAM; with nothing to send and automatic receive off
    // the run ends after the pre-check.
    void startOfflineSendRelaysTheRun()
    {
        REQUIRE_TEST_DATABASE();
        GatewayForm g(true);
        registerExchangeForm(g);
        OfflineStubCentre centre(OfflineStubCentre::reply());
        useCentre(g, centre.port());
        // The whole list is compared in order, so an additional event or the marker of a timeout
        // fails as well.
        QCOMPARE(startOfflineSend(g), (QStringList{u"Bağlantı Kuruluyor..."_s, u"Bağlantı Kuruldu"_s, u"ISLEMTAMAM"_s}));
        QVERIFY(!g.form.Form().DisplayMemo->toPlainText().contains(u"Veri gönderimi tamamlandı."_s));
        QVERIFY(g.form.Form().VeriAlGnder1->isEnabled());
        g.data.Sirket_DB->Close();
    }

    // The same tick at a real centre: with nothing to send and automatic
    // receive off it logs in there, starts no send run and leaves the
    // centre's OFFLINE_LOG without a row.
    void aTickWithNothingToDoWritesNoOfflineLog()
    {
        REQUIRE_TEST_DATABASE();
        GatewayForm g(true);
        registerExchangeForm(g);
        // a company with its year, as the centre's package brought it
        dbRun(*g.data.Sirket_DB, {u"UPDATE OR INSERT INTO AYAR (BLKODU, OFFLINE_OTM_VERIALMA) VALUES (1, 0) "
                                  "MATCHING (BLKODU)"_s,
                                  u"INSERT INTO SIRKET (BLKODU, SIRKETKODU) VALUES (1, 'DEMO')"_s,
                                  u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2026)"_s});
        OfflineCentre centre;
        centre.addExchangeTables();
        // Unlike the stub, this centre brings its own gateway, password and database, so the
        // log-in is a real one.
        useCentre(g, centre.gatewayPort(), OfflineCentre::parola());
        QCOMPARE(startOfflineSend(g), (QStringList{u"Bağlantı Kuruluyor..."_s, u"Bağlantı Kuruldu"_s, u"ISLEMTAMAM"_s}));
        // Counted in the centre's database, and after ISLEMTAMAM, when the run can't add a row any
        // more.
        QCOMPARE(dbScalar(centre.connection(), u"SELECT COUNT(*) FROM OFFLINE_LOG"_s).toInt(), 0);
        QVERIFY(!g.form.Form().DisplayMemo->toPlainText().contains(u"Veri gönderimi tamamlandı."_s));
        g.data.Sirket_DB->Close();
    }

    // While a run waits for the centre a second client is told to try later.
    void secondClientGetsTheBusyText()
    {
        REQUIRE_TEST_DATABASE();
        GatewayForm g(true);
        registerExchangeForm(g);
        // Built without a reply, so the first run stays waiting long enough for the second client
        // to ask.
        OfflineStubCentre centre({});
        useCentre(g, centre.port());
        QTcpSocket first, second;
        logInClient(g, first);
        logInClient(g, second);
        first.write(NkLineCipher::encipher(u"STARTOFFLINESEND"_s, NkLineCipher::protocolKey()).toLatin1() + "\r\n");
        QStringList firstEvents, secondEvents;
        // The first event proves that the run is under way. If the second client asked before
        // that, it could become the one that starts it.
        QTRY_VERIFY(readEvents(first, firstEvents));
        QVERIFY(!g.form.Form().VeriAlGnder1->isEnabled());
        // The refusal comes as the same kind of event as a log line, and the first client's run
        // goes on undisturbed.
        second.write(NkLineCipher::encipher(u"STARTOFFLINESEND"_s, NkLineCipher::protocolKey()).toLatin1() + "\r\n");
        QTRY_VERIFY(readEvents(second, secondEvents));
        QCOMPARE(secondEvents,
                 QStringList{u"Şu anda devam eden offline veri gönderimi var. Daha sonra tekrar deneyiniz."_s});
        // The list keeps its earlier events over the retries. The longer limit is needed because
        // the run ends after it has given up on the silent centre.
        QTRY_VERIFY_WITH_TIMEOUT(readEvents(first, firstEvents) && firstEvents.constLast() == u"ISLEMTAMAM"_s, WorkWaitMs);
        QCOMPARE(firstEvents, (QStringList{u"Bağlantı Kuruluyor..."_s,
                                           u"Server bilgisayarda Zezedez Evozad programı çalışmıyor veya gerekli ayarları "
                                           "yapılmamış"_s,
                                           u"ISLEMTAMAM"_s}));
        // The memo shows the same failure text as the client's event, with the automatic run's
        // name in front.
        QVERIFY(g.form.Form().DisplayMemo->toPlainText().contains(
            u"Offline Otomatik Veri Gönderimi : Server bilgisayarda Zezedez Evozad programı çalışmıyor"_s));
        g.data.Sirket_DB->Close();
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included after it.
MERKAN_TEST_MAIN(TestAnaFormGateway)
#include "tst_anaform_gateway.moc"
