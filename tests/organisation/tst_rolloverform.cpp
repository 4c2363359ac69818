// The rollover wizard offscreen over the data module: its pages, navigation,
// start checks and option handlers, and one run through it on the server.
#include "organisation/K_SirketDevirU.h"
#include "ui_K_SirketDevirU.h"

#include "core/NkColor.h"
#include "core/files/InstalledModules.h"
#include "grid/NKRXDBGrid.h"
#include "grid/NkDGEditors.h"
#include "organisation/NkDevirGunlugu.h"
#include "platform/FirebirdServices.h"
#include "tests/organisation/RolloverSite.h"
#include "tests/support/GaugeSamples.h"
#include "tests/support/Heartbeat.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the program around the wizard by recording what the form reports through its
// links. The callbacks capture this object's address, so each test declares it before the form and
// it is destroyed after it.
struct Wizard
{
    // The lines of the message windows, appended one by one, so size() counts lines and not
    // windows: a single call with two lines gives 2.
    QStringList windows;
    // The on/off requests in the order they came. A finished run leaves {false, true}; a refused
    // start leaves the list empty.
    QList<bool> servers;
    NkDevirFormBaglantilari links()
    {
        NkDevirFormBaglantilari l;
        l.SunucuAktifAyarla = [this](bool on) { servers << on; };
        l.SurumKontrolDur = [] { return false; };
        l.AnaFormBasligi = [] { return u"Merkan"_s; };
        l.GelistiriciModu = [] { return false; };
        l.MesajPenceresi = [this](const QStringList &lines) { windows << lines; };
        return l;
    }
};

// The controls of a page that show less than their whole text.
QStringList squeezed(QWidget *page)
{
    // The page must be the current one of a shown form. Controls on any other tab are not visible
    // and get skipped, so such a page would return an empty list and look as if everything fitted.
    QStringList names;
    for (QWidget *control : page->findChildren<QWidget *>()) {
        // the form's named controls; their own parts (a spin box's edit) size themselves
        if (!control->isVisible() || control->objectName().isEmpty() || control->objectName().startsWith(u"qt_"_s)
            || !(qobject_cast<QAbstractButton *>(control) || qobject_cast<QLabel *>(control)
                 || qobject_cast<QLineEdit *>(control) || qobject_cast<QGroupBox *>(control)))
            continue;
        // The minimum hint follows from the control's text and font, so falling short of it in
        // either direction means that text is cut off.
        const QSize needed = control->minimumSizeHint();
        if (control->width() < needed.width() || control->height() < needed.height())
            names << control->objectName();
    }
    return names;
}

// Balloons, or message boxes where no balloon component is bound.
QStringList balloons(const ScriptedDialogs &dialogs)
{
    QStringList texts = dialogs.texts();
    // The start question is dropped whether or not it was asked, so that a caller can compare the
    // warnings alone. The other message boxes come first in the result, the balloons after them.
    texts.removeAll(QStringLiteral("Devir işlemine başlanılsın mı?"));
    for (const auto &balloon : dialogs.balloons())
        texts << balloon.text;
    return texts;
}

} // namespace

