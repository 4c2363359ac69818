/*
 * Runs the program's main form in a temporary program folder and checks its start-up, engine
 * choice, transfer recovery, error messages, servers and menus. StartupFixture supplies the
 * folder, scripted dialogs and a recorded exit, so "ending the program" only adds a code to
 * exitCodes. show() sets the start-up going and the rest follows from the event loop, hence the
 * QTRY checks. Modal windows block in exec(), so LoginProbe and whenModalShown() act on them from
 * timers that must be running before the window opens. Admin switches and the form registry are
 * shared by the process, and the tests that change them put them back.
 */
#include "controls/K_PGFMesajLVU.h"
#include "controls/NkStorage.h"
#include "core/ErrorLog.h"
#include "core/NkAppExit.h"
#include "core/NkErrors.h"
#include "core/NkExceptionGuard.h"
#include "core/datamodule/D_Genel.h"
#include "core/files/NkAdminStore.h"
#include "core/files/NkAdminSwitches.h"
#include "gateway/NkDataService.h"
#include "gateway/NkGatewayServer.h"
#include "core/datamodule/D_Genel.h"
#include "shell/AnaFormU.h"
#include "dblife/K_DBTransferU.h"
#include "formkit/NkFormRegistry.h"
#include "organisation/K_AktarimU.h"
#include "shell/K_PasswordU.h"
#include "shell/MerkanIniKeys.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"
#include "ui_AnaFormU.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Records each showing of the login form of the program start, and closes it
// unused. The login works on the data module, which the probe provides.
struct LoginProbe
{
    // The login runs in a nested event loop, where the test's own code is stuck; a timer still
    // fires there and can look at the form and close it.
    LoginProbe()
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            // The active modal window may be the engine choice or another dialog; the cast then
            // gives null and the probe waits for the next tick.
            auto *login = qobject_cast<TK_PasswordF *>(QApplication::activeModalWidget());
            if (!login || login == seen)
                return;
            // Remembering the form keeps a tick that arrives while it is still closing from
            // counting the same showing twice.
            seen = login;
            ++runs;
            // Taken while the login is still open, as the main form's flag has dropped again by
            // the time a test can check it.
            openWhileRunning = TAnaF::First() && TAnaF::First()->LoginFormOpen();
            login->KapatilabilirMi = true;
            login->close();
        });
        poll.start();
    }
    // The tests declare the probe before the main form, so the form is destroyed first and this
    // data module outlives it.
    TD_Genel data;
    QTimer poll;
    // Clears itself when the login is deleted, so a later login that lands on the same address is
    // still counted as new.
    QPointer<TK_PasswordF> seen;
    int runs = 0;
    bool openWhileRunning = false;
};

// An empty memo gives a list of one empty line, not an empty list.
QStringList memoLines(TAnaF &form)
{
    return form.Form().DisplayMemo->toPlainText().split(u'\n');
}

