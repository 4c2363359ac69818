/*
 * Tests the form that edits scheduled tasks, on a Firebird test database with two companies. The
 * nested Form shows the real form, and newTask() fills in a record the way a user would, leaving
 * the save to the test. The tests then press the form's own buttons and check both sides: the
 * dialogs recorded by ScriptedDialogs and the rows stored in the database. Answers to questions
 * have to be given before the click that raises them, because the question is asked during that
 * click.
 */
#include "core/NkDialogService.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "shell/K_ZamanliGorevlerU.h"
#include "tests/shell/MailSmsFormData.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"
#include "ui_K_ZamanliGorevlerU.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString Eksik = u"Eksik/Geçersiz bilgi girişi : "_s;
const QString DeleteRefused = u"\"Delete\" komutu içeren SQL kodu çalıştırılamaz."_s;
} // namespace

class TestZamanliGorevlerForm : public QObject
{
    Q_OBJECT

private:
    MailQueueDatabases m_db;

    // The form over the company database, shown, with a new task begun.
    struct Form
    {
        explicit Form(const MailQueueDatabases &db) : d(db), form(d.genel, d.data) { form.show(); }
        // Sends real key events and then leaves the field with Tab, so the edit goes through its
        // normal input and focus handling, which setText() would bypass.
        void type(QLineEdit *edit, const QString &text)
        {
            edit->setFocus();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        void newTask(const QString &aciklama, const QString &sirketler, const QString &sure, const QString &sql)
        {
            Ui::TK_ZamanliGorevlerF &ui = form.Form();
            // Has to come first: it starts the new record that the following fields are typed
            // into.
            ui.NavEkle->click();
            type(ui.DBEditACIKLAMA, aciklama);
            type(ui.DBEditSURE_GUN, sure);
            ui.DBMemoSQL_KODU->setPlainText(sql);
            // The companies are written straight to the data field, as a list of keys with a
            // closing comma. An empty argument leaves the field untouched, which gives the "no
            // company" case.
            if (!sirketler.isEmpty())
                form.Gorev_Ds->FieldByName(u"SIRKET_KODLARI"_s).SetAsString(sirketler);
        }
        // Declared before form because members are built in this order and form is constructed
        // from d.
        MailSmsFormData d;
        TK_ZamanliGorevlerF form;
    };

    // Counts rows in the database, so a record still being edited in the form is not included.
    int storedTasks() { return MailSmsFormData::stored(m_db, u"SELECT COUNT(*) FROM ZAMANLI_GOREV"_s).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_db.create();
        dbRun(m_db.company(), {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI) VALUES (5, 'C1', 'Birinci')"_s,
                               u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI) VALUES (9, 'C2', 'Ikinci')"_s});
    }

    // Removes the tasks before each test, so the counts start from zero; the two companies stay.
    void init() { dbRun(m_db.company(), {u"DELETE FROM ZAMANLI_GOREV"_s}); }

    void checksRefuseThePost_data()
    {
        QTest::addColumn<QString>("aciklama");
        QTest::addColumn<QString>("sirketler");
        QTest::addColumn<QString>("sure");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("control");
        const QString select = u"SELECT 1 FROM RDB$DATABASE"_s;
        // Each row breaks a single rule and keeps the other values valid, so the message and the
        // focused control can be traced to that rule. Blanks count as empty here and in the "no
        // SQL" row.
        QTest::newRow("blank description") << u"  "_s << u"5,"_s << u"1"_s << select << Eksik + u"Açıklama"_s
                                           << u"DBEditACIKLAMA"_s;
        QTest::newRow("no company") << u"Gorev"_s << QString() << u"1"_s << select << Eksik + u"Şirketler"_s
                                    << u"DBLangEditSIRKET"_s;
        QTest::newRow("period 0") << u"Gorev"_s << u"5,"_s << u"0"_s << select << Eksik + u"Tekrarlama Süresi"_s
                                  << u"DBEditSURE_GUN"_s;
        QTest::newRow("no SQL") << u"Gorev"_s << u"5,"_s << u"1"_s << u" "_s << Eksik + u"SQL Kodu"_s
                                << u"DBMemoSQL_KODU"_s;
        QTest::newRow("Delete") << u"Gorev"_s << u"5,"_s << u"1"_s << u"Delete FROM CARI"_s << DeleteRefused
                                << u"DBMemoSQL_KODU"_s;
        // The word is also found in the middle of a block and in capitals, where the row before
        // has it at the start in mixed case.
        QTest::newRow("DELETE in a procedure") << u"Gorev"_s << u"5,"_s << u"7"_s
                                               << u"EXECUTE BLOCK AS BEGIN DELETE FROM CARI; END"_s << DeleteRefused
                                               << u"DBMemoSQL_KODU"_s;
    }
    void checksRefuseThePost()
    {
        QFETCH(QString, aciklama);
        QFETCH(QString, sirketler);
        QFETCH(QString, sure);
        QFETCH(QString, sql);
        QFETCH(QString, message);
        QFETCH(QString, control);
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        f.newTask(aciklama, sirketler, sure, sql);
        f.form.Form().NavKaydet->click();
        QCOMPARE(dialogs->texts(), QStringList{message});
        // Checked first because last() must not be called on an empty list.
        QVERIFY(!dialogs->focused().isEmpty());
        QCOMPARE(dialogs->focused().last()->objectName(), control);
        // The record stays open for correction after the refusal, with nothing stored.
        QCOMPARE(f.form.Gorev_Ds->State(), NkDataSetState::Insert);
        QCOMPARE(storedTasks(), 0);
    }

