/*
 * Runs the database grid against a Firebird query: layout files, cell tints, keys, arithmetic in
 * cells, frozen columns and the column chooser. QTest makes a new fixture before a test and drops
 * it afterwards; forms taken from one fixture use the same query and the same layout folder. That
 * sharing is how persistence is checked: one grid writes a layout, then a second form reads it
 * back. The helpers compare two views of a grid, its own column list and what the header displays.
 * A stored user layout takes effect when SetGenelCmp is called, so that call comes before the
 * checks on it.
 */
#include "core/db/NkField.h"
#include "grid/NkGridColumnChooser.h"
#include "grid/NkGridFrozenView.h"
#include "grid/NkGridLayout.h"
#include "platform/CodePage1254.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Reads the grid's own column list, so hidden columns are included and the header's visual order
// plays no part. Compare with shown(): after ADI is hidden, it is still in this list but not in
// that one.
QStringList order(const TNKRXDBGrid &grid)
{
    QStringList names;
    for (const TNkGridColumn &column : grid.Columns())
        names << column.FieldName;
    return names;
}

// The fields in the order the view shows them, hidden ones left out.
QStringList shown(TNKRXDBGrid &grid)
{
    QStringList names;
    for (int visual = 0; visual < grid.Model().columnCount(); ++visual) {
        // Visual positions are walked and mapped to logical ones, because hiding and FieldAt work
        // on logical columns while the expected lists are in display order.
        const int logical = grid.horizontalHeader()->logicalIndex(visual);
        if (!grid.isColumnHidden(logical))
            names << grid.Model().FieldAt(logical)->FieldName();
    }
    return names;
}

// Finds a column by its field name. A missing name ends the whole test run, since qFatal does not
// return; that is also why no return statement is needed after the loop.
const TNkGridColumn &column(const TNKRXDBGrid &grid, const QString &name)
{
    for (const TNkGridColumn &c : grid.Columns())
        if (c.FieldName == name)
            return c;
    qFatal("no column %s", qPrintable(name));
}

// Replaces the content of the file with the text as UTF-8, without a byte order mark and with the
// line ends just as given. A failed open marks the test as failed but returns only from this
// helper, so the caller still runs on. The file is closed when the function ends, so a later read
// sees all of it.
void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Builds one fixed-size record of the old binary layout, the input for the conversion tests. A
// layout is just such records one after another with no header, so four columns take 4 * 492 =
// 1968 bytes. Bytes not set here stay zero.
QByteArray legacyRecord(const QString &field, const QString &caption, qint32 width, bool visible)
{
    QByteArray record(492, '\0');
    // Writes a string as a length byte followed by its code page 1254 bytes. The field name ADI at
    // 185 puts 3 in byte 185 and the letters in 186 to 188. The length counts encoded bytes; the
    // Turkish dotless i takes one here but two in UTF-8. Replacing exactly as many bytes as are
    // written keeps the record at 492, so later offsets hold.
    const auto put = [&](int offset, const QString &text) {
        const QByteArray bytes = platform::toCodePage1254(text);
        record[offset] = char(bytes.size());
        record.replace(offset + 1, bytes.size(), bytes);
    };
    put(0, u"Tahoma"_s);
    qToLittleEndian<quint16>(9, record.data() + 52);
    // The caption has room up to the font name at 115, which is one length byte and 50 characters.
    // A longer one would run into that next field, as put() does not check.
    put(64, caption);
    // This second font is the one the conversion test expects in the column's Font, together with
    // the bold flag at 172. The font at offset 0 is a different one and must not end up there.
    put(115, u"Arial"_s);
    qToLittleEndian<quint16>(11, record.data() + 166);
    record[172] = 1; // bold
    // Numbers are stored with the low byte first whatever the host's byte order, so the record is
    // the same on any machine.
    qToLittleEndian<qint32>(width, record.data() + 180);
    record[184] = visible ? 1 : 0;
    put(185, field);
    return record;
}

} // namespace

// The grid over a Firebird query: layouts, tint, keys and arithmetic in cells.
class TestNKRXDBGrid : public QObject
{
    Q_OBJECT

