/*
 * Drives the backup and restore form and the database maintenance form by calling their click
 * handlers directly, then checks widgets, datasets, files and hook calls. ScriptedDialogs stands
 * in for message boxes: answers are queued before a step and the shown texts compared after it.
 * The backup form gets its settings and its outside effects through a set of hooks that links()
 * fills, and tests replace single hooks before they build the form. The simpler tests need only a
 * temporary program folder; those that really back up, restore or repair databases work on a
 * BackupInstallation.
 */
#include "controls/NkEdit.h"
#include "core/NkMessageBox.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/FbMaintenance.h"
#include "dblife/K_YedeklemeU.h"
#include "dblife/NKFBBacResU.h"
#include "dblife/ZipArchive.h"
#include "tests/dblife/BackupInstallation.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OtherProgramHold.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "ui_K_YedeklemeU.h"
#include "ui_NKFBBacResU.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Tries to close the form, by close() and by Esc, once a run of it works
// (its "Kapat" is off); whether it stayed open then.
struct CloseWhileWorking
{
    // Keeps a reference to the form and starts polling at once, so it must be built before the run
    // starts and must not outlive the form.
    explicit CloseWhileWorking(TK_YedeklemeF &form)
    {
        // With interval 0 the timer fires whenever events are processed. The click handler returns
        // only after its run, so the ticks that matter come from events processed during the work.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, &form] {
            if (form.Form().ButtonKapat->isEnabled())
                return;
            // Stopped before the attempts, so that events handled by close() or the key press
            // cannot start a second try.
            timer.stop();
            form.close();
            QTest::keyClick(&form, Qt::Key_Escape);
            // Button2 must be off as well: a visible form alone would not show that the run was
            // still going on when the close was refused.
            stayedOpen = form.isVisible() && !form.Form().Button2->isEnabled();
            tried = true;
        });
        timer.start();
    }
    // As a member it dies with the struct, which ends the ticks before the captured this becomes
    // invalid.
    QTimer timer;
    // Tells "never caught a run" apart from "the form closed". Check it before stayedOpen, which
    // is false in both cases.
    bool tried = false;
    bool stayedOpen = false;
};
} // namespace

// QTest runs the private slots in order on one object, so m_ayar and m_saved are shared between
// tests and rely on init() to be reset.
class TestBackupForms : public QObject
{
    Q_OBJECT

    NkYedekAyarlari m_ayar;
    // Each settings value the form hands to its save hook, in order; an empty list means that
    // nothing was saved.
    QList<NkYedekAyarlari> m_saved;

    // Builds the default hooks. The form gets a pointer to m_ayar, so a test may change the
    // settings after this call, as long as it does so before the form reads them.
    NkYedekFormBaglantilari links()
    {
        NkYedekFormBaglantilari result;
        result.Ayarlar = &m_ayar;
        result.AyarlariKaydet = [this](const NkYedekAyarlari &ayar) { m_saved << ayar; };
        // A null time means no backup has been made yet; the form then shows "..." for the last
        // backup.
        result.SonYedekZamani = [] { return QDateTime(); };
        return result;
    }

private Q_SLOTS:
    void otherProgram() { nkOtherProgram(); }

    // Runs before each test function and each data row. Times, period and limits keep the defaults
    // of NkYedekAyarlari; only what the tests compare or depend on is set here.
    void init()
    {
        m_ayar = NkYedekAyarlari{};
        m_ayar.YedekDizin = u"/yedek/klasor"_s;
        m_ayar.OtomatikYedekleme = true;
        m_ayar.SadeceDegisen = true;
        m_saved.clear();
    }