    void validTaskIsKeyedTypedAndCommitted()
    {
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        QCOMPARE(f.form.Form().DBLangEditSIRKET->NK_Items(), (QStringList{u"Birinci"_s, u"Ikinci"_s}));
        f.newTask(u"Gunluk"_s, u"5,9,"_s, u"2"_s, u"SELECT COUNT(*) FROM CARI"_s);
        // newTask() does not set the type, so this text comes from the new record's default, which
        // is stored as 1 below.
        QCOMPARE(f.form.Form().DBComboGOREV_TIPI->currentText(), u"SQL Kodu Çalıştır"_s);
        f.form.Form().NavKaydet->click();
        QVERIFY2(dialogs->texts().isEmpty(), qPrintable(dialogs->texts().join(u'\n')));
        // Joining the columns into one text also shows that none is NULL, since one NULL part
        // would make the whole result NULL.
        QCOMPARE(MailSmsFormData::stored(m_db, u"SELECT ACIKLAMA || '|' || GOREV_TIPI || '|' || SIRKET_KODLARI || '|' "
                                               "|| SURE_GUN FROM ZAMANLI_GOREV"_s)
                     .toString(),
                 u"Gunluk|1|5,9,|2"_s);
        // The test supplies no key, so a value above zero shows that saving filled it in.
        QVERIFY(MailSmsFormData::stored(m_db, u"SELECT BLKODU FROM ZAMANLI_GOREV"_s).toLongLong() > 0);
        // The stored keys "5,9," are shown as the names of those companies, without the closing
        // comma.
        QCOMPARE(f.form.Form().DBLangEditSIRKET->ItemsText(), u"Birinci,Ikinci"_s);
        nkSaveScreenshot(f.form.grab(), u"scheduled_tasks_form"_s);
    }

    void deletionAsksAndCommits()
    {
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        f.newTask(u"Silinecek"_s, u"5,"_s, u"1"_s, u"SELECT 1 FROM RDB$DATABASE"_s);
        f.form.Form().NavKaydet->click();
        dialogs->answer(NkDialogService::No);
        f.form.Form().NavSil->click();
        QCOMPARE(storedTasks(), 1);
        dialogs->answer(NkDialogService::Yes);
        f.form.Form().NavSil->click();
        // Both clicks must have asked, the refused one and the accepted one; counting this text
        // ignores other messages.
        QCOMPARE(dialogs->texts().count(u"Bu kaydı silmek istediğinizden emin misiniz?"_s), 2);
        QCOMPARE(storedTasks(), 0);
    }

    void paletteCopiesTheSuiteColourValue()
    {
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        // Replaces the colour choice with a fixed answer, so no colour dialog waits for input.
        f.form.RenkSec = [](const QColor &) { return QColor(0x11, 0x22, 0x33); };
        f.form.Form().BtnRenkPaleti->click();
        // Red is the lowest byte, the reverse of the usual RRGGBB order: 0x11, 0x22, 0x33 give
        // 0x332211, copied as the decimal text 3351057.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::number(0x332211));
        QCOMPARE(dialogs->balloons().size(), 1);
        QCOMPARE(dialogs->balloons().first().text, u"Hafızaya kopyalandı."_s);
        QCOMPARE(dialogs->balloons().first().control, f.form.Form().DBMemoSQL_KODU);
        // An invalid colour means that nothing was chosen. The known clipboard text set next would
        // reveal any copy, and the balloon count must stay at 1.
        f.form.RenkSec = [](const QColor &) { return QColor(); };
        QGuiApplication::clipboard()->setText(u"kept"_s);
        f.form.Form().BtnRenkPaleti->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"kept"_s);
        QCOMPARE(dialogs->balloons().size(), 1);
    }

    void closingWhileEditingAsksToSave()
    {
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        f.newTask(u"Kapanis"_s, u"5,"_s, u"3"_s, u"SELECT 1 FROM RDB$DATABASE"_s);
        // Cancel stops the closing and keeps the record in edit, so the second attempt can answer
        // Yes, which saves the task and closes the form.
        dialogs->answer(NkDialogService::Cancel);
        f.form.Form().Iptal->trigger();
        QCOMPARE(dialogs->texts(), QStringList{u"Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"_s});
        QVERIFY(f.form.isVisible());
        dialogs->answer(NkDialogService::Yes);
        f.form.Form().Iptal->trigger();
        QVERIFY(!f.form.isVisible());
        QCOMPARE(storedTasks(), 1);
    }
};

MERKAN_TEST_MAIN(TestZamanliGorevlerForm)
#include "tst_zamanligorevlerform.moc"
