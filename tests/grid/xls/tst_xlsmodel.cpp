/*
 * Exercises the workbook model in memory; nothing is saved. A test builds a TXLSFile, changes
 * cells or columns of its first sheet, and then looks at the sheet and at the format, font and
 * number-format tables its cells share. GetCell hands out a cell for each valid position, but the
 * cell counts in the sheet only after a value or a non-default format makes it join, and several
 * tests rest on that difference. Refused calls are caught by messageOf and xlsCodeOf, so the state
 * after the refusal can be checked as well.
 */
#include "grid/xls/XLSDisplayText.h"
#include "grid/xls/XLSError.h"
#include "grid/xls/XLSFile.h"
#include "tests/support/TestMain.h"
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QTest>
#include <cmath>

// The workbook model: sheets, cells joining their sheet, copy-on-write
// formats, automatic widths and the shared tables behind them.
class TstXlsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newFileHasOneSelectedEmptySheet();
    void cellPositionsOutsideTheFormatAreRefused_data();
    void cellPositionsOutsideTheFormatAreRefused();
    void lastValidPosition();
    void untouchedCellsStayOutOfTheSheet();
    void cellsAreFoundAcrossAFullSheet();
    void valuesDecideMembership_data();
    void valuesDecideMembership();
    void valuesACellCannotHoldAreRefused_data();
    void valuesACellCannotHoldAreRefused();
    void datesTakeTheShortDateFormatOnlyFromGeneral();
    void defaultFormatValuesDoNotJoin();
    void formatsAreSharedAndOnlyGrow();
    void numberFormatIndexIsChecked();
    void sheetNamesAreChecked_data();
    void sheetNamesAreChecked();
    void columnFormatReachesItsCells();
    void autoFitMeasuresShownText();
    void autoFitLeavesEmptyColumnsAlone();
    void customFormatsGetIdsFrom164();
    void nearestPaletteColour_data();
    void nearestPaletteColour();
    void storedColumnWidths_data();
    void storedColumnWidths();
    void displayTexts_data();
    void displayTexts();
    void hashTableNeedsBuckets();
};

namespace {

// The reference points into file and must not outlive it. The first sheet is there from the start,
// because a new file comes with one.
TCells &cellsOf(TXLSFile &file)
{
    return file.Workbook().Sheets().GetItem(0)->Cells();
}

// Returns the message of the given exception type. An exception of another type passes through and
// fails the test, and a call that throws nothing gives a text that matches no expected message.
template <class Exception, class Call>
QString messageOf(Call &&call)
{
    try {
        call();
    } catch (const Exception &error) {
        return error.message();
    }
    return QStringLiteral("(nothing thrown)");
}

// The codes the tests expect are positive, so -1 for "nothing thrown" cannot be mistaken for one
// of them.
template <class Call>
int xlsCodeOf(Call &&call)
{
    try {
        call();
    } catch (const EXLSError &error) {
        return error.ErrorCode();
    }
    return -1;
}

} // namespace

void TstXlsModel::newFileHasOneSelectedEmptySheet()
{
    TXLSFile file;
    const TSheets &sheets = file.Workbook().Sheets();
    QCOMPARE(sheets.Count(), 1);
    QCOMPARE(sheets.GetItem(0)->Name(), QStringLiteral("Sheet1"));
    QVERIFY(sheets.GetItem(0)->Selected());
    QCOMPARE(sheets.GetItem(0)->Cells().Count(), 0);
    // Positions count from 0, so 1 is the first one past the single sheet. This list ends its
    // message in " !", unlike the number formats and the columns.
    QCOMPARE(messageOf<EXLSListError>([&] { sheets.GetItem(1); }), QStringLiteral("List index (1) out of bounds !"));
    // Sheet names count from 1 while positions count from 0, so position 2 is "Sheet3". The
    // temporary workbook lives until the comparison is done.
    QCOMPARE(TWorkbook(3).Sheets().GetItem(2)->Name(), QStringLiteral("Sheet3"));
    QVERIFY(!TWorkbook(3).Sheets().GetItem(1)->Selected());
}

