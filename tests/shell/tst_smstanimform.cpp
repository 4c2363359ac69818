/*
 * Runs the SMS definition form against a real test database. Clicking a message kind's switch
 * starts a new row in SMS_Ds and fills in defaults, BtnTamam checks and stores that row, and Iptal
 * throws it away. The databases are shared by the whole class: initTestCase creates them with one
 * company, and init empties the definition table so that each test meets a form without a stored
 * row. Tests read pending values through the data set and saved ones through separate SQL.
 */
#include "controls/NkDBLangEdit.h"
#include "core/NkDialogService.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "shell/K_SMSTanimU.h"
#include "tests/shell/MailSmsFormData.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"
#include "ui_K_SMSTanimU.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSMSTanimForm : public QObject
{
    Q_OBJECT

private:
    MailQueueDatabases m_db;

    // The form is built on the objects inside d, so d has to stay declared before it: members are
    // constructed in declaration order and destroyed in reverse.
    struct Form
    {
        explicit Form(const MailQueueDatabases &db) : d(db), form(d.genel, d.data) { form.show(); }
        // Reads the data set's current row, including values that have not been posted yet, unlike
        // storedRows(), which asks the database.
        NkField &field(const QString &name) { return form.SMS_Ds->FieldByName(name); }
        MailSmsFormData d;
        TK_SMSTanimF form;
    };

    int storedRows() { return MailSmsFormData::stored(m_db, u"SELECT COUNT(*) FROM MAIL_SMS_TANIM"_s).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_db.create();
        // Code 5 is the company that the saving test picks later.
        dbRun(m_db.company(), {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI) VALUES (5, 'C1', 'Birinci')"_s});
    }

    // Qt Test calls this before each test function and again before each data row. With the table
    // empty, the first switch leads to Insert and to BLKODU 1.
    void init() { dbRun(m_db.company(), {u"DELETE FROM MAIL_SMS_TANIM"_s}); }

    void switchOnAnEmptyDefinitionFillsTheDefaults_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("dayField");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("templateField");
        QTest::addColumn<QString>("defaultTemplate");
        // The check and group columns are object names for findChild. The birthday message has no
        // day field, and its empty name makes the test skip the day comparison.
        QTest::newRow("birthday") << u"CheckCARI_DOGUM_GUNU"_s << u"GroupCARI_DG"_s << QString() << 0
                                  << u"CARI_DG_SABLON"_s
                                  << u"Sayın #ADI #SOYADI, Doğum gününüzü kutlar mutlu ve sağlıklı yıllar dileriz."_s;
        QTest::newRow("reminder") << u"CheckTAKNRM_UYARI"_s << u"GroupTAKNRM"_s << u"TAKNRM_GUN_ONCE"_s << 3
                                  << u"TAKNRM_SABLON"_s
                                  << u"Sayın #ADI #SOYADI, #VADE vadeli #TUTAR tutarlı taksit ödemeniz bulunmaktadır."_s;
        QTest::newRow("overdue") << u"CheckTAKGCK_UYARI"_s << u"GroupTAKGCK"_s << u"TAKGCK_GUN_SONRA"_s << 1
                                 << u"TAKGCK_SABLON"_s
                                 << u"Sayın #ADI #SOYADI, #VADE vadeli #TUTAR tutarlı taksidin ödeme günü geçmiştir."_s;
    }
    void switchOnAnEmptyDefinitionFillsTheDefaults()
    {
        QFETCH(QString, check);
        QFETCH(QString, group);
        QFETCH(QString, dayField);
        QFETCH(int, days);
        QFETCH(QString, templateField);
        QFETCH(QString, defaultTemplate);
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        auto *box = f.form.findChild<QGroupBox *>(group);
        QVERIFY(!box->findChildren<QPlainTextEdit *>().first()->isEnabled());
        auto *anahtar = f.form.findChild<QCheckBox *>(check);
        // click() acts as the user would and also emits clicked, which setChecked() does not.
        anahtar->click();
        QCOMPARE(f.form.SMS_Ds->State(), NkDataSetState::Insert);
        QCOMPARE(f.field(u"BLKODU"_s).AsInteger(), 1);
        QCOMPARE(f.field(templateField).AsString(), defaultTemplate);
        if (!dayField.isEmpty())
            QCOMPARE(f.field(dayField).AsInteger(), days);
        QVERIFY(box->findChildren<QPlainTextEdit *>().first()->isEnabled());
        // The four switch fields add up to 1 when nothing but the clicked switch is on; a default
        // that also turned on CARI_DG_YETKILILER would make it 2.
        int switchesOn = 0;
        for (const char *other : {"CARI_DOGUM_GUNU", "CARI_DG_YETKILILER", "TAKNRM_UYARI", "TAKGCK_UYARI"})
            switchesOn += f.field(QString::fromLatin1(other)).AsInteger();
        QCOMPARE(switchesOn, 1);

        // an edited template survives switching off and on again
        f.field(templateField).SetAsString(u"Kendi metnimiz"_s);
        anahtar->click();
        QVERIFY(!box->findChildren<QPlainTextEdit *>().first()->isEnabled());
        // Switching on again finds a template already there, so the default text must not be
        // filled in a second time.
        anahtar->click();
        QCOMPARE(f.field(templateField).AsString(), u"Kendi metnimiz"_s);
        QVERIFY(dialogs->texts().isEmpty());
    }

    void tamamChecksTemplateThenCompanies_data()
    {
        QTest::addColumn<QString>("sablon");
        QTest::addColumn<QString>("sirketler");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("control");
        QTest::newRow("no company") << u"Sayın #ADI"_s << QString() << u"En az bir şirket seçmelisiniz."_s
                                    << u"LangEditTAKNRM_SIRKETLER"_s;
        // This row has neither a template nor a company and still expects the template message,
        // which fixes the order of the two checks. Two spaces count as a blank template.
        QTest::newRow("blank template") << u"  "_s << QString() << u"Eksik/Geçersiz bilgi girişi : Şablon"_s
                                        << u"MemoTAKNRM_SABLON"_s;
    }
    void tamamChecksTemplateThenCompanies()
    {
        QFETCH(QString, sablon);
        QFETCH(QString, sirketler);
        QFETCH(QString, message);
        QFETCH(QString, control);
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        f.form.Form().CheckTAKNRM_UYARI->click();
        // Has to follow the click, because switching on fills the memo with the default template.
        f.form.Form().MemoTAKNRM_SABLON->setPlainText(sablon);
        f.form.Form().BtnTamam->click();
        QCOMPARE(dialogs->texts(), QStringList{message});
        // The last recorded focus must be on the control that the user has to correct.
        QCOMPARE(dialogs->focused().last()->objectName(), control);
        QVERIFY(f.form.isVisible());
        // A refused save keeps the row in Insert, so the entry is not lost, and the table stays
        // empty.
        QCOMPARE(f.form.SMS_Ds->State(), NkDataSetState::Insert);
        QCOMPARE(storedRows(), 0);
    }

    void tamamSavesTheRowAndCloses()
    {
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        Ui::TK_SMSTanimF &ui = f.form.Form();
        ui.PageControl1->setCurrentIndex(1);
        ui.CheckTAKNRM_UYARI->click();
        ui.LangEditTAKNRM_SIRKETLER->NK_SetCheckedValue(u"5"_s);
        // The field receives the checked list with a closing comma, "5" becoming "5,", and the
        // stored row is expected to hold it in that form.
        f.field(u"TAKNRM_SIRKETLER"_s).SetAsString(ui.LangEditTAKNRM_SIRKETLER->NK_GetCheckedValue() + u","_s);
        // Taken before BtnTamam, which closes the form.
        nkSaveScreenshot(f.form.grab(), u"automatic_sms_definitions_form"_s);
        ui.BtnTamam->click();
        // An unexpected message is printed with the failure, since it tells why the row was not
        // saved.
        QVERIFY2(dialogs->texts().isEmpty(), qPrintable(dialogs->texts().join(u'\n')));
        QVERIFY(!f.form.isVisible());
        QCOMPARE(f.form.result(), int(QDialog::Accepted));
        // Joins the columns into one string: row 1, reminder on, the default 3 days before,
        // company list "5,", birthday off. In SQL a NULL in a || chain makes the whole result
        // NULL, so the comparison also proves that none of the five is NULL.
        QCOMPARE(MailSmsFormData::stored(m_db, u"SELECT BLKODU || '|' || TAKNRM_UYARI || '|' || TAKNRM_GUN_ONCE || "
                                               "'|' || TAKNRM_SIRKETLER || '|' || CARI_DOGUM_GUNU FROM MAIL_SMS_TANIM"_s)
                     .toString(),
                 u"1|1|3|5,|0"_s);
    }

    void iptalDropsTheEdit()
    {
        auto dialogs = ScriptedDialogs::install();
        Form f(m_db);
        f.form.Form().CheckCARI_DOGUM_GUNU->click();
        // At this point the row is in Insert with its defaults filled in, and cancelling must drop
        // it without asking.
        f.form.Form().Iptal->trigger();
        QVERIFY(!f.form.isVisible());
        QVERIFY(dialogs->texts().isEmpty());
        QCOMPARE(storedRows(), 0);
    }
};

MERKAN_TEST_MAIN(TestSMSTanimForm)
#include "tst_smstanimform.moc"
