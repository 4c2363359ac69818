/*
 * Drives the settings form of a new database through its widgets and handlers: on Firebird, where
 * PanelFB shows, and on SQL Server, where PanelMS does. The tests build the form, change or keep
 * what it proposes, confirm or cancel, and read the outcome from result() and Settings().
 * ScriptedDialogs is installed before the form exists and supplies the answers to its question.
 * The SQL Server cases also put a RecordingSqlServer behind the connection, whose two scripted
 * rows stand for the server's collation list.
 */
#include "controls/NKAlphaControl.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/K_DataBaseOlusturU.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"
#include "ui_K_DataBaseOlusturU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

// The character set, collation and Unicode choice a new installation is
// created with.
class TestNewDatabaseSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // An empty characterSet leaves both combos alone, so "untouched" checks the form's own
    // defaults: WIN1254 and PXW_TURK_CI_AI, although the form is opened with "english".
    void firebirdChoice_data()
    {
        QTest::addColumn<QString>("characterSet");
        QTest::addColumn<QString>("collation");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("collate");
        QTest::newRow("untouched") << QString() << QString() << u"WIN1254"_s << u"PXW_TURK_CI_AI"_s;
        QTest::newRow("Bosnian") << u"Central Europa"_s << u"Bosnian"_s << u"WIN1250"_s << u"BS_BA_CI_AI"_s;
        QTest::newRow("Estonian") << u"Baltic"_s << u"Estonian"_s << u"WIN1257"_s << u"WIN1257_EE_CI_AI"_s;
    }
    void firebirdChoice()
    {
        QFETCH(QString, characterSet);
        QFETCH(QString, collation);
        QFETCH(QString, charset);
        QFETCH(QString, collate);
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        TK_DatabaseOlusturF form(genel, nullptr, u"english"_s);
        form.show();
        Ui::TK_DatabaseOlusturF &ui = form.Form();
        QVERIFY(ui.PanelFB->isVisible());
        QVERIFY(!ui.PanelMS->isVisible());
        QCOMPARE(ui.ComboCHARSET->currentText(), u"Türkçe"_s);
        // The character set is chosen before the collation. For "Bosnian" the label must then turn
        // from WIN1254 to WIN1250.
        if (!characterSet.isEmpty()) {
            ui.ComboCHARSET->setCurrentText(characterSet);
            ui.ComboCOLLATE->setCurrentText(collation);
        }
        QCOMPARE(ui.LabelCHARSET->text(), charset);
        nkSaveScreenshot(form.grab(), u"new_database_settings"_s);

        // Not confirmed: the form stays and keeps nothing.
        dialogs->answer(NkDialogService::No);
        QTest::mouseClick(ui.Button1, Qt::LeftButton);
        QVERIFY(form.isVisible());
        QVERIFY(form.Settings().collation.isEmpty());
        // The same form is confirmed again after the refusal, so a No must leave it usable.
        dialogs->answer(NkDialogService::Yes);
        form.Button1Click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.Settings().charset, charset);
        QCOMPARE(form.Settings().collation, collate);
        QVERIFY(!form.Settings().unicode);
        QCOMPARE(dialogs->texts().last(), u"Seçilen veritabanı bilgilerini onaylıyor musunuz?"_s);
    }

    void cancelKeepsNothing()
    {
        TNkGenelCmp genel;
        auto dialogs = ScriptedDialogs::install();
        TK_DatabaseOlusturF form(genel, nullptr, u"english"_s);
        form.show();
        QTest::mouseClick(form.Form().Button2, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(form.Settings().charset.isEmpty());
        // Cancelling asks no question; no answer is scripted here.
        QVERIFY(dialogs->shown().isEmpty());
    }

    // SQL Server: the collation proposed by the language, Unicode for
    // Azerbaijani; the list's row chosen by a double click.
    void sqlServerChoice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("unicode");
        QTest::newRow("Turkish") << u"Türkçe"_s << u"Latin1_General_CI_AS"_s << u"TURKISH_CI_AI"_s << false;
        QTest::newRow("no language") << QString() << u"Latin1_General_CI_AS"_s << u"TURKISH_CI_AI"_s << false;
        // The two Azerbaijani rows differ only in what the server lists: the 90 collation is
        // proposed when it is there, otherwise the box stays empty. Unicode is ticked in both.
        QTest::newRow("Azerbaijani, 90 listed") << u"Azerbaycan"_s << u"Azeri_Latin_90_CI_AI"_s
                                                << u"Azeri_Latin_90_CI_AI"_s << true;
        QTest::newRow("Azerbaijani, none listed") << u"Azerbaycan"_s << u"Latin1_General_CI_AS"_s << QString() << true;
        QTest::newRow("another language") << u"english"_s << u"Latin1_General_CI_AS"_s << QString() << false;
    }
    void sqlServerChoice()
    {
        QFETCH(QString, language);
        QFETCH(QString, listed);
        QFETCH(QString, proposed);
        QFETCH(bool, unicode);
        RecordingSqlServer server;
        // The answer has to be in place before the form is built, because the proposal checked
        // below depends on the listed names.
        server.answer(u"FN_HELPCOLLAT"_s, {{u"Albanian_CI_AI"_s, u"Albanian"_s}, {listed, u"listed"_s}},
                      {u"name"_s, u"description"_s});
        TNkAdConnection master;
        master.SetDriverName(u"MSSQL"_s);
        master.Open();
        TNkGenelCmp genel;
        genel.DatabaseType = dbtSQLServer;
        auto dialogs = ScriptedDialogs::install();
        TK_DatabaseOlusturF form(genel, &master, language);
        form.show();
        Ui::TK_DatabaseOlusturF &ui = form.Form();
        QVERIFY(ui.PanelMS->isVisible());
        QVERIFY(!ui.PanelFB->isVisible());
        QCOMPARE(ui.ComboCOLLATEMS->text(), proposed);
        QCOMPARE(ui.CheckUNICODEMS->isChecked(), unicode);

        form.ComboCOLLATEMSBtnClick();
        QVERIFY(ui.PanelMSCOLLATE->isVisible());
        QCOMPARE(ui.PanelMSCOLLATE->height(), 350);
        // The first row is Albanian_CI_AI, which no case proposes, so the text can only change
        // through the double click.
        form.Collate_Q.First();
        form.NKRXDBGrid1DblClick();
        QCOMPARE(ui.ComboCOLLATEMS->text(), u"Albanian_CI_AI"_s);
        QVERIFY(!ui.PanelMSCOLLATE->isVisible());

        dialogs->answer(NkDialogService::Yes);
        form.Button1Click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.Settings().charset, QString());
        QCOMPARE(form.Settings().collation, u"Albanian_CI_AI"_s);
        // Unicode keeps the state the language gave it, although the collation was replaced by
        // hand. The character set stays empty on SQL Server.
        QCOMPARE(form.Settings().unicode, unicode);
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// below it.
MERKAN_TEST_MAIN(TestNewDatabaseSettings)
#include "tst_newdatabasesettings.moc"
