// The server lets go of the program's connection under a running form, the
// way a restarted server does: the program says so once and ends, nothing of
// the save reaches the database.
#include "controls/NkDBDosya.h"
#include "core/NkAppExit.h"
#include "core/NkExceptionGuard.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "formkit/NkAktifKullanicilar.h"
#include "gateway/NkGatewayServer.h"
#include "organisation/K_AktifKullanicilarU.h"
#include "organisation/NkOrganizasyonFormlari.h"
#include "shell/AnaFormU.h"
#include "shell/MerkanIniKeys.h"
#include "shell/K_MuhasebeciU.h"
#include "shell/MailKuyrukCalismasi.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OtherProgramAttachment.h"
#include "tests/support/ServerRelay.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"
#include "controls/NkStorage.h"
#include "ui_AnaFormU.h"
#include "ui_K_MuhasebeciU.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

const QString LostMessage = u"Dikkat : Veritabanı bağlantısı koptu!.\r\nŞimdi program kapatılacaktır."_s;

// The main form over a fresh company database: the company connection open,
// the file store on the same database.
struct RunningProgram
{
    StartupFixture startup;
    CompanyDatabase company;
    TD_Genel data;
    std::unique_ptr<TAnaF> main;

    // With a port the program reaches the server through it.
    explicit RunningProgram(quint16 port = 0)
    {
        company.create();
        TNkAdConnection setup;
        company.configure(setup);
        setup.Open();
        dbRun(setup, dbFileTable());
        main = std::make_unique<TAnaF>();
        company.configure(*data.Sirket_DB);
        if (port)
            data.Sirket_DB->Params().SetValue(u"Port"_s, QString::number(port));
        data.Sirket_DB->Open();
        main->GenelCmp->Baglanti = data.Sirket_DB;
        main->NkDBResDosya1->Open(data.Sirket_DB, main->GenelCmp, true, company.database().path());
    }