// Each test builds its own database fixture or site, sets the installed modules, then creates the
// Wizard and last the form. The modules have to be set before the form exists because its pages
// depend on them.
class TestRolloverForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so the
    // requirement is stated once for all of them.
    void init() { REQUIRE_TEST_DATABASE(); }
    // The installed modules are global state that the tests overwrite. Resetting them here, which
    // happens after a failed test too, keeps one test's set from deciding the pages of the next.
    void cleanup() { nkInstalledModules() = {}; }

    // Every page is there with the ERP program; its tabs are hidden and the
    // buttons move between them.
    void pagesAndNavigation()
    {
        DataModuleFixture f;
        f.start();
        nkInstalledModules() = NkInstalledModules{true, true, true, false};
        f.newCompany(u"ABC"_s);
        f.newYear(2024);
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        auto &ui = form.Form();
        QCOMPARE(form.windowTitle(), u"Merkan"_s);
        QVERIFY(ui.PageANA->tabBar()->isHidden());
        QCOMPARE(ui.PageANA->count(), 8);
        // The offered year is one past the company's latest: 2024 gives 2025.
        QCOMPARE(ui.EditYIL->value(), 2025);
        QCOMPARE(form.Sirket_T.RecordCount(), 1);
        struct Step { QPushButton *button; int page; };
        // The walk is 0, 1, 2, 1, 2, 0. It goes back to page 2 before the last click so that
        // BtnILK has to jump two pages, which a single step back could not pass for.
        const QList<Step> steps{{ui.BtnILERI, 1}, {ui.BtnILERI, 2}, {ui.BtnGERI, 1}, {ui.BtnILERI, 2},
                                {ui.BtnILK, 0}};
        for (int page = 0; page < ui.PageANA->count(); ++page) {
            ui.PageANA->setCurrentIndex(page);
            QVERIFY(!nkSaveScreenshot(form.grab(), u"TK_SirketDevirF_"_s + ui.PageANA->currentWidget()->objectName())
                         .isEmpty());
        }
        // The screenshots left the last page current. The handler acts on the button it is handed,
        // so passing BtnILK returns to page 0, where the steps below have to begin.
        form.BtnILERIClick(ui.BtnILK);
        for (const Step &step : steps) {
            QTest::mouseClick(step.button, Qt::LeftButton);
            QCOMPARE(ui.PageANA->currentIndex(), step.page);
            // With 8 pages the steps get no further than page 2, so this stays false in the loop.
            // The last page's buttons are checked after it.
            const bool last = step.page == ui.PageANA->count() - 1;
            QCOMPARE(ui.BtnSTART->isVisible(), last);
            QCOMPARE(ui.BtnILERI->isVisible(), !last);
            QCOMPARE(ui.BtnGERI->isVisible(), step.page > 0);
            QCOMPARE(ui.BtnILK->isVisible(), step.page > 0);
        }
        // The walk ended on page 0, so 7 clicks for 8 pages arrive exactly at the last one, where
        // BtnSTART takes the place of BtnILERI.
        for (int page = 1; page < ui.PageANA->count(); ++page)
            QTest::mouseClick(ui.BtnILERI, Qt::LeftButton);
        QVERIFY(ui.BtnSTART->isVisible());
        QVERIFY(!ui.BtnILERI->isVisible());
    }

    // Without the ERP program its four pages are absent; the MRP page stays.
    void pagesWithoutErp()
    {
        DataModuleFixture f;
        f.start();
        nkInstalledModules() = NkInstalledModules{false, true, false, false};
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        auto &ui = form.Form();
        // The 8 pages of the full set less the four checked below.
        QCOMPARE(ui.PageANA->count(), 4);
        for (QWidget *page : {ui.TabCARI, ui.TabSTOK, ui.TabGENEL1, ui.TabGENEL2})
            QCOMPARE(ui.PageANA->indexOf(page), -1);
        QVERIFY(ui.PageANA->indexOf(ui.TabGENEL3) > 0);
        // isHidden() is asked rather than isVisible(), because a group on a tab that is not
        // current is invisible either way. Only a group that was itself hidden answers true here.
        QVERIFY(ui.GroupID->isHidden());
        QVERIFY(!ui.GroupGM->isHidden());
    }

    // Each row names the one condition the test leaves unmet and the single text expected for it.
    void startChecks_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("balloon");
        QTest::newRow("last date") << u"date"_s << u"Eksik/Geçersiz bilgi girişi : Devir İçin Son İşlem Tarihi"_s;
        QTest::newRow("not confirmed") << u"confirm"_s << u"Lütfen öncelikle uyarıları okuyunuz ve onaylayınız !"_s;
        QTest::newRow("first balance date") << u"first"_s << u"Eksik/Geçersiz bilgi girişi : İlk Bakiye Tarihi"_s;
        QTest::newRow("no company") << u"companies"_s
                                    << u"Eksik/Geçersiz bilgi girişi : Devir İçin Şirket kaydı bulunamadı"_s;
        QTest::newRow("none marked") << u"marked"_s << u"Devir işlemi için en az bir tane şirket seçilmelidir."_s;
    }
    void startChecks()
    {
        QFETCH(QString, missing);
        QFETCH(QString, balloon);
        DataModuleFixture f;
        f.start();
        nkInstalledModules() = NkInstalledModules{true, false, false, false};
        // The "companies" row leaves the database without a company or a year; the other rows get
        // one company with 2024 as its year.
        if (missing != u"companies"_s) {
            f.newCompany(u"ABC"_s);
            f.newYear(2024);
        }
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        auto &ui = form.Form();
        if (missing != u"date"_s)
            ui.DateSON->setText(u"31.12.2024"_s);
        ui.CheckKONTROL->setChecked(missing != u"confirm"_s);
        // Ticked only for the "first" row, and its date is left unset, which is what that row's
        // balloon complains about.
        ui.CheckCRILKBKY->setChecked(missing == u"first"_s);
        // This button takes the mark off the companies, so the company exists but none is chosen
        // for the run.
        if (missing == u"marked"_s)
            QTest::mouseClick(ui.NkWinButton2, Qt::LeftButton);
        f.dialogs->clear();
        // Yes is ready in case the start question comes up, so that a start which passed its
        // checks by mistake would really run and show in the comparisons below.
        f.dialogs->answer(NkDialogService::Yes);
        form.BtnSTARTClick();
        // The list must hold exactly one text: a second warning fails the test as surely as a
        // missing one.
        QCOMPARE(balloons(*f.dialogs), QStringList{balloon});
        // A refused start must leave no trace: the server was not switched and no 2025 year was
        // recorded.
        QVERIFY(w.servers.isEmpty());
        QCOMPARE(f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE CALISMA_YILI=2025"_s).toInt(), 0);
    }

    // Clearing a balance box warns and leaves it cleared.
    void balanceBoxesWarn_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        // The first entry spells out std::pair so that the element type of the list can be
        // deduced; the bare braces after it convert to that type.
        for (const auto &[box, caption] :
             {std::pair{u"CheckCARIBAKIYE"_s, u"Cari Bakiyelerini Aktar"_s}, {u"CheckSTOKBAKIYE"_s, u"Stok Bakiyelerini Aktar"_s},
              {u"CheckKASABKY"_s, u"Kasa Bakiyelerini Aktar"_s}, {u"CheckBANKABKY"_s, u"Banka Bakiyelerini Aktar"_s},
              {u"CheckKK"_s, u"Kredi Kart Bakiyelerini Aktar"_s}})
            QTest::newRow(qPrintable(box)) << box << caption;
    }
    void balanceBoxesWarn()
    {
        QFETCH(QString, box);
        QFETCH(QString, caption);
        DataModuleFixture f;
        f.start();
        nkInstalledModules() = NkInstalledModules{true, false, false, false};
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        // The row's box is looked up by object name, so renaming a control in the form breaks its
        // row here.
        auto *check = form.findChild<QCheckBox *>(box);
        // The box has to be on first for the click to clear it. The dialogs are emptied
        // afterwards, so only what the click causes is counted.
        check->setChecked(true);
        f.dialogs->clear();
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(!check->isChecked());
        QCOMPARE(f.dialogs->texts(),
                 QStringList{u"\"%1\" seçeneği kaldırıldığında,\r\nson işlem tarihi öncesindeki hareketler aktarılmayacak ve\r\nson işlem tarihinden sonraki hareketler üzerinde hiçbir işlem yapılmayacaktır!"_s.arg(caption)});
        // Ticking the box again must not warn, so the count stays at the 1 text from clearing it.
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(f.dialogs->texts().size(), 1);
    }

    void optionHandlers()
    {
        DataModuleFixture f;
        f.start();
        nkInstalledModules() = NkInstalledModules{true, false, false, false};
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        auto &ui = form.Form();
        QVERIFY(!ui.ComboSERVIS2->isEnabled());
        // shown from its start, not scrolled to its end
        QCOMPARE(ui.ComboSERVIS2->text(), u"Beklemede,İşleme Girdi,İşlem Tamam"_s);
        QCOMPARE(ui.ComboSERVIS2->cursorPosition(), 0);
        // SiraSec picks an entry by its position, in a combo box here and in a radio group further
        // down. ComboSERVIS2 is open to the user for entry 1 and closed again for entry 2.
        TK_SirketDevirF::SiraSec(ui.ComboSERVIS, 1);
        QVERIFY(ui.ComboSERVIS2->isEnabled());
        TK_SirketDevirF::SiraSec(ui.ComboSERVIS, 2);
        QVERIFY(!ui.ComboSERVIS2->isEnabled());
        ui.CheckCRILKBKY->setChecked(true);
        // A valid date is entered so that the invalid IlkBakiyeTarihi below can only come from the
        // changed balance type, not from a field left empty.
        ui.RxDateEdit1->setText(u"01.01.2024"_s);
        TK_SirketDevirF::SiraSec(ui.RadioBAKIYETIPI, 1);
        QVERIFY(!ui.CheckCRILKBKY->isEnabled());
        QVERIFY(!ui.CheckCRILKBKY->isChecked());
        QVERIFY(!form.Secenekler().IlkBakiyeTarihi.isValid());
        TK_SirketDevirF::SiraSec(ui.RadioBAKIYETIPI, 0);
        QVERIFY(ui.CheckCRILKBKY->isEnabled());
        // Read after the balance type is back at 0. The chosen states travel as comma-separated
        // values, so three ticked entries arrive as "1,5,6".
        const NkDevirSecenekleri defaults = form.Secenekler();
        QCOMPARE(defaults.STFY, 6);
        QCOMPARE(defaults.CARIVALOR, 1);
        QCOMPARE(defaults.SIPARIS, u"1,5,6"_s);
        QCOMPARE(defaults.TEKLIF, u"1,2"_s);
        QVERIFY(defaults.Yedekle);
        QVERIFY(!ui.CheckBACKUP->isVisibleTo(&form));
        const int year = ui.EditYIL->value();
        // The keypad signs step the year while digits are ignored: from 2025 minus gives 2024,
        // plus gives 2025, and 5 leaves it at 2025.
        QTest::keyClick(ui.EditYIL, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(ui.EditYIL->value(), year - 1);
        QTest::keyClick(ui.EditYIL, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(ui.EditYIL, Qt::Key_5);
        QCOMPARE(ui.EditYIL->value(), year);
    }

    // The company form's filter takes one company and nothing else.
    void companyFilter()
    {
        DataModuleFixture f;
        f.start();
        f.newCompany(u"ABC"_s);
        f.newYear(2023);
        // The key that newCompany returns goes into the filter. The years differ on purpose: DEF's
        // 2024 leads to 2025, while ABC's 2023 would lead to 2024, so the offered year also shows
        // which company was read.
        const qint64 def = f.newCompany(u"DEF"_s);
        f.newYear(2024);
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.SirketFiltresi = u"AND BLKODU=%1"_s.arg(def);
        form.show();
        QCOMPARE(form.Sirket_T.RecordCount(), 1);
        QCOMPARE(form.Form().EditYIL->value(), 2025);
        TK_SirketDevirF other(w.links());
        // Joined to a query as it stands, this text would match every company. A filter of any
        // other shape than one company's key must yield 0 records, not both companies.
        other.SirketFiltresi = u" OR 1=1"_s;
        f.dialogs->clear();
        other.show();
        QCOMPARE(other.Sirket_T.RecordCount(), 0);
    }

    // The wizard as a user sees it at its own size: every page readable,
    // the company grid's texts and colours, runs that leave the window as it
    // was and the gauge saying the run is over, and Esc closing it.
    void wizardAsSeen()
    {
        RolloverSite site(NkInstalledModules{true, true, true, false});
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        // The sizes and pixels read below need a window that is really laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto &ui = form.Form();
        const QSize size(640, 560);
        QCOMPARE(form.size(), size);
        for (int page = 0; page < ui.PageANA->count(); ++page) {
            // The page is made current before it is measured, since squeezed() looks at visible
            // controls only.
            ui.PageANA->setCurrentIndex(page);
            QWidget *shown = ui.PageANA->currentWidget();
            QVERIFY(!nkSaveScreenshot(form.grab(), u"rollover_wizard_"_s + shown->objectName()).isEmpty());
            QVERIFY2(squeezed(shown).isEmpty(),
                     qPrintable(shown->objectName() + u": "_s + squeezed(shown).join(u", "_s)));
        }
        QCOMPARE(ui.RadioSTFY->findChildren<QRadioButton *>().size(), 11);
        form.BtnILERIClick(ui.BtnILK);
        ui.DateSON->setText(u"31.12.2024"_s);
        QCOMPARE(form.Secenekler().SonIslemTarihi, QDate(2024, 12, 31));

        // the grid: "Evet"/"Hayır" in the column, "Var;Yok" in its check box, marked rows tinted
        TNKRXDBGrid &grid = *ui.NKRXDBGrid1;
        QCOMPARE(grid.GetDGCheckBox()->Caption2, u"Var;Yok"_s);
        QAbstractItemModel &model = *grid.model();
        QCOMPARE(model.rowCount(), 2);
        // Finds a column by its field name, so the test does not depend on the column order.
        // Columns without a field are passed over, and -1 means not found, which is ruled out
        // before the first use.
        const auto columnOf = [&grid, &model](const QString &name) {
            for (int column = 0; column < model.columnCount(); ++column)
                if (const NkField *field = grid.Model().FieldAt(column); field && field->FieldName() == name)
                    return column;
            return -1;
        };
        const int devir = columnOf(u"DURUM"_s), kisaAdi = columnOf(u"KISA_ADI"_s);
        QVERIFY(devir >= 0 && kisaAdi >= 0);
        // Samples the row's background 3 pixels right of and 2 below the cell's corner, near the
        // edge to keep clear of the text. The repaint comes first so that the latest mark is
        // drawn.
        const auto cellColour = [&grid, kisaAdi](int row) {
            grid.viewport()->repaint();
            return grid.viewport()->grab().toImage().pixelColor(grid.columnViewportPosition(kisaAdi) + 3,
                                                                grid.rowViewportPosition(row) + 2);
        };
        // The number holds red in its lowest byte: 15655332 is 0xEEE1A4, which gives red A4, green
        // E1 and blue EE.
        const QColor marked = nkColorFromValue(15655332);
        QCOMPARE(marked, QColor(0xA4, 0xE1, 0xEE));
        // Row 0 is made current so that row 1 is drawn in its own colour and not in that of the
        // current row.
        grid.setCurrentIndex(model.index(0, devir));
        QCOMPARE(model.index(1, devir).data().toString(), u"Evet"_s);
        QCOMPARE(cellColour(1), marked);
        // The click lands on the company's name, not on the mark's column, and still has to switch
        // the mark. It also makes row 1 current, so row 0 is selected again before the colour is
        // read.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          QPoint(grid.columnViewportPosition(kisaAdi) + 3, grid.rowViewportPosition(1) + 2));
        QCOMPARE(model.index(1, devir).data().toString(), u"Hayır"_s);
        grid.setCurrentIndex(model.index(0, devir));
        QVERIFY(cellColour(1) != marked);
        QCOMPARE(model.index(0, devir).data().toString(), u"Evet"_s);
        QVERIFY(!nkSaveScreenshot(form.grab(), u"rollover_wizard_one_marked"_s).isEmpty());
        // Marks both companies again; the 4 years counted after the runs depend on it.
        form.NkWinButton1Click(true);

        // two runs with the rebuild from backups, as a user leaves it on
        ui.CheckKONTROL->setChecked(true);
        QVERIFY(ui.CheckBACKUP->isChecked());
        // The 2026 run comes second on the same form, so it also shows that the first run left the
        // wizard ready for another start.
        for (const int year : {2025, 2026}) {
            ui.EditYIL->setValue(year);
            // Texts, answers and windows are renewed for each year, so the exact comparisons below
            // see one run's output.
            site.f.dialogs->clear();
            site.f.dialogs->answer(NkDialogService::Yes);
            w.windows.clear();
            {
                // through the backups and rebuilds too
                const GaugeSamples samples(ui.NKProgress1, [&ui] { return ui.NKProgress1->CurValue(); });
                const Heartbeat heartbeat;
                form.BtnSTARTClick();
                heartbeat.report("rollover with rebuilds");
                // a run that stopped or warned says why in its messages window
                QVERIFY2(w.windows.isEmpty(), qPrintable(u"%1: "_s.arg(year) + w.windows.join(u'\n')));
                QVERIFY2(samples.grow(6), qPrintable(QDebug::toString(samples.values())));
            }
            QCOMPARE(site.f.dialogs->texts(),
                     (QStringList{u"Devir işlemine başlanılsın mı?"_s, u"Yeni yıl devir işlemi tamamlandı."_s}));
            QCOMPARE(ui.NKProgress1->Statement(), u"Yeni yıl devir işlemi tamamlandı."_s);
            QCOMPARE(form.size(), size);
            // The statements file may be absent, but if it was created it must hold something.
            const QFileInfo statements(site.f.programFolder.path() + u"Devir.SQL"_s);
            QVERIFY(!statements.exists() || statements.size() > 0);
        }
        // Two companies times two years.
        QCOMPARE(site.f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE CALISMA_YILI IN (2025,2026)"_s).toInt(), 4);
        // the layout the run's end asked for, before the picture
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(!nkSaveScreenshot(form.grab(), u"rollover_wizard_after_runs"_s).isEmpty());
        QVERIFY(!nkSaveScreenshot(ui.NKProgress1->grab(), u"rollover_wizard_gauge_after_runs"_s).isEmpty());
        QVERIFY(ui.NKProgress1->isVisible());
        // The pages are measured a second time because the gauge now stays visible and takes room
        // from them.
        for (int page = 0; page < ui.PageANA->count(); ++page) {
            ui.PageANA->setCurrentIndex(page);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QWidget *shown = ui.PageANA->currentWidget();
            QVERIFY2(squeezed(shown).isEmpty(),
                     qPrintable(shown->objectName() + u" after the runs: "_s + squeezed(shown).join(u", "_s)));
        }
        ui.PageANA->setCurrentWidget(ui.TabGENEL2);
        QVERIFY(!nkSaveScreenshot(form.grab(), u"rollover_wizard_TabGENEL2_after_runs"_s).isEmpty());
        ui.PageANA->setCurrentIndex(0);

        // Esc, also from the year edit that takes no typing
        form.activateWindow();
        // Focus and key handling need an active window, so the test waits for it before giving the
        // year edit the focus.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        ui.EditYIL->setFocus();
        // The edit ignores typed digits but must let Esc through to the dialog, which closes as
        // rejected.
        QTest::keyClick(ui.EditYIL, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    // One company's wizard offers its year's own offer states where the
    // year's structure keeps their definitions, else the program's.
    void offerStates_data()
    {
        QTest::addColumn<QStringList>("definitions");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("no definitions in the structure") << QStringList{} << QStringList{u"Teklifte"_s, u"Onaylandı"_s}
                                                         << QStringList{u"1"_s, u"2"_s};
        // The rows are inserted with KODU 4 and then 3, yet expected as 3 and 4, so the list is
        // sorted and not in insertion order. The values come from KODU; BLKODU would have given 1
        // and 2. The ALTER has to run first because the inserts use the columns it adds.
        QTest::newRow("the year's own definitions")
            << QStringList{u"ALTER TABLE TEKLIF_DURUM_TANIM ADD TANIMI VARCHAR(50), ADD KODU INTEGER"_s,
                           u"INSERT INTO TEKLIF_DURUM_TANIM (BLKODU, TANIMI, KODU) VALUES (1, 'Kapandı', 4)"_s,
                           u"INSERT INTO TEKLIF_DURUM_TANIM (BLKODU, TANIMI, KODU) VALUES (2, 'Açık', 3)"_s}
            << QStringList{u"Açık"_s, u"Kapandı"_s} << QStringList{u"3"_s, u"4"_s};
    }
    void offerStates()
    {
        QFETCH(QStringList, definitions);
        QFETCH(QStringList, items);
        QFETCH(QStringList, values);
        RolloverSite site(NkInstalledModules{true, false, false, false});
        // The definitions go into DEF's own 2024 database before the form opens, since the wizard
        // reads them on opening.
        if (!definitions.isEmpty())
            site.run(site.database(u"DEF"_s, 2024, u"OM"_s), definitions);
        site.f.dialogs->clear();
        Wizard w;
        TK_SirketDevirF form(w.links());
        // The filter narrows the wizard to DEF, as a year's own states are offered only when a
        // single company is being rolled over.
        form.SirketFiltresi =
            u"AND BLKODU="_s + site.f.scalar(u"SELECT BLKODU FROM SIRKET WHERE SIRKETKODU='DEF'"_s).toString();
        form.show();
        // Falling back to the program's states is a normal case, so neither row may bring up a
        // message.
        QVERIFY2(site.f.dialogs->texts().isEmpty(), qPrintable(site.f.dialogs->texts().join(u'\n')));
        QCOMPARE(form.Form().ComboTEKLIF->NK_Items(), items);
        QCOMPARE(form.Form().ComboTEKLIF->NK_Values(), values);
        QVERIFY(form.Form().ComboTEKLIF->isEnabled());
    }

    // A source year the structure update has not reached keeps the wizard
    // from opening: its message names the company, the year and the update.
    void sourceYearBehindTheStructure()
    {
        RolloverSite site(NkInstalledModules{false, true, false, false});
        // Sets the stored structure version of one source database to 0. The expected message also
        // quotes the program's version, 41, so that text has to follow when the structure version
        // is raised.
        site.run(site.database(u"DEF"_s, 2024, u"GM"_s),
                 {u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='VERSION_ID_GEN'"_s});
        site.f.dialogs->clear();
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        // The wizard may close itself only after show() has returned, so the check keeps the event
        // loop running until the form is gone.
        QTRY_VERIFY(!form.isVisible());
        const QStringList texts = site.f.dialogs->texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(u"\"DEF\" şirketinin 2024 çalışma yılına ait \"GMUHASEBE.FDB\" veritabanı "
                                     "programın yapısına getirilmemiş (yapı sürümü 0, programın 41)."_s)
                     && texts[0].contains(u"\"Veritabanı Güncelle\""_s),
                 qPrintable(texts[0]));
        QVERIFY(w.servers.isEmpty());
    }

    // A run killed while it held a source year shut: the wizard's opening
    // undoes it before it reads the years, and the source is in use again.
    void killedRunsHoldIsUndoneOnOpening()
    {
        RolloverSite site(NkInstalledModules{false, true, false, false});
        const QString source = site.database(u"ABC"_s, 2024, u"GM"_s);
        // The rows are read before the shutdown, because the database refuses ordinary connections
        // after it.
        const QStringList rows = site.rows(source);
        NkDevirGunlugu journal(site.f.programFolder.path(), site.companies.at(0).BLKODU, 2025);
        // The journal entry is what tells the next opening that a 2025 run was left unfinished and
        // which database it held. With the shutdown below, this rebuilds the state a killed run
        // leaves behind.
        journal.Ekle(source + u".kapali.tmp"_s, false);
        platform::FirebirdServiceConnection service(TestDatabase::server(), TestDatabase::user(),
                                                    TestDatabase::password());
        QVERIFY(service.shutDown(source));
        site.f.dialogs->clear();
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        QCOMPARE(site.f.dialogs->texts(), QStringList{u"Yarım kalan 2025 devri geri alındı."_s});
        QVERIFY(form.isVisible());
        // Reading the rows proves that the database accepts connections again, and comparing them
        // proves that the undo changed none of them.
        QCOMPARE(site.rows(source), rows);
        // The journal must be gone as well, or the next opening would undo the same run again.
        QVERIFY(NkDevirGunlugu::Bekleyenler(site.f.programFolder.path()).isEmpty());
    }

    // Through the form: the question, the run and its message.
    void runThroughTheForm()
    {
        RolloverSite site(NkInstalledModules{false, true, false, false});
        Wizard w;
        TK_SirketDevirF form(w.links());
        form.show();
        auto &ui = form.Form();
        ui.EditYIL->setValue(2025);
        ui.DateSON->setText(u"31.12.2024"_s);
        ui.CheckKONTROL->setChecked(true);
        // Without the rebuild from backups this is the shorter way through a run; wizardAsSeen()
        // takes the longer one.
        ui.CheckBACKUP->setChecked(false);
        site.f.dialogs->clear();
        site.f.dialogs->answer(NkDialogService::Yes);
        {
            const GaugeSamples samples(ui.NKProgress1, [&ui] { return ui.NKProgress1->CurValue(); });
            form.BtnSTARTClick();
            // the gauge moved with the run's steps, both companies' in one sweep
            QVERIFY2(samples.grow(6), qPrintable(QDebug::toString(samples.values())));
        }
        QCOMPARE(site.f.dialogs->texts(),
                 (QStringList{u"Devir işlemine başlanılsın mı?"_s, u"Yeni yıl devir işlemi tamamlandı."_s}));
        // The server is switched off once for the run and on again at its end, for both companies
        // together.
        QCOMPARE(w.servers, (QList<bool>{false, true}));
        QVERIFY(ui.PanelBTN->isVisible());
        QVERIFY(form.isEnabled());
        // the end stays in view beside the buttons until the wizard goes
        QVERIFY(ui.NKProgress1->isVisible());
        QCOMPARE(ui.NKProgress1->Text(), u"Yeni yıl devir işlemi tamamlandı. %100"_s);
        // One new year for each of the two companies.
        QCOMPARE(site.f.scalar(u"SELECT COUNT(*) FROM SIRKET_YIL WHERE CALISMA_YILI=2025"_s).toInt(), 2);
        site.f.dialogs->clear();
        site.f.dialogs->answer(NkDialogService::Yes);
        // The same year again: both companies already have 2025, so the run reports this instead
        // of creating it. The windows were not cleared in between, so a count of 2 also shows that
        // the first run added no line.
        form.BtnSTARTClick();
        QCOMPARE(w.windows.size(), 2);
        QVERIFY(w.windows[0].contains(u"çalışma yılı veritabanında mevcut."_s));
    }
};

MERKAN_TEST_MAIN(TestRolloverForm)
#include "tst_rolloverform.moc"
