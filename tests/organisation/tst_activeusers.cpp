// The active-users list over gateway clients on loopback and other
// connections to the company database.
#include "organisation/K_AktifKullanicilarU.h"
#include "organisation/NkBagliKullanicilar.h"

#include "core/NkProgramLocale.h"
#include "gateway/NkGatewayServer.h"
#include "gateway/TTcpSrvClient.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/gateway/GatewayFixture.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

class TestActiveUsers : public QObject
{
    Q_OBJECT

private:
    // Reads the list as it is shown, one text list per row. It finds the widget by its object
    // name, as click does with the buttons, so those names cannot change without these helpers.
    static QList<QStringList> rows(const TK_AktifKullanicilarF &form)
    {
        QList<QStringList> result;
        auto *list = form.findChild<QTreeWidget *>(u"ListView1"_s);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList row;
            for (int c = 0; c < list->columnCount(); ++c)
                row << list->topLevelItem(i)->text(c);
            result << row;
        }
        return result;
    }

    // An unknown user has only a running number, counted from 1, and two fixed texts; the last
    // three of the six columns stay empty.
    static QStringList unknownRow(int number)
    {
        return {QString::number(number), u"Bilinmeyen"_s, u"Bilinmeyen Kullanıcı"_s, {}, {}, {}};
    }

    static void click(const TK_AktifKullanicilarF &form, const QString &button)
    {
        QTest::mouseClick(form.findChild<QPushButton *>(button), Qt::LeftButton);
    }

    static const QString warning;