    std::unique_ptr<GridFixture> f;

private Q_SLOTS:
    // QTest calls this before each test function and again for each data row, so edits to records
    // and layout files made by one row do not reach the next.
    void init()
    {
        REQUIRE_TEST_DATABASE();
        f = std::make_unique<GridFixture>();
    }
    // Forms are local variables of the tests, so they are already destroyed when the fixture goes,
    // even if a failed check left the test early.
    void cleanup() { f.reset(); }

    void userLayoutIsSavedAndRestored()
    {
        auto form = f->newForm();
        TNKRXDBGrid &grid = form->NKRXDBGrid1;
        QCOMPARE(order(grid), (QStringList{u"BLKODU"_s, u"ADI"_s, u"TUTAR"_s, u"TARIH"_s}));
        // This call gives the grid its file names and writes the design layout at once. The user
        // layout is not written until something asks for it, which the two existence checks below
        // tell apart.
        grid.SetGenelCmp(&f->genel);
        QCOMPARE(grid.UserLayoutFileName(), f->gridFile(u"TK_GridListeF_NKRXDBGrid1.ini"_s));
        QCOMPARE(grid.DesignLayoutFileName(), f->gridFile(u"TK_GridListeF_NKRXDBGrid1_o.ini"_s));
        QVERIFY(QFile::exists(f->gridFile(u"TK_GridListeF_NKRXDBGrid1_o.agr"_s)));
        QVERIFY(!QFile::exists(f->gridFile(u"TK_GridListeF_NKRXDBGrid1.agr"_s)));

        // the user hides ADI, puts TUTAR first and widens it
        TNkGridColumns columns = grid.Columns();
        // Rotating the first three entries turns BLKODU, ADI, TUTAR into TUTAR, BLKODU, ADI and
        // leaves TARIH last. The indexes below refer to this new order: 0 is TUTAR and 2 is ADI.
        std::rotate(columns.begin(), columns.begin() + 2, columns.begin() + 3);
        columns[0].Width = 150;
        columns[2].Visible = false;
        grid.SetColumns(columns);
        grid.SetFixedCols(1);
        grid.WriteLayout(grid.UserLayoutFileName());

        auto again = f->newForm();
        TNKRXDBGrid &restored = again->NKRXDBGrid1;
        restored.SetGenelCmp(&f->genel);
        // ADI keeps its place in the list although it is hidden, so showing it again would put it
        // back between BLKODU and TARIH.
        QCOMPARE(order(restored), (QStringList{u"TUTAR"_s, u"BLKODU"_s, u"ADI"_s, u"TARIH"_s}));
        QCOMPARE(shown(restored), (QStringList{u"TUTAR"_s, u"BLKODU"_s, u"TARIH"_s}));
        // The width is looked up through the field, since the model column of TUTAR need not equal
        // its position on screen.
        QCOMPARE(restored.columnWidth(restored.Model().ColumnOf(f->query.FindField(u"TUTAR"_s))), 150);
        QCOMPARE(restored.FixedCols(), 1);
        again->show();
        QVERIFY(QTest::qWaitForWindowExposed(again.get()));
        QVERIFY(!nkSaveScreenshot(again->grab(), u"grid_restored_layout"_s).isEmpty());

        // the design layout still holds the columns as the form was made
        restored.ReadLayout(restored.DesignLayoutFileName());
        QCOMPARE(shown(restored), (QStringList{u"BLKODU"_s, u"ADI"_s, u"TUTAR"_s, u"TARIH"_s}));
    }