// Opened without text mode so that the CR LF pairs the checks look for stay as written. A log that
// cannot be opened gives empty bytes.
QByteArray errorLog(const StartupFixture &f)
{
    QFile file(f.settingsFile(u"Error_Stack.Ini"_s));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAnaForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh program folder: the engine is asked for, stored, and the login
    // form follows.
    void firstStartAsksForTheEngineThenShowsTheLogin_data()
    {
        // The engine number serves as the index in the combo box and as the DB_TYPE value: 0 is
        // Firebird, 1 is SQL Server.
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("installerLanguage");
        QTest::newRow("Firebird") << 0 << false;
        QTest::newRow("SQL Server") << 1 << false;
        // The installer's language file makes the start-up save the store
        // before the question; the run is still the first one.
        QTest::newRow("installer language") << 0 << true;
    }
    void firstStartAsksForTheEngineThenShowsTheLogin()
    {
        QFETCH(int, engine);
        QFETCH(bool, installerLanguage);
        StartupFixture f(StartupFixture::FirstRun);
        if (installerLanguage)
            f.folder.writeFile(u"SelectedLang.Ini"_s, "[Language]\r\nLanguage=english\r\n");
        LoginProbe login;
        TAnaF form;
        // The form is built but not shown yet: only the row with the language file has its
        // settings saved by now.
        QCOMPARE(QFile::exists(f.settingsFile(u"merkan.ini"_s)), installerLanguage);
        bool asked = false;
        // The choice dialog shows widgets that belong to the main form's Ui, so they are reached
        // through the form and not through the dialog.
        const auto watch = whenModalShown(u"VeritabaniSecimi"_s, [&](QWidget *dialog) {
            asked = true;
            QCOMPARE(dialog->windowTitle().isEmpty(), false);
            form.Form().ComboDBEngine->setCurrentIndex(engine);
            QTest::mouseClick(form.Form().sBitBtn2, Qt::LeftButton);
        });
        form.show();
        // Waits for the login, which comes after the choice; the checks below can then look at the
        // finished start.
        QTRY_COMPARE(login.runs, 1);
        QVERIFY(asked);
        QVERIFY(login.openWhileRunning);
        QVERIFY(!form.LoginFormOpen());
        // The confirmation must name the engine picked in the combo box, not the one that was
        // preset.
        QVERIFY(f.dialogs->texts().join(u'\n').contains(
            u"\"%1\" bağlantı çalıştırılacak."_s.arg(engine ? u"Microsoft SQL Server"_s : u"Firebird"_s)));
        const QString ini = QString::fromUtf8(f.folder.readFile(u"Settings/Ini/merkan.ini"_s));
        QVERIFY(ini.contains(u"DB_TYPE=%1"_s.arg(engine)));
        // The settings store also holds the database user and password, so neither the group nor
        // others may read the file.
        QCOMPARE(QFile::permissions(f.settingsFile(u"merkan.ini"_s)) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QVERIFY(f.exitCodes.isEmpty());
    }

    // "Vazgeç" with Yes: no settings file, the program ends.
    void abandonedEngineChoiceEndsWithoutSettings()
    {
        StartupFixture f(StartupFixture::FirstRun);
        LoginProbe login;
        TAnaF form;
        const auto watch = whenModalShown(u"VeritabaniSecimi"_s, [&](QWidget *) {
            // Set before the click, since the question is asked and answered while the click is
            // being handled.
            f.dialogs->answer(NkDialogService::Yes);
            QTest::mouseClick(form.Form().sBitBtn3, Qt::LeftButton);
        });
        form.show();
        // The list must be exactly one 0: a second exit, or one with another code, fails here.
        QTRY_COMPARE(f.exitCodes, QList<int>{0});
        QCOMPARE(login.runs, 0);
        QVERIFY(form.GercektenKapat);
        QVERIFY(!QFile::exists(f.settingsFile(u"merkan.ini"_s)));
    }

    // Esc on the engine choice takes "Vazgeç"'s road: the question first; No
    // keeps the choice open, Yes ends the program without settings.
    void escapeOnTheEngineChoiceAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No: the choice stays") << int(NkDialogService::No);
        QTest::newRow("Yes: the program ends") << int(NkDialogService::Yes);
    }
    void escapeOnTheEngineChoiceAsks()
    {
        QFETCH(int, answer);
        StartupFixture f(StartupFixture::FirstRun);
        LoginProbe login;
        TAnaF form;
        bool stayedOpen = false;
        const auto watch = whenModalShown(u"VeritabaniSecimi"_s, [&](QWidget *dialog) {
            f.dialogs->answer(answer);
            // The key is handled before keyClick() returns, question included, so the dialog's
            // visibility straight after it tells which way the answer went.
            QTest::keyClick(dialog, Qt::Key_Escape);
            stayedOpen = dialog->isVisible();
            // After No the choice is still running in its own event loop; it has to be confirmed
            // here or the start would wait for ever.
            if (stayedOpen)
                QTest::mouseClick(form.Form().sBitBtn2, Qt::LeftButton);
        });
        form.show();
        // The two rows end differently, so either ending stops the wait; the comparisons below
        // then tell which one it was.
        QTRY_VERIFY(login.runs == 1 || !f.exitCodes.isEmpty());
        QCOMPARE(f.dialogs->texts().value(0), u"Program kapatılacak.\r\nEmin misiniz?"_s);
        QCOMPARE(stayedOpen, answer == NkDialogService::No);
        QCOMPARE(login.runs, answer == NkDialogService::No ? 1 : 0);
        QCOMPARE(f.exitCodes, answer == NkDialogService::No ? QList<int>{} : QList<int>{0});
        // Settings are written only when the choice was confirmed, which happens only after No.
        QCOMPARE(QFile::exists(f.settingsFile(u"merkan.ini"_s)), answer == NkDialogService::No);
    }

    // Finishing an engine transfer: no question, the other engine is taken.
    void transferInProgressTakesTheOtherEngine_data()
    {
        QTest::addColumn<QByteArray>("oldType");
        QTest::addColumn<int>("engine");
        QTest::newRow("leaving SQL Server") << QByteArray("1") << 0;
        QTest::newRow("leaving Firebird") << QByteArray("0") << 1;
    }
    void transferInProgressTakesTheOtherEngine()
    {
        QFETCH(QByteArray, oldType);
        QFETCH(int, engine);
        StartupFixture f(StartupFixture::FirstRun);
        // This file marks a transfer under way and names the engine being left, so an old type of
        // 1 leads to engine 0 and an old type of 0 to engine 1.
        f.folder.writeFile(u"Settings/Ini/merkan_OLD.ini"_s, "[NkStored]\r\nDB_TYPE=" + oldType + "\r\n");
        LoginProbe login;
        TAnaF form;
        form.show();
        // No watch is set for the engine choice: if it did open, nobody would answer it and the
        // login would not be reached.
        QTRY_COMPARE(login.runs, 1);
        QVERIFY(form.MotorTransferiSuruyor());
        QCOMPARE(form.Form().ComboDBEngine->currentIndex(), engine);
        QVERIFY(f.dialogs->shown().isEmpty());
    }

    // A pending transfer keeps the old settings aside until its copy ends, and
    // every database made meanwhile (the login's first) is journaled.
    void pendingTransferKeepsTheOldSettings()
    {
        // Sends Qt's standard locations to test folders, so the user's own files are not touched.
        // It holds for the process, later tests included.
        QStandardPaths::setTestModeEnabled(true);
        StartupFixture f(StartupFixture::FirstRun);
        // An empty name gives the settings folder itself; a first run has no settings file that
        // would have brought it into being.
        QDir().mkpath(f.settingsFile({}));
        {
            TNkStorage old(MerkanIni::StoredValues());
            old.SetFileName(f.settingsFile(u"merkan_OLD.ini"_s));
            MerkanIni::Set(old, MerkanIni::DB_TYPE, u"0"_s);
            MerkanIni::Set(old, MerkanIni::DB_USERNAME, u"ESKI_YONETICI"_s);
            // The password goes in through the protected setter and is expected back as plain text
            // in the transfer form's links.
            MerkanIni::SetProtected(old, MerkanIni::ADMINPWD, u"eski parola"_s);
            old.SaveValues();
        }
        LoginProbe login;
        // Kept to compare with later: the form swaps in another creation link while the transfer
        // is pending and gives this one back when it ends.
        NkDatabaseCreationLink *own = login.data.VeritabaniIslemleri;
        TAnaF form;
        form.show();
        QTRY_COMPARE(login.runs, 1);
        QVERIFY(QFile::exists(f.settingsFile(u"merkan_OLD.ini"_s)));
        // The swapped link is in place by the time the login shows, so it also covers the first
        // database made there.
        QVERIFY(login.data.VeritabaniIslemleri != own);
        const NkTransferFormBaglantilari links = form.TransferFormBaglantilari();
        QVERIFY(links.MotorTransferiSuruyor);
        // These come from the old settings file, as the transfer must still log in to the engine
        // being left.
        QCOMPARE(links.KullaniciAdi, u"ESKI_YONETICI"_s);
        QCOMPARE(links.Parola, u"eski parola"_s);
        // Reports the copy as finished; only now does the pending state end and the data module's
        // own link return.
        links.MotorTransferiBitti();
        QVERIFY(!form.MotorTransferiSuruyor());
        QCOMPARE(login.data.VeritabaniIslemleri, own);
    }

    // A run killed after it made targets: the next start removes them, puts the
    // old settings back and starts the program again on the old engine.
    void killedTransferIsUndoneAtTheNextStart()
    {
        StartupFixture f(StartupFixture::FirstRun);
        const QByteArray old = "[NkStored]\r\nDB_TYPE=0\r\n";
        f.folder.writeFile(u"Settings/Ini/merkan_OLD.ini"_s, old);
        f.folder.writeFile(u"../Database_MSSQL/SIRKET.FDB"_s, "hedef");
        // Not named in the journal, so it has to survive: the undo goes by the listed paths and
        // does not empty the folder.
        f.folder.writeFile(u"../Database_MSSQL/yabanci.txt"_s, "kalır");
        const QString target = f.folder.suitePath() + u"Database_MSSQL/SIRKET.FDB"_s;
        // The journal holds one full path per line, each a target made by the killed run.
        f.folder.writeFile(u"Settings/Ini/DBTransfer.Journal"_s, (target + u'\n').toUtf8());
        LoginProbe login;
        int restarts = 0;
        TAnaF form;
        // Takes the place of the real restart, which would start another process from inside the
        // test.
        form.ProgramiYenidenBaslat = [&restarts] { ++restarts; };
        form.show();
        // The recorded 0 and the single restart belong together: this run ends without a login and
        // the new one carries on with the old engine.
        QTRY_COMPARE(f.exitCodes, QList<int>{0});
        QCOMPARE(restarts, 1);
        QCOMPARE(login.runs, 0);
        QVERIFY(!QFile::exists(target));
        QVERIFY(QFile::exists(f.folder.suitePath() + u"Database_MSSQL/yabanci.txt"_s));
        QVERIFY(!QFile::exists(f.settingsFile(u"DBTransfer.Journal"_s)));
        QVERIFY(!QFile::exists(f.settingsFile(u"merkan_OLD.ini"_s)));
        // The old settings must come back byte for byte under the normal name.
        QCOMPARE(f.folder.readFile(u"Settings/Ini/merkan.ini"_s), old);
        QCOMPARE(f.dialogs->texts(), QStringList{u"Transfer İşlemi Tamamlanamadı !!!\r\n"
                                                 u"Yarım kalan transfer işlemleri geri alındı."_s});
    }

    // With the ERP folder gone no program of the suite is left, so the start must explain itself
    // and end before the login. The settings file exists here, so the engine choice does not come
    // into it.
    void noMainSuiteProgramEndsTheStart()
    {
        StartupFixture f;
        QDir(f.folder.suitePath() + u"erp"_s).removeRecursively();
        LoginProbe login;
        TAnaF form;
        form.show();
        QTRY_COMPARE(f.exitCodes, QList<int>{0});
        QCOMPARE(login.runs, 0);
        const QString shown = f.dialogs->texts().join(u'\n');
        QVERIFY(shown.contains(u"en az bir tanesinin kurulu olması gerekmektedir."_s));
        // where it looked, for which files, and what such a file must be
        QVERIFY(shown.contains(u"Windows program dosyası"_s));
        // Each entry must show the full path that was tried along with the lowest version
        // accepted.
        for (const QString &file : {u"erp/ptradedesk7.exe (7.32.01)"_s, u"genelmuhasebe/pfledger7.exe (7.14.02)"_s,
                                    u"ikaynak/pstaffing7.exe (7.11.18)"_s})
            QVERIFY2(shown.contains(f.folder.suitePath() + file), qPrintable(shown));
    }

    // More than 200 lines: the oldest 50 go before the new one.
    void statusLogKeepsItsLength_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("first");
        // 200 is not yet more than 200, so the new line makes 201. With 201 the oldest 50 go,
        // leaving 151, and the new one makes 152; the first line left is then number 51.
        QTest::newRow("200 lines") << 200 << 201 << u"satır 1"_s;
        QTest::newRow("201 lines") << 201 << 152 << u"satır 51"_s;
    }
    void statusLogKeepsItsLength()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(QString, first);
        StartupFixture f;
        TAnaF form;
        // The form is not shown, so the start-up adds no lines of its own and the counts stay
        // exact.
        for (int i = 1; i <= before; ++i)
            form.LogEkle(u"satır %1"_s.arg(i), false);
        form.LogEkle(u"son"_s, true);
        const QStringList lines = memoLines(form);
        QCOMPARE(lines.size(), after);
        QCOMPARE(lines.first(), first);
        // Passing true puts the date and time in front, as in "(dd.mm.yyyy hh:mm:ss) son"; the
        // lines added with false carry no stamp.
        QVERIFY(QRegularExpression(u"^\\(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\) son$"_s).match(lines.last()).hasMatch());
    }

    // Each error text chooses its message; every error goes to the log with
    // its stack, and password values never do.
    void errorHandlerChoosesTheMessage_data()
    {
        QTest::addColumn<QString>("error");
        // Chooses the exception class. The program ends because of the NkPortInUse type and not
        // because the text speaks of something in use.
        QTest::addColumn<bool>("portInUse");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("ends");
        QTest::newRow("connection failed") << u"Connection Failed to 10.0.0.1"_s << false
                                           << u"Aktif bir internet bağlantısı bulunamadı."_s << false;
        QTest::newRow("timed out") << u"Connect timed out."_s << false << u"Aktif bir internet bağlantısı bulunamadı."_s
                                   << false;
        QTest::newRow("lost") << u"Error: connection lost to database"_s << false
                              << u"Veritabanı ile bağlantı kurulamadı!.."_s << false;
        QTest::newRow("port held") << u"3055: The bound address is already in use"_s << true
                                   << u"Aynı port üzerinden iki Zezedez Evozad çalıştırılamaz."_s << true;
        // Only the program's own servers' bind failures end the program.
        QTest::newRow("other already in use") << u"File Already In Use by another process"_s << false
                                              << u"Programda bir hatayla karşılaşıldı!..\r\nFile Already In Use by another process"_s
                                              << false;
        QTest::newRow("other") << u"CREATE USER X PASSWORD 'gizli1' failed"_s << false
                               << u"Programda bir hatayla karşılaşıldı!..\r\nCREATE USER X PASSWORD 'gizli1' failed"_s
                               << false;
    }
    void errorHandlerChoosesTheMessage()
    {
        QFETCH(QString, error);
        QFETCH(bool, portInUse);
        QFETCH(QString, shown);
        QFETCH(bool, ends);
        StartupFixture f;
        TAnaF form;
        form.show();
        // The log is opened in the course of the start, so an error reported earlier would not be
        // found in it.
        QTRY_VERIFY(HataLogAcik());
        // Drops what the start itself may have shown, so that the count below covers the reported
        // error alone.
        f.dialogs->clear();
        nkReportException(portInUse ? std::make_exception_ptr(NkPortInUse(error))
                                    : std::make_exception_ptr(NkError(error)));
        QCOMPARE(f.dialogs->shown().size(), 1);
        // The recorded text may hold the ^M escape for a line break; it is turned into CR LF to
        // match the table.
        QCOMPARE(QString(f.dialogs->shown().first().text).replace(u"^M"_s, u"\r\n"_s), shown);
        QCOMPARE(f.exitCodes.contains(ExitCodePortInUse), ends);
        // Latin-1 maps each byte to one character, so nothing is lost to decoding, and the texts
        // looked for are plain ASCII.
        const QString log = QString::fromLatin1(errorLog(f));
        QVERIFY(log.contains(u" : \r\n"_s));
        QVERIFY(log.contains(u"\r\n.\r\n"_s));
        QVERIFY(!log.contains(u"gizli1"_s));
        // Only the value is blanked; the statement around it must still be in the log.
        if (error.contains(u"PASSWORD"_s))
            QVERIFY(log.contains(u"PASSWORD '***'"_s));
    }

    // An error about a lost connection takes the main form off the screen but does not end the
    // program. The form has to be really on screen first, or finding it hidden afterwards would
    // prove nothing.
    void lostConnectionHidesTheMainForm()
    {
        StartupFixture f;
        TAnaF form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        nkReportException(std::make_exception_ptr(NkError(u"connection lost to database"_s)));
        QVERIFY(!form.isVisible());
        QVERIFY(f.exitCodes.isEmpty());
    }

    // The status log says once that the error log could not be opened.
    void unopenedErrorLogIsReportedOnce()
    {
        StartupFixture f;
        QDir().mkpath(f.settingsFile(u"Error_Stack.Ini/"_s)); // a folder in its place
        LoginProbe login;
        TAnaF form;
        form.show();
        // Once the login has come, the start has passed the point where it opens the log, so a
        // count of one is final.
        QTRY_COMPARE(login.runs, 1);
        QVERIFY(!HataLogAcik());
        QCOMPARE(form.Form().DisplayMemo->toPlainText().count(u"Hata kayıt dosyası açılamadı"_s), 1);
    }

    // Closing hides to the tray; the exit command ends the program.
    void closingHidesAndExitEnds()
    {
        StartupFixture f;
        TAnaF form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Closing the window is not leaving the program: no exit code may be recorded, and the
        // form can be shown again by its open command.
        form.close();
        QVERIFY(!form.isVisible());
        QVERIFY(f.exitCodes.isEmpty());
        form.ProgramiAc1->trigger();
        QVERIFY(form.isVisible());
        form.Form().ProgramdanCik1->trigger();
        // The exit runs inside trigger(), so the code is there at once without waiting.
        QCOMPARE(f.exitCodes, QList<int>{0});
        QVERIFY(!form.isVisible());
    }

    // A gateway port held by another program is shown and logged, neither
    // server listens, and the program goes on (a run switching the servers
    // on as it ends finds it so); the HTTP port's failure is logged.
    void serversReportPortsInUse()
    {
        StartupFixture f;
        TAnaF form;
        QTcpServer holder;
        // Port 0 lets the system pick a free port, and the open listener keeps it taken for the
        // rest of the test.
        QVERIFY(holder.listen(QHostAddress::AnyIPv4, 0));
        const QString held = QString::number(holder.serverPort());
        // Here 0 gives the gateway a free port while the update port is the held one, so just the
        // second server fails.
        form.FSAyar->SetValue(u"PORT"_s, u"0"_s);
        form.FSAyar->SetValue(u"PORT_GUNC"_s, held);
        form.SunucuAktifAyarla(true);
        QVERIFY(form.WSocketServer1->isListening());
        QVERIFY(!form.VeriServisi->isListening());
        // The timer runs even though one server could not start; it follows the switch and not the
        // servers.
        QVERIFY(form.TimerGENEL->isActive());
        QVERIFY(form.Form().DisplayMemo->toPlainText().contains(u"Güncelleme portu açılamadı."_s));
        // Switching off stops the gateway and the timer, so the second round starts from a
        // standstill.
        form.SunucuAktifAyarla(false);
        QVERIFY(!form.WSocketServer1->isListening());
        QVERIFY(!form.TimerGENEL->isActive());
        // The gateway port is now the held one too; this failure shows a dialog, where the update
        // port's was only logged.
        form.FSAyar->SetValue(u"PORT"_s, held);
        f.dialogs->clear();
        form.SunucuAktifAyarla(true);
        QCOMPARE(f.dialogs->texts(), QStringList{u"Aynı port üzerinden iki Zezedez Evozad çalıştırılamaz."_s});
        // Switching the servers on handles the failure itself. The same message reported as an
        // uncaught NkPortInUse would end the program.
        QVERIFY(f.exitCodes.isEmpty());
        QVERIFY(!form.WSocketServer1->isListening());
        QVERIFY(!form.VeriServisi->isListening());
        QVERIFY(form.TimerGENEL->isActive());
        QCOMPARE(form.Form().DisplayMemo->toPlainText().count(u"Aynı port üzerinden iki Zezedez Evozad çalıştırılamaz."_s),
                 1);
    }

    // The programmer menu "?" shows beside the developer marker file; its
    // import item opens the import form, without the administrator's gate.
    void programmerMenuFollowsTheMarkerFile_data()
    {
        QTest::addColumn<bool>("marker");
        QTest::newRow("with the marker file") << true;
        QTest::newRow("without it") << false;
    }
    void programmerMenuFollowsTheMarkerFile()
    {
        QFETCH(bool, marker);
        StartupFixture f;
        // Opening for writing is enough to create the file; its presence counts, and it must be
        // there before the form is built because the menu is checked right after.
        if (marker)
            QVERIFY(QFile(f.folder.suitePath() + u"programci_dil_dosyasi.txt"_s).open(QIODevice::WriteOnly));
        TAnaF form;
        QCOMPARE(form.Form().ProgramlamaOzelMenu->menuAction()->isVisible(), marker);
        if (!marker)
            return;
        NkFormRegistry::Register<TK_AktarimF>();
        // The registry outlives the test, so an empty entry under the same name takes the form out
        // again, also when a check returns early.
        const auto unregister = qScopeGuard([] { NkFormRegistry::Register(u"TK_AktarimF"_s, {}); });
        QString opened;
        const auto watch = whenModalShown(u"TK_AktarimF"_s, [&](QWidget *dialog) {
            opened = dialog->objectName();
            QVERIFY(!nkSaveScreenshot(dialog->grab(), u"TK_AktarimF_programmer_menu"_s).isEmpty());
            // Rejecting ends the dialog's event loop, which lets the trigger() call below return.
            static_cast<QDialog *>(dialog)->reject();
        });
        // opening the menu enables the items whose forms are registered
        Q_EMIT form.Form().ProgramlamaOzelMenu->aboutToShow();
        QVERIFY(form.Form().ZirveAktarim1->isEnabled());
        // Returns only after the import form has closed, so the watch had to be running
        // beforehand.
        form.Form().ZirveAktarim1->trigger();
        // An administrator's gate would have left a question among the recorded dialogs.
        QCOMPARE(f.dialogs->texts(), QStringList{});
        QCOMPARE(opened, u"TK_AktarimF"_s);
    }

    // With the administrator switch on, programs older than their lowest
    // version are listed; only the first 7 characters count.
    void suiteVersionCheck_data()
    {
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("erpVersion");
        QTest::addColumn<int>("rows");
        QTest::newRow("older") << true << u"7.3.1"_s << 1;
        QTest::newRow("same in 7 characters") << true << u"7.32.01.5"_s << 0;
        QTest::newRow("switch off") << false << u"7.3.1"_s << 0;
    }
    void suiteVersionCheck()
    {
        QFETCH(bool, switchOn);
        QFETCH(QString, erpVersion);
        QFETCH(int, rows);
        StartupFixture f;
        // Overwrites the program file the fixture put there, giving it the row's version.
        f.installProgram(u"erp"_s, u"ptradedesk7.exe"_s, erpVersion);
        TAnaF form;
        // The switches are shared by the process, which is why this one is turned on again after
        // the check.
        nkAdminSwitches().ProgVersCont = switchOn;
        int listed = -1;
        const auto watch = whenModalShown(u"TK_PGFMesajLVF"_s, [&](QWidget *dialog) {
            listed = static_cast<TK_PGFMesajLVF *>(dialog)->JvListView1()->topLevelItemCount();
            static_cast<QDialog *>(dialog)->accept();
        });
        // Blocks while the list is open; the watch reads the number of rows and accepts it.
        form.ProgramSurumleriniKontrolEt();
        nkAdminSwitches().ProgVersCont = true;
        // A count still at -1 means that no list was shown, which is taken as no rows.
        QCOMPARE(listed == -1 ? 0 : listed, rows);
    }

    // The start-up's messages break their lines; no line-break escape reaches the user.
    void startupMessagesBreakTheirLines_data()
    {
        QTest::addColumn<bool>("suiteProgram");
        QTest::addColumn<QString>("begins");
        QTest::newRow("no suite program") << false << QString();
        QTest::newRow("engine choice") << true
                                       << u"Dikkat : Bundan sonraki tüm veritabanı işlemleri\r\n\"Firebird\" bağlantı "
                                          "çalıştırılacak.\r\nDevam etmek istiyor musunuz?"_s;
    }
    void startupMessagesBreakTheirLines()
    {
        QFETCH(bool, suiteProgram);
        QFETCH(QString, begins);
        StartupFixture f(StartupFixture::FirstRun);
        // Taking the ERP program away makes the start end with its message instead of asking for
        // the engine.
        if (!suiteProgram)
            QDir(f.folder.suitePath() + u"erp"_s).removeRecursively();
        LoginProbe login;
        TAnaF form;
        // Declared outside the branch because destroying the timer ends the watch; inside, it
        // would be gone before show().
        std::unique_ptr<QTimer> engineChoice;
        if (suiteProgram)
            engineChoice = whenModalShown(u"VeritabaniSecimi"_s,
                                          [&](QWidget *) { QTest::mouseClick(form.Form().sBitBtn2, Qt::LeftButton); });
        form.show();
        if (suiteProgram)
            QTRY_COMPARE(login.runs, 1);
        else
            QTRY_COMPARE(f.exitCodes, QList<int>{0});
        const QStringList texts = f.dialogs->texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(begins), qPrintable(texts.first()));
        // Checks both halves: the escape is gone, and real line breaks stand in the text instead
        // of it having been simply dropped.
        QVERIFY2(!texts.first().contains(u"^M"_s), qPrintable(texts.first()));
        QVERIFY(texts.first().contains(u"\r\n"_s));
    }

    // "Muhasebeci Kayıt" is offered only with a ledger program installed, and
    // never on a branch in offline mode, whose menu only exchanges data.
    void menuFollowsTheInstalledProgramsAndTheMode_data()
    {
        QTest::addColumn<QStringList>("installed"); // "folder/file" beside the ERP program
        QTest::addColumn<bool>("ledger");
        QTest::addColumn<bool>("offline");
        // The middle column tells whether one of the installed programs is a ledger; the row with
        // four other programs shows that not just any extra program will do.
        const QString ledger = u"genelmuhasebe/pfledger7.exe"_s;
        QTest::newRow("ERP only") << QStringList() << false << false;
        QTest::newRow("general ledger") << QStringList{ledger} << true << false;
        QTest::newRow("general ledger, second edition") << QStringList{u"genelmuhasebekb/pfledger7_x.exe"_s} << true
                                                        << false;
        QTest::newRow("business ledger") << QStringList{u"isletmedefteri/pcledger7.exe"_s} << true << false;
        QTest::newRow("human resources, tax returns, fixed assets, e-ledger")
            << QStringList{u"ikaynak/pstaffing7.exe"_s, u"beyanname/ptaxreturns7.exe"_s,
                           u"demirbas/pfixedassets7.exe"_s, u"e-defter/pejournal.exe"_s}
            << false << false;
        QTest::newRow("general ledger, offline") << QStringList{ledger} << true << true;
        QTest::newRow("ERP only, offline") << QStringList() << false << true;
    }
    void menuFollowsTheInstalledProgramsAndTheMode()
    {
        QFETCH(QStringList, installed);
        QFETCH(bool, ledger);
        QFETCH(bool, offline);
        StartupFixture f;
        // Splits "genelmuhasebe/pfledger7.exe" into folder and file name. The programs must be in
        // place before the form is built, as its menu is checked straight away.
        for (const QString &program : installed)
            f.installProgram(program.section(u'/', 0, 0), program.section(u'/', 1), u"7.50.01"_s);
        TAnaF form;
        Ui::TAnaF &menu = form.Form();
        // An action keeps its own visible flag, so this works without showing the form. Before a
        // mode is set, only the installed programs decide.
        QCOMPARE(menu.MuhasebeciKayit1->isVisible(), ledger);
        form.MenuyuModaGoreAyarla(offline);
        // The mode is combined with the earlier condition: leaving offline mode must not bring up
        // the item when no ledger is installed.
        QCOMPARE(menu.MuhasebeciKayit1->isVisible(), ledger && !offline);
        // These go as a group in offline mode, whatever is installed, while the data exchange item
        // below does the reverse and the Offline menu stays in both modes.
        for (QAction *item : {menu.SirketKayit, menu.DevirIslemleri1, menu.KullaniciIslemleri1->menuAction(),
                              menu.Upgrade1->menuAction(), menu.OfflineAyarlar1})
            QCOMPARE(item->isVisible(), !offline);
        QCOMPARE(menu.VeriAlGnder1->isVisible(), offline);
        QVERIFY(menu.Offline1->menuAction()->isVisible());
    }
};

MERKAN_TEST_MAIN(TestAnaForm)
#include "tst_anaform.moc"