void TstXlsModel::cellPositionsOutsideTheFormatAreRefused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("column 256") << 0 << 256;
    QTest::newRow("row 65536") << 65536 << 0;
    // 70000 - 65536 = 4464, the row a position cut to 16 bits would land on.
    QTest::newRow("row 70000, no wrap to 4464") << 70000 << 3;
    QTest::newRow("negative row") << -1 << 0;
    QTest::newRow("negative column") << 0 << -1;
}

void TstXlsModel::cellPositionsOutsideTheFormatAreRefused()
{
    QFETCH(int, row);
    QFETCH(int, col);
    TXLSFile file;
    // Occupies the cell that row 70000 would reach if it wrapped. The checks at the end show that
    // it is still the only cell and keeps its text.
    cellsOf(file).GetCell(4464, 3)->SetValue(QStringLiteral("earlier row"));
    QCOMPARE(xlsCodeOf([&] { cellsOf(file).GetCell(row, col); }), 5);
    QCOMPARE(messageOf<EXLSError>([&] { cellsOf(file).GetCell(row, col); }),
             QStringLiteral("Invalid row or column number."));
    QCOMPARE(cellsOf(file).Count(), 1);
    QCOMPARE(cellsOf(file).Find(4464, 3)->Value().string(), QStringLiteral("earlier row"));
}

void TstXlsModel::lastValidPosition()
{
    TXLSFile file;
    // Rows run from 0 to 65535 and columns from 0 to 255, so this is the far corner, one step
    // inside the refused positions above.
    TCell *cell = cellsOf(file).GetCell(65535, 255);
    cell->SetValue(1);
    QCOMPARE(cell->Row(), uint16_t(65535));
    QCOMPARE(cell->Col(), uint16_t(255));
    QCOMPARE(cellsOf(file).Count(), 1);
}

void TstXlsModel::untouchedCellsStayOutOfTheSheet()
{
    TXLSFile file;
    TCells &cells = cellsOf(file);
    cells.GetCell(1, 1);
    // Fetching the same untouched cell again must not make it join either.
    cells.GetCell(1, 1);
    QCOMPARE(cells.Count(), 0);
    cells.GetCell(1, 1)->SetFontBold(true);
    cells.GetCell(2, 2)->SetValue(QStringLiteral("x"));
    cells.GetCell(3, 3);
    // The first two cells joined, one by its format and one by its value. The third was only
    // fetched.
    QCOMPARE(cells.Count(), 2);
    // Item goes by the order of joining, not by position. Here the two happen to agree.
    QCOMPARE(cells.Item(0)->Row(), uint16_t(1));
    QCOMPARE(cells.Item(1)->Row(), uint16_t(2));
    QCOMPARE(cells.GetCell(1, 1), cells.Item(0));
}

// More cells than one block of storage holds, filled column by column from
// the right: each is found at its place, in join order, and a cell taken
// first is still the same cell.
void TstXlsModel::cellsAreFoundAcrossAFullSheet()
{
    constexpr int kRows = 300;
    TXLSFile file;
    TCells &cells = cellsOf(file);
    // The corner lies outside the 300 filled rows, so the loops below do not overwrite it, and it
    // joins first.
    TCell *corner = cells.GetCell(TCells::kMaxRow, TCells::kMaxCol);
    corner->SetValue(QStringLiteral("köşe"));
    for (int col = TCells::kMaxCol; col >= 0; --col) {
        // Columns stay below 1000, so each position has a value of its own: row 2, column 7 holds
        // 2007.
        for (int row = 0; row < kRows; ++row)
            cells.GetCell(row, col)->SetValue(row * 1000 + col);
    }
    // With 256 columns this is 300 * 256 + 1 = 76801, the one being the corner.
    QCOMPARE(cells.Count(), qsizetype(kRows) * (TCells::kMaxCol + 1) + 1);
    QCOMPARE(cells.Find(TCells::kMaxRow, TCells::kMaxCol), corner);
    QCOMPARE(corner->Value().string(), QStringLiteral("köşe"));
    for (int col = 0; col <= TCells::kMaxCol; ++col) {
        for (int row = 0; row < kRows; ++row) {
            const TCell *cell = cells.Find(row, col);
            QVERIFY(cell);
            QCOMPARE(cell->Value().number(), double(row * 1000 + col));
            // Item 0 is the corner, and the columns joined from the right, 300 cells each. With
            // kMaxCol at 255, row 2 of column 254 is item 1 + 1 * 300 + 2 = 303.
            QCOMPARE(cells.Item(1 + qsizetype(TCells::kMaxCol - col) * kRows + row), cell);
        }
    }
    // Row 300 is the first below the filled ones. A cell that is fetched but not joined is
    // returned by GetCell, while Find does not report it.
    TCell *pending = cells.GetCell(kRows, 7);
    QVERIFY(!pending->Joined());
    QVERIFY(!cells.Find(kRows, 7));
    QVERIFY(cells.Item(0)->Joined());
}

