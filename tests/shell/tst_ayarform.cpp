#include "controls/NkDBTimeEdit.h"
#include "controls/NkStorage.h"
#include "core/db/NkAdQuery.h"
#include "shell/AnaFormU.h"
#include "shell/K_AyarU.h"
#include "shell/MerkanIniKeys.h"
#include "tests/shell/MailSmsFormData.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/FakeSmsTool.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScriptedSettings.h"
#include "tests/support/TestMain.h"
#include "ui_K_AyarU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestAyarForm : public QObject
{
    Q_OBJECT

private:
    MailQueueDatabases m_db;

    // The main form and its data module on the company database, and the
    // settings form over them, shown.
    struct Form
    {
        explicit Form(const MailQueueDatabases &db)
        {
            TestDatabase::configure(*data.Sirket_DB, db.companyFile());
            data.Sirket_DB->Open();
            ayar = std::make_unique<TK_AyarF>(*ana.GenelCmp, data, *ana.FSAyar);
        }
        void show() { ayar->show(); }
        Ui::TK_AyarF &ui() { return ayar->Form(); }
        StartupFixture f;
        TD_Genel data;
        TAnaF ana;
        std::unique_ptr<TK_AyarF> ayar;
    };

    QString storedAyar()
    {
        return MailSmsFormData::stored(m_db, u"SELECT OTOMATIK_MAIL_GONDER || '|' || OTOMATIK_SMS_GONDER || '|' || "
                                             "MAILSMS_INTERVAL FROM AYAR"_s)
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_db.create();
    }

    void init()
    {
        dbRun(m_db.company(), {u"DELETE FROM AYAR"_s, u"INSERT INTO AYAR (BLKODU, OTOMATIK_MAIL_GONDER, "
                                                      "OTOMATIK_SMS_GONDER, MAILSMS_INTERVAL) VALUES (1, 0, 0, 5)"_s});
    }

    void languagesOfTheLanguageFolder()
    {
        TempProgramFolder program;
        for (const char *file : {"Language/English.lng", "Language/empty.lng", "Language/EMPTY.LNG",
                                 "Language/Deutsch.v2.lng", "Language/notes.txt", "Language/eski/Francais.lng"})
            program.writeFile(QString::fromLatin1(file), "");
        QCOMPARE(TK_AyarF::Diller(program.path()), (QStringList{u"Deutsch"_s, u"English"_s}));
        QVERIFY(TK_AyarF::Diller(program.path() + u"yok/"_s).isEmpty());
    }

    void tamamPostsReArmsTheTimerAndKeepsTheLanguage()
    {
        Form f(m_db);
        for (const char *file : {"Language/English.lng", "Language/Deutsch.lng"})
            f.f.folder.writeFile(QString::fromLatin1(file), "");
        MerkanIni::Set(*f.ana.FSAyar, MerkanIni::LANGUAGEFILE, u"deutsch"_s);
        f.show();
        QCOMPARE(f.ui().ComboDil->currentText(), u"Deutsch"_s);
        QVERIFY(!f.ana.TimerMAIL->isActive());

        f.ui().CheckOTOMATIK_SMS_GONDER->click();
        QLineEdit *interval = f.ui().EditMAILSMS_INTERVAL;
        interval->setFocus();
        interval->selectAll();
        QTest::keyClicks(interval, u"7"_s);
        QTest::keyClick(interval, Qt::Key_Tab);
        f.ui().ComboDil->setCurrentIndex(f.ui().ComboDil->findText(u"English"_s));
        nkSaveScreenshot(f.ayar->grab(), u"special_settings_form"_s);
        f.ui().BtnTamam->click();

        QVERIFY2(f.f.dialogs->texts().isEmpty(), qPrintable(f.f.dialogs->texts().join(u'\n')));
        QCOMPARE(f.ayar->result(), int(QDialog::Accepted));
        QCOMPARE(storedAyar(), u"0|1|7"_s);
        QVERIFY(f.ana.TimerMAIL->isActive());
        QCOMPARE(f.ana.TimerMAIL->interval(), 7 * 60'000);
        QVERIFY(f.f.folder.readFile(u"Settings/Ini/merkan.ini"_s).contains("LANGUAGEFILE=English"));
    }

    void tamamWithoutLanguagesKeepsTheStoredOne()
    {
        Form f(m_db);
        MerkanIni::Set(*f.ana.FSAyar, MerkanIni::LANGUAGEFILE, u"Deutsch"_s);
        f.show();
        QCOMPARE(f.ui().ComboDil->count(), 0);
        f.ui().BtnTamam->click();
        QCOMPARE(f.ayar->result(), int(QDialog::Accepted));
        QVERIFY(f.f.folder.readFile(u"Settings/Ini/merkan.ini"_s).contains("LANGUAGEFILE=Deutsch"));
    }

    void kapatDropsThePendingChange()
    {
        Form f(m_db);
        f.show();
        f.ui().CheckOTOMATIK_MAIL_GONDER->click();
        QCOMPARE(f.data.Ayar_Ds->State(), NkDataSetState::Edit);
        f.ui().KapatA->trigger();
        QCOMPARE(f.ayar->result(), int(QDialog::Rejected));
        QCOMPARE(f.data.Ayar_Ds->State(), NkDataSetState::Browse);
        QCOMPARE(storedAyar(), u"0|0|5"_s);
        QVERIFY(!f.ana.TimerMAIL->isActive());
    }

    void smsAccountStartsTheToolWithAyarOnly_data()
    {
        QTest::addColumn<FakeSmsTool::Where>("where");
        QTest::newRow("setting") << FakeSmsTool::Where::Setting;
        QTest::newRow("Utils folder") << FakeSmsTool::Where::UtilsFolder;
    }
    void smsAccountStartsTheToolWithAyarOnly()
    {
        QFETCH(FakeSmsTool::Where, where);
        Form f(m_db);
        FakeSmsTool tool(FakeSmsTool::acceptAll(), where);
        f.show();
        f.ui().BtnSMSKullaniciHesabi->click();
        QTRY_COMPARE(tool.starts(), QStringList{u"AYAR"_s});
        QVERIFY(f.f.dialogs->texts().isEmpty());
    }

    void smsAccountWithoutTheToolSaysWhereToGetIt()
    {
        Form f(m_db);
        ScriptedSettings settings({{u"SMS_TOOL"_s, f.f.folder.filePath(u"yok/textrelay.exe"_s)}});
        f.show();
        f.ui().BtnSMSKullaniciHesabi->click();
        QCOMPARE(f.f.dialogs->texts(),
                 QStringList{u"TextRelay.exe programı bulunamadı.\r\nBu programı Cd nizdeki NK_ARAC klasöründen veya "
                             "internet sitemizden edinebilirsiniz."_s});
    }
};

MERKAN_TEST_MAIN(TestAyarForm)
#include "tst_ayarform.moc"
