// The first-working-year form over the data module on a fresh company database.
#include "organisation/K_CalismaYilU.h"

#include "core/db/NkAdQuery.h"
#include "core/files/InstalledModules.h"
#include "core/text/NkTextUtils.h"
#include "tests/core/datamodule/DataModuleFixture.h"
#include "tests/support/GaugeWatch.h"
#include "tests/support/Heartbeat.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The tests share no fixture: one builds its own DataModuleFixture, starts it, adds a company and
// clears the dialogs before it opens the form. Only the installed-modules setting outlives a test,
// which is why cleanup() resets it.
class TestWorkingYearForm : public QObject
{
    Q_OBJECT

private:
    // Types the text key by key and presses the form's button.
    static void enterYear(TK_CalismaYilF &form, const QString &text)
    {
        // keyClicks adds to what the field already holds, so it is cleared first. The text goes in
        // as key presses rather than through setText, so the field's own input filtering takes
        // part. Both children are found by object name; a renamed one gives a null pointer here.
        auto *edit = form.findChild<QLineEdit *>(u"EditYIL"_s);
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::mouseClick(form.findChild<QPushButton *>(u"IQGrap1"_s), Qt::LeftButton);
    }

    // Dialog texts come first and balloons after them, whatever order they were shown in.
    // Comparing the result with a one-entry list therefore proves that exactly one message
    // appeared, by either way.
    static QStringList messages(const ScriptedDialogs &dialogs)
    {
        QStringList texts = dialogs.texts();
        for (const auto &balloon : dialogs.balloons())
            texts << balloon.text;
        return texts;
    }

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    // The installed modules are global, and Qt Test runs cleanup() after a failed test too, so a
    // setting made in one test can't reach the next.
    void cleanup() { nkInstalledModules() = {}; }