void TstXlsModel::valuesDecideMembership_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("joins");
    QTest::newRow("null") << QVariant::fromValue(nullptr) << false;
    QTest::newRow("typed null from a dataset") << QVariant(QMetaType(QMetaType::QString)) << false;
    QTest::newRow("invalid date") << QVariant(QDate()) << false;
    // A QVariant without any type counts as an empty value and joins, whereas the typed nulls and
    // the invalid date above do not.
    QTest::newRow("empty") << QVariant() << true;
    QTest::newRow("int") << QVariant(42) << true;
    QTest::newRow("unsigned 32") << QVariant(uint(7)) << true;
    QTest::newRow("int64") << QVariant(qint64(1) << 40) << true;
    QTest::newRow("short") << QVariant::fromValue<short>(-3) << true;
    QTest::newRow("byte") << QVariant::fromValue<uchar>(200) << true;
    QTest::newRow("float") << QVariant(1.5f) << true;
    QTest::newRow("double") << QVariant(2.25) << true;
    QTest::newRow("bool") << QVariant(true) << true;
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << true;
    QTest::newRow("time") << QVariant(QTime(12, 0)) << true;
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 1, 1), QTime(8, 30))) << true;
    QTest::newRow("string") << QVariant(QStringLiteral("Şişli Çarşı ığüö")) << true;
    // 65535 is the most a cell takes. The next test refuses one character more.
    QTest::newRow("longest string") << QVariant(QString(65535, u'a')) << true;
}

void TstXlsModel::valuesDecideMembership()
{
    QFETCH(QVariant, value);
    QFETCH(bool, joins);
    TXLSFile file;
    cellsOf(file).GetCell(0, 0)->SetValue(value);
    // Each row starts with a new file, so the count can only be the one cell or none.
    QCOMPARE(cellsOf(file).Count(), joins ? 1 : 0);
}

void TstXlsModel::valuesACellCannotHoldAreRefused_data()
{
    QTest::addColumn<QVariant>("value");
    // The type decides and not the size of the number: 5 would fit, and the signed 64-bit and
    // unsigned 32-bit rows above are accepted.
    QTest::newRow("unsigned 64") << QVariant(quint64(5));
    QTest::newRow("bytes") << QVariant(QByteArray("abc"));
    QTest::newRow("list") << QVariant(QVariantList{1, 2});
    QTest::newRow("string over 65535") << QVariant(QString(65536, u'a'));
}

void TstXlsModel::valuesACellCannotHoldAreRefused()
{
    QFETCH(QVariant, value);
    TXLSFile file;
    TCell *cell = cellsOf(file).GetCell(0, 0);
    // Gives the cell a value first, so that the last check can show a refused one does not replace
    // or clear it.
    cell->SetValue(QStringLiteral("before"));
    QCOMPARE(messageOf<EXLSError>([&] { cell->SetValue(value); }), QStringLiteral("Invalid cell value or type."));
    QCOMPARE(xlsCodeOf([&] { cell->SetValue(value); }), 3);
    QCOMPARE(cell->Value().string(), QStringLiteral("before"));
}

