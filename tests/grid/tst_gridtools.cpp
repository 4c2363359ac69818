/*
 * Exercises the grid's shared popup menu and the designer in which a user builds chart reports. No
 * test waits for a person: the tools form's PanelFormGoster and ColorPicker hooks are replaced by
 * lambdas that fill in the controls and return an answer, and messages are collected in
 * f->dialogs. The design() helper runs one whole pass through the designer, and report() makes a
 * report object bound to the same chart file, so one object can save and another read back.
 */
#include "controls/NKProgress.h"
#include "controls/NkPanelWindow.h"
#include "core/NkMessageBox.h"
#include "grid/NkGridExportRows.h"
#include "grid/NkGridGrfRapor.h"
#include "grid/NkNameValueFile.h"
#include "grid/NkRxDBGridPopup.h"
#include "tests/grid/ToolsFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"
#include "ui_K_NkRxDBGridGenelU.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

// The shared grid menu and the chart-report designer of the tools form.
class TestGridTools : public QObject
{
    Q_OBJECT

    std::unique_ptr<ToolsFixture> f;

    Ui::TK_NkRxDBGridGenelF &ui() { return f->tools.Form(); }

    // Designs a report through the panel as a user would: name, group field,
    // one series, analysis type, then "Tamam"; gives what the panel answered.
    int design(TNkGridGrfRapor &rapor, const QString &name, const QString &groupKey, int analysis)
    {
        // Stays -1 when the expected panel never came up, which differs from both dialog answers.
        int answer = -1;
        // The hook refers to this call's locals, so a test that opens another panel later sets a
        // hook of its own.
        f->tools.PanelFormGoster = [&](QWidget *panel, const QString &title) {
            if (panel != ui().PanelGrfRaporEkle || title != u"Grafik Rapor Tasarımı"_s)
                return int(QDialog::Rejected);
            // The blanks around the name are deliberate: the report must be found later under the
            // trimmed name.
            ui().EditGrfAdi->setText(u"  "_s + name + u' ');
            ui().ComboBoxYatayField->setCurrentIndex(ui().ComboBoxYatayField->findData(groupKey));
            // A new report has no series and gets one here. A redesigned report brings its saved
            // series, which must be left alone.
            if (f->tools.GrfRapor_M().IsEmpty()) {
                ui().BtnKayitEkle->click();
                // The two lists run in parallel: the field name is looked up in the value list and
                // its row is then selected in the list the user sees.
                ui().ListBoxFieldList->setCurrentRow(ui().ListBoxFieldListValue->row(
                    ui().ListBoxFieldListValue->findItems(u"SATIS.TUTAR"_s, Qt::MatchExactly).first()));
                // Selecting a row does not activate it, so the signal is emitted by hand.
                Q_EMIT ui().ListBoxFieldList->itemActivated(ui().ListBoxFieldList->currentItem());
            }
            // The list starts with the entry for no analysis, so -1 becomes index 0 and 2 becomes
            // index 3.
            ui().ComboBoxAnlzTipi->setCurrentIndex(analysis + 1);
            answer = f->tools.GrfTamamClick(rapor) ? QDialog::Accepted : QDialog::Rejected;
            return answer;
        };
        // RaporTasarla() decides success. If it fails, the panel's answer is returned, or -1 if
        // the panel was not reached.
        return f->tools.RaporTasarla(rapor) ? QDialog::Accepted : answer;
    }