    void refusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString invalid = u"Eksik/Geçersiz bilgi girişi : Çalışma Yılı"_s;
        QTest::newRow("empty") << QString() << invalid;
        QTest::newRow("three digits") << u"202"_s << invalid;
        // Without its letters this is "202", three digits, so it meets the same refusal as the row
        // above.
        QTest::newRow("letters dropped") << u"2a0b2"_s << invalid;
        QTest::newRow("saved year") << u"2023"_s
                                    << u"Aktif şirkete ait \"2023\" çalışma yılı daha önceden kaydedilmiş."_s;
        // 2019 has no row in SIRKET_YIL; refusals() only makes its folder, so this message can
        // come from the disk check alone.
        QTest::newRow("folder exists") << u"2019"_s
                                       << u"\"2019\" çalışma yılı sistemde mevcut.Lütfen kontrol ediniz."_s;
    }

    void refusals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        DataModuleFixture f;
        f.start();
        f.newCompany(u"ABC"_s);
        f.newYear(2023);
        QVERIFY(QDir().mkpath(f.dataFolder() + u"ABC/2019"_s));
        // Drops what the setup itself may have shown, so that the comparison below sees the form's
        // message only.
        f.dialogs->clear();

        TK_CalismaYilF form;
        form.show();
        enterYear(form, typed);
        QCOMPARE(messages(*f.dialogs), QStringList{message});
        // The one row is 2023 from the setup; a refused year must not add a second.
        QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL"_s).toInt(), 1);
        QCOMPARE(f.module->Yil_Ds->Tag, 0);
        QVERIFY(form.isVisible());
    }

    // The year is saved and its databases made on the server, the gauge under
    // the year showing each one as it is made, painted while the work runs.
    void firstYearWithItsDatabases()
    {
        DataModuleFixture f;
        f.start();
        f.createDatabasesForReal();
        // With only the first flag set, two databases are expected below: PELMAR.FDB and
        // DOSYA_2.FDB.
        nkInstalledModules() = NkInstalledModules{true, false, false, false};
        const qint64 company = f.newCompany(u"ABC"_s);
        f.dialogs->clear();

        TK_CalismaYilF form;
        form.show();
        QVERIFY(!nkSaveScreenshot(form.grab(), u"TK_CalismaYilF"_s).isEmpty());
        // The watch must exist before the year is entered, or the gauge's first state, at 0, would
        // be missed.
        const GaugeWatch making([&form] { return &form; }, u"TK_CalismaYilF_making_"_s);
        {
            // The inner scope ends the heartbeat with the making, so the checks that follow are
            // not measured.
            const Heartbeat heartbeat;
            // The click is handled before mouseClick returns, so the whole making is over when
            // this call comes back.
            enterYear(form, u"2024"_s);
            heartbeat.report("year form's making");
        }
        const QString gauge = u"Veritabanları kontrol ediliyor ve oluşturuluyor. %"_s;
        const QString folder = f.dataFolder() + u"ABC/2024/"_s;
        // Two databases give steps of 50: 0 with the first path, 50 once one is done and the
        // second path is shown, then 100 with the second path still standing. A state that is
        // repeated, skipped or out of order fails the comparison.
        QCOMPARE(making.seen,
                 (QStringList{gauge + u"0 | "_s + NkText::PathLines(folder + u"PELMAR.FDB"_s, 50),
                              gauge + u"50 | "_s + NkText::PathLines(folder + u"DOSYA_2.FDB"_s, 50),
                              gauge + u"100 | "_s + NkText::PathLines(folder + u"DOSYA_2.FDB"_s, 50)}));
        QVERIFY(!making.pictures.contains(QString()));
        QVERIFY(!making.squeezed);
        // Three states were seen, so at least three paints must have happened while the gauge's
        // text was up; text that was set but never painted would not do.
        QVERIFY(making.paintsWhile(gauge) >= making.seen.size());
        QCOMPARE(f.dialogs->texts(), QStringList{u"\"2024\" çalışma yılı oluşturuldu."_s});
        QVERIFY(!f.module->YilForm);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The new year's row must carry the key that newCompany() returned, which ties it to its
        // company.
        QCOMPARE(f.scalar(u"SELECT BLMASKODU FROM SIRKET_YIL WHERE CALISMA_YILI=2024"_s).toLongLong(), company);
        QCOMPARE(f.module->Yil_Ds->Tag, 0);
        QVERIFY(QFile::exists(folder + u"PELMAR.FDB"_s));
        QVERIFY(QFile::exists(folder + u"DOSYA_2.FDB"_s));
    }

    // While the update brings the new databases' structure in a window of its
    // own, the year form behind it no longer shows the making as if it stood
    // at its end.
    void makingLeavesTheViewToTheUpdate()
    {
        DataModuleFixture f;
        f.start();
        // Stands in for the main form and runs a hook before handing the call to the fake, so the
        // test can look at the year form in the middle of the update. The hook must be set before
        // the year is entered, since calling an empty std::function throws.
        struct UpdatingMainForm : FakeMainForm
        {
            std::function<void()> updating;
            QStringList YilYapisiniGuncelle(qint64 yilBlKodu, const QStringList &parcalar,
                                            const QHash<QString, QString> &yerleri) override
            {
                updating();
                return FakeMainForm::YilYapisiniGuncelle(yilBlKodu, parcalar, yerleri);
            }
        } main;
        f.module->AnaForm = &main;
        f.createDatabasesForReal();
        nkInstalledModules() = NkInstalledModules{true, false, false, false};
        f.newCompany(u"ABC"_s);
        f.dialogs->clear();

        TK_CalismaYilF form;
        form.show();
        auto *gauge = form.findChild<TNKProgress *>(u"NKProgress1"_s);
        auto *label = form.findChild<QLabel *>(u"LabelGDB"_s);
        QStringList behind;
        // Runs inside enterYear(), while the form and the captured locals are still alive. A
        // hidden widget is noted as "-", so "- | -" means that neither gauge nor label was
        // showing, whatever text they still hold.
        main.updating = [&] {
            behind << (gauge->isVisible() ? gauge->Text() : u"-"_s) + u" | "_s + (label->isVisible() ? label->text() : u"-"_s);
            QVERIFY(!nkSaveScreenshot(form.grab(), u"TK_CalismaYilF_behind_the_update"_s).isEmpty());
        };
        enterYear(form, u"2024"_s);
        // One update call means the hook ran once, hence the single entry expected in the list
        // below.
        QCOMPARE(main.calls.size(), 1);
        QCOMPARE(behind, QStringList{u"- | -"_s});
        QCOMPARE(f.dialogs->texts(), QStringList{u"\"2024\" çalışma yılı oluşturuldu."_s});
    }
};

MERKAN_TEST_MAIN(TestWorkingYearForm)
#include "tst_workingyearform.moc"