void TstXlsModel::datesTakeTheShortDateFormatOnlyFromGeneral()
{
    TXLSFile file;
    // A new file has 36 number formats at positions 0 to 35. These two take 36 and 37, which makes
    // 37 valid for the cell below.
    for (const char *pattern : {"0.0", "0.00"})
        file.Workbook().FormatStrings().Add(QString::fromLatin1(pattern));
    TCells &cells = cellsOf(file);
    cells.GetCell(0, 0)->SetValue(QDate(2024, 5, 1));
    // 13 is a position in the format list and not the id: the format at position 13 has id 14.
    QCOMPARE(cells.GetCell(0, 0)->Format().numberFormat, uint16_t(13));
    cells.GetCell(1, 0)->SetNumberFormat(37);
    cells.GetCell(1, 0)->SetValue(QDate(2024, 5, 1));
    // The cell already had a format other than General, so the date leaves it alone.
    QCOMPARE(cells.GetCell(1, 0)->Format().numberFormat, uint16_t(37));
}

void TstXlsModel::defaultFormatValuesDoNotJoin()
{
    TXLSFile file;
    TCells &cells = cellsOf(file);
    // These three setters give the cell what it already has by default, so there is nothing to
    // join for.
    cells.GetCell(0, 0)->SetFillColor(XLSColorIndex::DefaultBackground);
    cells.GetCell(0, 0)->SetHAlign(0);
    cells.GetCell(0, 0)->SetFillPattern(0);
    QCOMPARE(cells.Count(), 0);
    cells.GetCell(0, 0)->SetFillPattern(1);
    QCOMPARE(cells.Count(), 1);
    TColumns &columns = file.Workbook().Sheets().GetItem(0)->Columns();
    // The default is asked for rather than written as a number because it depends on the
    // resolution: 64 pixels at 96 dpi, 80 at 120.
    columns.GetColumn(3)->SetWidth(TXLSUnits::screen().defaultColumnWidth);
    QCOMPARE(columns.Count(), 0);
    columns.GetColumn(3)->SetWidth(120);
    QCOMPARE(columns.Count(), 1);
}

void TstXlsModel::formatsAreSharedAndOnlyGrow()
{
    TXLSFile file;
    TWorkbook &book = file.Workbook();
    TCells &cells = cellsOf(file);
    cells.GetCell(0, 0)->SetFontBold(true);
    // The count after the first bold cell is the baseline. Setting bold again, or on another cell,
    // must find that entry and not add a second one.
    const qsizetype afterBold = book.XFTable().Count();
    cells.GetCell(0, 0)->SetFontBold(true);
    QCOMPARE(book.XFTable().Count(), afterBold);
    cells.GetCell(5, 5)->SetFontBold(true);
    QCOMPARE(book.XFTable().Count(), afterBold);
    QCOMPARE(cells.GetCell(5, 5)->FormatIndex(), cells.GetCell(0, 0)->FormatIndex());

    const qsizetype before = book.XFTable().Count();
    TCell *cell = cells.GetCell(9, 0);
    cell->SetValue(1);
    cell->SetFontBold(true);
    cell->SetFontName(QStringLiteral("Courier New"));
    cell->SetFontColor(3);
    // The font name and the colour add one entry each. The step between them, bold Courier New
    // without the colour, stays in the table though this cell has moved on.
    QCOMPARE(book.XFTable().Count(), before + 2); // bold alone was there already
    const TXLSFontEntry font = cell->Font();
    QVERIFY(font.bold);
    QCOMPARE(font.name, QStringLiteral("Courier New"));
    QCOMPARE(font.colorIndex, uint8_t(3));
    // The low byte is red, so this is pure red. It resolves to palette index 3, the one set
    // directly before.
    cell->SetFontColorRGB(0x000000FF);
    QCOMPARE(cell->Font().colorIndex, uint8_t(3));
    cell->SetFillColorRGB(0x00FFFFFF);
    QCOMPARE(cell->Format().fillColor, uint8_t(2));
    // Entry 0 is the font other cells start from. The changes above went into new entries and left
    // it as it was.
    QCOMPARE(book.FontTable().load(0).name, QStringLiteral("Arial"));
}