    // Ends the connection's attachment on the server, as the database
    // administrator (or a server restart) does.
    void endAttachment(TNkAdConnection &connection) const
    {
        const QString attachment = dbScalar(connection, u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_s).toString();
        TNkAdConnection administrator;
        company.configure(administrator);
        administrator.Open();
        dbRun(administrator, {u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "_s + attachment});
    }

    int count(const QString &table) const
    {
        TNkAdConnection reader;
        company.configure(reader);
        reader.Open();
        return dbScalar(reader, u"SELECT COUNT(*) FROM "_s + table).toInt();
    }
};

int listedRows(const QWidget &form)
{
    return form.findChild<QTreeWidget *>(u"ListView1"_s)->topLevelItemCount();
}

void click(QWidget *form, const QString &button)
{
    QTest::mouseClick(form->findChild<QPushButton *>(button), Qt::LeftButton);
}

quint16 testServerPort()
{
    return qEnvironmentVariableIsEmpty("MERKAN_TEST_FB_PORT") ? quint16(3050)
                                                               : quint16(qEnvironmentVariableIntValue("MERKAN_TEST_FB_PORT"));
}

} // namespace

class TestLostConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }

    // An accountant saved after the company connection was lost.
    void savingOnALostConnectionEndsTheProgram()
    {
        RunningProgram program;
        TK_MuhasebeciF form(*program.main->GenelCmp, program.data);
        form.show();
        Ui::TK_MuhasebeciF &ui = form.Form();
        ui.NavEkle->click();
        QTest::keyClicks(ui.DbAdiSoyadi, u"Ayse Demir"_s);
        program.endAttachment(*program.data.Sirket_DB);
        program.startup.dialogs->clear();

        ui.NavKaydet->click();

        QCOMPARE(program.startup.dialogs->texts(), QStringList{LostMessage});
        QCOMPARE(program.startup.exitCodes, QList<int>{ExitCodeConnectionLost});
        QVERIFY(program.data.Sirket_DB->Lost());
        QCOMPARE(program.count(u"MUHASEBECI"_s), 0);
        // what fails on the way out is not shown again
        ui.NavKaydet->click();
        QCOMPARE(program.startup.dialogs->texts().size(), 1);
        QCOMPARE(program.startup.exitCodes.size(), 1);
    }

    // The server restarts while the form is open: the program's connections
    // break on the network, the next save finds them gone.
    void savingAfterTheServerWentAwayEndsTheProgram()
    {
        ServerRelay relay(TestDatabase::host(), testServerPort());
        RunningProgram program(relay.port());
        TK_MuhasebeciF form(*program.main->GenelCmp, program.data);
        form.show();
        Ui::TK_MuhasebeciF &ui = form.Form();
        ui.NavEkle->click();
        QTest::keyClicks(ui.DbAdiSoyadi, u"Ayse Demir"_s);
        relay.cut();
        program.startup.dialogs->clear();

        ui.NavKaydet->click();

        QCOMPARE(program.startup.dialogs->texts(), QStringList{LostMessage});
        QCOMPARE(program.startup.exitCodes, QList<int>{ExitCodeConnectionLost});
        QVERIFY(program.data.Sirket_DB->Lost());
        QCOMPARE(program.count(u"MUHASEBECI"_s), 0);
    }

    // The server stops while nobody works: a timer's worker or a form's own
    // connection is the first to meet it, cannot even connect, and the
    // company connection is asked. The program says so once and ends, as
    // for a save; the driver's text is not shown.
    void firstToMeetTheServerGoneEndsTheProgram_data()
    {
        QTest::addColumn<int>("meeting");
        QTest::newRow("scheduled tasks' run") << 0;
        QTest::newRow("mail queue's run") << 1;
        QTest::newRow("a form's own connection") << 2;
    }
    void firstToMeetTheServerGoneEndsTheProgram()
    {
        QFETCH(int, meeting);
        ServerRelay relay(TestDatabase::host(), testServerPort());
        RunningProgram program(relay.port());
        TAnaF &main = *program.main;
        bool ended = false;
        main.ZamanliGorevBitti = [&] { ended = true; };
        main.MailKuyruguBitti = [&] { ended = true; };
        relay.cut();
        program.startup.dialogs->clear();

        if (meeting == 0) {
            main.TimerGENELTimer();
        } else if (meeting == 1) {
            QVERIFY(main.JvThreadMAILBaslat(nullptr));
        } else {
            nkGuard([&] {
                TNkAdConnection own;
                TNkGenelCmp::ConnectDatabase(program.data.Sirket_DB, &own, true,
                                             program.data.Sirket_DB->Params().Value(u"Database"_s));
            });
            ended = true;
        }

        QTRY_VERIFY_WITH_TIMEOUT(ended, WorkWaitMs);
        QCOMPARE(program.startup.dialogs->texts(), QStringList{LostMessage});
        QCOMPARE(program.startup.exitCodes, QList<int>{ExitCodeConnectionLost});
        QVERIFY(program.data.Sirket_DB->Lost());
    }

    // The connected-users count is the first to meet the server gone: the
    // program says so once and ends; the active users' list keeps what it
    // showed, the structure update does not go ahead. The count runs on the
    // company connection, or in a session of its own while that connection
    // has work pending. A server stopped and started again takes a new
    // session, but the company connection is gone all the same.
    void countMeetingTheServerGoneEndsTheProgram_data()
    {
        QTest::addColumn<bool>("structureUpdate");
        QTest::addColumn<bool>("pendingWork");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("active users' Yenile") << false << false << false;
        QTest::newRow("active users' Yenile, work pending") << false << true << false;
        QTest::newRow("structure update") << true << false << false;
        QTest::newRow("structure update, work pending") << true << true << false;
        QTest::newRow("active users' Yenile, restarted") << false << false << true;
        QTest::newRow("active users' Yenile, work pending, restarted") << false << true << true;
        QTest::newRow("structure update, work pending, restarted") << true << true << true;
    }
    void countMeetingTheServerGoneEndsTheProgram()
    {
        QFETCH(bool, structureUpdate);
        QFETCH(bool, pendingWork);
        QFETCH(bool, restarted);
        ServerRelay relay(TestDatabase::host(), testServerPort());
        RunningProgram program(relay.port());
        TAnaF &main = *program.main;
        TNkAdConnection &company = *program.data.Sirket_DB;
        main.WSocketServer1->Start(QHostAddress::LocalHost, 0);
        nkOrganizasyonFormlariniKaydet(*main.WSocketServer1, &company);
        const auto forget = qScopeGuard([] { NkAktifKullanicilar::Instance() = {}; });
        OtherProgramAttachment other(program.company.database().path());
        QVERIFY(other.waitAttached());
        // after a restart the count's own session, when it needs one, is a new one
        if (restarted)
            QCOMPARE(main.BagliKullaniciSayisi(), 1);
        if (company.InTransaction() != pendingWork)
            pendingWork ? company.StartTransaction() : company.Commit();
        if (!restarted)
            QCOMPARE(main.BagliKullaniciSayisi(), 1);
        program.startup.dialogs->clear();

        if (structureUpdate) {
            MerkanIni::Set(*main.FSAyar, MerkanIni::PWDHAT2, u"TRUE"_s);
            bool clicked = false;
            QTimer driver;
            driver.setInterval(5);
            connect(&driver, &QTimer::timeout, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                if (!modal || modal->objectName() != u"TK_DBUpdateF" || clicked)
                    return;
                clicked = true;
                QTimer::singleShot(0, modal, [&relay, modal, restarted] {
                    restarted ? relay.dropConnections() : relay.cut();
                    click(modal, u"NkWinButton1"_s);
                    static_cast<QDialog *>(modal)->reject();
                });
            });
            driver.start();
            main.DBUpdate1Click(main.Form().DBUpdate1);
            QVERIFY(clicked);
        } else {
            // restarted before the list opens: its first count meets it, Yenile says nothing more
            if (restarted)
                relay.dropConnections();
            TK_AktifKullanicilarF form(*main.WSocketServer1, NkAktifKullanicilar::Instance().BagliKullaniciSayisi);
            form.show();
            QCOMPARE(listedRows(form), restarted ? 0 : 1);
            if (!restarted)
                relay.cut();
            click(&form, u"BtnYENILE"_s);
            QCOMPARE(listedRows(form), restarted ? 0 : 1);
            QVERIFY(!form.Timer1->isActive());
            QCOMPARE(program.startup.dialogs->busyDepth(), 0);
        }

        QCOMPARE(program.startup.dialogs->texts(), QStringList{LostMessage});
        QCOMPARE(program.startup.exitCodes, QList<int>{ExitCodeConnectionLost});
        QVERIFY(company.Lost());
    }

    // A file stored after the file store's connection was lost.
    void storingOnALostFileConnectionEndsTheProgram()
    {
        RunningProgram program;
        TNkDBResDosya &store = *program.main->NkDBResDosya1;
        store.DoCropImage = false;
        program.startup.folder.writeFile(u"belge.txt"_s, "belge");
        program.endAttachment(*store.Connection());
        program.startup.dialogs->clear();

        nkGuard([&] { store.DosyaEkle(program.startup.folder.filePath(u"belge.txt"_s), u"KP_SRLG_1"_s); });

        QCOMPARE(program.startup.dialogs->texts(), QStringList{LostMessage});
        QCOMPARE(program.startup.exitCodes, QList<int>{ExitCodeConnectionLost});
        QVERIFY(store.Connection()->Lost());
        QCOMPARE(program.count(u"DOSYA"_s), 0);
        // the company connection still works, and is closed as usual
        QVERIFY(!program.data.Sirket_DB->Lost());
    }
};

MERKAN_TEST_MAIN(TestLostConnection)
#include "tst_lostconnection.moc"