    // Tags count from 1 and tabs from 0, so tag 2 belongs to the tab at index 1.
    void eachTagShowsItsPage_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("title");
        QTest::newRow("settings") << 1 << u"Yedekleme Ayarları"_s;
        QTest::newRow("backup") << 2 << u"Yedekleme"_s;
        QTest::newRow("restore") << 3 << u"Geri Yükleme"_s;
    }

    // Checks for each tag that one page is shown and that the settings reached the widgets of all
    // pages, including the hidden ones. The dataset part runs just for the backup page.
    void eachTagShowsItsPage()
    {
        QFETCH(int, tag);
        QFETCH(QString, title);
        TempProgramFolder program;
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        TK_YedeklemeF form(genel, nullptr, links());
        form.Tag = tag;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Ui::TK_YedeklemeF &ui = form.Form();
        for (int i = 0; i < ui.PageControl1->count(); ++i)
            QCOMPARE(ui.PageControl1->isTabVisible(i), i == tag - 1);
        QCOMPARE(ui.NkFormHeader1->Title(), title);
        QCOMPARE(ui.EditYedekDizin->text(), u"/yedek/klasor"_s);
        QCOMPARE(ui.EditGeriYuklemeDizin->text(), u"/yedek/klasor"_s);
        QCOMPARE(ui.LabelSonYedek->text(), u"..."_s);
        // init() sets no time, so 09:00 is the default of the first daily time.
        QCOMPARE(ui.NkTimeEdit1->text(), u"09:00"_s);
        // isHidden() reads the widget's own flag. isVisible() would also be false for a panel that
        // merely lies on a page not being shown.
        QVERIFY(!ui.PanelOtomatik->isHidden());
        QVERIFY(!ui.PanelGunluk->isHidden());
        QVERIFY(ui.PanelSaatlik->isHidden());
        QVERIFY(!ui.ButtonDegisenler->isHidden());
        if (tag == 2) {
            // Two rows by hand, the first ticked and the second not, so that both display texts of
            // YEDEKLE can be compared without a database.
            form.RxGdb.Append();
            form.RxGdb.FieldByName(u"YEDEKLE"_s).SetAsBoolean(true);
            form.RxGdb.FieldByName(u"DOSYAADI"_s).SetAsString(u"/veri/ABC/2024/PELMAR.FDB"_s);
            form.RxGdb.Post();
            form.RxGdb.Append();
            form.RxGdb.FieldByName(u"YEDEKLE"_s).SetAsBoolean(false);
            form.RxGdb.FieldByName(u"DOSYAADI"_s).SetAsString(u"/veri/DOSYA.FDB"_s);
            form.RxGdb.Post();
            const NkField &yedekle = form.RxGdb.FieldByName(u"YEDEKLE"_s);
            QCOMPARE(form.RxGdb.DisplayTextAt(0, yedekle), u"X"_s);
            QCOMPARE(form.RxGdb.DisplayTextAt(1, yedekle), QString());
            // YedekleDegistir() flips the current row, so the cursor is put on row 0.
            // TumunuSec(true) ticks both rows first, which makes the flip turn row 0 from "X" to
            // blank.
            form.RxGdb.First();
            form.TumunuSec(true);
            QCOMPARE(form.RxGdb.DisplayTextAt(1, yedekle), u"X"_s);
            form.YedekleDegistir();
            QCOMPARE(form.RxGdb.DisplayTextAt(0, yedekle), QString());
        }
        QVERIFY(!nkSaveScreenshot(form.grab(), u"TK_YedeklemeF_Tag%1"_s.arg(tag)).isEmpty());
        QVERIFY(dialogs->shown().isEmpty());
    }

    // Covers the time edits, the trimming of the log and the grid's keys on one form without a
    // database.
    void timesLogAndKeysOfTheBackupPage()
    {
        TempProgramFolder program;
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        m_ayar.YedekSaat2 = 1; // stored for a blank edit
        m_ayar.YedekSaat3 = 0;
        NkYedekFormBaglantilari hooks = links();
        hooks.SonYedekZamani = [] { return QDateTime(QDate(2024, 6, 3), QTime(9, 5)); };
        TK_YedeklemeF form(genel, nullptr, hooks);
        form.Tag = 2;
        form.show();
        Ui::TK_YedeklemeF &ui = form.Form();
        // A stored 1 is a full day, whose clock time is midnight, so the edit shows 00:00. A
        // stored 0 leaves the edit empty.
        QCOMPARE(ui.NkTimeEdit2->text(), u"00:00"_s);
        QVERIFY(ui.NkTimeEdit3->IsEmpty());
        QCOMPARE(ui.LabelSonYedek->text(), QLocale().toString(QDateTime(QDate(2024, 6, 3), QTime(9, 5)), QLocale::ShortFormat));

        // The log may grow to 201 lines untouched. The 202nd drops the oldest 50: 202 - 50 = 152
        // blocks remain, and the first one left is "51".
        for (int i = 1; i <= 201; ++i)
            form.YedekLogEkle(QString::number(i));
        QCOMPARE(ui.MemoLog->document()->blockCount(), 201);
        form.YedekLogEkle(u"202"_s);
        QCOMPARE(ui.MemoLog->document()->blockCount(), 152);
        QCOMPARE(ui.MemoLog->document()->firstBlock().text(), u"51"_s);

        form.RxGdb.Append();
        form.RxGdb.FieldByName(u"YEDEKLE"_s).SetAsBoolean(true);
        form.RxGdb.FieldByName(u"DOSYAADI"_s).SetAsString(u"/veri/SIRKET.FDB"_s);
        form.RxGdb.Post();
        // The keys act on the grid's current row, so the grid needs both focus and a current index
        // before they are sent.
        ui.DBGridYedek->setFocus();
        ui.DBGridYedek->setCurrentIndex(ui.DBGridYedek->model()->index(0, 0));
        // Space and Return both flip the tick: the row starts ticked, Space clears it and Return
        // sets it again.
        QTest::keyClick(ui.DBGridYedek, Qt::Key_Space);
        QVERIFY(!form.RxGdb.FieldByName(u"YEDEKLE"_s).AsBoolean());
        QTest::keyClick(ui.DBGridYedek, Qt::Key_Return);
        QVERIFY(form.RxGdb.FieldByName(u"YEDEKLE"_s).AsBoolean());
    }

    // Saves three times: without a folder, without any daily time, and with valid input. The two
    // refusals show a message and throw NkAbort before the save hook is reached.
    void savingChecksFolderAndTimes()
    {
        TempProgramFolder program;
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        TK_YedeklemeF form(genel, nullptr, links());
        form.Tag = 1;
        form.show();
        Ui::TK_YedeklemeF &ui = form.Form();
        ui.EditYedekDizin->clear();
        QVERIFY_THROWS_EXCEPTION(NkAbort, form.ButtonKaydetClick());
        QCOMPARE(dialogs->texts().last(), u"Yedekleme yapılacak dizini belirtiniz."_s);
        ui.EditYedekDizin->setText(u"/yeni/klasor"_s);
        // All three must be blank to be refused; one filled time is enough, as the later save with
        // just the second edit shows.
        for (TNkTimeEdit *edit : {ui.NkTimeEdit1, ui.NkTimeEdit2, ui.NkTimeEdit3})
            edit->clear();
        QVERIFY_THROWS_EXCEPTION(NkAbort, form.ButtonKaydetClick());
        QCOMPARE(dialogs->texts().last(), u"Günlük yedek alınacak saatlerden en az bir tanesini belirtmelisiniz."_s);
        QVERIFY(m_saved.isEmpty());
        // Also switches to the hourly type, so the save below must carry both the daily times and
        // the hourly period.
        ui.NkTimeEdit2->SetTime(nkGunKesri(QTime(14, 30)));
        ui.RadioSaatlik->setChecked(true);
        ui.SpinSaatlik->setValue(3);
        ui.SpinMaksimum->setValue(10);
        ui.CheckBoxResimDosya->setChecked(false);
        form.ButtonKaydetClick();
        QCOMPARE(m_saved.size(), 1);
        const NkYedekAyarlari &saved = m_saved.first();
        QCOMPARE(saved.YedekDizin, u"/yeni/klasor"_s);
        QCOMPARE(saved.YedeklemeTipi, u"SAATLIK"_s);
        QCOMPARE(saved.SaatlikYedeklemePeriyot, 3);
        QCOMPARE(saved.MaksimumYedekDosya, 10);
        // A blank edit is saved as 1.0, not as 0, so code reading these fields must treat 1.0 as a
        // possible "no time" value.
        QCOMPARE(saved.YedekSaat1, 1.0);
        // Compared as QTime after converting back, so the check does not depend on how 14:30 is
        // rounded as a fraction.
        QCOMPARE(nkGunKesriSaat(saved.YedekSaat2), QTime(14, 30));
        QCOMPARE(saved.YedekSaat3, 1.0);
        QVERIFY(saved.OtomatikYedekleme);
        QVERIFY(!saved.ResimDosyaYedekle);
        QVERIFY(!ui.PanelSaatlik->isHidden());
        QVERIFY(ui.PanelGunluk->isHidden());
    }

    // Lists, filters and refuses a restore from an archive of dummy files, so neither a backup nor
    // a database is needed.
    void restorePageListsAndFilters()
    {
        TempProgramFolder program;
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        TK_YedeklemeF form(genel, nullptr, links());
        form.Tag = 3;
        form.show();
        Ui::TK_YedeklemeF &ui = form.Form();
        // This folder is never created, so listing must stop with a message and NkAbort.
        ui.EditGeriYuklemeDizin->setText(program.path() + u"yok"_s);
        QVERIFY_THROWS_EXCEPTION(NkAbort, form.Button1Click());
        QCOMPARE(dialogs->texts().last(), u"Belirttiğiniz dizin bulunamadı."_s);

        const QString folder = program.path() + u"yedek"_s;
        QDir().mkpath(folder);
        // The marker goes into the archive with the three backups but is not listed as a row: four
        // files give three records.
        const QString marker = program.filePath(nkYedekIsareti);
        program.writeFile(nkYedekIsareti, "x");
        QStringList files{marker};
        for (const QString &name : {u"ABC_2024_PELMAR.FDB.IBK"_s, u"XYZ_2023_PELMAR.FDB.IBK"_s, u"SIRKET.FDB.IBK"_s}) {
            program.writeFile(name, "x");
            files << program.filePath(name);
        }
        // The second argument repeats the digits of the archive's own name, 20240603091500.
        nkZipYaz(folder + u"/20240603091500.zip"_s, u"BackupTemp_20240603091500"_s, files);
        ui.EditGeriYuklemeDizin->setText(folder);
        form.Button1Click();
        QCOMPARE(form.RxRestore.RecordCount(), 3);
        // SIRKET.FDB.IBK has no company part in its name, so it adds a row but no entry here.
        QCOMPARE(ui.ComboSirket->count(), 3); // " ", abc, xyz
        ui.ComboSirket->setCurrentText(u"xyz"_s);
        form.ButtonFitreleClick();
        QCOMPARE(form.RxRestore.RecordCount(), 1);
        // The year comes from the middle part of the file name: XYZ_2023_PELMAR.FDB.IBK gives
        // 2023.
        QCOMPARE(form.RxRestore.FieldByName(u"CALISMA_YILI"_s).AsString(), u"2023"_s);
        form.ButtonTemizleClick();
        QCOMPARE(form.RxRestore.RecordCount(), 3);
        QVERIFY(!nkSaveScreenshot(form.grab(), u"TK_YedeklemeF_Listele"_s).isEmpty());

        // without the company connection ("-g") a company row has no target
        form.ButtonTemizleClick();
        ui.ComboSirket->setCurrentText(u"abc"_s);
        form.ButtonFitreleClick();
        // Drops the texts gathered so far, so the whole list can be compared. No answer is queued
        // because the refusal must come before any question.
        dialogs->clear();
        form.Button2Click();
        QCOMPARE(dialogs->texts(), QStringList{u"Dosyanın ait olduğu şirket kaydı bulunamadı."_s});
        // The flag asks for the session to be closed after a restore; a refused one must leave it
        // off.
        QVERIFY(!form.GeriYuklemeOturumKapat);
    }

    // Runs the backup with the desktop alert hooks in place of dialogs, once with success and once
    // against a folder that cannot be made. Here a failure must come out as an exception, since
    // nobody is there to read a message box.
    void unattendedRunArchivesAndReportsItsLines()
    {
        TempProgramFolder program;
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        m_ayar.YedekDizin = program.path() + u"yedek"_s;
        m_ayar.YedekProgressVisible = true;
        QStringList alerts;
        int closed = 0;
        QList<QDateTime> stored;
        NkYedekFormBaglantilari hooks = links();
        // The hooks capture locals by reference, so these locals are declared before the forms and
        // outlive them.
        hooks.MasaustuUyari = [&](const QString &line) { alerts << line; };
        hooks.MasaustuUyariKapat = [&] { ++closed; };
        hooks.SonYedekZamaniKaydet = [&](const QDateTime &at) { stored << at; };
        {
            TK_YedeklemeF form(genel, nullptr, hooks);
            form.Tag = 2;
            // The handler is called directly instead of calling show(), yet it must still run
            // before the click to prepare the page.
            form.FormShow();
            form.NkWinButton1Click();
            QVERIFY(form.Form().NkWinButton1->isEnabled());
        }
        const QStringList archives = QDir(m_ayar.YedekDizin).entryList({u"*.zip"_s}, QDir::Files);
        QCOMPARE(archives.size(), 1);
        QVERIFY(NkZipOkuyucu(m_ayar.YedekDizin + u'/' + archives.first()).DosyaVar(nkYedekIsareti));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(closed, 1);
        QVERIFY(alerts.contains(u"Yedekleme işlemi tamamlandı..."_s));
        QVERIFY(dialogs->shown().isEmpty());

        // an archive that cannot be written reaches the caller unattended
        program.writeFile(u"engel"_s, "x");
        // "engel" is a plain file, so no folder can be created below it, whatever rights the user
        // has.
        m_ayar.YedekDizin = program.filePath(u"engel/yedek"_s);
        const QByteArray home = qgetenv("HOME");
        // The home folder is moved below the same file, so a folder under HOME cannot take the
        // archive either.
        qputenv("HOME", QFile::encodeName(program.filePath(u"engel/ev"_s)));
        TK_YedeklemeF failing(genel, nullptr, hooks);
        failing.Tag = 2;
        failing.FormShow();
        QVERIFY_THROWS_EXCEPTION(NkError, failing.NkWinButton1Click());
        // The environment belongs to the whole process, so HOME is put back for the tests that
        // follow.
        qputenv("HOME", home);
        // A failed run stores no backup time, so the count stays at 1, but it still closes its
        // alert, which makes 2.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(closed, 2);
        QVERIFY(failing.Form().NkWinButton1->isEnabled());
    }

    // Goes the whole way with real databases: back up, damage one, restore it, then a refused
    // restore, and last the restore of SIRKET.FDB, which has to end the session.
    void formBacksUpAndRestoresTheCompanysDatabases()
    {
        REQUIRE_TEST_DATABASE();
        BackupInstallation site;
        site.createStandard();
        BackupFormSite formSite(site, site.dbDir, {2023, 2024});
        // formSite owns the connection; it is declared before the forms so that they are destroyed
        // first.
        TNkAdConnection *const sirketDB = formSite.sirketDB.get();
        TNkGenelCmp genel;
        genel.DBPassword = TestDatabase::password();
        auto dialogs = ScriptedDialogs::install();
        m_ayar.YedekDizin = site.backupDir;
        int disconnected = 0;
        int loggedOut = 0;
        NkYedekFormBaglantilari hooks = links();
        hooks.SistemBaglantisiniKes = [&] { ++disconnected; };
        hooks.OturumuKapat = [&] { ++loggedOut; };
        {
            TK_YedeklemeF form(genel, sirketDB, hooks);
            form.Tag = 2;
            form.show();
            QCOMPARE(form.RxGdb.RecordCount(), 4);
            // Has to exist before the click, because the run starts and ends inside it.
            const CloseWhileWorking closing(form);
            form.NkWinButton1Click();
            QVERIFY(closing.tried);
            QVERIFY(closing.stayedOpen);
            QVERIFY(form.isVisible());
            QVERIFY(form.Form().ButtonKapat->isEnabled());
        }
        QCOMPARE(QDir(site.backupDir).entryList({u"*.zip"_s}, QDir::Files).size(), 1);
        const QString pelmar = site.dbDir + u"ABC/2024/PELMAR.FDB"_s;
        {
            // The rows are deleted so that the restore has something to bring back. The connection
            // ends with the block, so the test is not attached to the file when it is replaced.
            auto connection = TestDatabase::connectionTo(pelmar);
            connection->Open();
            dbRun(*connection, {u"DELETE FROM KAYIT"_s});
        }

        TK_YedeklemeF form(genel, sirketDB, hooks);
        form.Tag = 3;
        form.show();
        Ui::TK_YedeklemeF &ui = form.Form();
        // No folder is typed in: the restore edit starts with the backup folder from the settings,
        // so the archive just made is listed.
        form.Button1Click();
        QCOMPARE(form.RxRestore.RecordCount(), 4);
        // Restores one database: clears the old filter, narrows the list to a single row and
        // queues the Yes for the confirmation. The texts are cleared first, so callers compare
        // just what this restore showed.
        const auto restoreRow = [&](const QString &database) {
            form.ButtonTemizleClick();
            ui.ComboVeritabani->setCurrentText(database);
            form.ButtonFitreleClick();
            QCOMPARE(form.RxRestore.RecordCount(), 1);
            dialogs->clear();
            dialogs->answer(NkDialogService::Yes);
            form.Button2Click();
        };
        restoreRow(u"pelmar.fdb"_s);
        QCOMPARE(dialogs->texts().first(),
                 pelmar + u" dosyasını yedekten geri yüklemek istediğinize emin misiniz?"_s);
        QCOMPARE(BackupInstallation::names(pelmar), (QStringList{u"fatura"_s, u"irsaliye"_s}));
        // Restoring a year's database leaves the system connection and the session alone; only
        // SIRKET.FDB below needs both hooks.
        QCOMPARE(disconnected, 0);
        QCOMPARE(loggedOut, 0);
        QVERIFY(!form.GeriYuklemeOturumKapat);

        // a company deleted since the backup
        dbRun(*sirketDB, {u"DELETE FROM SIRKET_YIL"_s, u"DELETE FROM SIRKET"_s});
        // The target path depends on the company's rows, which are gone. One single text proves
        // that the refusal came before the confirmation question.
        restoreRow(u"gmuhasebe.fdb"_s);
        QCOMPARE(dialogs->texts(), QStringList{u"Dosyanın ait olduğu şirket kaydı bulunamadı."_s});

        // Built only now, so that it watches the SIRKET.FDB restore and not the earlier ones.
        const CloseWhileWorking closing(form);
        restoreRow(u"sirket.fdb"_s);
        QVERIFY(closing.tried);
        QVERIFY(closing.stayedOpen);
        QCOMPARE(disconnected, 1);
        QCOMPARE(dialogs->texts().last(), u"\r\nKontrol panel oturumu kapatılacaktır."_s);
        QVERIFY(form.GeriYuklemeOturumKapat);
        // the main form logs out once the form, closed after the message, has returned
        QCOMPARE(loggedOut, 1);
        QVERIFY(!form.isVisible());
        QCOMPARE(BackupInstallation::names(site.dbDir + u"SIRKET.FDB"_s), QStringList{u"sirket"_s});
        QVERIFY(QDir(site.programDir + u"TEMP"_s).isEmpty());
    }

    // Repairs two files of which one is held open by another connection. The free one is done and
    // loses its tick; the held one keeps it, so the ticks show what is still to do.
    void maintenanceLeavesAnAttachedFileTicked()
    {
        REQUIRE_TEST_DATABASE();
        BackupInstallation site;
        const QString free = site.createDatabase(u"Database_FB/ESKI.GDB"_s, {u"bir"_s});
        const QString held = site.createDatabase(u"Database_FB/SIRKET.FDB"_s, {u"iki"_s});
        auto holder = TestDatabase::connectionTo(held);
        holder->Open();
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        // Two answers for the two questions before the work. They are texts 0 and 1, so the
        // warning is text 2 and the closing message text 3.
        dialogs->answer(NkDialogService::Yes);
        dialogs->answer(NkDialogService::Yes);
        const QString logFile = site.dbDir + u"DBRepair.Log"_s;
        TNKFBBacResF form(genel, site.backupContext().servis, logFile);
        QStringList opened;
        // Replaces the opening of the log file, so the test records the path instead of starting a
        // viewer.
        form.DosyaAc = [&](const QString &path) { opened << path; };
        form.Form().JvCheckListBox1->SetItems({free, held});
        form.show();
        QVERIFY(form.Form().JvCheckListBox1->Checked(0) && form.Form().JvCheckListBox1->Checked(1));
        QVERIFY(!nkSaveScreenshot(form.grab(), u"TNKFBBacResF"_s).isEmpty());
        form.NkWinButton1Click();
        QVERIFY(!form.Form().JvCheckListBox1->Checked(0));
        QVERIFY(form.Form().JvCheckListBox1->Checked(1));
        QCOMPARE(opened, QStringList{logFile});
        const QStringList texts = dialogs->texts();
        QCOMPARE(texts.size(), 4);
        QVERIFY2(texts[2].startsWith(u"Dikkat : Bazı veritabanlarının bakımı tamamlanamadı."_s), qPrintable(texts[2]));
        QCOMPARE(texts[3], u"Veritabanı bakımı işlemi tamamlandı.\r\nBakım log dosyası \"%1\" olarak kaydedildi."_s.arg(logFile));
        QFile log(logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.mid(0, 3), (QStringList{free, u"Yedekleniyor : OK..."_s, u"Geri Yükleniyor : OK..."_s}));
        QCOMPARE(lines[3], held);
        // Lets go of the file before its rows are read, which shows that the failed maintenance
        // left its data whole.
        holder.reset();
        QCOMPARE(BackupInstallation::names(held), QStringList{u"iki"_s});
        QCOMPARE(BackupInstallation::names(free), QStringList{u"bir"_s});
    }

    // A maintenance in another program on the same data folder: this one is
    // refused before it touches a database or the log, naming that run; the
    // other's log stays whole.
    void secondMaintenanceLeavesTheFirstsLog()
    {
        REQUIRE_TEST_DATABASE();
        BackupInstallation site;
        const QString database = site.createDatabase(u"Database_FB/ESKI.GDB"_s, {u"bir"_s});
        const QString logFile = site.dbDir + u"DBRepair.Log"_s;
        QFile first(logFile);
        QVERIFY(first.open(QIODevice::WriteOnly));
        first.write("ilk bakim\r\n");
        first.close();
        // The hold is on a lock file beside the log, named after it, and carries the job's title
        // that the refusal has to quote.
        OtherProgramHold other(u"tst_backupforms"_s, OtherProgramHold::Kind::File, logFile + u".kilit.tmp"_s,
                               u"Veritabanı Bakımı"_s);
        // Waits for the other side to have the lock; without it the form could start first and not
        // be refused.
        QCOMPARE(other.state(), u"taken"_s);
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        dialogs->answer(NkDialogService::Yes);
        dialogs->answer(NkDialogService::Yes);
        TNKFBBacResF form(genel, site.backupContext().servis, logFile);
        form.Form().JvCheckListBox1->SetItems({database});
        form.show();
        form.NkWinButton1Click();
        // The expected message gives this executable's name with other.pid(), so the holder is a
        // second process of this same test program.
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // The first two texts are the confirmations. The three-argument arg() fills %1 to %3, and
        // the second call puts the process id into the remaining %4.
        QCOMPARE(dialogs->texts().mid(2),
                 QStringList{u"Bakım log dosyası kullanımda : %1\r\nVeritabanı Bakımı - %2 - %3 [%4]"_s
                                 .arg(logFile, QSysInfo::machineHostName(), program)
                                 .arg(other.pid())});
        QVERIFY(form.Form().JvCheckListBox1->Checked(0));
        // The database is still there and no maintenance backup was made beside it, so the refusal
        // came before any work on the file.
        QVERIFY(QFileInfo::exists(database) && !QFileInfo::exists(nkBakimYedekDosyasi(database)));
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("ilk bakim\r\n"));
    }
};

MERKAN_TEST_MAIN(TestBackupForms)
#include "tst_backupforms.moc"