void TstXlsModel::numberFormatIndexIsChecked()
{
    TXLSFile file;
    TCell *cell = cellsOf(file).GetCell(0, 0);
    // The built-in formats end at position 35, so 36 is the first one refused.
    QCOMPARE(messageOf<EXLSListError>([&] { cell->SetNumberFormat(36); }),
             QStringLiteral("List index (36) out of bounds"));
    QCOMPARE(messageOf<EXLSListError>([&] { cell->SetNumberFormat(-1); }),
             QStringLiteral("List index (-1) out of bounds"));
    // The refused calls must not make the cell join.
    QCOMPARE(cellsOf(file).Count(), 0);
    const qsizetype custom = file.Workbook().FormatStrings().Add(QStringLiteral("0.0"));
    // Add returned position 36, the same number refused above. It is valid now that a format
    // stands there.
    cellsOf(file).GetCell(0, 0)->SetNumberFormat(custom);
    QCOMPARE(cellsOf(file).GetCell(0, 0)->Format().numberFormat, uint16_t(custom));
    TColumns &columns = file.Workbook().Sheets().GetItem(0)->Columns();
    // No column has been changed yet, so the list is empty and even position 0 is out of bounds.
    QCOMPARE(messageOf<EXLSListError>([&] { columns.GetItem(0); }), QStringLiteral("List index (0) out of bounds"));
}

void TstXlsModel::sheetNamesAreChecked_data()
{
    QTest::addColumn<QString>("name");
    // 7 is for an empty name or one over 255 units, 6 for a name that breaks another rule, and 0
    // for an accepted one.
    QTest::addColumn<int>("code");
    QTest::newRow("empty") << QString() << 7;
    QTest::newRow("256 units") << QString(256, u'x') << 7;
    // Within the 255 that code 7 allows but over the 31 a sheet name may have, so the answer
    // changes to 6.
    QTest::newRow("255 units") << QString(255, u'x') << 6;
    QTest::newRow("32 units") << QString(32, u'x') << 6;
    QTest::newRow("31 units") << QString(31, u'x') << 0;
    QTest::newRow("spaces only") << QStringLiteral("   ") << 6;
    QTest::newRow("control characters only") << QStringLiteral("\t\r\n") << 6;
    QTest::newRow("existing") << QStringLiteral("Sheet1") << 6;
    // Names are compared without regard to letter case.
    QTest::newRow("existing in other letter case") << QStringLiteral("sHEET1") << 6;
    for (const char *forbidden : {":", "\\", "/", "?", "*", "[", "]"})
        QTest::addRow("with %s", forbidden) << QStringLiteral("Ay %1 Yıl").arg(QLatin1StringView(forbidden)) << 6;
    QTest::newRow("leading apostrophe") << QStringLiteral("'Özet") << 6;
    QTest::newRow("trailing apostrophe") << QStringLiteral("Özet'") << 6;
    // An apostrophe is refused only at either end of the name.
    QTest::newRow("apostrophe inside") << QStringLiteral("Ali'nin") << 0;
    QTest::newRow("Turkish") << QStringLiteral("Yetkiler İş") << 0;
}

void TstXlsModel::sheetNamesAreChecked()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    TXLSFile file;
    TSheets &sheets = file.Workbook().Sheets();
    // CheckName answers with the code and does not throw. Add below must throw with the same code.
    QCOMPARE(int(sheets.CheckName(name)), code);
    if (code == 0) {
        // The new sheet goes behind "Sheet1", so its position is 1.
        QCOMPARE(sheets.Add(name), 1);
        QCOMPARE(sheets.Find(name), sheets.GetItem(1));
        return;
    }
    QCOMPARE(xlsCodeOf([&] { sheets.Add(name); }), code);
    QCOMPARE(messageOf<EXLSError>([&] { sheets.Add(name); }), EXLSError::messageOf(uint8_t(code)));
    QCOMPARE(sheets.Count(), 1);
}

