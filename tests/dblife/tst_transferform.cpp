#include "controls/NKAlphaControl.h"
#include "controls/NKProgress.h"
#include "core/databases/DatabaseBaseObjects.h"
#include "core/datamodule/D_Genel.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/K_DBTransferU.h"
#include "dblife/NkTransferStructure.h"
#include "platform/ProgramFolder.h"
#include "tests/dblife/BackupInstallation.h"
#include "tests/dblife/TransferSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OwnerOnly.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "ui_K_DBTransferU.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QByteArray settingsContent = "[NkStored]\r\nDB_TYPE=0\r\nDB_USERNAME=SYSDBA\r\n";

// The program folder named through the environment for the fixture's lifetime.
class ProgramFolderScope
{
public:
    explicit ProgramFolderScope(const QString &folder) : m_previous(qgetenv(platform::ProgramFolderVariable))
    {
        qputenv(platform::ProgramFolderVariable, folder.toUtf8());
    }
    ~ProgramFolderScope()
    {
        if (m_previous.isEmpty())
            qunsetenv(platform::ProgramFolderVariable);
        else
            qputenv(platform::ProgramFolderVariable, m_previous);
    }

private:
    QByteArray m_previous;
};

// What the form asks of the main form, recorded in order.
struct RecordingMainForm
{
    QStringList calls;
    QStringList savedPasswords;
    QString settingsFolder;

    NkTransferFormBaglantilari links(bool pending = false)
    {
        NkTransferFormBaglantilari links;
        links.MotorTransferiSuruyor = pending;
        links.EskiAyarlar = QString::fromUtf8(settingsContent).split(u"\r\n"_s);
        links.KullaniciAdi = u"SYSDBA"_s;
        links.Parola = u"eski"_s;
        links.ParolaKaydet = [this](const QString &password) {
            savedPasswords << password;
            QFile file(settingsFolder + u"merkan.ini"_s);
            if (file.open(QIODevice::Append))
                file.write("ADMINPWD=" + password.toUtf8() + "\r\n");
        };
        links.SurumKontrolDur = [this] {
            calls << u"surum"_s;
            return stopAtVersionCheck;
        };
        links.SunucuAktifAyarla = [this](bool on) { calls << (on ? u"sunucu acik"_s : u"sunucu kapali"_s); };
        links.ProgramdanCik = [this] { calls << u"cikis"_s; };
        links.ProgramiYenidenBaslat = [this] { calls << u"yeniden"_s; };
        links.OturumuKapatIste = [this] { calls << u"oturum"_s; };
        links.MotorTransferiBitti = [this] { calls << u"bitti"_s; };
        links.DosyaDeposunuKapat = [this] { calls << u"dosya deposu"_s; };
        links.AnaFormBasligi = [] { return u"Ana Form"_s; };
        return links;
    }
    bool stopAtVersionCheck = false;
};

void showAndPrepare(TK_DBTransferF &form)
{
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(!form.Form().EditUser->text().isEmpty() || !form.isVisible());
}

// A source installation on the private server: its company and file
// databases at the program's version (the checks before the restart pass), or
// the company database that many versions behind.
void createSource(const BackupInstallation &installation, int versionsBehind = 0)
{
    const QString company = installation.createDatabase(u"Database_FB/SIRKET.FDB"_s, {});
    const QString files = installation.createDatabase(u"Database_FB/DOSYA.FDB"_s, {});
    const auto atVersion = [versionsBehind](TNkAdConnection &connection, NkTransferKind kind) {
        nkInstallFirebirdBaseObjects(connection, TestCharSet{}.name, TestCharSet{}.collation);
        const qint64 behind = kind == NkTransferKind::SRK ? versionsBehind : 0;
        return QStringList{u"ALTER SEQUENCE VERSION_ID_GEN RESTART WITH %1"_s.arg(
            nkTransferProgramVersion(kind, dbtFirebird) - behind)};
    };
    auto connection = TestDatabase::connectionTo(company);
    connection->Open();
    dbRun(*connection, atVersion(*connection, NkTransferKind::SRK)
                           << u"CREATE TABLE SIRKET (BLKODU BIGINT NOT NULL PRIMARY KEY, SIRKETKODU VARCHAR(20), "
                              "VERIYOLU_KUL SMALLINT, VERIYOLU VARCHAR(250))"_s
                           << u"CREATE TABLE SIRKET_YIL (BLKODU BIGINT NOT NULL PRIMARY KEY, BLMASKODU BIGINT, "
                              "CALISMA_YILI VARCHAR(4))"_s
                           << u"INSERT INTO SIRKET VALUES (1, 'ABC', 0, NULL)"_s);
    connection->Close();
    connection = TestDatabase::connectionTo(files);
    connection->Open();
    dbRun(*connection, atVersion(*connection, NkTransferKind::D1));
    connection->Close();
}