private Q_SLOTS:
    // Runs once before the first form exists, since the connection time is expected in the Turkish
    // form.
    void initTestCase() { nkUseProgramLocale(); }
    void init() { REQUIRE_TEST_DATABASE(); }

    void namedAndUnknownRows()
    {
        DataModuleFixture f;
        f.start();
        GatewayFixture g;
        auto peer = g.loggedInPeer();
        QVERIFY(peer);
        // The server takes the client in through the event loop, so the count is awaited and not
        // read once.
        QTRY_COMPARE(g.server().ClientCount(), 1);

        // A second connection with the same settings does the counting. Its own session must not
        // count as a user, no more than the fixture's.
        TNkAdConnection counter;
        counter.SetDriverName(g.connection().DriverName());
        counter.Params() = g.connection().Params();
        counter.Open();
        QCOMPARE(nkBagliKullaniciSayisi(g.server(), &counter), 1); // the client; the fixture's sessions are ours
        const QString database = g.connection().Params().Value(u"Database"_s);
        OtherProgramAttachment others[3]{OtherProgramAttachment(database), OtherProgramAttachment(database),
                                         OtherProgramAttachment(database)};
        for (OtherProgramAttachment &other : others)
            QVERIFY(other.waitAttached());
        // One client and three foreign sessions make 3 and not 4: the two figures are not added
        // up, as a gateway client may already be behind one of the sessions.
        const int connected = nkBagliKullaniciSayisi(g.server(), &counter);
        QCOMPARE(connected, 3);

        // The form gets the function and not the number, so it can count again at each refresh.
        TK_AktifKullanicilarF form(g.server(), [&] { return nkBagliKullaniciSayisi(g.server(), &counter); });
        form.show();
        const QList<QStringList> shown = rows(form);
        QCOMPARE(shown.size(), connected);
        const TTcpSrvClient *client = g.server().Client(0);
        QCOMPARE(shown.first().mid(0, 3), (QStringList{u"1"_s, u"ali"_s, client->DisplayName}));
        // the connection time in the Turkish form
        QCOMPARE(shown.first().at(3), client->ConnectTime.toString(u"d.MM.yyyy HH:mm"_s));
        QCOMPARE(shown.first().at(4), client->ProgramCode);
        // Row 0 is the named client, and the two rows after it carry the numbers 2 and 3.
        for (int i = 1; i < connected; ++i)
            QCOMPARE(shown.at(i), unknownRow(i + 1));
        // Without the continue panel the list opens without a warning, although users are
        // connected.
        QVERIFY(f.dialogs->texts().isEmpty());
        QVERIFY(!nkSaveScreenshot(form.grab(), u"TK_AktifKullanicilarF"_s).isEmpty());
    }

    // Titles and texts are not cut, and "#" stays narrow.
    void columnsFitTheirTexts()
    {
        DataModuleFixture f;
        f.start();
        GatewayFixture g;
        auto peer = g.loggedInPeer();
        QVERIFY(peer);
        QTRY_COMPARE(g.server().ClientCount(), 1);
        // Two more than the clients, which gives one named row and two unknown ones, so that the
        // long fixed texts are measured as well.
        TK_AktifKullanicilarF form(g.server(), [&] { return g.server().ClientCount() + 2; });
        form.resize(640, 400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *list = form.findChild<QTreeWidget *>(u"ListView1"_s);
        QCOMPARE(list->topLevelItemCount(), 3);
        // The header and the rows can have different fonts, so each text is measured with the
        // metrics of the place where it is drawn.
        const QFontMetrics titleMetrics = list->header()->fontMetrics();
        const QFontMetrics textMetrics = list->fontMetrics();
        for (int c = 0; c < list->columnCount(); ++c) {
            const QString title = list->headerItem()->text(c);
            QVERIFY2(list->columnWidth(c) >= titleMetrics.horizontalAdvance(title), qPrintable(title));
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QString text = list->topLevelItem(i)->text(c);
                QVERIFY2(list->columnWidth(c) >= textMetrics.horizontalAdvance(text), qPrintable(text));
            }
        }
        QCOMPARE(list->headerItem()->text(3), u"Bağlantı Zamanı"_s);
        QCOMPARE(list->topLevelItem(1)->text(2), u"Bilinmeyen Kullanıcı"_s);
        // Fitting to the contents must also shrink a column: the number column has to come out
        // below half the default width.
        QVERIFY(list->columnWidth(0) < list->header()->defaultSectionSize() / 2);
        QVERIFY(list->columnWidth(0) < list->columnWidth(1));
        QVERIFY(!nkSaveScreenshot(form.grab(), u"TK_AktifKullanicilarF_columns"_s).isEmpty());
    }

    void refreshDropsAndRelistsClients()
    {
        DataModuleFixture f;
        f.start();
        GatewayFixture g;
        const quint16 port = g.port();
        auto peer = g.loggedInPeer();
        QVERIFY(peer);
        // The function returns the clients of the moment, so the list empties when they are
        // dropped and fills when they log in again.
        TK_AktifKullanicilarF form(g.server(), [&] { return g.server().ClientCount(); });
        form.show();
        QCOMPARE(rows(form).size(), 1);

        // Refreshing restarts the server: it drops the clients, listens again on the same port and
        // starts the timer, which gives their programs 20 seconds to come back before the list is
        // filled.
        click(form, u"BtnYENILE"_s);
        QVERIFY(peer->waitClosed());
        QVERIFY(rows(form).isEmpty());
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(form.Timer1->interval(), 20000);
        QCOMPARE(g.server().serverPort(), port);

        auto again = g.loggedInPeer();
        QVERIFY(again);
        // A login alone does not change the list; it waits for the timer.
        QVERIFY(rows(form).isEmpty());
        form.Timer1->setInterval(0); // restarts it, shortened
        QTRY_COMPARE(rows(form).size(), 1);
        QCOMPARE(rows(form).first().at(1), u"ali"_s);
        // The timer runs once for each refresh. Left active, it would go on filling the list.
        QVERIFY(!form.Timer1->isActive());
        // The busy display opened by the refresh has to be closed again.
        QCOMPARE(f.dialogs->busyDepth(), 0);
    }

    void failedListenShownAndLogged()
    {
        DataModuleFixture f;
        f.start();
        GatewayFixture g;
        const quint16 port = g.port();
        // Stopping the server frees the port for the other listener, so the restart inside the
        // refresh cannot get it.
        g.server().Stop();
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, port));
        TK_AktifKullanicilarF form(g.server(), [&] { return g.server().ClientCount(); });
        form.show();
        // Whatever was logged up to here is dropped, so the single entry below belongs to the
        // refresh.
        g.host().log.clear();

        click(form, u"BtnYENILE"_s);
        QVERIFY(!g.server().isListening());
        // With no server to come back to, there is nothing to wait for, so the timer must not
        // start.
        QVERIFY(!form.Timer1->isActive());
        QCOMPARE(f.dialogs->busyDepth(), 0);
        QCOMPARE(g.host().log.size(), 1);
        QVERIFY(g.host().log.first().contains(QString::number(port)));
        QCOMPARE(f.dialogs->texts().size(), 1);
        QVERIFY(f.dialogs->texts().first().contains(QString::number(port)));
    }

    // Sessions of this program (the main connection, workers' clones) and of
    // the installation's service are no users; another program's are.
    void onlyOtherProgramsCount_data()
    {
        QTest::addColumn<QString>("program"); // "": none; "isql": a program of its own; else a copy of it
        QTest::addColumn<int>("ourClones");
        QTest::addColumn<int>("counted");
        QTest::newRow("nobody else") << QString() << 0 << 0;
        QTest::newRow("this program's clones") << QString() << 3 << 0;
        QTest::newRow("another program") << u"isql"_s << 2 << 1;
        // The second and third columns show that two clones and the installation's service
        // together still count as nobody.
        QTest::newRow("the service") << u"MerkanSvc"_s << 2 << 0;
        // The file name is the same, but the folder is not the program folder, so this session
        // counts: the whole path decides, not the name.
        QTest::newRow("a service of another folder") << u"other/MerkanSvc"_s << 0 << 1;
    }

    void onlyOtherProgramsCount()
    {
        QFETCH(QString, program);
        QFETCH(int, ourClones);
        QFETCH(int, counted);
        DataModuleFixture f;
        f.start();
        GatewayFixture g;
        const QString database = g.connection().Params().Value(u"Database"_s);
        // Each clone stays open until the count is taken. The vector is declared after the
        // fixtures, so the clones close before the database goes.
        std::vector<std::unique_ptr<TNkAdConnection>> clones;
        for (int i = 0; i < ourClones; ++i) {
            clones.push_back(std::make_unique<TNkAdConnection>());
            clones.back()->SetDriverName(g.connection().DriverName());
            clones.back()->Params() = g.connection().Params();
            clones.back()->Open();
        }
        std::unique_ptr<OtherProgramAttachment> other;
        if (program == u"isql") {
            other = std::make_unique<OtherProgramAttachment>(database);
        } else if (!program.isEmpty()) {
            // The copy lies in the fixture's program folder, or in a subfolder for
            // "other/MerkanSvc", which is why the path is made first. All copies are the same
            // program, so only their location can make a difference to the count.
            const QString copy = f.programFolder.filePath(program);
            QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
            QVERIFY(QFile::copy(OtherProgramAttachment::isqlProgram(), copy));
            QVERIFY(QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner));
            other = std::make_unique<OtherProgramAttachment>(database, copy);
        }
        // The first two rows start no program and leave this pointer null.
        if (other)
            QVERIFY(other->waitAttached());
        QCOMPARE(nkBagliKullaniciSayisi(g.server(), &g.connection()), counted);
    }

    // SQL Server tells the sessions apart by machine, process and program name.
    void sqlServerCountLeavesOurOwnOut()
    {
        DataModuleFixture f;
        f.start();
        GatewayFixture g; // no clients
        RecordingSqlServer server;
        // Every statement that mentions this view is answered with one row holding 4. No gateway
        // client is connected, so that figure must come out unchanged.
        server.answer(u"sys.dm_exec_sessions"_s, {{4}});
        TNkAdConnection company;
        company.SetDriverName(u"MSSQL"_s);
        company.Params().SetValue(u"Database"_s, u"PELMAR7_SIRKET"_s);
        company.Open();
        QCOMPARE(nkBagliKullaniciSayisi(g.server(), &company), 4);
        // Supplies the machine name for the expected text, the same value by which the count
        // recognises its own sessions.
        const NkKendiOturumlarimiz kendi = NkKendiOturumlarimiz::Bu();
        // A session is left out only if it is on this machine and belongs to this process or to
        // the service. COALESCE matters: with a null host name the condition under NOT could
        // become null, and such a session would drop out of the count.
        QCOMPARE(server.statements().filter(u"sys.dm_exec_sessions"_s),
                 QStringList{u"SELECT COUNT(*) FROM sys.dm_exec_sessions WHERE database_id = DB_ID() AND session_id "
                             "<> @@SPID AND is_user_process = 1 AND NOT (COALESCE(host_name, '') = '%1' AND "
                             "(host_process_id = %2 OR UPPER(program_name) = 'MERKANSVC'))"_s
                                 .arg(kendi.makine)
                                 .arg(QCoreApplication::applicationPid())});
    }

    // With users connected, the warning comes once when the form is shown and again on BtnDEVAM,
    // which makes 2. Cancelling adds none, and with nobody connected there is none at all.
    void warningMode_data()
    {
        QTest::addColumn<int>("connected");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("warnings");
        QTest::newRow("continue with users") << 2 << u"BtnDEVAM"_s << int(QDialog::Accepted) << 2;
        QTest::newRow("cancel with users") << 2 << u"BtnIPTAL"_s << int(QDialog::Rejected) << 1;
        QTest::newRow("continue without users") << 0 << u"BtnDEVAM"_s << int(QDialog::Accepted) << 0;
    }

    void warningMode()
    {
        QFETCH(int, connected);
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(int, warnings);
        DataModuleFixture f;
        f.start();
        GatewayFixture g;
        TK_AktifKullanicilarF form(g.server(), [connected] { return connected; });
        // Switches the form to warning mode. This comes before the first show, because that is
        // when the warning is given.
        form.DevamPaneliGoster();
        form.show();
        QCOMPARE(rows(form).size(), connected);
        form.hide();
        form.show(); // a second activation warns no more
        click(form, button);
        QCOMPARE(form.result(), result);
        // Builds a list with the text repeated the expected number of times, or an empty list for
        // 0, so both the number and the wording are checked.
        QCOMPARE(f.dialogs->texts(), QStringList(warnings, warning));
    }
};

// The text is compared whole, with its CR and LF breaks, so a change of wording or line break in
// the form has to be made here too.
const QString TestActiveUsers::warning = u"Dikkat : Sisteme bağlı olan kullanıcılar var.\r\nKullanıcı "
                                          "bağlantılarının kesildiğine emin olduktan\r\nsonra işleme devam ediniz."_s;

MERKAN_TEST_MAIN(TestActiveUsers)
#include "tst_activeusers.moc"