void TstXlsModel::columnFormatReachesItsCells()
{
    TXLSFile file;
    TSheet &sheet = *file.Workbook().Sheets().GetItem(0);
    sheet.Cells().GetCell(0, 2)->SetValue(QStringLiteral("a"));
    sheet.Cells().GetCell(1, 2)->SetValue(QStringLiteral("b"));
    sheet.Cells().GetCell(1, 3)->SetValue(QStringLiteral("other column"));
    // The cells of column 2 exist already, so the setter has to reach them as well as the column.
    // The cell in column 3 shows that it goes no further.
    sheet.Columns().GetColumn(2)->SetFontBold(true);
    sheet.Columns().GetColumn(2)->SetHAlign(3);
    QVERIFY(sheet.Cells().GetCell(0, 2)->Font().bold);
    QCOMPARE(sheet.Cells().GetCell(1, 2)->Format().hAlign, uint8_t(3));
    QVERIFY(!sheet.Cells().GetCell(1, 3)->Font().bold);
    // This cell is fetched after the change and has had nothing set on it. It takes the column's
    // format by sharing the same table entry, not through an equal copy.
    TCell *later = sheet.Cells().GetCell(7, 2);
    QVERIFY(later->Font().bold);
    QCOMPARE(later->FormatIndex(), sheet.Columns().GetColumn(2)->FormatIndex());
}

void TstXlsModel::autoFitMeasuresShownText()
{
    TXLSFile file;
    TSheet &sheet = *file.Workbook().Sheets().GetItem(0);
    sheet.Cells().GetCell(0, 0)->SetValue(QStringLiteral("Yetkiler"));
    // Shorter than the text above, so it must not set the width: the widest text in the column
    // counts.
    sheet.Cells().GetCell(1, 0)->SetValue(QStringLiteral("İ"));
    sheet.Columns().AutoFit();
    QCOMPARE(sheet.Columns().Count(), 1);
    const TColumn *column = sheet.Columns().GetItem(0);
    QCOMPARE(column->Col(), uint16_t(0));

    const TXLSUnits &units = TXLSUnits::screen();
    QFont arial(QStringLiteral("Arial"));
    // Ten points in pixels: at 96 dpi 96 * 10 / 72 = 13.33, which rounds to 13.
    arial.setPixelSize(int(std::lround(units.dpi * 10 / 72.0)));
    arial.setKerning(false);
    // Measured as the spreadsheet measures: the characters' advances added up.
    double text = 0;
    for (QChar c : QStringLiteral("Yetkiler"))
        text += QFontMetrics(arial).horizontalAdvance(c);
    // 8 is the number of letters in "Yetkiler", so the second term adds 0.6 of a mean character.
    // If the advances add up to 50, the sum is 51.77 + 3.75 = 55.52, which gives 56 pixels. Short
    // texts get no less than 12.
    const int expected = std::max(12, int(std::lround(text * 1.035466 + text * 0.6 / 8)));
    QCOMPARE(column->Width(), expected);
    // A fitted width counts as a custom one, just like a width set by hand.
    QVERIFY(column->CustomWidth());
    QCOMPARE(column->WidthChars(), units.charsFromPixels(expected));
}

void TstXlsModel::autoFitLeavesEmptyColumnsAlone()
{
    TXLSFile file;
    TSheet &sheet = *file.Workbook().Sheets().GetItem(0);
    sheet.Cells().GetCell(0, 1)->SetValue(QVariant());
    sheet.Cells().GetCell(0, 2)->SetValue(QString());
    sheet.Cells().GetCell(0, 3)->SetValue(QString(4000, u'W'));
    sheet.Cells().GetCell(0, 4)->SetValue(true);
    sheet.Columns().AutoFit();
    // Columns 1 and 2 show no text and get no entry, so position 0 in the list is column 3 and
    // position 1 is column 4.
    QCOMPARE(sheet.Columns().Count(), 2);
    QCOMPARE(sheet.Columns().GetItem(0)->Col(), uint16_t(3));
    // 4000 wide letters go far beyond the limit, so the width stops at it.
    QCOMPARE(sheet.Columns().GetItem(0)->Width(), TColumns::kAutoFitMaxWidth);
    // The boolean is measured by the text it shows, TRUE.
    QCOMPARE(sheet.Columns().GetItem(1)->Col(), uint16_t(4));
}

