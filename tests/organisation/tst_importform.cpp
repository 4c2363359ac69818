// The import form offscreen: its fields and defaults, the refusal without an
// instance, the button while a run goes on, and a picture of it.
#include "organisation/K_AktarimU.h"

#include "core/files/InstalledModules.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/organisation/ImportSource.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each case finds the form's controls by object name and works them as a user would, so renaming a
// control breaks the lookups here. The two cases that press the button first put a memory source
// behind KaynakOlustur, so no vendor server is needed. Each case declares the fixture before the
// form, which therefore is destroyed first.
class TestImportForm : public QObject
{
    Q_OBJECT

    static QProgressBar *gauge(TK_AktarimF &form, int number)
    {
        return form.findChild<QProgressBar *>(u"sGauge%1"_s.arg(number));
    }

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    // Qt Test calls this after each case, a failed one too. The module flags are shared by the
    // whole process, and without the reset the one set in buttonWhileRunning would reach later
    // cases.
    void cleanup() { nkInstalledModules() = {}; }

    void fieldsAndDefaults()
    {
        DataModuleFixture f;
        TK_AktarimF form;
        QCOMPARE(form.findChild<QLineEdit *>(u"JvDirectoryEdit1"_s)->text(), u"c:\\zirvenet\\zirvedata"_s);
        QCOMPARE(form.findChild<QLineEdit *>(u"EditUSER"_s)->text(), u"sa"_s);
        auto *password = form.findChild<QLineEdit *>(u"EditPAROLA"_s);
        QVERIFY(password->text().isEmpty());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        auto *instances = form.findChild<QComboBox *>(u"ComboINSTANCE"_s);
        QVERIFY(!instances->isEditable());
        QCOMPARE(instances->currentIndex(), -1);
        QCOMPARE(instances->itemText(instances->count() - 1), TNkGenelCmp::GetMachine());
        QCOMPARE(form.findChild<QPushButton *>(u"sButton1"_s)->text(), u"Aktarıma Başla"_s);
        QStringList labels;
        for (const QLabel *label : form.findChildren<QLabel *>())
            labels << label->text();
        // The order of findChildren follows the object tree, so sorting keeps the check free of
        // the order in which the labels were created. An extra label still fails it.
        labels.sort();
        QCOMPARE(labels, (QStringList{u"Instance"_s, u"Kullanıcı Adı"_s, u"Parola"_s, u"Zirve Data Klasörü"_s}));
        // A child of a hidden window reports itself invisible, so the gauge check means something
        // only once the form is shown.
        form.show();
        for (int number = 1; number <= 3; ++number)
            QVERIFY(!gauge(form, number)->isVisible());
    }

    void refusesWithoutAnInstance()
    {
        DataModuleFixture f;
        f.start();
        TK_AktarimF form;
        int sources = 0;
        // The count has to stay 0, which shows that the refusal comes before a source is asked
        // for.
        form.KaynakOlustur = [&sources](const NkZirveSunucusu &) {
            ++sources;
            return std::make_unique<MemoryImportSource>();
        };
        form.show();
        QTest::mouseClick(form.findChild<QPushButton *>(u"sButton1"_s), Qt::LeftButton);
        QCOMPARE(f.dialogs->texts(), QStringList{u"Eksik/Geçersiz bilgi girişi : Instance"_s});
        QCOMPARE(lastFocused(*f.dialogs), u"ComboINSTANCE"_s);
        QCOMPARE(sources, 0);
    }

    // With only the computer name in the list, choosing it starts the import;
    // the button stays disabled and refuses a second start while it runs.
    void buttonWhileRunning()
    {
        DataModuleFixture f;
        f.start();
        nkInstalledModules().GenelMuhasebeYuklu = true;
        TK_AktarimF form;
        auto *button = form.findChild<QPushButton *>(u"sButton1"_s);
        auto *instances = form.findChild<QComboBox *>(u"ComboINSTANCE"_s);
        instances->setCurrentIndex(instances->count() - 1);
        form.findChild<QLineEdit *>(u"EditPAROLA"_s)->setText(u"gizli"_s);
        QList<NkZirveSunucusu> servers;
        QStringList duringRun;
        form.KaynakOlustur = [&](const NkZirveSunucusu &server) {
            servers << server;
            auto source = std::make_unique<MemoryImportSource>();
            NkZirveFirma company;
            company.klavuz = u"ABC"_s;
            source->companies = {company};
            // The hook runs in the middle of the import, when a company's year databases are asked
            // for. There is one company, so it should add two entries in all.
            source->onCall = [&](const QString &call) {
                if (!call.startsWith(u"YilVeritabanlari"_s))
                    return;
                duringRun << (button->isEnabled() ? u"enabled"_s : u"disabled"_s)
                          << (gauge(form, 1)->isVisible() ? u"gauge shown"_s : u"gauge hidden"_s);
                // a second start during the run is not taken
                QTest::mouseClick(button, Qt::LeftButton);
                // Qt drops a click on a disabled button, but a direct call bypasses the button, so
                // the form itself has to refuse it. A run accepted here would raise the number of
                // servers above 1.
                form.sButton1Click();
                nkSaveScreenshot(form.grab(), u"import_form_running"_s);
            };
            return source;
        };
        form.show();
        QTest::mouseClick(button, Qt::LeftButton);

        QCOMPARE(servers.size(), 1);
        QCOMPARE(servers[0].instance, TNkGenelCmp::GetMachine());
        QCOMPARE(servers[0].kullanici, u"sa"_s);
        QCOMPARE(servers[0].parola, u"gizli"_s);
        QCOMPARE(duringRun, (QStringList{u"disabled"_s, u"gauge shown"_s}));
        QCOMPARE(f.dialogs->texts(), QStringList{u"İşlem tamamlandı."_s});
        // The checks follow straight after the click, so the run has to finish inside it and
        // restore the button before it returns.
        QVERIFY(button->isEnabled());
        for (int number = 1; number <= 3; ++number)
            QVERIFY(!gauge(form, number)->isVisible());
        QVERIFY(!nkSaveScreenshot(form.grab(), u"import_form"_s).isEmpty());
    }
};

MERKAN_TEST_MAIN(TestImportForm)
#include "tst_importform.moc"