    // Rows for layoutFileRules. Values must be streamed in the order of these columns and with the
    // exact types, because QTest stops on a type mismatch; hence the quint32 casts on plain colour
    // numbers. The starting order is BLKODU, ADI, TUTAR, TARIH, and three frozen columns are set
    // before the file is read.
    void layoutFileRules_data()
    {
        QTest::addColumn<QString>("agr");
        QTest::addColumn<QStringList>("expectedOrder");
        QTest::addColumn<quint32>("adiColour");
        QTest::addColumn<quint32>("adiFontColour");
        QTest::addColumn<bool>("adiBold");
        QTest::addColumn<int>("fixedCols");
        QTest::newRow("index 0 moves the last column first")
            << u"[TARIH]\r\nINDEX=0\r\n"_s << QStringList{u"TARIH"_s, u"BLKODU"_s, u"ADI"_s, u"TUTAR"_s}
            << NkGridColor::clWindow << NkGridColor::clWindowText << false << 3;
        // The first section gives TARIH, BLKODU, ADI, TUTAR; the second then moves BLKODU to 0 and
        // pushes TARIH to 1. Applied the other way round, TARIH would end up first.
        QTest::newRow("sections apply in file order")
            << u"[TARIH]\r\nINDEX=0\r\n[BLKODU]\r\nINDEX=0\r\n"_s
            << QStringList{u"BLKODU"_s, u"TARIH"_s, u"ADI"_s, u"TUTAR"_s} << NkGridColor::clWindow
            << NkGridColor::clWindowText << false << 3;
        // The same colour name is treated differently in the two keys: as a background it becomes
        // clWindow, as a font colour it stays black.
        QTest::newRow("black background reads as window, black font stays")
            << u"[ADI]\r\nINDEX=1\r\nCOLOR=clBlack\r\nFONT_COLOR=clBlack\r\nFONT_BOLD=1\r\n"_s
            << QStringList{u"BLKODU"_s, u"ADI"_s, u"TUTAR"_s, u"TARIH"_s} << NkGridColor::clWindow
            << NkGridColor::clBlack << true << 3;
        // Only 1 is taken as bold here, not any nonzero number. Hex colours carry a dollar sign,
        // so $000000FF is read as 0xFF.
        QTest::newRow("bold 2 is not bold, sky blue and hex colours")
            << u"[ADI]\r\nINDEX=1\r\nCOLOR=clSkyBlue\r\nFONT_COLOR=$000000FF\r\nFONT_BOLD=2\r\n"_s
            << QStringList{u"BLKODU"_s, u"ADI"_s, u"TUTAR"_s, u"TARIH"_s} << quint32(0xF0CAA6) << quint32(0xFF)
            << false << 3;
        // FIXEDCOLS=0 replaces the 3 set beforehand, whereas rows without this section keep the 3.
        // The section for an unknown field moves nothing.
        QTest::newRow("frozen columns set when the section is there")
            << u"[SELFGRID]\r\nFIXEDCOLS=0\r\n[NOSUCH]\r\nINDEX=0\r\n"_s
            << QStringList{u"BLKODU"_s, u"ADI"_s, u"TUTAR"_s, u"TARIH"_s} << NkGridColor::clWindow
            << NkGridColor::clWindowText << false << 0;
        // TARIH has already moved when the bad colour is met. ADI has no INDEX, yet is expected at
        // position 1, ahead of BLKODU. Its colour stays at the default, and the SELFGRID section
        // after the damage is not applied, so the frozen count is still 3.
        QTest::newRow("damage keeps what was read before it")
            << u"[TARIH]\r\nINDEX=0\r\n[ADI]\r\nCOLOR=notacolour\r\n[SELFGRID]\r\nFIXEDCOLS=0\r\n"_s
            << QStringList{u"TARIH"_s, u"ADI"_s, u"BLKODU"_s, u"TUTAR"_s} << NkGridColor::clWindow
            << NkGridColor::clWindowText << false << 3;
    }

    void layoutFileRules()
    {
        QFETCH(QString, agr);
        auto form = f->newForm();
        TNKRXDBGrid &grid = form->NKRXDBGrid1;
        // Starts from a value other than 0, so that a FIXEDCOLS=0 which was read can be told from
        // one that was ignored.
        grid.SetFixedCols(3);
        const QString name = f->gridFile(u"rules.ini"_s);
        // ReadLayout is given the .ini name but takes its text from the .agr file beside it, so
        // only that one is created. No .ini exists here, which keeps the conversion of old layouts
        // out of this test.
        writeText(NkGridLayout::agrName(name), agr);
        grid.ReadLayout(name);
        QTEST(order(grid), "expectedOrder");
        QTEST(column(grid, u"ADI"_s).Color, "adiColour");
        QTEST(column(grid, u"ADI"_s).FontColor, "adiFontColour");
        QTEST(column(grid, u"ADI"_s).Font.bold(), "adiBold");
        QTEST(grid.FixedCols(), "fixedCols");
    }