void TstXlsModel::customFormatsGetIdsFrom164()
{
    TXLSFile file;
    TFormatStrings &formats = file.Workbook().FormatStrings();
    QCOMPARE(formats.Count(), 36);
    // Position and id are separate numbers: position 13 has id 14, and position 26 has id 4. Cells
    // keep the position.
    QCOMPARE(formats.Item(13).id, uint16_t(14));
    QCOMPARE(formats.Item(26).id, uint16_t(4));
    QString pattern = QStringLiteral("0.");
    qsizetype index = -1;
    // Adds nine patterns, from "0.0" to "0.000000000". They take positions 36 to 44 and ids 164 to
    // 172.
    for (int decimals = 1; decimals <= 9; ++decimals) {
        pattern += u'0';
        index = formats.Add(pattern);
        if (decimals == 1) {
            QCOMPARE(index, 36);
            QCOMPARE(formats.Item(index).id, uint16_t(164));
        }
    }
    QCOMPARE(index, 44);
    QCOMPARE(formats.Item(index).id, uint16_t(172));
    QCOMPARE(formats.Item(index).pattern, QStringLiteral("0.000000000"));
    // Add does not look for an equal pattern: "0.0" already stands at position 36 and still gets a
    // new one.
    QCOMPARE(formats.Add(QStringLiteral("0.0")), 45);
}

void TstXlsModel::nearestPaletteColour_data()
{
    QTest::addColumn<uint>("colour");
    QTest::addColumn<int>("index");
    // Colours are 0x00BBGGRR, so 0x000000FF is red, and the last row has blue 240, red 5 and no
    // green.
    QTest::newRow("red") << 0x000000FFu << 3;
    QTest::newRow("white") << 0x00FFFFFFu << 2;
    QTest::newRow("black") << 0x00000000u << 1;
    QTest::newRow("exact tie goes to the lower index (yellow twice)") << 0x0000FFFFu << 6;
    QTest::newRow("near blue") << 0x00F00005u << 5;
}

void TstXlsModel::nearestPaletteColour()
{
    QFETCH(uint, colour);
    QFETCH(int, index);
    QCOMPARE(int(TXLPalette::NearestIndex(colour)), index);
}

void TstXlsModel::storedColumnWidths_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("stored");
    // Widths are stored in 1/256 of a character. At 96 dpi the values fit 7 pixels to a character:
    // 64 / 7 * 256 = 2340.6, rounded to 2341.
    QTest::newRow("default at 96") << 96 << 64 << 2341;
    QTest::newRow("100 at 96") << 96 << 100 << 3657;
    QTest::newRow("narrow at 96") << 96 << 10 << 366;
    // 255 * 256 = 65280, which still fits 16 bits.
    QTest::newRow("widest is capped at 255 characters") << 96 << 10000 << 65280;
    // At 120 dpi the value fits 9 pixels to a character: 80 / 9 * 256 = 2275.6, rounded to 2276.
    QTest::newRow("default at 120") << 120 << 80 << 2276;
}

void TstXlsModel::storedColumnWidths()
{
    QFETCH(int, dpi);
    QFETCH(int, pixels);
    QFETCH(int, stored);
    const TXLSUnits units = TXLSUnits::forDpi(dpi);
    QCOMPARE(int(units.storedColumnWidth(units.charsFromPixels(pixels))), stored);
    // The cap applies to the stored width alone: the 10000-pixel row must also come back from
    // characters as 10000 pixels.
    QCOMPARE(std::lround(units.pixelsFromChars(units.charsFromPixels(pixels))), long(pixels));
}

