/*
 * Tests the version check from the HTTP request to the dialog within one process. CheckPage plays
 * the web server, and Check holds the component with its outside effects captured: messages,
 * opened addresses and the settings file. Execute fetches the page, compares its SURUM with the
 * running version and may show a modal dialog; it does not return until that dialog closes, so
 * whenDialogShown has to be called beforehand. OtoKontrolYap first decides from the saved settings
 * whether a request is due.
 */
#include "core/genel/NkPelmarGenelCmp.h"
#include "core/text/NkTextFile.h"
#include "shell/NKSurumKontrol.h"
#include "shell/SurumKontrolU7.h"
#include "tests/support/FreePorts.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"
#include "ui_SurumKontrolU7.h"

#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A loopback HTTP server answering every request with one prepared answer;
// a path in `redirects` is sent on to its target first.
struct CheckPage
{
    CheckPage()
    {
        // Port 0 lets the system choose a free port, which address() reads back, so parallel runs
        // do not clash.
        server.listen(QHostAddress::LocalHost, 0);
        // The server has no thread of its own: it answers only while the code under test keeps the
        // event loop running.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                // A request line reads "GET /path?prg=POK7 HTTP/1.1", so the second piece between
                // spaces is the target. value() gives an empty array where there is no such piece.
                const QByteArray target = request.split(' ').value(1);
                requests << target;
                // The target is recorded with its query, but redirects are looked up by the path
                // alone, so their keys must not contain a query.
                const QByteArray path = target.split('?').value(0);
                QByteArray answer;
                if (redirects.contains(path))
                    answer = "HTTP/1.1 302 Found\r\nLocation: " + redirects.value(path) + "\r\nContent-Length: 0\r\n";
                else
                    answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n";
                // The blank line ends the header. A redirect announces length 0 and therefore
                // sends no body. disconnectFromHost() still writes out pending data before it
                // closes.
                socket->write(answer + "Connection: close\r\n\r\n" + (redirects.contains(path) ? QByteArray() : body));
                socket->disconnectFromHost();
            });
        });
    }
    QString address(const QByteArray &path = TNKSurumKontrol::CheckPagePath) const
    {
        return u"http://127.0.0.1:%1"_s.arg(server.serverPort()) + QString::fromLatin1(path);
    }
    QTcpServer server;
    QByteArray body;
    QHash<QByteArray, QByteArray> redirects;
    QList<QByteArray> requests;
};

// The component as the program's callers set it up.
struct Check
{
    explicit Check(const QString &page)
    {
        kontrol.GenelCmp = &genel;
        kontrol.ProgName = u"Pelmar Zezedez Evozad"_s;
        kontrol.ProgKod = u"POK7"_s;
        // The leading s is not part of the number: the dialog shows 7.03.69, and the news page
        // address carries 03.69.
        kontrol.ProgVers = u"s7.03.69"_s;
        kontrol.WebServicePage = page;
        // Names ending in .invalid are reserved and never resolve, so nothing real can be reached
        // through them.
        kontrol.HaberSunucusu = u"http://haber.invalid"_s;
        // Stands in for opening a browser: the address is noted and success reported. The lambda
        // captures this, so a Check has to stay where it was built.
        kontrol.AdresAc = [this](const QString &address) {
            opened << address;
            return true;
        };
    }
    QString settingsText() const
    {
        QStringList lines;
        nkReadTextLines(kontrol.AyarDosyasi(), lines);
        return lines.join(u'|');
    }
    // The program folder and the dialog recorder come before the component, so they are in place
    // when it is built and outlive it. genel also precedes kontrol, which keeps a pointer to it.
    TempProgramFolder folder;
    std::shared_ptr<ScriptedDialogs> dialogs = ScriptedDialogs::install();
    TNkPelmarGenelCmp genel;
    TNKSurumKontrol kontrol;
    QStringList opened;
};

// Runs `step` on the version dialog once it is shown modally.
void whenDialogShown(std::function<void(TSurumKontrolF &)> step)
{
    // Execute blocks inside the dialog's own event loop, so the step has to be started from there,
    // and a timer looks for the dialog every 5 ms. The step is copied into the timer's lambda, but
    // whatever it captures by reference must live until Execute returns.
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, step] {
        auto *dialog = qobject_cast<TSurumKontrolF *>(QApplication::activeModalWidget());
        if (!dialog || dialog->Form().PanelBekle->isVisible())
            return; // the answer is not in yet
        // Stopped before the step runs, so the step cannot start twice if it lets events through.
        // deleteLater() is needed because the timer is still emitting its signal here.
        poll->stop();
        poll->deleteLater();
        step(*dialog);
    });
    poll->start();
}

} // namespace

class TestVersionCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void comparison_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("newest");
        QTest::addColumn<bool>("update");
        // Only a newer version calls for an update: against 7.03.69, the offers 7.03.70, 7.3.70
        // and a bare 8 do. The same version, an older one, an empty text and a word do not.
        QTest::newRow("last part newer") << u"7.03.69"_s << u"7.03.70"_s << true;
        QTest::newRow("shorter text, cut running") << u"7.03.69"_s << u"7.3.70"_s << true;
        QTest::newRow("same") << u"7.03.69"_s << u"7.03.69"_s << false;
        QTest::newRow("older offered") << u"7.03.69"_s << u"7.03.68"_s << false;
        QTest::newRow("no SURUM") << u"7.03.69"_s << QString() << false;
        QTest::newRow("not a number") << u"7.03.69"_s << u"yeni"_s << false;
        QTest::newRow("major only") << u"7.03.69"_s << u"8"_s << true;
    }
    void comparison()
    {
        QFETCH(QString, running);
        QFETCH(QString, newest);
        QFETCH(bool, update);
        QCOMPARE(nkGuncellemeGerekli(running, newest), update);
    }

    void silentCheckWithCurrentVersionShowsNothing()
    {
        CheckPage page;
        page.body = "SURUM=7.03.69<br>DOWNLOADLINK=http://indir.invalid/kurulum";
        Check check(page.address());
        // No step is waiting here, so a dialog shown by mistake would stay open and Execute would
        // not return.
        QVERIFY(!check.kontrol.Execute(true));
        QCOMPARE(page.requests, QList<QByteArray>{"/musteri/brivantointerface/versiyonkontrol.php?prg=POK7"});
        QVERIFY(check.dialogs->texts().isEmpty());
        QVERIFY(check.opened.isEmpty());
    }

    void silentCheckShowsANewerVersionAndOpensItsDownload()
    {
        CheckPage page;
        page.body = "SURUM=7.03.70<br>DOWNLOADLINK=https://indir.invalid/kurulum";
        // The redirected request arrives without the query, which is why the second recorded
        // target below has no prg.
        page.redirects.insert("/musteri/brivantointerface/versiyonkontrol.php", "/yeni/versiyon.php");
        Check check(page.address());
        check.kontrol.Caption = u"Sürüm Kontrol"_s;
        // The texts are copied out inside the step and compared after Execute. A failing QCOMPARE
        // in the step would leave it before the click that ends the dialog.
        QString state, offered, running;
        bool updatePanel = false;
        whenDialogShown([&](TSurumKontrolF &dialog) {
            state = dialog.Form().LabelDurum->text();
            offered = dialog.Form().LabelSurum->text();
            running = dialog.Form().LabelKullanilan->text();
            updatePanel = dialog.Form().PanelGuncelle->isVisible() && !dialog.Form().PanelTamam->isVisible();
            QVERIFY(!nkSaveScreenshot(dialog.grab(), u"surum_kontrol"_s).isEmpty());
            dialog.Form().BtnGuncelle->click();
        });
        QVERIFY(check.kontrol.Execute(true));
        QCOMPARE(page.requests, (QList<QByteArray>{"/musteri/brivantointerface/versiyonkontrol.php?prg=POK7",
                                                    "/yeni/versiyon.php"}));
        QCOMPARE(state, u"Güncelleme Yapılmalı."_s);
        QCOMPARE(offered, u"7.03.70"_s);
        QCOMPARE(running, u"7.03.69"_s);
        QVERIFY(updatePanel);
        // A web address from the page is opened exactly as it was received.
        QCOMPARE(check.opened, QStringList{u"https://indir.invalid/kurulum"_s});
        QCOMPARE(check.settingsText(), u"OTOKONTROL=False|ARALIK=7"_s); // every closing writes it
    }

    void updateWithoutAWebDownloadOpensTheNewsPage_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::newRow("none") << QByteArray();
        // A link that is not a web address is treated like a missing one and must never be opened.
        QTest::newRow("a program on disk") << QByteArray("file:///bin/sh");
    }
    void updateWithoutAWebDownloadOpensTheNewsPage()
    {
        QFETCH(QByteArray, link);
        CheckPage page;
        page.body = "SURUM=7.04.01<br>DOWNLOADLINK=" + link;
        Check check(page.address());
        whenDialogShown([](TSurumKontrolF &dialog) { dialog.Form().BtnGuncelle->click(); });
        QVERIFY(check.kontrol.Execute(true));
        // surum carries the running version without its major part, s7.03.69 giving 03.69, and not
        // the offered 7.04.01.
        QCOMPARE(check.opened, QStringList{u"http://haber.invalid/programlar/guncelhaber.php?id=&surum=03.69"_s});
    }

    void shownCheckWithoutSurumReportsTheLatestVersion()
    {
        CheckPage page;
        // The page answers but names no version. That counts as being up to date, and a check that
        // is not silent says so in the dialog.
        page.body = "BASKA=1";
        Check check(page.address());
        QStringList steps;
        whenDialogShown([&](TSurumKontrolF &dialog) {
            steps << dialog.Form().LabelDurum->text();
            QVERIFY(dialog.Form().PanelTamam->isVisible());
            QVERIFY(!dialog.Form().PanelGuncelle->isVisible());
            // Both settings are changed before the button is clicked, because closing the dialog
            // writes them to the file checked below.
            dialog.Form().CheckOto->setChecked(true);
            dialog.Form().TrackBar1->setValue(12);
            dialog.Form().BtnTamam->click();
        });
        QVERIFY(!check.kontrol.Execute(false));
        // A list with exactly one entry also proves that the step ran, and ran once.
        QCOMPARE(steps, QStringList{u"Şu anda programın son sürümünü kullanmaktasınız."_s});
        QCOMPARE(check.settingsText(), u"OTOKONTROL=True|ARALIK=12"_s);
    }

    void unreachablePage_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("silent") << true;
        QTest::newRow("shown") << false;
    }
    void unreachablePage()
    {
        QFETCH(bool, silent);
        // Nothing listens on this loopback port, so the request fails without needing a network.
        const quint16 closedPort = nkFreePort();
        Check check(u"http://127.0.0.1:%1/musteri/brivantointerface/versiyonkontrol.php"_s.arg(closedPort));
        QVERIFY(!check.kontrol.Execute(silent));
        // A silent check swallows the failure, while a shown one reports it in a single message.
        // Neither opens the version dialog, for which no step is waiting.
        QCOMPARE(check.dialogs->texts(),
                 silent ? QStringList()
                        : QStringList{u"İstek zaman aşımına uğradı.\r\nLütfen internet bağlantınızı kontrol ediniz."_s});
    }

    void automaticCheckRunsEveryIntervalDays_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<int>("requests");
        // Must be the same day that the test returns from Bugun, since the rows count back from
        // it.
        const QDate today(2026, 3, 20);
        // The date of the last check is stored as three separate lines: seven days back from 20
        // March gives day 13, month 3, year 2026.
        const auto lastCheck = [](QDate day, const QString &interval, const QString &on) {
            return QStringList{u"OTOKONTROL="_s + on, u"ARALIK="_s + interval, u"SONKONTROLGUN=%1"_s.arg(day.day()),
                               u"SONKONTROLAY=%1"_s.arg(day.month()), u"SONKONTROLYIL=%1"_s.arg(day.year())};
        };
        QTest::newRow("new file: today, so not due") << QStringList() << 0;
        // The check is due once the full interval has passed: 7 days are enough, 6 are not. An
        // unreadable interval does not stop the check after 7 days, and an unreadable year counts
        // as due. Switched off, even 70 days make no request.
        QTest::newRow("due") << lastCheck(today.addDays(-7), u"7"_s, u"True"_s) << 1;
        QTest::newRow("not due") << lastCheck(today.addDays(-6), u"7"_s, u"True"_s) << 0;
        QTest::newRow("interval not a number") << lastCheck(today.addDays(-7), u"bir"_s, u"True"_s) << 1;
        QTest::newRow("switched off") << lastCheck(today.addDays(-70), u"7"_s, u"False"_s) << 0;
        QTest::newRow("year not a number") << QStringList{u"OTOKONTROL=True"_s, u"SONKONTROLYIL=x"_s} << 1;
    }
    void automaticCheckRunsEveryIntervalDays()
    {
        QFETCH(QStringList, file);
        QFETCH(int, requests);
        CheckPage page;
        page.body = "SURUM=7.03.69";
        Check check(page.address());
        // Fixes today's date for the component, so the result does not depend on the day of the
        // run.
        check.kontrol.Bugun = [] { return QDate(2026, 3, 20); };
        // An empty list means that no file is written at all, which leaves OtoKontrolYap to create
        // it.
        if (!file.isEmpty())
            nkWriteTextLines(check.kontrol.AyarDosyasi(), file);
        check.kontrol.OtoKontrolYap();
        QCOMPARE(page.requests.size(), requests);
        QStringList lines;
        QVERIFY(nkReadTextLines(check.kontrol.AyarDosyasi(), lines));
        // A check that ran, and a newly created file, must both carry today as the last check day,
        // so that the next interval is counted from it.
        if (file.isEmpty() || requests > 0) {
            QCOMPARE(nkSatirDegeri(lines, u"SONKONTROLGUN"_s), u"20"_s);
            QCOMPARE(nkSatirDegeri(lines, u"SONKONTROLAY"_s), u"3"_s);
            QCOMPARE(nkSatirDegeri(lines, u"SONKONTROLYIL"_s), u"2026"_s);
        }
        // A file created here starts with the automatic check on and an interval of 7 days.
        if (file.isEmpty())
            QCOMPARE(lines.mid(0, 2), (QStringList{u"OTOKONTROL=True"_s, u"ARALIK=7"_s}));
    }
};

MERKAN_TEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
