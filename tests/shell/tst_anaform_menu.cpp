#include "controls/NkStorage.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/files/DatabaseLayout.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "dblife/K_YedeklemeU.h"
#include "formkit/NkFormRegistry.h"
#include "platform/ProgramFolder.h"
#include "shell/AnaFormU.h"
#include "shell/DatabaseFileCollector.h"
#include "shell/K_PasswordU.h"
#include "shell/MerkanIniKeys.h"
#include "tests/gateway/HttpTestClient.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/FakeSystemctl.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ImmutableFile.h"
#include "tests/support/TestMain.h"
#include "web/NkWebServer.h"
#include "web/OIIWSayfaKayitlari.h"
#include "web/OIIWServerController.h"
#include "ui_AnaFormU.h"
#include "ui_K_PasswordU.h"
#include "ui_K_YedeklemeU.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Calls `step` for every modal window shown from now on, with its order.
struct ModalRecorder
{
    explicit ModalRecorder(std::function<void(QWidget *)> step) : m_step(std::move(step))
    {
        active = this;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == seen)
                return;
            seen = modal;
            shown << modal->objectName();
            m_step(modal);
        });
        poll.start();
    }
    ~ModalRecorder() { active = nullptr; }
    QTimer poll;
    QPointer<QWidget> seen;
    QStringList shown;
    std::function<void(QWidget *)> m_step;
    // Stand-in forms close before a poll could see them; they log themselves.
    static inline ModalRecorder *active = nullptr;
};

// A stand-in for a form another folder registers: shown modally, closed at once.
struct StandInForm
{
    explicit StandInForm(const QString &className, std::function<void()> onOpen = {}) : name(className)
    {
        NkFormRegistry::Register(className, [this, onOpen] {
            auto *form = new QDialog;
            form->setObjectName(name);
            ++opened;
            if (ModalRecorder::active)
                ModalRecorder::active->shown << name;
            if (onOpen)
                onOpen();
            QTimer::singleShot(0, form, &QDialog::reject);
            return form;
        });
    }
    ~StandInForm() { NkFormRegistry::Register(name, {}); }
    QString name;
    int opened = 0;
};

void closeLogin(QWidget *modal)
{
    if (auto *login = qobject_cast<TK_PasswordF *>(modal)) {
        login->KapatilabilirMi = true;
        login->close();
    }
}

void setPwdHat2(TAnaF &form, bool on)
{
    MerkanIni::Set(*form.FSAyar, MerkanIni::PWDHAT2, on ? u"TRUE"_s : u"FALSE"_s);
}

// The main form over a freshly made company database that is connected;
// `gated` turns the password gate of the menu items on.
struct ConnectedMainForm
{
    explicit ConnectedMainForm(bool gated)
    {
        company.create();
        if (gated)
            setPwdHat2(form, true);
        company.configure(*data.Sirket_DB);
        data.Sirket_DB->Open();
    }
    ~ConnectedMainForm() { data.Sirket_DB->Close(); }

    StartupFixture fixture;
    CompanyDatabase company;
    TD_Genel data;
    TAnaF form;
};

} // namespace

class TestAnaFormMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gateAsksUnlessRemembered_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<int>("refusals");
        QTest::newRow("remembered") << true << QStringList() << true << 0;
        QTest::newRow("right password") << false << QStringList{u"gizli"_s} << true << 0;
        QTest::newRow("wrong, then right") << false << QStringList{u"yanlis"_s, u"gizli"_s} << true << 1;
        QTest::newRow("wrong, then Vazgeç") << false << QStringList{u"yanlis"_s} << false << 1;
        QTest::newRow("Vazgeç") << false << QStringList() << false << 0;
    }
    void gateAsksUnlessRemembered()
    {
        QFETCH(bool, remembered);
        QFETCH(QStringList, typed);
        QFETCH(bool, passes);
        QFETCH(int, refusals);
        StartupFixture f;
        TD_Genel data;
        TAnaF form;
        form.GenelCmp->DBPassword = u"gizli"_s;
        setPwdHat2(form, remembered);
        bool gateMode = false;
        ModalRecorder recorder([&](QWidget *modal) {
            auto *login = qobject_cast<TK_PasswordF *>(modal);
            gateMode = login->YetkiliKontrol && !login->ProgramBasi;
            for (const QString &password : typed) {
                login->Form().EditPass->setText(password);
                login->Button1Click();
            }
            if (login->isVisible())
                login->BitBtn2Click();
        });
        QCOMPARE(form.YetkiliGirisKontrol(), passes);
        QCOMPARE(recorder.shown.size(), remembered ? 0 : 1);
        QCOMPARE(gateMode, !remembered);
        QCOMPARE(f.dialogs->texts().count(u"Hatalı yetkili şifresi."_s), refusals);
        QVERIFY(f.exitCodes.isEmpty());
    }

    void gatedItemOpensItsFormOnlyPastTheGate_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<bool>("registered"); // opened through the registry of another folder
        QTest::newRow("Şirket Kayıt İşlemleri") << u"SirketKayit"_s << u"TK_SirketF"_s << true;
        QTest::newRow("Servis İşlemleri") << u"ServisIslemleri1"_s << u"TK_WinServiceF"_s << false;
    }

    void gatedItemOpensItsFormOnlyPastTheGate()
    {
        QFETCH(QString, item);
        QFETCH(QString, formClass);
        QFETCH(bool, registered);
        StartupFixture f;
        FakeSystemctl systemctl;
        TD_Genel data;
        TAnaF form;
        QAction *action = form.findChild<QAction *>(item);
        QVERIFY(action);
        std::optional<StandInForm> standIn;
        if (registered) {
            QVERIFY(!action->isEnabled()); // nobody registered the form yet
            standIn.emplace(formClass);
            Q_EMIT form.Form().Yetkili1->aboutToShow();
            QVERIFY(action->isEnabled());
        }
        ModalRecorder recorder([](QWidget *modal) {
            if (auto *login = qobject_cast<TK_PasswordF *>(modal))
                login->BitBtn2Click();
            else if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        });
        action->trigger();
        QCOMPARE(recorder.shown, QStringList{u"TK_PasswordF"_s});
        setPwdHat2(form, true);
        action->trigger();
        QCOMPARE(recorder.shown, QStringList{u"TK_PasswordF"_s} << formClass);
        if (standIn)
            QCOMPARE(standIn->opened, 1);
    }

    void logOutDisconnectsStopsAndShowsTheLogin()
    {
        REQUIRE_TEST_DATABASE();
        ConnectedMainForm connected(true);
        TD_Genel &data = connected.data;
        TAnaF &form = connected.form;
        form.LogEkle(u"önceki satır"_s, false);
        form.TimerGENEL->start();
        struct Seen
        {
            bool connected, memoEmpty, timerActive, programStart, gate;
        } seen{};
        ModalRecorder recorder([&](QWidget *modal) {
            auto *login = qobject_cast<TK_PasswordF *>(modal);
            seen = {data.Sirket_DB->Connected(), form.Form().DisplayMemo->toPlainText().isEmpty(),
                    form.TimerGENEL->isActive(), login->ProgramBasi, login->YetkiliKontrol};
            QVERIFY(form.LoginFormOpen());
            closeLogin(login);
        });
        form.Form().OturumuKapat->trigger();
        QCOMPARE(recorder.shown, QStringList{u"TK_PasswordF"_s});
        QVERIFY(!seen.connected);
        QVERIFY(seen.memoEmpty);
        QVERIFY(!seen.timerActive);
        QVERIFY(!seen.programStart);
        QVERIFY(!seen.gate);
        QVERIFY(!form.LoginFormOpen());
    }

    // The web server is told when the log-out has closed the company
    // connection and again after a log-in that leaves it connected; an
    // abandoned log-in tells nothing more.
    void logOutAndLogInTellTheWebServer_data()
    {
        QTest::addColumn<bool>("connects");
        QTest::addColumn<QList<bool>>("told");
        QTest::newRow("logged in") << true << QList<bool>{false, true};
        QTest::newRow("abandoned") << false << QList<bool>{false};
    }
    void logOutAndLogInTellTheWebServer()
    {
        QFETCH(bool, connects);
        QFETCH(QList<bool>, told);
        REQUIRE_TEST_DATABASE();
        ConnectedMainForm connected(true);
        TD_Genel &data = connected.data;
        TAnaF &form = connected.form;
        QList<bool> seen;
        form.SirketBaglantisiDegisti = [&] { seen << data.Sirket_DB->Connected(); };
        ModalRecorder recorder([&](QWidget *modal) {
            if (connects)
                data.Sirket_DB->Open();
            closeLogin(modal);
        });
        form.Form().OturumuKapat->trigger();
        QCOMPARE(recorder.shown, QStringList{u"TK_PasswordF"_s});
        QCOMPARE(seen, told);
    }

    // The web application's server keeps running through a log-out: a session
    // a browser begins while the log-in form is open is not connected to the
    // closed company database; one begun after the next log-in is.
    void webSessionsFollowTheLogOutAndTheLogIn()
    {
        REQUIRE_TEST_DATABASE();
        ConnectedMainForm connected(true);
        TD_Genel &data = connected.data;
        TAnaF &form = connected.form;
        // as the program wires its web server to the main form
        std::unique_ptr<TOIIWServerController> controller;
        std::unique_ptr<NkWebServer> server;
        const auto state = [&] { return NkWebMainState::Of(*form.GenelCmp, *data.Sirket_DB, form.BetaEkiGetir()); };
        form.WebSunucusuBaslat = [&] {
            nkOIIWSayfalariKaydet();
            controller = std::make_unique<TOIIWServerController>(platform::programFolder(), u"0"_s, u"yonet"_s);
            controller->SetAnaDurum(state());
            server = std::make_unique<NkWebServer>(*controller, controller->Store(),
                                                   platform::programFolder() + u"wwwroot/"_s);
            return TAnaF::WebBaslatmaSonucu{server->Listen(QHostAddress::LocalHost, 0) ? server->Port() : quint16(0)};
        };
        form.SirketBaglantisiDegisti = [&] {
            if (controller)
                controller->SetAnaDurum(state());
        };
        form.WebSunucusunualr1Click();
        QVERIFY(form.WebSunucusuCalisiyor());
        // a browser opens the application: the web log's line for its session
        const auto newSession = [&] {
            const HttpReply start =
                httpExchange(server->Port(), "GET /$/start HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 1)
                    .replies.value(0);
            if (start.status != 200)
                return u"status %1"_s.arg(start.status);
            QDir logs(platform::programFolder() + u"Settings/Ini/WebLog/"_s);
            QString text;
            for (const QString &name : logs.entryList({u"Web_*.Log"_s}, QDir::Files, QDir::Name)) {
                QFile file(logs.filePath(name));
                if (file.open(QIODevice::ReadOnly))
                    text += QString::fromUtf8(file.readAll());
            }
            // each line begins with its time, "dd.MM.yyyy hh:mm:ss "
            const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
            return lines.isEmpty() ? QString() : lines.last().mid(20);
        };
        QCOMPARE(newSession(), u"Yeni oturum."_s);
        QString whileLoggedOut;
        ModalRecorder recorder([&](QWidget *modal) {
            whileLoggedOut = newSession();
            data.Sirket_DB->Open(); // the administrator logs in again
            closeLogin(modal);
        });
        form.Form().OturumuKapat->trigger();
        QCOMPARE(recorder.shown, QStringList{u"TK_PasswordF"_s});
        QCOMPARE(whileLoggedOut, u"Yeni Kullanıcı Bağlanamadı."_s);
        QCOMPARE(newSession(), u"Yeni oturum."_s);
        server.reset();
    }

    void dataExchangeAlwaysEndsAtTheLogin()
    {
        StartupFixture f;
        TD_Genel data;
        StandInForm exchange(u"TK_OfflineVeriF"_s);
        TAnaF form;
        setPwdHat2(form, true);
        ModalRecorder recorder(closeLogin);
        form.Form().VeriAlGnder1->trigger();
        QCOMPARE(recorder.shown, QStringList{u"TK_OfflineVeriF"_s} << u"TK_PasswordF"_s);
    }

    void rightsEditorNeedsCompanyAndUser_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("refusal");
        const QString sirket = u"INSERT INTO SIRKET (BLKODU, SIRKETKODU) VALUES (1, 'ABC')"_s;
        const QString personel = u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD) VALUES (1, 'AHMET', 'x')"_s;
        QTest::newRow("no company") << QStringList{personel} << u"Öncelikle şirket kaydı yapınız."_s;
        QTest::newRow("no user") << QStringList{sirket} << u"Öncelikle personel kaydı yapınız."_s;
        QTest::newRow("both") << QStringList{sirket, personel} << QString();
    }
    void rightsEditorNeedsCompanyAndUser()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QStringList, rows);
        QFETCH(QString, refusal);
        StartupFixture f;
        CompanyDatabase company;
        company.create();
        TD_Genel data;
        StandInForm rights(u"TK_PersonelYetkiF"_s);
        TAnaF form;
        setPwdHat2(form, true);
        company.configure(*data.Sirket_DB);
        data.Sirket_DB->Open();
        dbRun(*data.Sirket_DB, rows);
        form.Form().KullaniciYetkileri1->trigger();
        QCOMPARE(rights.opened, refusal.isEmpty() ? 1 : 0);
        QCOMPARE(f.dialogs->texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        data.Sirket_DB->Close();
    }

    void secondEngineTransferIsRefused_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("refused");
        QTest::newRow("first transfer") << QStringList{u"Database_FB"_s} << false;
        QTest::newRow("both engines") << QStringList{u"Database_FB"_s, u"Database_MSSQL"_s} << true;
        QTest::newRow("offline folder counts") << QStringList{u"Database_FB_OL"_s, u"database_mssql"_s} << true;
    }
    void secondEngineTransferIsRefused()
    {
        QFETCH(QStringList, folders);
        QFETCH(bool, refused);
        StartupFixture f;
        for (const QString &folder : folders)
            QDir().mkpath(f.folder.suitePath() + folder);
        TD_Genel data;
        StandInForm transfer(u"TK_DBTransferF"_s);
        TAnaF form;
        setPwdHat2(form, true);
        form.Form().DBTransfer1->trigger();
        QCOMPARE(transfer.opened, refused ? 0 : 1);
        QCOMPARE(f.dialogs->texts(), refused ? QStringList{u"Daha önce veritabanı transfer işlemi yapılmıştır !\r\n"
                                                           u"Transfer işlemini 1 kez gerçekleştirebilirsiniz."_s}
                                             : QStringList());
    }

    void transferAsksForTheLogOutThroughTheFlag()
    {
        StartupFixture f;
        TD_Genel data;
        TAnaF form;
        bool openWhileShown = false;
        StandInForm transfer(u"TK_DBTransferF"_s, [&form, &openWhileShown] {
            openWhileShown = form.TransferFormOpen(); // the data module then shows no busy window of its own
            form.OturumKapatilacak = true;
        });
        Q_EMIT form.Form().Upgrade1->aboutToShow(); // the menu finds the form registered
        setPwdHat2(form, true);
        ModalRecorder recorder(closeLogin);
        form.Form().DBTransfer1->trigger();
        QCOMPARE(recorder.shown, QStringList{u"TK_DBTransferF"_s} << u"TK_PasswordF"_s);
        QVERIFY(!form.OturumKapatilacak);
        QVERIFY(openWhileShown);
        QVERIFY(!form.TransferFormOpen());
    }

    void engineSwitchSwapsTheSettingsFilesAndStartsAgain_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("otherEngineFile");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("active");
        QTest::newRow("Firebird to SQL Server") << 0 << true << u"merkan_FB.ini"_s << u"MS"_s;
        QTest::newRow("SQL Server to Firebird") << 1 << true << u"merkan_MS.ini"_s << u"FB"_s;
        QTest::newRow("first switch from SQL Server") << 1 << false << u"merkan_MS.ini"_s << QString();
    }
    void engineSwitchSwapsTheSettingsFilesAndStartsAgain()
    {
        QFETCH(int, engine);
        QFETCH(bool, otherEngineFile);
        QFETCH(QString, kept);
        QFETCH(QString, active);
        StartupFixture f;
        TD_Genel data;
        int restarts = 0;
        {
            TAnaF form;
            form.GenelCmp->DatabaseType = engine == 1 ? dbtSQLServer : dbtFirebird;
            f.folder.writeFile(u"Settings/Ini/merkan.ini"_s, "[NkStored]\r\nDB_TYPE=" + QByteArray::number(engine) + "\r\n");
            f.folder.writeFile(u"Settings/Ini/"_s + kept, "eski kopya");
            if (otherEngineFile)
                f.folder.writeFile(engine == 1 ? u"Settings/Ini/merkan_FB.ini"_s : u"Settings/Ini/merkan_MS.ini"_s,
                                   active.toUtf8());
            form.ProgramiYenidenBaslat = [&] {
                QVERIFY(form.GercektenKapat); // the program has ended first
                ++restarts;
            };
            form.SQLServerFB1Click();
        }
        QCOMPARE(restarts, 1);
        QCOMPARE(f.exitCodes, QList<int>{0});
        QCOMPARE(f.folder.readFile(u"Settings/Ini/"_s + kept),
                 "[NkStored]\r\nDB_TYPE=" + QByteArray::number(engine) + "\r\n");
        QCOMPARE(QFile::exists(f.settingsFile(u"merkan.ini"_s)), otherEngineFile);
        if (otherEngineFile)
            QCOMPARE(f.folder.readFile(u"Settings/Ini/merkan.ini"_s), active.toUtf8());
    }

    void backupItemsOpenTheirPage_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("page");
        QTest::newRow("Yedekleme Ayarları") << u"YedeklemeAyarlari1"_s << 0;
        QTest::newRow("Yedekleme") << u"Yedekleme2"_s << 1;
        QTest::newRow("Geri Yükleme") << u"GeriYukleme1"_s << 2;
    }
    void backupItemsOpenTheirPage()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QString, item);
        QFETCH(int, page);
        ConnectedMainForm connected(true);
        TAnaF &form = connected.form;
        int shownPage = -1;
        ModalRecorder recorder([&](QWidget *modal) {
            auto *backup = qobject_cast<TK_YedeklemeF *>(modal);
            shownPage = backup->Form().PageControl1->currentIndex();
            backup->close();
        });
        form.findChild<QAction *>(item)->trigger();
        QCOMPARE(recorder.shown, QStringList{u"TK_YedeklemeF"_s});
        QCOMPARE(shownPage, page);
    }

    void dueBackupTakenOverByTheOpenFormRunsAfterIt()
    {
        REQUIRE_TEST_DATABASE();
        ConnectedMainForm connected(true);
        TAnaF &form = connected.form;
        int runs = 0;
        bool menuEnabledDuringRun = true;
        const TAnaF::UnattendedBackup previous = TAnaF::SetUnattendedBackup([&](TAnaF &main) {
            ++runs;
            menuEnabledDuringRun = main.Form().Yedekleme1->menuAction()->isEnabled();
        });
        const auto restore = qScopeGuard([&] { TAnaF::SetUnattendedBackup(previous); });
        bool tookOver = false;
        ModalRecorder recorder([&](QWidget *modal) {
            tookOver = form.YedekFormunaDevret && form.YedekFormunaDevret();
            QCOMPARE(runs, 0); // not while the form is open
            modal->close();
        });
        form.Form().YedeklemeAyarlari1->trigger();
        QVERIFY(tookOver);
        QCOMPARE(runs, 1);
        QVERIFY(!menuEnabledDuringRun);
        QVERIFY(form.Form().Yedekleme1->menuAction()->isEnabled());
        QVERIFY(!form.YedekFormunaDevret); // only while the form is open
    }

    // While a run of the menu works no other run's item is on, so none
    // starts inside its event processing (a maintenance asked for meanwhile
    // does nothing); all are back once it is over.
    void noOtherRunStartsWhileOneWorks_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("formClass"); // a stand-in's; empty: the backup form itself
        QTest::newRow("Geri Yükleme") << u"GeriYukleme1"_s << QString();
        QTest::newRow("Devir İşlemleri") << u"DevirIslemleri1"_s << u"TK_SirketDevirF"_s;
        QTest::newRow("Pelmar7 Upgrade") << u"PelmaraUpgade1"_s << u"TK_UpgradeF"_s;
        QTest::newRow("Transfer") << u"DBTransfer1"_s << u"TK_DBTransferF"_s;
    }
    void noOtherRunStartsWhileOneWorks()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QString, item);
        QFETCH(QString, formClass);
        ConnectedMainForm connected(true);
        TAnaF &form = connected.form;
        Ui::TAnaF &menu = form.Form();
        const QList<QAction *> runs{menu.YedeklemeAyarlari1, menu.Yedekleme2,      menu.GeriYukleme1,
                                    menu.VeritabaniBakimi1,  menu.DBUpdate1,       menu.DevirIslemleri1,
                                    menu.PelmaraUpgade1,     menu.DBTransfer1,     menu.VeriAlGnder1};
        const auto enabled = [&runs] {
            QStringList names;
            for (QAction *run : runs) {
                if (run->isEnabled())
                    names << run->objectName();
            }
            return names;
        };
        QStringList allRuns;
        for (QAction *run : runs)
            allRuns << run->objectName();
        std::optional<QStringList> enabledDuring;
        const auto during = [&] {
            enabledDuring = enabled();
            menu.VeritabaniBakimi1->trigger();
            menu.GeriYukleme1->trigger();
        };
        std::vector<std::unique_ptr<StandInForm>> standIns;
        for (const QString &name : {u"TK_SirketDevirF"_s, u"TK_UpgradeF"_s, u"TK_DBTransferF"_s, u"TK_OfflineVeriF"_s})
            standIns.push_back(std::make_unique<StandInForm>(name, name == formClass ? during : std::function<void()>()));
        Q_EMIT menu.Yetkili1->aboutToShow();
        QCOMPARE(enabled(), allRuns);
        ModalRecorder recorder([&](QWidget *modal) {
            if (auto *backup = qobject_cast<TK_YedeklemeF *>(modal)) {
                during();
                backup->close();
            }
        });
        form.findChild<QAction *>(item)->trigger();
        QVERIFY(enabledDuring);
        QCOMPARE(*enabledDuring, QStringList());
        QCOMPARE(recorder.shown, QStringList{formClass.isEmpty() ? u"TK_YedeklemeF"_s : formClass});
        QVERIFY(connected.data.Sirket_DB->Connected());
        QCOMPARE(enabled(), allRuns);
    }

    void maintenanceCollectsOnlyDatabaseFilesInItsFolders()
    {
        QTemporaryDir root;
        const QString dbFolder = root.filePath(u"Database_FB/"_s);
        const QString company = dbFolder + u"ABC"_s;
        const QString outside = root.filePath(u"outside"_s);
        for (const QString &folder : {company + u"/2024"_s, outside})
            QDir().mkpath(folder);
        const auto touch = [](const QString &path) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        touch(company + u"/2024/ERP.FDB"_s);
        touch(company + u"/eski.gdb"_s);
        touch(company + u"/notlar.txt"_s);
        touch(dbFolder + u"SIRKET.Fdb"_s);
        touch(outside + u"/BASKA.FDB"_s);
        QFile::link(outside, company + u"/baglanti"_s);
        QFile::link(outside + u"/BASKA.FDB"_s, dbFolder + u"LINK.FDB"_s);
        QDir().mkpath(dbFolder + u"KLASOR.FDB"_s);
        QStringList files = nkBakimDosyalari({company}, dbFolder);
        files.sort();
        QStringList expected{company + u"/2024/ERP.FDB"_s, company + u"/eski.gdb"_s, dbFolder + u"SIRKET.Fdb"_s};
        expected.sort();
        QCOMPARE(files, expected);
    }

    void webPanelChecksThePortBeingSaved_data()
    {
        QTest::addColumn<QString>("storedWebPort");
        QTest::addColumn<int>("typed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("free port") << u"8888"_s << 8890 << true;
        QTest::newRow("gateway's port") << u"8888"_s << 3055 << false;
        QTest::newRow("data service's port") << u"8888"_s << 3056 << false;
        QTest::newRow("stored clash fixed") << u"3055"_s << 8891 << true;
    }
    void webPanelChecksThePortBeingSaved()
    {
        QFETCH(QString, storedWebPort);
        QFETCH(int, typed);
        QFETCH(bool, saved);
        StartupFixture f;
        TD_Genel data;
        TAnaF form;
        MerkanIni::Set(*form.FSAyar, MerkanIni::OIPORT, storedWebPort);
        int starts = 0;
        form.WebSunucusuBaslat = [&] {
            ++starts;
            return TAnaF::WebBaslatmaSonucu{8891};
        };
        bool noteShown = true;
        ModalRecorder recorder([&](QWidget *) {
            noteShown = form.Form().OILabelYBaslat->isVisible();
            form.Form().IOEditPort->setValue(typed);
            form.Form().CheckBoxIOKullan->setChecked(true);
            form.Form().NkBitBtn1->click();
            if (!saved)
                form.Form().NkBitBtn2->click();
        });
        form.Ayarlar1Click();
        QVERIFY(!noteShown); // the server does not run
        QCOMPARE(MerkanIni::Text(*form.FSAyar, MerkanIni::OIPORT), saved ? QString::number(typed) : storedWebPort);
        QCOMPARE(f.dialogs->texts(), saved ? QStringList()
                                           : QStringList{u"Web servisi portu kullanımda lütfen farklı bir port "
                                                         u"numarası giriniz."_s});
        // without a company connection the start does nothing
        QCOMPARE(starts, 0);
        QVERIFY(!form.Form().Sistemnizleme1->isEnabled());
    }

    void webServerStartsOnceWithAFreeStoredPort()
    {
        REQUIRE_TEST_DATABASE();
        ConnectedMainForm connected(false);
        StartupFixture &f = connected.fixture;
        TAnaF &form = connected.form;
        f.folder.writeFile(u"wwwroot/Files/temp/eski.tmp"_s, "x");
        int starts = 0;
        form.WebSunucusuBaslat = [&] {
            ++starts;
            return TAnaF::WebBaslatmaSonucu{8888};
        };
        MerkanIni::Set(*form.FSAyar, MerkanIni::OIPORT, u"3056"_s);
        form.WebSunucusunualr1Click();
        QCOMPARE(starts, 0);
        MerkanIni::Set(*form.FSAyar, MerkanIni::OIPORT, u"8888"_s);
        form.WebSunucusunualr1Click();
        form.WebSunucusunualr1Click();
        QCOMPARE(starts, 1);
        QVERIFY(form.Form().Sistemnizleme1->isEnabled());
        QVERIFY(!QFile::exists(f.folder.filePath(u"wwwroot/Files/temp/eski.tmp"_s)));
        QCOMPARE(f.dialogs->texts(), (QStringList{u"Web servisi portu kullanımda lütfen farklı bir port numarası giriniz."_s,
                                                  u"Web servisi şu anda yayında"_s}));
        const QString memo = form.Form().DisplayMemo->toPlainText();
        QVERIFY2(memo.contains(u"Web servisi başlatıldı..."_s) && memo.contains(u"Web Servisi Çalışma Portu : 8888"_s),
                 qPrintable(memo));
    }

    // A start whose server could not listen: no start is logged, the user
    // hears why, the preview stays off and a later start tries again.
    void webStartThatCannotListenSaysWhy_data()
    {
        QTest::addColumn<bool>("portInUse");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("port held by another program")
            << true << u"The bound address is already in use"_s
            << u"Web servisi portu kullanımda lütfen farklı bir port numarası giriniz."_s;
        QTest::newRow("other failure") << false << u"The address is protected"_s << u"The address is protected"_s;
    }
    void webStartThatCannotListenSaysWhy()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(bool, portInUse);
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        ConnectedMainForm connected(false);
        StartupFixture &f = connected.fixture;
        TAnaF &form = connected.form;
        MerkanIni::Set(*form.FSAyar, MerkanIni::OIPORT, u"8888"_s);
        int starts = 0;
        form.WebSunucusuBaslat = [&] {
            ++starts;
            return TAnaF::WebBaslatmaSonucu{0, portInUse, failure};
        };
        form.WebSunucusunualr1Click();

        const QString failed = u"Web servisi başlatılamadı. Web Servisi Çalışma Portu : 8888"_s;
        QCOMPARE(f.dialogs->texts(), QStringList{failed + u"\r\n"_s + reason});
        const QString memo = form.Form().DisplayMemo->toPlainText();
        QVERIFY2(!memo.contains(u"Web servisi başlatıldı..."_s), qPrintable(memo));
        QVERIFY2(memo.contains(failed) && memo.contains(reason), qPrintable(memo));
        QVERIFY(!form.WebSunucusuCalisiyor());
        QVERIFY(!form.Form().Sistemnizleme1->isEnabled());
        form.WebSunucusunualr1Click();
        QCOMPARE(starts, 2);
    }

    void previewOpensTheLocalWebApplication_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("address");
        QTest::newRow("port 80") << 80 << u"http://127.0.0.1/$/start"_s;
        QTest::newRow("other port") << 8888 << u"http://127.0.0.1:8888/$/start"_s;
    }
    void previewOpensTheLocalWebApplication()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(int, port);
        QFETCH(QString, address);
        ConnectedMainForm connected(false);
        TAnaF &form = connected.form;
        form.WebSunucusuBaslat = [port] { return TAnaF::WebBaslatmaSonucu{quint16(port)}; };
        QStringList opened;
        form.AdresAc = [&](const QString &url) {
            opened << url;
            return true;
        };
        form.WebSunucusunualr1Click();
        form.Form().Sistemnizleme1->trigger();
        QCOMPARE(opened, QStringList{address});
    }

    // The picture cache and the robot page go; a picture that cannot be
    // removed is named, never taken for cleared.
    void cacheCleanUp_data()
    {
        QTest::addColumn<bool>("pictureLocked");
        QTest::newRow("all removed") << false;
        QTest::newRow("a picture locked") << true;
    }
    void cacheCleanUp()
    {
        QFETCH(bool, pictureLocked);
        StartupFixture f;
        TD_Genel data;
        TAnaF form;
        f.folder.writeFile(u"wwwroot/Files/ResimCache/a/1.jpg"_s, "x");
        f.folder.writeFile(u"wwwroot/Files/ResimCache/2.jpg"_s, "x");
        f.folder.writeFile(u"wwwroot/robot.html"_s, "x");
        f.folder.writeFile(u"wwwroot/index.html"_s, "x");
        const QString cache = f.folder.filePath(u"wwwroot/Files/ResimCache/"_s);
        std::optional<ImmutableFile> locked;
        if (pictureLocked && !locked.emplace(cache + u"2.jpg"_s).isSet())
            QSKIP("chattr +i is not allowed here");
        form.Form().ResimCacheTemizle1->trigger();
        QCOMPARE(QFileInfo::exists(cache), pictureLocked);
        QVERIFY(!QFileInfo::exists(f.folder.filePath(u"wwwroot/robot.html"_s)));
        QVERIFY(QFileInfo::exists(f.folder.filePath(u"wwwroot/index.html"_s)));
        QCOMPARE(f.dialogs->texts(),
                 QStringList{pictureLocked ? u"Cache temizlenemedi : "_s + cache : u"Cache temizlendi"_s});
    }

    void mainFormMenuScreenshot()
    {
        StartupFixture f;
        TD_Genel data;
        TAnaF form;
        ModalRecorder recorder(closeLogin); // the start-up's login, left unused
        form.resize(800, 500);
        form.show();
        QTRY_COMPARE(recorder.shown, QStringList{u"TK_PasswordF"_s});
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QMenu *menu = form.Form().Yetkili1;
        menu->popup(form.mapToGlobal(QPoint(10, form.Form().JvMainMenu1->height())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(!nkSaveScreenshot(form.grab(), u"anaform_menu"_s).isEmpty());
        QVERIFY(!nkSaveScreenshot(menu->grab(), u"anaform_menu_yetkili"_s).isEmpty());
        menu->close();
    }
};

MERKAN_TEST_MAIN(TestAnaFormMenu)
#include "tst_anaform_menu.moc"
