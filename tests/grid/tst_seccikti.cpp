/*
 * Checks the dialog that picks output columns and the list preview it opens, over a grid whose
 * columns differ on purpose from the query's fields. Names move from a source to a destination
 * list by button clicks; the destination order then decides the columns of the preview and of the
 * files saved from it. Widths come from the grid, so a grid form is set up before the dialog is
 * made and has to outlive it.
 */
#include "grid/NkListReportPreview.h"
#include "grid/Nk_SecCiktiU.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"
#include "ui_Nk_SecCiktiU.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QStringList texts(const QListWidget &list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->text();
    return names;
}

// Makes the named entry the only selected one, so a click on a move button takes just that field.
// The name must be in the list, because value(0) gives a null pointer when nothing is found.
void select(QListWidget &list, const QString &name)
{
    list.clearSelection();
    list.findItems(name, Qt::MatchExactly).value(0)->setSelected(true);
}

} // namespace

// The output-columns dialog and its list preview over a grid on Firebird.
class TestSecCikti : public QObject
{
    Q_OBJECT

    std::unique_ptr<GridFixture> f;
    // Declared after the fixture, so it is also destroyed before it.
    std::unique_ptr<TK_GridListeF> form;

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        f = std::make_unique<GridFixture>();
        form = f->newForm();
        // TUTAR first and wide, TARIH without a column
        TNkGridColumns columns = form->NKRXDBGrid1.Columns();
        // Dropping TARIH leaves three columns, and the rotation turns BLKODU, ADI, TUTAR into
        // TUTAR, BLKODU, ADI. The front column that gets the width is therefore TUTAR.
        columns.pop_back();
        std::rotate(columns.begin(), columns.begin() + 2, columns.end());
        columns.front().Width = 150;
        form->NKRXDBGrid1.SetColumns(columns);
    }
    void cleanup()
    {
        // The form goes first, as it was made by the fixture and works on the fixture's query.
        form.reset();
        f.reset();
    }

    void fieldsMoveBetweenTheLists()
    {
        TNk_SecCiktiF dialog(&form->NKRXDBGrid1, &f->genel);
        Ui::TNk_SecCiktiF &ui = dialog.Form();
        // The source list is sorted by name and includes TARIH, so it is filled from the query's
        // fields and not from the grid's columns.
        QCOMPARE(texts(*ui.SrcList), (QStringList{u"ADI"_s, u"BLKODU"_s, u"TARIH"_s, u"TUTAR"_s}));
        QVERIFY(!ui.ExcludeBtn->isEnabled());
        QVERIFY(!ui.ExAllBtn->isEnabled());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!nkSaveScreenshot(dialog.grab(), u"grid_output_columns"_s).isEmpty());

        select(*ui.SrcList, u"TUTAR"_s);
        QTest::mouseClick(ui.IncludeBtn, Qt::LeftButton);
        QCOMPARE(ui.SrcList->currentRow(), 2); // the last one, the list being shorter
        select(*ui.SrcList, u"ADI"_s);
        QTest::mouseClick(ui.IncludeBtn, Qt::LeftButton);
        // ADI was at row 0, so the selection stays there and now marks BLKODU.
        QCOMPARE(ui.SrcList->currentRow(), 0);
        QCOMPARE(texts(*ui.DstList), (QStringList{u"TUTAR"_s, u"ADI"_s}));
        QVERIFY(ui.ExcludeBtn->isEnabled());
        QTest::mouseClick(ui.IncAllBtn, Qt::LeftButton);
        // The rest is appended behind the fields already chosen, whose order is kept. Moving
        // everything back restores the sorted source list.
        QCOMPARE(texts(*ui.DstList), (QStringList{u"TUTAR"_s, u"ADI"_s, u"BLKODU"_s, u"TARIH"_s}));
        QVERIFY(!ui.IncludeBtn->isEnabled());
        QTest::mouseClick(ui.ExAllBtn, Qt::LeftButton);
        QCOMPARE(texts(*ui.SrcList), (QStringList{u"ADI"_s, u"BLKODU"_s, u"TARIH"_s, u"TUTAR"_s}));

        // widths in characters from the grid's columns; TARIH has none
        const int average = QFontMetrics(form->NKRXDBGrid1.font()).averageCharWidth();
        // Takes 3 pixels off the column and rounds to whole characters: with an average of 8, (150
        // + 4 - 3) / 8 gives 18.
        QCOMPARE(dialog.DisplayWidth(u"TUTAR"_s), (150 + average / 2 - 3) / average);
        QCOMPARE(dialog.DisplayWidth(u"TARIH"_s), 10);
    }

    void previewNeedsAFieldAndListsTheChosenOnes()
    {
        TNk_SecCiktiF dialog(&form->NKRXDBGrid1, &f->genel);
        Ui::TNk_SecCiktiF &ui = dialog.Form();
        QTest::mouseClick(ui.BtnOnIzleme, Qt::LeftButton);
        QCOMPARE(f->dialogs->texts(), (QStringList{u"Seçili çıktı için en az 1 alan seçilmelidir"_s}));

        select(*ui.SrcList, u"BLKODU"_s);
        ui.IncludeBtn->click();
        select(*ui.SrcList, u"ADI"_s);
        ui.IncludeBtn->click();
        const QString csv = f->folder.filePath(u"liste.csv"_s);
        const QString text = f->folder.filePath(u"liste.txt"_s);
        bool disabled = false;
        // The click on the preview button does not return until the preview closes, so this is
        // queued beforehand and runs inside the preview's own event loop. Capturing locals by
        // reference works because the test is still waiting in that click.
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<TNkListReportPreview *>(QApplication::activeModalWidget());
            QVERIFY(preview);
            disabled = f->query.ControlsDisabled();
            QVERIFY(preview->Page()->toPlainText().startsWith(u"Liste\n"_s));
            // One preview writes both files; the extension of the name selects the format.
            preview->SaveTo(csv);
            preview->SaveTo(text);
            preview->accept();
        });
        ui.BtnOnIzleme->click();
        // The query's controls must be off while the preview is open and on again afterwards.
        QVERIFY(disabled);
        QVERIFY(!f->query.ControlsDisabled());

        QFile csvFile(csv);
        QVERIFY(csvFile.open(QIODevice::ReadOnly));
        const QStringList rows = QString::fromUtf8(csvFile.readAll()).remove(QChar(0xFEFF)).split(u"\r\n"_s);
        QCOMPARE(rows.value(0), u"BLKODU,ADI"_s);
        QCOMPARE(rows.value(1), u"1,Kayıt 1"_s);
        QCOMPARE(rows.size(), 11); // heading, nine rows, the final line end
        QFile textFile(text);
        QVERIFY(textFile.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(textFile.readAll()).remove(QChar(0xFEFF)).split(u'\n');
        const int width = dialog.DisplayWidth(u"BLKODU"_s);
        QCOMPARE(lines.value(2), (u"BLKODU"_s.left(width).leftJustified(width) + u" ADI"_s).trimmed());
        QVERIFY(lines.value(4).startsWith(u"1"_s.leftJustified(width) + u" Kayıt 1"_s));
    }
};

MERKAN_TEST_MAIN(TestSecCikti)
#include "tst_seccikti.moc"
