#include "grid/DBGCustomize.h"
#include "grid/NkGridLayout.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"
#include "ui_DBGCustomize.h"

#include <QColorDialog>
#include <QFile>
#include <QFontDialog>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QStringList columnOrder(const TNKRXDBGrid &grid, bool visibleOnly = false)
{
    QStringList names;
    for (const TNkGridColumn &column : grid.Columns())
        if (!visibleOnly || column.Visible)
            names << column.FieldName;
    return names;
}

// Runs work on the next modal window of type T as soon as it shows.
template <typename T, typename Work> void onNextModal(Work work)
{
    QTimer::singleShot(0, [work] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY(window);
        work(*window);
    });
}

} // namespace

// The customise dialog over a grid on a Firebird query.
class TestDBGCustomize : public QObject
{
    Q_OBJECT

    std::unique_ptr<GridFixture> f;
    std::unique_ptr<TK_GridListeF> form;

    TNKRXDBGrid &grid() { return form->NKRXDBGrid1; }

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        f = std::make_unique<GridFixture>();
        form = f->newForm();
        grid().SetGenelCmp(&f->genel);
        grid().setCurrentIndex(grid().Model().index(0, grid().Model().ColumnOf(f->query.FindField(u"TUTAR"_s))));
    }
    void cleanup()
    {
        form.reset();
        f.reset();
    }

    void showsTheColumnsAndRefusesAnEmptyChoice()
    {
        TCustomizeForm dialog(&grid(), &f->genel);
        Ui::TCustomizeForm &ui = dialog.Form();
        QCOMPARE(dialog.windowTitle(), u"Tablo Özelleştirme"_s);
        QCOMPARE(ui.CheckListBox1->count(), 4);
        QCOMPARE(ui.CheckListBox1->item(1)->text(), u"ADI-ADI"_s);
        QCOMPARE(ui.CheckListBox1->currentRow(), 2);
        QCOMPARE(dialog.FieldNames(), (QStringList{u"BLKODU"_s, u"ADI"_s, u"TUTAR"_s, u"TARIH"_s}));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!nkSaveScreenshot(dialog.grab(), u"grid_customize"_s).isEmpty());

        ui.CheckBox1->click();
        QCOMPARE(ui.CheckBox1->text(), u"Hepsini İşaretle"_s);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(ui.CheckListBox1->item(i)->checkState(), Qt::Unchecked);
        QTest::mouseClick(ui.BtnTamam, Qt::LeftButton);
        QCOMPARE(f->dialogs->shown().size(), 1);
        QCOMPARE(f->dialogs->shown().front().caption, u"Bilgi"_s);
        QCOMPARE(f->dialogs->shown().front().text, u"En az bir tane alan seçmelisiniz"_s);
        QVERIFY(dialog.isVisible());
        QCOMPARE(columnOrder(grid(), true).size(), 4);

        ui.CheckListBox1->item(1)->setCheckState(Qt::Checked);
        QTest::mouseClick(ui.BtnTamam, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(columnOrder(grid(), true), (QStringList{u"ADI"_s}));
    }

    void movesStopAtTheEndsAndFollowDrops()
    {
        TCustomizeForm dialog(&grid(), &f->genel);
        Ui::TCustomizeForm &ui = dialog.Form();
        ui.CheckListBox1->setCurrentRow(0);
        QTest::mouseClick(ui.BtnYukari, Qt::LeftButton);
        ui.CheckListBox1->setCurrentRow(3);
        QTest::mouseClick(ui.BtnAsagi, Qt::LeftButton);
        QCOMPARE(dialog.FieldNames(), (QStringList{u"BLKODU"_s, u"ADI"_s, u"TUTAR"_s, u"TARIH"_s}));
        QTest::mouseClick(ui.BtnYukari, Qt::LeftButton);
        QTest::mouseClick(ui.BtnYukari, Qt::LeftButton);
        QCOMPARE(ui.CheckListBox1->currentRow(), 1);
        QCOMPARE(dialog.FieldNames(), (QStringList{u"BLKODU"_s, u"TARIH"_s, u"ADI"_s, u"TUTAR"_s}));
        // an item dragged to the top
        QVERIFY(ui.CheckListBox1->model()->moveRow(QModelIndex(), 3, QModelIndex(), 0));
        QCOMPARE(dialog.FieldNames(), (QStringList{u"TUTAR"_s, u"BLKODU"_s, u"TARIH"_s, u"ADI"_s}));
        QCOMPARE(ui.CheckListBox1->item(0)->text(), u"TUTAR-TUTAR"_s);
        QCOMPARE(columnOrder(grid()), (QStringList{u"BLKODU"_s, u"ADI"_s, u"TUTAR"_s, u"TARIH"_s}));

        ui.RxCalcEdit1->setValue(2);
        QTest::mouseClick(ui.BtnTamam, Qt::LeftButton);
        QCOMPARE(columnOrder(grid()), (QStringList{u"TUTAR"_s, u"BLKODU"_s, u"TARIH"_s, u"ADI"_s}));
        QCOMPARE(grid().FixedCols(), 2);
    }

    void fontAndColourOfTheSelectedColumn()
    {
        TCustomizeForm dialog(&grid(), &f->genel);
        Ui::TCustomizeForm &ui = dialog.Form();
        onNextModal<QFontDialog>([](QFontDialog &fonts) {
            QFont font = fonts.currentFont();
            font.setPointSize(15);
            fonts.setCurrentFont(font);
            fonts.accept();
        });
        QTest::mouseClick(ui.BtnFont, Qt::LeftButton);
        onNextModal<QColorDialog>([](QColorDialog &colours) {
            colours.setCurrentColor(QColor(0x11, 0x22, 0x33));
            colours.accept();
        });
        QTest::mouseClick(ui.BtnRenk, Qt::LeftButton);
        // nothing reaches the grid before "Tamam"
        QVERIFY(grid().Columns()[2].Font.pointSize() != 15);
        QTest::mouseClick(ui.BtnTamam, Qt::LeftButton);
        QCOMPARE(grid().Columns()[2].Font.pointSize(), 15);
        QCOMPARE(grid().Columns()[2].Color, quint32(0x332211));
    }

    void customizeSavesTheUserLayoutOnlyOnTamam()
    {
        const QString layout = NkGridLayout::agrName(grid().UserLayoutFileName());
        onNextModal<TCustomizeForm>([](TCustomizeForm &dialog) { dialog.Form().BtnVazgec->click(); });
        grid().Customize();
        QVERIFY(!QFile::exists(layout));

        onNextModal<TCustomizeForm>([](TCustomizeForm &dialog) {
            dialog.Form().CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
            dialog.Form().BtnAsagi->click(); // TUTAR after TARIH
            dialog.Form().BtnTamam->click();
        });
        grid().Customize();
        auto again = f->newForm();
        again->NKRXDBGrid1.ReadLayout(grid().UserLayoutFileName());
        QCOMPARE(columnOrder(again->NKRXDBGrid1, true), (QStringList{u"ADI"_s, u"TARIH"_s, u"TUTAR"_s}));

        // a closed dataset opens nothing
        f->query.Close();
        grid().Customize();
        QVERIFY(!QApplication::activeModalWidget());
    }
};

MERKAN_TEST_MAIN(TestDBGCustomize)
#include "tst_dbgcustomize.moc"