    void writingKeepsSectionsOfFieldsNoLongerShown()
    {
        auto form = f->newForm();
        TNKRXDBGrid &grid = form->NKRXDBGrid1;
        const QString name = f->gridFile(u"kept.ini"_s);
        // ESKI is not a field of the query, and ADI's INDEX=3 differs from its real position 1.
        // WriteLayout therefore has to keep the first section and replace the second.
        writeText(NkGridLayout::agrName(name), u"[ESKI]\r\nINDEX=7\r\n[ADI]\r\nINDEX=3\r\n"_s);
        grid.WriteLayout(name);
        QFile file(NkGridLayout::agrName(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file starts with the UTF-8 byte order mark, and the section of the unknown field
        // follows with its old INDEX untouched. The bracket also ends the last hex escape; a hex
        // digit in its place would be read as part of that escape.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF[ESKI]\r\nINDEX=7\r\n"));
        const QString text = QString::fromUtf8(bytes);
        QVERIFY(text.indexOf(u"[BLKODU]"_s) < text.indexOf(u"[ADI]"_s));
        QVERIFY(text.contains(u"[ADI]\r\nINDEX=1\r\nCOLOR=clWindow\r\nVISIBLE=1\r\n"_s));
        // The last opening bracket in the file must be the one of SELFGRID, which proves that no
        // section follows it.
        QCOMPARE(text.lastIndexOf(u'['), text.indexOf(u"[SELFGRID]\r\nFIXEDCOLS=0\r\n"_s));
    }

    void legacyLayoutIsConvertedOnce()
    {
        auto form = f->newForm();
        TNKRXDBGrid &grid = form->NKRXDBGrid1;
        const QString name = f->gridFile(u"legacy.ini"_s);
        QFile legacy(name);
        QVERIFY(legacy.open(QIODevice::WriteOnly));
        // The records carry no index, so their order in the file is what becomes the column order.
        // ADI is hidden and has a caption outside ASCII, to test the visible flag and the code
        // page together.
        legacy.write(legacyRecord(u"TARIH"_s, u"Tarih"_s, 90, true) + legacyRecord(u"ADI"_s, u"Adı"_s, 200, false)
                     + legacyRecord(u"TUTAR"_s, u"Tutar"_s, 80, true) + legacyRecord(u"BLKODU"_s, u"No"_s, 40, true));
        // Closing flushes what QFile still buffers, so ReadLayout finds all four records on disk.
        legacy.close();
        grid.ReadLayout(name);
        // The old file must be gone after conversion, otherwise it could be converted again over
        // later changes made by the user.
        QVERIFY(!QFile::exists(name));
        QVERIFY(QFile::exists(NkGridLayout::agrName(name)));
        QCOMPARE(order(grid), (QStringList{u"TARIH"_s, u"ADI"_s, u"TUTAR"_s, u"BLKODU"_s}));
        QCOMPARE(shown(grid), (QStringList{u"TARIH"_s, u"TUTAR"_s, u"BLKODU"_s}));
        QCOMPARE(column(grid, u"ADI"_s).TitleCaption, u"Adı"_s);
        QCOMPARE(column(grid, u"ADI"_s).Width, 200);
        QCOMPARE(column(grid, u"ADI"_s).Font.family(), u"Arial"_s);
        QVERIFY(column(grid, u"ADI"_s).Font.bold());

        // the next grid reads only the converted layout
        auto again = f->newForm();
        again->NKRXDBGrid1.ReadLayout(name);
        QCOMPARE(shown(again->NKRXDBGrid1), (QStringList{u"TARIH"_s, u"TUTAR"_s, u"BLKODU"_s}));
    }

    void legacyLayoutThatDoesNotMatchIsKeptAside()
    {
        auto form = f->newForm();
        TNKRXDBGrid &grid = form->NKRXDBGrid1;
        const QString name = f->gridFile(u"legacy.ini"_s);
        // Five records that all name ADI cannot describe a grid with four different columns. They
        // also hide ADI, so a record applied by mistake would show up in the visible columns
        // checked below.
        QByteArray content;
        for (int i = 0; i < 5; ++i)
            content += legacyRecord(u"ADI"_s, u"x"_s, 10, false);
        QFile legacy(name);
        QVERIFY(legacy.open(QIODevice::WriteOnly));
        legacy.write(content);
        legacy.close();
        grid.ReadLayout(name);
        QVERIFY(!QFile::exists(name));
        QFile backup(f->gridFile(u"legacy.bak"_s));
        QVERIFY(backup.open(QIODevice::ReadOnly));
        // The backup has to match byte for byte, so nothing of the rejected layout is lost. The
        // grid keeps its columns and an .agr file is written all the same.
        QCOMPARE(backup.readAll(), content);
        QCOMPARE(shown(grid), (QStringList{u"BLKODU"_s, u"ADI"_s, u"TUTAR"_s, u"TARIH"_s}));
        QVERIFY(QFile::exists(NkGridLayout::agrName(name)));
    }

    void oddRecordsAreTinted()
    {
        auto form = f->newForm();
        TNKRXDBGrid &grid = form->NKRXDBGrid1;
        const QColor zebra(210, 233, 255);
        const QColor window = grid.palette().color(QPalette::Base);
        // Record numbers count from 1, so records 1 and 3 get the tint and record 2 keeps the
        // background that was passed in.
        for (int recNo : {1, 2, 3}) {
            TNkCellParams params;
            params.RecNo = recNo;
            params.Background = window;
            grid.GetCellParams(params);
            QCOMPARE(params.Background, recNo % 2 ? zebra : window);
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Moves the current cell to the last of the nine rows, so that the pixels sampled in rows
        // 0 and 1 do not belong to the current row.
        grid.setCurrentIndex(grid.Model().index(8, 0));
        const QImage picture = grid.viewport()->grab().toImage();
        // Samples close to the left and top edge of ADI's cell. Row 0 shows record 1, which is
        // tinted, and row 1 shows record 2, which is not.
        const int x = grid.columnViewportPosition(1) + 3;
        QCOMPARE(picture.pixelColor(x, grid.rowViewportPosition(0) + 2), zebra);
        QCOMPARE(picture.pixelColor(x, grid.rowViewportPosition(1) + 2), window);
        QVERIFY(!nkSaveScreenshot(form->grab(), u"grid_zebra"_s).isEmpty());

        // a form with its own handler colours the cells itself
        grid.OnGetCellParams = [](TNkCellParams &params) {
            if (params.Field && params.Field->FieldName() == u"ADI")
                params.Background = Qt::yellow;
        };
        TNkCellParams params;
        params.RecNo = 1;
        params.Background = window;
        grid.GetCellParams(params);
        // Record 1 is odd, but once a handler is set the grid no longer adds its own tint. This
        // call names no field, so the handler changes nothing either.
        QCOMPARE(params.Background, window);
        grid.viewport()->repaint();
        const QImage handled = grid.viewport()->grab().toImage();
        QCOMPARE(handled.pixelColor(x, grid.rowViewportPosition(0) + 2), QColor(Qt::yellow));
        QCOMPARE(handled.pixelColor(grid.columnViewportPosition(0) + 3, grid.rowViewportPosition(0) + 2), window);
    }

    void arithmeticInNumberCell_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::newRow("sum") << u"10+5"_s << 15.0;
        QTest::newRow("precedence") << u"12*3+4"_s << 40.0;
        QTest::newRow("plain number") << u"7"_s << 7.0;
    }

    void arithmeticInNumberCell()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        auto form = f->newForm();
        TNKRXDBGrid &grid = form->NKRXDBGrid1;
        grid.SetGenelCmp(&f->genel);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Row 1 shows the second record, the one with BLKODU = 2 that the SQL check at the end
        // reads.
        const QModelIndex cell = grid.Model().index(1, grid.Model().ColumnOf(f->query.FindField(u"TUTAR"_s)));
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        QLineEdit *editor = nullptr;
        // The view creates its editor as a child of the viewport and gives no direct access to it,
        // so the visible line edit is searched for.
        for (QLineEdit *line : grid.viewport()->findChildren<QLineEdit *>())
            if (line->isVisible())
                editor = line;
        QVERIFY(editor);
        // Selecting everything makes the typed keys replace the old amount instead of being added
        // to it.
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // the view commits the editor's text from its queue
        QTRY_COMPARE(f->query.FindField(u"TUTAR"_s)->AsFloat(), stored);
        // Up to here only the query's field has been checked. Going to row 4 leaves the edited
        // record, after which the new amount must be found in the table itself.
        grid.setCurrentIndex(grid.Model().index(4, 0));
        QCOMPARE(dbScalar(*f->connection, u"SELECT TUTAR FROM LISTE WHERE BLKODU = 2"_s).toDouble(), stored);
    }

    // Freezes one column and scrolls both ways. Three visible columns of 260 make 780 pixels in a
    // form 400 wide, so there is something to scroll sideways.
    void frozenColumnsStayWhileTheRestScroll()
    {
        auto form = f->newForm();
        TNKRXDBGrid &grid = form->NKRXDBGrid1;
        TNkGridColumns columns = grid.Columns();
        columns[0].Visible = false; // BLKODU hidden: ADI is the first visible column
        for (TNkGridColumn &column : columns)
            column.Width = 260;
        grid.SetColumns(columns);
        form->resize(400, 160);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(!grid.FrozenView());
        // The count refers to visible columns: with BLKODU hidden, 1 freezes ADI. The frozen view
        // exists only from this call on, as the check before it shows.
        grid.SetFixedCols(1);
        NkGridFrozenView *frozen = grid.FrozenView();
        QVERIFY(frozen && frozen->isVisible());
        QCOMPARE(shown(grid).size(), 3);
        const int adi = grid.Model().ColumnOf(f->query.FindField(u"ADI"_s));
        // The frozen view shows ADI alone, while the main view still has its three columns.
        for (int logical = 0; logical < grid.Model().columnCount(); ++logical)
            QCOMPARE(frozen->isColumnHidden(logical), logical != adi);
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QCOMPARE(frozen->verticalScrollBar()->value(), grid.verticalScrollBar()->value());
        QCOMPARE(frozen->columnViewportPosition(adi), 0);
        QVERIFY(!nkSaveScreenshot(form->grab(), u"grid_frozen_column"_s).isEmpty());
        grid.SetFixedCols(0);
        // The pointer from before is used again, so turning freezing off has to hide the view and
        // not destroy it at once.
        QVERIFY(!frozen->isVisible());
    }

    // Follows the indicator button from press to saved layout. The button counts as pressed for as
    // long as the list is open, and changes in the list reach the grid immediately.
    void indicatorDropsTheColumnChooser()
    {
        auto form = f->newForm();
        TNKRXDBGrid &grid = form->NKRXDBGrid1;
        grid.SetGenelCmp(&f->genel);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QAbstractButton *indicator = grid.IndicatorButton();
        QVERIFY(indicator);
        TNkGridColumnChooser &chooser = grid.ColumnChooser();

        // a press inside and a release outside only repaint
        QTest::mousePress(indicator, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(grid.IndicatorPressed());
        QTest::mouseRelease(indicator, Qt::LeftButton, {}, QPoint(200, 200));
        QVERIFY(!grid.IndicatorPressed());
        QVERIFY(!chooser.NkPopup1.Window());

        QTest::mouseClick(indicator, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(chooser.NkPopup1.Window());
        QVERIFY(grid.IndicatorPressed());
        QCOMPARE(chooser.CheckListBoxCol->count(), 4);
        QCOMPARE(chooser.CheckListBoxCol->item(3)->text(), u"TARIH"_s);
        // The corner button of a plain QTableView selects all cells. A cell away from the current
        // one must stay unselected, so the click opens the list and does nothing else.
        QVERIFY(!grid.selectionModel()->isSelected(grid.Model().index(5, 1)));
        QVERIFY(!nkSaveScreenshot(chooser.NkPopup1.Window()->grab(), u"grid_column_chooser"_s).isEmpty());

        chooser.CheckListBoxCol->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(shown(grid), (QStringList{u"BLKODU"_s, u"TUTAR"_s, u"TARIH"_s}));
        // Moving row 3 in front of row 0 is what dragging TARIH to the top does. The hidden ADI
        // stays in the list, now between BLKODU and TUTAR.
        QVERIFY(chooser.CheckListBoxCol->model()->moveRow(QModelIndex(), 3, QModelIndex(), 0));
        QCOMPARE(shown(grid), (QStringList{u"TARIH"_s, u"BLKODU"_s, u"TUTAR"_s}));
        chooser.NkPopup1.Window()->close(); // as a click outside closes it
        QTRY_VERIFY(!grid.IndicatorPressed());

        // the user layout was written as the list closed
        auto again = f->newForm();
        again->NKRXDBGrid1.SetGenelCmp(&f->genel);
        QCOMPARE(shown(again->NKRXDBGrid1), (QStringList{u"TARIH"_s, u"BLKODU"_s, u"TUTAR"_s}));

        // With this menu type the same click must not open the column list.
        grid.Nk_PopupMenuType = TNkGridPopupMenuType::gptExcel;
        QTest::mouseClick(indicator, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!chooser.NkPopup1.Window());
    }

    void columnChooserStaysOnTheScreen()
    {
        auto form = f->newForm();
        TNKRXDBGrid &grid = form->NKRXDBGrid1;
        grid.SetGenelCmp(&f->genel);
        const QRect screen = form->screen()->geometry();
        // the form hangs over the right edge, its grid just above the bottom
        form->setGeometry(screen.right() - 80, screen.bottom() - 150, 400, 300);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::mouseClick(grid.IndicatorButton(), Qt::LeftButton, {}, QPoint(2, 2));
        const QWidget *window = grid.ColumnChooser().NkPopup1.Window();
        QVERIFY(window);
        // Proves that the case is a real one: a list placed at the grid's left edge would cross
        // the right edge of the screen. Without this the next check could pass with no correction
        // made.
        QVERIFY(grid.viewport()->mapToGlobal(QPoint(0, 0)).x() + window->width() > screen.right());
        QVERIFY2(screen.contains(window->geometry()),
                 qPrintable(u"%1,%2 %3x%4"_s.arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height())));
        grid.ColumnChooser().NkPopup1.ClosePopup();
    }

    void keys()
    {
        auto form = f->newForm();
        TNKRXDBGrid &grid = form->NKRXDBGrid1;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        grid.setFocus();
        grid.setCurrentIndex(grid.Model().index(2, grid.Model().ColumnOf(f->query.FindField(u"ADI"_s))));
        // Known text is put on the clipboard first, so that a copy made by Ctrl+Shift+C would be
        // noticed. Only plain Ctrl+C may copy the cell.
        QApplication::clipboard()->setText(u"önce"_s);
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), u"önce"_s);
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), u"Kayıt 3"_s);

        // With the switch off, Ctrl+End leaves the query on record 3; with it on, the same key
        // goes to record 9, the last one.
        grid.KeyVK_END = false;
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f->query.RecNo(), 3);
        grid.KeyVK_END = true;
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f->query.RecNo(), 9);
    }
};

// The .moc include below is needed because the class with Q_OBJECT is defined in a .cpp file;
// without it the slots would have no meta-object code to link with.
MERKAN_TEST_MAIN(TestNKRXDBGrid)
#include "tst_nkrxdbgrid.moc"