void writeSettings(const BackupInstallation &installation)
{
    QFile settings(installation.iniDir + u"merkan.ini"_s);
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate) || settings.write(settingsContent) < 0)
        QFAIL("merkan.ini not written");
}

} // namespace

// The engine transfer form: its two pages, the elapsed time, the first run's
// hand-over to the next run and the second run's roll-back.
class TestTransferForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstRunPage_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("button");
        QTest::newRow("on Firebird") << int(dbtFirebird) << u"MSSQL Server Veritabanı Transfer İşlemine Başla"_s;
        QTest::newRow("on SQL Server") << int(dbtSQLServer) << u"Firebird Veritabanı Transfer İşlemine Başla"_s;
    }
    void firstRunPage()
    {
        QFETCH(int, engine);
        QFETCH(QString, button);
        TempProgramFolder folder;
        auto dialogs = ScriptedDialogs::install();
        TNkGenelCmp genel;
        genel.DatabaseType = TDatabaseType(engine);
        TD_Genel data;
        RecordingMainForm main;
        TK_DBTransferF form(genel, data, main.links());
        showAndPrepare(form);
        Ui::TK_DBTransferF &ui = form.Form();
        QVERIFY(ui.PageControl1->isTabVisible(ui.PageControl1->indexOf(ui.TabANA)));
        QVERIFY(!ui.PageControl1->isTabVisible(ui.PageControl1->indexOf(ui.TabPROGRES)));
        QCOMPARE(ui.BtnSTART->text(), button);
        QCOMPARE(ui.EditUser->text(), u"SYSDBA"_s);
        QCOMPARE(ui.EditPass->text(), u"eski"_s);
        QCOMPARE(ui.EditPass->echoMode(), QLineEdit::Password);
        QCOMPARE(ui.EditUser->maxLength(), 16);
        QCOMPARE(ui.EditPass->maxLength(), 16);
        QCOMPARE(ui.GroupBox1->title(), u"Kullandığınız veritabanınızın bağlantı bilgileri"_s);
        QCOMPARE(form.windowTitle(), u"Ana Form"_s);
        QVERIFY(!form.TimerSURE->isActive());
        QVERIFY(main.calls.isEmpty());
        if (engine == dbtFirebird)
            nkSaveScreenshot(form.grab(), u"transfer_first_run"_s);
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QVERIFY(dialogs->shown().isEmpty());
    }

    // Whole seconds since the first tick, each part only when above 0.
    void elapsedTime_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("first tick") << qint64(0) << QString();
        QTest::newRow("under a second") << qint64(999) << QString();
        QTest::newRow("one second") << qint64(1000) << u" 1 saniye"_s;
        QTest::newRow("59 seconds") << qint64(59'999) << u" 59 saniye"_s;
        QTest::newRow("one minute") << qint64(60'000) << u" 1 dakika"_s;
        QTest::newRow("minute and second") << qint64(61'000) << u" 1 dakika 1 saniye"_s;
        QTest::newRow("one hour") << qint64(3'600'000) << u" 1 saat"_s;
        QTest::newRow("hour and second") << qint64(3'601'000) << u" 1 saat 1 saniye"_s;
        QTest::newRow("all three") << qint64(7'325'000) << u" 2 saat 2 dakika 5 saniye"_s;
        QTest::newRow("over a day") << qint64(90'061'000) << u" 25 saat 1 dakika 1 saniye"_s;
    }
    void elapsedTime()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        TempProgramFolder folder;
        TNkGenelCmp genel;
        TD_Genel data;
        RecordingMainForm main;
        TK_DBTransferF form(genel, data, main.links());
        qint64 now = 86'400'123; // the clock's own origin does not matter
        form.Saat = [&now] { return now; };
        QCOMPARE(form.TimerSURE->interval(), 1000);
        form.TimerSURETimer();
        now += milliseconds;
        form.TimerSURETimer();
        QCOMPARE(form.Form().StatusPanel0->text(), text);
    }

    // "No", an empty user name or password, a version check that says stop and a
    // source the checks refuse: nothing is written, nothing restarts.
    void firstRunChangesNothingUnlessConfirmed_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("stopAtVersionCheck");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("No") << u"SYSDBA"_s << u"parola"_s << false << int(NkDialogService::No) << QString();
        QTest::newRow("no user name") << QString() << u"parola"_s << false << -1
                                      << u"Geçersiz kullanıcı adı veya parolası."_s;
        QTest::newRow("no password") << u"SYSDBA"_s << QString() << false << -1
                                     << u"Geçersiz kullanıcı adı veya parolası."_s;
        QTest::newRow("newer version") << u"SYSDBA"_s << u"parola"_s << true << -1 << QString();
        QTest::newRow("source missing") << u"SYSDBA"_s << u"parola"_s << false << int(NkDialogService::Yes)
                                        << u"Veritabanına bağlanılamadı : "_s;
    }
    void firstRunChangesNothingUnlessConfirmed()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, stopAtVersionCheck);
        QFETCH(int, answer);
        QFETCH(QString, message);
        TempProgramFolder folder(u"Merkan"_s);
        folder.writeFile(u"Settings/Ini/merkan.ini"_s, settingsContent);
        auto dialogs = ScriptedDialogs::install();
        if (answer >= 0)
            dialogs->answer(answer);
        TNkGenelCmp genel;
        TD_Genel data;
        RecordingMainForm main;
        main.settingsFolder = genel.IniDizini();
        main.stopAtVersionCheck = stopAtVersionCheck;
        TK_DBTransferF form(genel, data, main.links());
        showAndPrepare(form);
        form.Form().EditUser->setText(user);
        form.Form().EditPass->setText(password);
        QTest::mouseClick(form.Form().BtnSTART, Qt::LeftButton);

        QStringList expectedCalls{u"sunucu kapali"_s, u"surum"_s, u"sunucu acik"_s};
        QCOMPARE(main.calls, expectedCalls);
        QVERIFY(form.isVisible());
        QVERIFY(main.savedPasswords.isEmpty());
        QCOMPARE(folder.readFile(u"Settings/Ini/merkan.ini"_s), settingsContent);
        QVERIFY(!QFile::exists(main.settingsFolder + u"merkan_OLD.ini"_s));
        const QStringList texts = dialogs->texts();
        if (answer >= 0)
            QVERIFY(texts.first().startsWith(u"Dikkat!"_s));
        if (!message.isEmpty())
            QVERIFY2(texts.last().startsWith(message), qPrintable(texts.join(u'|')));
        else
            QCOMPARE(texts.size(), answer >= 0 ? 1 : 0);
    }

    // "Yes": the question as the administrator reads it, the password kept,
    // the settings kept aside owner-only, the settings file gone, the program
    // left and started again.
    void firstRunHandsOverToTheNextRun()
    {
        REQUIRE_TEST_DATABASE();
        BackupInstallation installation;
        createSource(installation);
        ProgramFolderScope program(installation.programDir);
        writeSettings(installation);
        auto dialogs = ScriptedDialogs::install();
        dialogs->answer(NkDialogService::Yes);
        TNkGenelCmp genel;
        TD_Genel data;
        RecordingMainForm main;
        main.settingsFolder = genel.IniDizini();
        QCOMPARE(main.settingsFolder, installation.iniDir);
        TK_DBTransferF form(genel, data, main.links());
        showAndPrepare(form);
        form.Form().EditUser->setText(TestDatabase::user());
        form.Form().EditPass->setText(TestDatabase::password());
        form.BtnSTARTClick();

        QCOMPARE(dialogs->texts(),
                 QStringList{u"Dikkat!\r\n\r\nVeri tabanı tansferi için Zezedez Evozad oturumu kapatılacaktır\r\n"
                             "Oturum açarken \"MSSQL Server\" veri tabanı bilgilerini girerek açınız.\r\n"
                             "Zezedez Evozad açıldıktan sonra transfer işlemi otomatik olarak başlayacaktır !\r\n"
                             "Devam etmek istiyor musunuz?\r\n\r\nNot : Transfer işlemini 1 kez "
                             "gerçekleştirebilirsiniz.\r\n"_s});
        QCOMPARE(dialogs->shown().first().defaultButton, int(NkDialogService::No));
        QCOMPARE(main.savedPasswords, QStringList{TestDatabase::password()});
        QCOMPARE(main.calls, (QStringList{u"sunucu kapali"_s, u"surum"_s, u"cikis"_s, u"yeniden"_s,
                                          u"sunucu acik"_s}));
        QVERIFY(!QFile::exists(installation.iniDir + u"merkan.ini"_s));
        QFile kept(installation.iniDir + u"merkan_OLD.ini"_s);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), settingsContent + "ADMINPWD=" + TestDatabase::password().toUtf8() + "\r\n");
        QVERIFY(isOwnerOnly(kept.fileName()));
        QVERIFY(!form.isVisible());
    }

    // Confirmed, but the source is behind the program's structure version or
    // its settings cannot be kept aside: the message, and the program goes on
    // as it was.
    void firstRunStopsWhenTheSourceCannotBeHandedOver_data()
    {
        QTest::addColumn<int>("versionsBehind");
        QTest::addColumn<bool>("keptCopyBlocked");
        QTest::addColumn<QString>("message");
        QTest::newRow("source behind") << 1 << false
                                       << u"Veritabanı programın yapı sürümünde değil, önce veritabanlarını "
                                          "güncelleyiniz : "_s;
        QTest::newRow("kept copy blocked") << 0 << true << u"merkan_OLD.ini yazılamadı"_s;
    }
    void firstRunStopsWhenTheSourceCannotBeHandedOver()
    {
        QFETCH(int, versionsBehind);
        QFETCH(bool, keptCopyBlocked);
        QFETCH(QString, message);
        REQUIRE_TEST_DATABASE();
        BackupInstallation installation;
        createSource(installation, versionsBehind);
        ProgramFolderScope program(installation.programDir);
        writeSettings(installation);
        if (keptCopyBlocked)
            QVERIFY(QDir().mkpath(installation.iniDir + u"merkan_OLD.ini/dolu"_s));
        auto dialogs = ScriptedDialogs::install();
        dialogs->answer(NkDialogService::Yes);
        TNkGenelCmp genel;
        TD_Genel data;
        RecordingMainForm main;
        main.settingsFolder = genel.IniDizini();
        TK_DBTransferF form(genel, data, main.links());
        showAndPrepare(form);
        form.Form().EditUser->setText(TestDatabase::user());
        form.Form().EditPass->setText(TestDatabase::password());
        form.BtnSTARTClick();

        const QStringList texts = dialogs->texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.last().contains(message), qPrintable(texts.last()));
        QCOMPARE(main.calls, (QStringList{u"sunucu kapali"_s, u"surum"_s, u"sunucu acik"_s}));
        QVERIFY(QFile::exists(installation.iniDir + u"merkan.ini"_s));
        QVERIFY(!QFileInfo(installation.iniDir + u"merkan_OLD.ini"_s).isFile());
        QVERIFY(form.isVisible());
    }

    // The second run on an installation the scripts made: the copy runs at
    // once, the old settings become the kept copy of the old engine's and the
    // main form is asked to log out; nothing restarts.
    void pendingRunCopiesAndAsksForTheLogOut()
    {
        REQUIRE_TEST_DATABASE();
        TransferSite site(TransferSite::Shape::Small);
        site.prepareTarget();
        site.startTarget();
        RecordingMainForm main;
        NkTransferFormBaglantilari links = main.links(true);
        links.EskiAyarlar = site.transferSettings().oldSettings;
        links.KullaniciAdi = TestDatabase::user();
        links.Parola = TestDatabase::password();
        const QByteArray oldSettings = TransferSite::fileText(site.settingsFolder() + u"merkan_OLD.ini"_s);
        TK_DBTransferF *shown = nullptr;
        QPixmap progressPage; // the page as the copy left it
        links.OturumuKapatIste = [&, logOut = links.OturumuKapatIste] {
            progressPage = shown->grab();
            logOut();
        };
        TK_DBTransferF form(site.genel, *site.module, links);
        shown = &form;
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 300'000);

        QCOMPARE(site.dialogs->texts(), QStringList{u"Transfer İşlemi Tamamlandı."_s});
        QCOMPARE(main.calls, (QStringList{u"sunucu kapali"_s, u"sunucu acik"_s, u"oturum"_s, u"bitti"_s}));
        QVERIFY(!form.TimerSURE->isActive());
        QVERIFY(!QFile::exists(site.settingsFolder() + u"merkan_OLD.ini"_s));
        QCOMPARE(TransferSite::fileText(site.settingsFolder() + u"merkan_FB.ini"_s), oldSettings);
        QVERIFY(form.Form().NKProgressTABLO->Statement().contains(u"tablosu aktarılıyor..."_s));
        QCOMPARE(form.Form().LabelFDB_KAYNAK->text(), site.sourceFolder() + u"ABC/2024/DOSYA_2.FDB"_s);
        nkSaveScreenshot(progressPage, u"transfer_progress"_s);
        QCOMPARE(TransferSite::databaseFiles(site.targetFolder()), TransferSite::databaseFiles(site.sourceFolder()));
    }

    // The second run copies at once; a copy that cannot go on is rolled back:
    // the failure shown, the old settings back and the program restarted.
    void pendingRunRollsBackAndRestarts()
    {
        TempProgramFolder folder(u"Merkan"_s);
        auto dialogs = ScriptedDialogs::install();
        TNkGenelCmp genel;
        genel.DatabaseType = dbtSQLServer; // the engine the installation moves to
        TD_Genel data;
        RecordingMainForm main;
        main.settingsFolder = genel.IniDizini();
        folder.writeFile(u"Settings/Ini/merkan_OLD.ini"_s, settingsContent);
        // what the form shows when the program is about to start again
        QString tableGauge;
        QPixmap progressPage;
        TK_DBTransferF *shown = nullptr;
        NkTransferFormBaglantilari links = main.links(true);
        links.ProgramiYenidenBaslat = [&, restart = links.ProgramiYenidenBaslat] {
            tableGauge = shown->Form().NKProgressTABLO->Statement();
            progressPage = shown->grab();
            restart();
        };
        TK_DBTransferF pending(genel, data, links);
        shown = &pending;
        pending.show();
        QTRY_VERIFY(!pending.isVisible());

        Ui::TK_DBTransferF &ui = pending.Form();
        QVERIFY(!ui.PageControl1->isTabVisible(ui.PageControl1->indexOf(ui.TabANA)));
        QVERIFY(ui.PageControl1->isTabVisible(ui.PageControl1->indexOf(ui.TabPROGRES)));
        QCOMPARE(ui.EditUser->text(), u"SYSDBA"_s);
        QCOMPARE(ui.EditPass->text(), u"eski"_s);
        QVERIFY(!pending.TimerSURE->isActive());
        QCOMPARE(tableGauge, u"Transfer işlemleri geri alınıyor..."_s);
        nkSaveScreenshot(progressPage, u"transfer_rollback"_s);
        const QStringList texts = dialogs->texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(u"Transfer İşlemi Tamamlanamadı !!!\r\n"_s), qPrintable(texts.first()));
        QCOMPARE(main.calls, (QStringList{u"sunucu kapali"_s, u"sunucu acik"_s, u"dosya deposu"_s, u"cikis"_s,
                                          u"yeniden"_s, u"bitti"_s}));
        QCOMPARE(folder.readFile(u"Settings/Ini/merkan.ini"_s), settingsContent);
        QVERIFY(!QFile::exists(main.settingsFolder + u"merkan_OLD.ini"_s));
    }
};

MERKAN_TEST_MAIN(TestTransferForm)
#include "tst_transferform.moc"
