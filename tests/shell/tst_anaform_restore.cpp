#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "dblife/K_YedeklemeU.h"
#include "gateway/NkDataService.h"
#include "gateway/NkGatewayServer.h"
#include "shell/K_PasswordU.h"
#include "tests/dblife/BackupInstallation.h"
#include "tests/shell/LoginFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "ui_K_PasswordU.h"
#include "ui_K_YedeklemeU.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTcpSocket>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int LogInTimeoutMs = 180'000;

// Whether something answers on the port of this machine.
bool answers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(10'000);
}

// The main form's state while the log-in form is open.
struct LoggedOutState
{
    bool seen = false;
    bool companyConnected = true;
    bool gatewayListening = true;
    bool dataServiceListening = true;
    bool portsAnswer = true;
    bool memoKept = true;
    bool programStart = true;
};

} // namespace

class TestAnaFormRestore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A restore of the company database from the menu ends the session:
    // the servers stop, the company connection closes and the log-in form
    // opens; the log-in after it connects to the restored file, so a year's
    // restore from the menu finds its company there.
    void companyRestoreLogsOutAndTheNextLogInRestoresAYear()
    {
        REQUIRE_TEST_DATABASE();
        LoginFixture f;
        f.setSettings({{MerkanIni::PWDHAT, u"True"_s},
                       {MerkanIni::ADMINPWD, TestDatabase::password()},
                       {MerkanIni::PWDHAT2, u"True"_s}});
        openFolderToServer(f.folder.filePath(u"TEMP"_s), f.folder.suitePath());
        const BackupInstallation site(f.folder.suitePath().chopped(1));
        site.shareDatabaseFolderWithServer();
        const QString backups = f.folder.suitePath() + u"NK_YEDEK"_s;
        QVERIFY(QDir().mkpath(backups));
        TD_Genel data;
        TAnaF form;
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(form), LogInTimeoutMs);
        QVERIFY2(f.dialogs->shown().isEmpty(), qPrintable(f.dialogs->texts().join(u'\n')));
        const quint16 gatewayPort = quint16(MerkanIni::Number(*form.FSAyar, MerkanIni::PORT, 0));
        const quint16 dataPort = quint16(MerkanIni::Number(*form.FSAyar, MerkanIni::PORT_GUNC, 0));
        QVERIFY(answers(gatewayPort));
        QVERIFY(answers(dataPort));

        // a log-in form a log-out opens, logged in as the administrator would
        LoggedOutState loggedOut;
        // the log-in form the log-out opens, found among the windows shown
        QTimer loggingInAgain;
        loggingInAgain.setInterval(10);
        connect(&loggingInAgain, &QTimer::timeout, this, [&] {
            TK_PasswordF *login = nullptr;
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *shown = qobject_cast<TK_PasswordF *>(window); shown && shown->isVisible())
                    login = shown;
            }
            if (!login)
                return;
            loggingInAgain.stop();
            loggedOut = {true,
                         data.Sirket_DB->Connected(),
                         form.WSocketServer1->isListening(),
                         form.VeriServisi->isListening(),
                         answers(gatewayPort) || answers(dataPort),
                         startedUp(form),
                         login->ProgramBasi};
            login->Form().EditPass->setText(TestDatabase::password());
            login->Button1Click();
            // a refused log-in leaves the form open: closed so that the test goes on and says why
            if (login->isVisible()) {
                login->KapatilabilirMi = true;
                login->close();
            }
        });
        loggingInAgain.start();

        const QString pelmar = site.createDatabase(u"Database_FB/ABC/2024/PELMAR.FDB"_s, {u"fatura"_s, u"irsaliye"_s});
        dbRun(*data.Sirket_DB,
              {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, VERIYOLU_KUL, VERIYOLU) VALUES (1, 'ABC', 1, '%1')"_s.arg(
                   site.dbDir),
               u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2024)"_s});

        // Yedekleme: the company database and the year into one archive
        {
            const auto backingUp = whenModalShown(u"TK_YedeklemeF"_s, [&](QWidget *modal) {
                auto *backup = static_cast<TK_YedeklemeF *>(modal);
                backup->Form().EditYedekDizin->setText(backups);
                backup->NkWinButton1Click();
                backup->close();
            });
            form.Form().Yedekleme2->trigger();
        }
        QVERIFY2(f.dialogs->shown().isEmpty(), qPrintable(f.dialogs->texts().join(u'\n')));
        QVERIFY(!loggedOut.seen);
        QCOMPARE(QDir(backups).entryList({u"*.zip"_s}, QDir::Files).size(), 1);
        // changed since the backup: the company's records and the year's rows are gone
        dbRun(*data.Sirket_DB, {u"DELETE FROM SIRKET_YIL"_s, u"DELETE FROM SIRKET"_s});
        {
            auto connection = TestDatabase::connectionTo(pelmar);
            connection->Open();
            dbRun(*connection, {u"DELETE FROM KAYIT"_s});
        }

        // Picks the backup of one database on the restore page and restores it, answering "Evet".
        const auto restoreFromMenu = [&](const QString &database) {
            return whenModalShown(u"TK_YedeklemeF"_s, [&f, backups, database](QWidget *modal) {
                auto *restore = static_cast<TK_YedeklemeF *>(modal);
                Ui::TK_YedeklemeF &ui = restore->Form();
                ui.EditGeriYuklemeDizin->setText(backups);
                restore->Button1Click();
                ui.ComboVeritabani->setCurrentText(database);
                restore->ButtonFitreleClick();
                if (restore->RxRestore.RecordCount() == 1) {
                    f.dialogs->answer(NkDialogService::Yes);
                    restore->Button2Click();
                }
                restore->close();
            });
        };

        // Geri Yükleme of SIRKET.FDB: the session ends and the log-in form opens
        {
            const auto restoring = restoreFromMenu(u"sirket.fdb"_s);
            f.dialogs->clear();
            form.Form().GeriYukleme1->trigger();
        }
        const QStringList companyTexts = f.dialogs->texts();
        QCOMPARE(companyTexts,
                 (QStringList{f.dataFolder() + u"SIRKET.FDB dosyasını yedekten geri yüklemek istediğinize emin misiniz?"_s,
                              u"\r\nKontrol panel oturumu kapatılacaktır."_s}));
        QVERIFY(loggedOut.seen);
        QVERIFY(!loggedOut.companyConnected);
        QVERIFY(!loggedOut.gatewayListening);
        QVERIFY(!loggedOut.dataServiceListening);
        QVERIFY(!loggedOut.portsAnswer);
        QVERIFY(!loggedOut.memoKept);
        QVERIFY(!loggedOut.programStart);
        // logged in again, on the restored company database
        QVERIFY(!form.LoginFormOpen());
        QVERIFY(data.Sirket_DB->Connected());
        QCOMPARE(dbScalar(*data.Sirket_DB, u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt(), 1);
        QVERIFY(form.TimerGENEL->isActive());
        QVERIFY(answers(gatewayPort));
        QVERIFY(answers(dataPort));

        // Geri Yükleme of the year's database after the new log-in
        {
            const auto restoring = restoreFromMenu(u"pelmar.fdb"_s);
            f.dialogs->clear();
            form.Form().GeriYukleme1->trigger();
        }
        QCOMPARE(f.dialogs->texts(),
                 QStringList{pelmar + u" dosyasını yedekten geri yüklemek istediğinize emin misiniz?"_s});
        QCOMPARE(BackupInstallation::names(pelmar), (QStringList{u"fatura"_s, u"irsaliye"_s}));
        QVERIFY(data.Sirket_DB->Connected());
        QVERIFY(!form.LoginFormOpen());
        data.Sirket_DB->Close();
    }
};

MERKAN_TEST_MAIN(TestAnaFormRestore)
#include "tst_anaform_restore.moc"