void TstXlsModel::displayTexts_data()
{
    // Separators, the short date and month names come from the system's locale, so the expected
    // texts are built from it and hold on any machine.
    const QLocale system = QLocale::system();
    const QString point = system.decimalPoint();
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pattern"); // empty: built-in index below
    QTest::addColumn<int>("builtIn");
    QTest::addColumn<QString>("text");
    QTest::newRow("date, short date") << QVariant(QDate(2024, 3, 9)) << QString() << 13
                                      << QDate(2024, 3, 9).toString(system.dateFormat(QLocale::ShortFormat));
    QTest::newRow("custom two decimals") << QVariant(3.14159) << QStringLiteral("0.00") << 0
                                         << QStringLiteral("3") + point + QStringLiteral("14");
    QTest::newRow("general integer") << QVariant(12) << QString() << 0 << QStringLiteral("12");
    QTest::newRow("general fraction") << QVariant(0.5) << QString() << 0 << QStringLiteral("0") + point + u'5';
    QTest::newRow("true") << QVariant(true) << QString() << 0 << QStringLiteral("TRUE");
    QTest::newRow("false") << QVariant(false) << QString() << 0 << QStringLiteral("FALSE");
    QTest::newRow("string") << QVariant(QStringLiteral("Ağaç")) << QString() << 0 << QStringLiteral("Ağaç");
    QTest::newRow("thousands") << QVariant(1234567) << QString() << 3
                               << QStringLiteral("1") + system.groupSeparator() + QStringLiteral("234")
                                      + system.groupSeparator() + QStringLiteral("567");
    QTest::newRow("time pattern") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(14, 5, 9))) << QString() << 20
                                  << QStringLiteral("14:05:09");
    QTest::newRow("day-month-year") << QVariant(QDate(2024, 1, 2)) << QString() << 14
                                    << QStringLiteral("02-") + system.monthName(1, QLocale::ShortFormat)
                                           + QStringLiteral("-24");
    // Day 1 is 1 January 1900, and the spreadsheet's count includes a 29 February 1900 as day 60,
    // so 61 is 1 March.
    QTest::newRow("number under a date pattern") << QVariant(61) << QStringLiteral("dd.mm.yyyy") << 0
                                                 << QStringLiteral("01.03.1900");
    // 12345 is 1.2345 times ten to the fourth, shown with two decimals and a two-digit exponent.
    QTest::newRow("scientific") << QVariant(12345.0) << QString() << 10
                                << QStringLiteral("1") + point + QStringLiteral("23E+04");
    // The bracketed part is left out of the text; only "0.0" formats the number.
    QTest::newRow("currency prefix cut") << QVariant(5) << QStringLiteral("[$-41F]0.0") << 0
                                         << QStringLiteral("5") + point + u'0';
    // The part after the semicolon is for negative numbers and brings its own marks, so -2 shows
    // as (2) without a minus sign.
    QTest::newRow("negative section") << QVariant(-2) << QStringLiteral("0;(0)") << 0 << QStringLiteral("(2)");
    QTest::newRow("text pattern") << QVariant(7) << QString() << 35 << QStringLiteral("7");
}

void TstXlsModel::displayTexts()
{
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(int, builtIn);
    QFETCH(QString, text);
    TXLSFile file;
    // A row with its own pattern uses the position Add returns and ignores builtIn.
    const qsizetype format = pattern.isEmpty() ? builtIn : file.Workbook().FormatStrings().Add(pattern);
    TCell *cell = cellsOf(file).GetCell(0, 0);
    cell->SetNumberFormat(format);
    // The date rows rely on the format set before: a date replaces General only.
    cell->SetValue(value);
    QCOMPARE(cell->GetDisplayText(), text);
}

void TstXlsModel::hashTableNeedsBuckets()
{
    // The constructor itself must refuse a size of 0. The error is caught as NkError, not as one
    // of the workbook's own types.
    QCOMPARE(messageOf<NkError>([] { THashedList list(0); }), QStringLiteral("Bad hash table size !"));
}

MERKAN_TEST_MAIN(TstXlsModel)
#include "tst_xlsmodel.moc"