    // Each call gives a separate object on the same query, grid and chart file, so what a second
    // one reads has to come from that file.
    std::unique_ptr<TNkGridGrfRapor> report()
    {
        auto rapor = std::make_unique<TNkGridGrfRapor>();
        rapor->Ayarla(&f->genel, &f->query, f->tools.GrafikDosyaAdi(f->grid()), &f->grid());
        return rapor;
    }

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        f = std::make_unique<ToolsFixture>();
    }
    void cleanup() { f.reset(); }

    void gridsMadeAfterThePopupShareItsMenu()
    {
        // Made before the popup on purpose: only grids created once the shared menu exists take it
        // over, so this one keeps the default policy.
        TNKRXDBGrid before;
        TNkRxDBGridPopup popup;
        QVERIFY(TNkRxDBGridPopup::GridMenu());
        QCOMPARE(TNkRxDBGridPopup::GridMenu()->objectName(), u"PopupGrid"_s);
        TNKRXDBGrid after;
        QCOMPARE(before.contextMenuPolicy(), Qt::DefaultContextMenu);
        QCOMPARE(after.contextMenuPolicy(), Qt::CustomContextMenu);
        // The developer command shows only beside the marker file.
        popup.SetComponent(&f->genel);
        TNkRxDBGridPopup::ToolsForm()->SetPopupComponent(&after);
        TNkRxDBGridPopup::ToolsForm()->UpdateMenu();
        QVERIFY(!TNkRxDBGridPopup::ToolsForm()->Form().AlanAl1->isVisible());
        // The marker lies one folder above the program folder, and its mere presence counts, so it
        // is left empty.
        QFile marker(f->genel.ProgramDizini() + u"../programci_dil_dosyasi.txt"_s);
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        popup.SetComponent(&f->genel);
        TNkRxDBGridPopup::ToolsForm()->UpdateMenu();
        QVERIFY(TNkRxDBGridPopup::ToolsForm()->Form().AlanAl1->isVisible());
    }

    void menuFollowsTheGrid_data()
    {
        QTest::addColumn<bool>("excel");
        QTest::addColumn<bool>("graphics");
        QTest::newRow("full menu") << false << false;
        QTest::newRow("excel menu") << true << false;
        QTest::newRow("list form with charts") << false << true;
    }
    void menuFollowsTheGrid()
    {
        QFETCH(bool, excel);
        QFETCH(bool, graphics);
        f->grid().Nk_PopupMenuType = excel ? TNkGridPopupMenuType::gptExcel : TNkGridPopupMenuType::gptFullMenu;
        f->grid().Nk_Options.setFlag(TNkOption::Export_Graphics, graphics);
        f->tools.UpdateMenu();
        // The Excel menu drops layout, selected output, customising and full screen. The chart
        // menu depends only on Export_Graphics, and the export commands stay in all three cases.
        QCOMPARE(f->tools.GridArrange1()->menuAction()->isVisible(), !excel);
        QCOMPARE(ui().SeciliCikti1->isVisible(), !excel);
        QCOMPARE(ui().Ozelletir1->isVisible(), !excel);
        QCOMPARE(ui().TamEkran1->isVisible(), !excel);
        QCOMPARE(f->tools.GrafikRaporu()->menuAction()->isVisible(), graphics);
        QVERIFY(ui().ExceleAktar2->isVisible());
        QVERIFY(ui().XMLAktar1->isVisible());
        QVERIFY(!ui().AlanAl1->isVisible());
    }

    void menuHoldsItsItemsInOrder()
    {
        // actions() also returns hidden entries, so this checks the order of the whole menu
        // whatever the grid currently shows.
        QStringList captions;
        for (const QAction *action : f->tools.PopupGrid()->actions())
            captions << (action->isSeparator() ? u"-"_s : action->text());
        QCOMPARE(captions, (QStringList{u"Tablo Yerleşimi"_s, u"-"_s, u"Aktar"_s, u"Grafik Raporu"_s, u"Seçili Çıktı"_s,
                                        u"-"_s, u"Özelleştir"_s, u"-"_s, u"Tam Ekran"_s, u"-"_s,
                                        u"****** Alan Al ******"_s}));
        captions.clear();
        for (const QAction *action : f->tools.DisaAktar1()->actions())
            captions << (action->isSeparator() ? u"-"_s : action->text());
        QCOMPARE(captions, (QStringList{u"Excel' e Aktar"_s, u"Open Office Aktar"_s, u"Excel'e Formatlı Aktar"_s,
                                        u"-"_s, u"HTML' ye Aktar"_s, u"XML'e Aktar"_s}));
    }

    void seriesGridCellsAnswerDoubleClicks()
    {
        auto rapor = report();
        // Stands in for the colour dialog. Red 0x10, green 0x20 and blue 0x30 are stored with blue
        // in the high byte, hence 0x302010 below.
        f->tools.ColorPicker = [](const QColor &) { return QColor(0x10, 0x20, 0x30); };
        NkDataSet &series = f->tools.GrfRapor_M();
        QVariantList seen; // operation, colour, whether the pick list dropped, field, operation text
        f->tools.PanelFormGoster = [&](QWidget *panel, const QString &) {
            // A real window is needed here, because the double clicks are aimed at cell positions
            // that exist only once the grid is laid out.
            NkPanelWindow window(panel, u"Grafik Rapor Tasarımı"_s);
            window.resize(600, 400);
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                return int(QDialog::Rejected);
            // Adds the one series row that all following clicks aim at, row 0.
            ui().BtnKayitEkle->click();
            TNKRXDBGrid &grid = *ui().NKRXDBGrid1;
            const auto doubleClick = [&](const QString &field) {
                const int column = grid.Model().ColumnOf(&series.FieldByName(field));
                QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
                                   grid.visualRect(grid.model()->index(0, column)).center());
            };
            doubleClick(u"ISLEM_TURU_STR"_s);
            seen << series.FieldByName(u"ISLEM_TURU"_s).AsInteger();
            doubleClick(u"COLOR_STR"_s);
            seen << series.FieldByName(u"COLOR"_s).AsLargeInt();
            doubleClick(u"FIELD_NAME_STR"_s);
            // The field column opens a pick list instead of changing its value; the choice is made
            // in that list afterwards.
            seen << (f->tools.NkPopup1.Window() != nullptr);
            ui().ListBoxFieldList->setCurrentRow(0);
            Q_EMIT ui().ListBoxFieldList->itemActivated(ui().ListBoxFieldList->currentItem());
            seen << series.FieldByName(u"FIELD_NAME"_s).AsString()
                 << series.FieldByName(u"ISLEM_TURU_STR"_s).AsString();
            nkSaveScreenshot(window.grab(), u"grafik_rapor_tasarimi"_s);
            return int(QDialog::Accepted);
        };
        // The hook runs inside this call, so the list of seen values is complete when it is
        // compared.
        QVERIFY(f->tools.RaporTasarla(*rapor));
        QCOMPARE(seen, (QVariantList{2, qint64(0x302010), true, ui().ListBoxFieldListValue->item(0)->text(),
                                     u"Sayısı"_s}));
    }

    void exportProgressSitsOnTheStatusBar()
    {
        QStatusBar statusBar;
        statusBar.resize(600, 24);
        statusBar.addWidget(new QLabel(u"Kayıt Sayısı"_s));
        statusBar.addWidget(new QLabel(u"4"_s));
        f->grid().SetStatusBar(&statusBar);
        {
            NkGridExportRows::Progress progress(f->grid(), u"XML e Aktarılıyor..."_s);
            QVERIFY(progress.Bar());
            // One step for each of the fixture's four records.
            QCOMPARE(progress.Bar()->Max(), 4.0);
            // The bar starts at 230 and leaves 2 pixels at the right, so it is 368 wide; below its
            // top offset of 2 it fills the remaining 22 of 24 pixels.
            QCOMPARE(progress.Bar()->geometry(), QRect(230, 2, 600 - 232, 22));
            progress.Step();
            QCOMPARE(progress.Bar()->Position(), 1.0);
        }
        // The bar goes with the Progress object at the end of the block. A complete export must
        // leave none behind either.
        QVERIFY(!statusBar.findChild<TNKProgress *>());
        QVERIFY(!f->tools.XMLAktar().isEmpty());
        QVERIFY(!statusBar.findChild<TNKProgress *>());
    }

    void layoutCommandsWriteAndReadTheUserLayout()
    {
        f->grid().SetGenelCmp(&f->genel);
        ui().TabloYerleiminiKaydet1->trigger();
        // The layout is looked for under the .agr ending in place of .ini.
        const QString userLayout = f->grid().UserLayoutFileName().replace(u".ini"_s, u".agr"_s);
        QVERIFY(QFile::exists(userLayout));
        // The columns are copied, changed and set back as a whole. After loading, the saved width
        // must have replaced the 321.
        TNkGridColumns columns = f->grid().Columns();
        columns[1].Width = 321;
        f->grid().SetColumns(columns);
        ui().KayitliTabloYerlesiminiYukle1->trigger();
        QVERIFY(f->grid().Columns()[1].Width != 321);
    }

    void designedReportIsWrittenInItsFormat()
    {
        auto rapor = report();
        QCOMPARE(design(*rapor, u"Satış"_s, u"SATIS.TARIH"_s, 2), int(QDialog::Accepted));
        // The panel itself is not on screen, so isVisible() would be false; isVisibleTo() asks
        // whether it would show along with its parent.
        QVERIFY(ui().TrhPanelAnaliz->isVisibleTo(ui().PanelGrfRaporEkle));
        // The analysis row adds 29 pixels: 97 with it and 68 without, as analysisRowOnlyForDates()
        // checks.
        QCOMPARE(ui().PanelGrfUst->height(), 97);
        const qint64 colour = f->tools.GrfRapor_M().FieldByName(u"COLOR"_s).AsLargeInt();
        const NkNameValueFile file(f->tools.GrafikDosyaAdi(f->grid()));
        // The line reads name=group field, then series field=operation=colour, an empty part and
        // the analysis type. value() returns the whole line, name included.
        QCOMPARE(file.value(u"Satış"_s), u"Satış=SATIS.TARIH,SATIS.TUTAR=1=%1,,[ANALIZGUN]=2"_s.arg(colour));
        // Read back by the chart-report component.
        auto again = report();
        again->RaporOku(u"Satış"_s);
        QCOMPARE(again->GrupAlan.AlanAdi, u"SATIS.TARIH"_s);
        QCOMPARE(again->AnalizTipi, 2);
        QCOMPARE(again->Veriler.size(), size_t(1));
        QCOMPARE(qint64(again->Veriler[0].Renk), colour);
    }

    // The suite writes a system colour as a negative number; a redesign keeps it so.
    void systemColourSurvivesARedesign()
    {
        {
            NkNameValueFile file(f->tools.GrafikDosyaAdi(f->grid()));
            file.startWith(u"[]"_s);
            file.setValue(u"Kod"_s, u"Kod=SATIS.KOD,SATIS.TUTAR=1=-16777203,,[ANALIZGUN]=-1"_s);
            file.save();
        }
        auto saved = report();
        saved->RaporOku(u"Kod"_s);
        QCOMPARE(saved->Veriler.size(), size_t(1));
        // The negative number is the same 32 bits read as signed: 4294967296 - 16777203 is
        // 4278190093, or 0xFF00000D.
        QCOMPARE(saved->Veriler[0].Renk, 0xFF00000Du);
        // The loaded series is kept as it is by design(), so the colour has to pass through the
        // designer's table and come out as the same negative number.
        QCOMPARE(design(*saved, u"Kod"_s, u"SATIS.KOD"_s, -1), int(QDialog::Accepted));
        const NkNameValueFile file(f->tools.GrafikDosyaAdi(f->grid()));
        QCOMPARE(file.value(u"Kod"_s), u"Kod=SATIS.KOD,SATIS.TUTAR=1=-16777203,,[ANALIZGUN]=-1"_s);
    }

    void analysisRowOnlyForDates()
    {
        auto rapor = report();
        // KOD is not a date, so the analysis row is hidden and -1 selects the list's first entry,
        // "Yok".
        design(*rapor, u"Kod"_s, u"SATIS.KOD"_s, -1);
        QVERIFY(!ui().TrhPanelAnaliz->isVisibleTo(ui().PanelGrfRaporEkle));
        QCOMPARE(ui().PanelGrfUst->height(), 68);
        QCOMPARE(ui().ComboBoxAnlzTipi->currentText(), u"Yok"_s);
    }

    void namesAreComparedTheTurkishWay_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("other letter case") << u"Satış"_s << u"SATIŞ"_s << false;
        QTest::newRow("dotted i") << u"İade"_s << u"iade"_s << false;
        QTest::newRow("dotless I is another letter") << u"IADE"_s << u"iade"_s << true;
        // A comma separates the parts of a stored line, so a name may not contain one.
        QTest::newRow("separator in the name") << u"Satış"_s << u"Satış,2"_s << false;
    }
    void namesAreComparedTheTurkishWay()
    {
        QFETCH(QString, existing);
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // The default locale is shared by the whole process. The guard puts it back even when a
        // QCOMPARE leaves the test early.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
        auto first = report();
        QCOMPARE(design(*first, existing, u"SATIS.KOD"_s, -1), int(QDialog::Accepted));
        auto second = report();
        // Only Accepted counts as success, since design() may also answer -1. A refusal must have
        // shown a message as well.
        QCOMPARE(design(*second, name, u"SATIS.KOD"_s, -1) == QDialog::Accepted, accepted);
        if (!accepted)
            QVERIFY(!f->dialogs->texts().isEmpty());
    }

    void ownNameIsAcceptedWhenRedesigned()
    {
        auto rapor = report();
        QCOMPARE(design(*rapor, u"Satış"_s, u"SATIS.KOD"_s, -1), int(QDialog::Accepted));
        auto saved = report();
        // Loading the report first makes the name its own, so the check for duplicates must not
        // count it against itself.
        saved->RaporOku(u"Satış"_s);
        QCOMPARE(design(*saved, u"Satış"_s, u"SATIS.KOD"_s, -1), int(QDialog::Accepted));
        saved->RaporlariOku();
        // Saving under the same name replaces the stored line; a second entry would make this 2.
        QCOMPARE(saved->Raporlar.size(), size_t(1));
    }

    void designerRefusesWhatIsMissing()
    {
        auto rapor = report();
        // With an empty name only the blanks added by design() are left, and after trimming these
        // count as missing.
        QCOMPARE(design(*rapor, QString(), u"SATIS.KOD"_s, -1), int(QDialog::Rejected));
        QCOMPARE(f->dialogs->texts().last(), u"Eksik/Geçersiz bilgi girişi : Grafik Rapor Adı"_s);
    }

    void savedReportIsDeletedAfterTheQuestion()
    {
        // With nothing saved, a message comes at once; no panel hook has been set at this point.
        f->tools.GrfSilClick();
        QCOMPARE(f->dialogs->texts().last(), u"Kayıtlı grafik rapor yok"_s);
        auto rapor = report();
        design(*rapor, u"Satış"_s, u"SATIS.KOD"_s, -1);
        // Accepts only the panel for choosing a report and rejects any other.
        f->tools.PanelFormGoster = [&](QWidget *panel, const QString &) {
            return panel == ui().PanelGrfRapor ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        // The answer is set beforehand because the question is asked inside GrfSilClick().
        f->dialogs->answer(NkDialogService::Yes);
        f->tools.GrfSilClick();
        QVERIFY(f->dialogs->texts().last().startsWith(u"Grafik raporu silinecek."_s));
        // A new report object is asked, not the one that designed the deleted report.
        QVERIFY(report()->Raporlar.empty());
    }
};

MERKAN_TEST_MAIN(TestGridTools)
#include "tst_gridtools.moc"
