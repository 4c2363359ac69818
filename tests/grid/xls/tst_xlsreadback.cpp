/*
 * Saves workbooks through TXLSFile into a temporary directory and checks what other programs make
 * of the files. The xlrd checks pass a path to cellsOf and compare the JSON it returns, with
 * cellAt picking single cells out of a sheet; the LibreOffice check converts a workbook to CSV and
 * PDF and looks at the resulting text. writeExport builds the mixed workbook that the first and
 * last tests share, while firstColumnReadBack saves a plain list of values and returns it as read.
 * A failed xlrd run is only logged, so it surfaces as comparisons against empty JSON.
 */
#include "XlsReaders.h"
#include "grid/xls/XLSError.h"
#include "grid/xls/XLSFile.h"
#include "tests/support/TestMain.h"
#include <QDateTime>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

// Workbooks as the program exports them, opened by readers that share no code
// with the writer: xlrd for values and formats, LibreOffice for conversion.
class TstXlsReadBack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exportReadByXlrd();
    void manySheetsAndLongTexts();
    void largestRowCount();
    void textsBeyondTheBasicPlaneAcrossRecords_data();
    void textsBeyondTheBasicPlaneAcrossRecords();
    void numbersTheFormatLacks();
    void libreOfficeConvertsToCsvAndPdf();

private:
    QString writeExport(const QString &name);
    // The limit goes to the reader as its one extra argument. The tests expect the per-sheet
    // counts to cover the whole sheet whatever the limit is, so only lookups through cellAt depend
    // on it being large enough.
    QJsonObject cellsOf(const QString &path, int limit = 1000);
    QJsonObject firstColumnReadBack(const QVariantList &values, const QString &name);
    // Lives as long as the test object, so files of earlier tests stay beside those of later ones.
    // The tests keep apart by file name; the data rows that share pairs.xls overwrite it in turn.
    QTemporaryDir m_dir;
};

namespace {

const QString kTurkish = QStringLiteral("Şişli Çarşı İğdır ığüöç ŞĞÜÖÇİ");
const QDate kDate(2024, 5, 17);
const QDateTime kDateTime(QDate(2023, 12, 31), QTime(18, 30));

// Day serials of the file's 1900 calendar.
constexpr double kDateSerial = 45429;
// Whole days plus the fraction of the day: 18:30 is 18.5 / 24 = 0.7708333, on top of 45291 for 31
// December 2023.
constexpr double kDateTimeSerial = 45291.770833333336;

// Searches the sheet's cell list from the front. A cell that is not listed gives an empty object,
// whose fields read as 0, false or an empty string, so an expected 0 or false proves something
// only after another check has shown that the cell is there.
QJsonObject cellAt(const QJsonObject &sheet, int row, int col)
{
    for (const QJsonValue &cell : sheet.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject object = cell.toObject();
        if (object.value(QStringLiteral("row")).toInt() == row && object.value(QStringLiteral("col")).toInt() == col)
            return object;
    }
    return {};
}

// A file that cannot be opened reads as empty text, which the callers notice because they expect
// content.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// If this check fails, Qt Test skips the test functions, since there would be no directory for
// them to save into.
void TstXlsReadBack::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// A sheet as the grid export fills it: bold header, texts, amounts in custom
// formats, dates, flags and an empty cell, then fitted columns.
QString TstXlsReadBack::writeExport(const QString &name)
{
    TXLSFile file;
    TWorkbook &book = file.Workbook();
    QString pattern = QStringLiteral("0.");
    qsizetype twoDecimals = 0;
    // Registers nine patterns, from "0." with one zero up to nine, but keeps the index of "0.00"
    // alone. The amount cell therefore has to find its own pattern among several registered ones.
    for (int decimals = 1; decimals <= 9; ++decimals) {
        pattern += u'0';
        const qsizetype index = book.FormatStrings().Add(pattern);
        if (decimals == 2)
            twoDecimals = index;
    }
    // A new workbook already holds one sheet, so item 0 exists without an Add.
    TCells &cells = book.Sheets().GetItem(0)->Cells();
    const QStringList headers = {QStringLiteral("Adı"), QStringLiteral("Tutar"), QStringLiteral("Tarih"),
                                 QStringLiteral("Saat"), QStringLiteral("Aktif"), QStringLiteral("Boş")};
    for (int col = 0; col < headers.size(); ++col) {
        cells.GetCell(0, col)->SetValue(headers[col]);
        cells.GetCell(0, col)->SetFontBold(true);
        cells.GetCell(0, col)->SetFillPattern(1);
        cells.GetCell(0, col)->SetFillColorRGB(0x00C0C0C0);
    }
    cells.GetCell(1, 0)->SetValue(kTurkish);
    cells.GetCell(1, 1)->SetValue(1234.5678);
    cells.GetCell(1, 1)->SetNumberFormat(twoDecimals);
    cells.GetCell(1, 1)->SetHAlign(3);
    cells.GetCell(1, 2)->SetValue(kDate);
    cells.GetCell(1, 3)->SetValue(kDateTime);
    cells.GetCell(1, 4)->SetValue(true);
    // Setting an invalid QVariant still leaves a cell in the sheet; exportReadByXlrd expects it
    // back as a blank cell, not as a missing one.
    cells.GetCell(1, 5)->SetValue(QVariant());
    cells.GetCell(2, 0)->SetValue(QStringLiteral("Kırmızı yazı"));
    cells.GetCell(2, 0)->SetFontColorRGB(0x000000FF);
    cells.GetCell(2, 0)->SetFontName(QStringLiteral("Courier New"));
    cells.GetCell(2, 1)->SetValue(-42);
    book.Sheets().Add(QStringLiteral("Özet"));
    book.Sheets().GetItem(1)->Cells().GetCell(0, 0)->SetValue(QStringLiteral("İkinci sayfa"));
    // Runs after the cells are filled because the widths come from their contents. Only the first
    // sheet is fitted, and the second is later expected to have no column widths.
    book.Sheets().GetItem(0)->Columns().AutoFit();
    const QString path = m_dir.filePath(name);
    file.SaveAs(path);
    return path;
}

// Logs a failure instead of asserting, because the Qt Test check macros return without a value and
// cannot be used in a function that returns one.
QJsonObject TstXlsReadBack::cellsOf(const QString &path, int limit)
{
    const XlsReaders::Result result =
        XlsReaders::readBack(QStringLiteral("cells"), path, {QString::number(limit)});
    if (!result.ok)
        qWarning("xlrd failed: %s", qPrintable(result.error));
    return result.json;
}

// The values down column 0 of a new workbook, then its first sheet as xlrd reads it.
QJsonObject TstXlsReadBack::firstColumnReadBack(const QVariantList &values, const QString &name)
{
    TXLSFile file;
    TCells &cells = file.Workbook().Sheets().GetItem(0)->Cells();
    // The list index is the row, so callers find values[n] again at row n, column 0.
    for (int row = 0; row < values.size(); ++row)
        cells.GetCell(row, 0)->SetValue(values[row]);
    const QString path = m_dir.filePath(name);
    file.SaveAs(path);
    return cellsOf(path).value(QStringLiteral("sheets")).toArray().at(0).toObject();
}

// Reads the writeExport workbook back field by field. The numeric cell types are those of xlrd: 2
// is a number, 3 a date, 4 a boolean and 6 a blank cell.
void TstXlsReadBack::exportReadByXlrd()
{
    const QString path = writeExport(QStringLiteral("export.xls"));
    const QJsonObject book = cellsOf(path);
    QCOMPARE(book.value(QStringLiteral("nsheets")).toInt(), 2);
    const QJsonObject sheet = book.value(QStringLiteral("sheets")).toArray().at(0).toObject();
    QCOMPARE(sheet.value(QStringLiteral("name")).toString(), QStringLiteral("Sheet1"));
    // Rows 0 to 2 and columns 0 to 5 are filled; the blank cell in column 5 and the header above
    // it both keep that column in use.
    QCOMPARE(sheet.value(QStringLiteral("nrows")).toInt(), 3);
    QCOMPARE(sheet.value(QStringLiteral("ncols")).toInt(), 6);
    QCOMPARE(sheet.value(QStringLiteral("merged")).toArray().size(), 0);

    const QJsonObject header = cellAt(sheet, 0, 1);
    QCOMPARE(header.value(QStringLiteral("value")).toString(), QStringLiteral("Tutar"));
    QVERIFY(header.value(QStringLiteral("bold")).toBool());
    QCOMPARE(header.value(QStringLiteral("pattern")).toInt(), 1);
    QCOMPARE(header.value(QStringLiteral("fill_colour")).toInt(), 22); // silver, palette entry 15 + 7

    const QJsonObject text = cellAt(sheet, 1, 0);
    QCOMPARE(text.value(QStringLiteral("value")).toString(), kTurkish);
    QCOMPARE(text.value(QStringLiteral("font")).toString(), QStringLiteral("Arial"));
    QVERIFY(!text.value(QStringLiteral("bold")).toBool());
    // Font heights are in twentieths of a point, so 200 is 10 points.
    QCOMPARE(text.value(QStringLiteral("height")).toInt(), 200);

    const QJsonObject amount = cellAt(sheet, 1, 1);
    QCOMPARE(amount.value(QStringLiteral("type")).toInt(), 2);
    QCOMPARE(amount.value(QStringLiteral("value")).toDouble(), 1234.5678);
    QCOMPARE(amount.value(QStringLiteral("format")).toString(), QStringLiteral("0.00"));
    QCOMPARE(amount.value(QStringLiteral("halign")).toInt(), 3);

    const QJsonObject date = cellAt(sheet, 1, 2);
    // xlrd tells a date from a number only by the cell's number format, so type 3 shows that the
    // writer gave the cell a date format although none was set here.
    QCOMPARE(date.value(QStringLiteral("type")).toInt(), 3);
    QCOMPARE(date.value(QStringLiteral("value")).toDouble(), kDateSerial);
    QCOMPARE(cellAt(sheet, 1, 3).value(QStringLiteral("value")).toDouble(), kDateTimeSerial);
    QCOMPARE(cellAt(sheet, 1, 4).value(QStringLiteral("type")).toInt(), 4);
    QCOMPARE(cellAt(sheet, 1, 4).value(QStringLiteral("value")).toInt(), 1);
    QCOMPARE(cellAt(sheet, 1, 5).value(QStringLiteral("type")).toInt(), 6);

    const QJsonObject red = cellAt(sheet, 2, 0);
    // The colour was set as 0x000000FF, with red in the lowest byte, and has to come back as
    // palette index 10, the format's red.
    QCOMPARE(red.value(QStringLiteral("font_colour")).toInt(), 10);
    QCOMPARE(red.value(QStringLiteral("font")).toString(), QStringLiteral("Courier New"));
    QCOMPARE(cellAt(sheet, 2, 1).value(QStringLiteral("value")).toDouble(), -42.0);

    const QJsonObject widths = sheet.value(QStringLiteral("colwidths")).toObject();
    // One width for each of the six columns that hold cells, as left by AutoFit.
    QCOMPARE(widths.size(), 6);
    // The Turkish text is the widest in column 0, wider than the default column.
    QVERIFY(widths.value(QStringLiteral("0")).toInt() > widths.value(QStringLiteral("4")).toInt());
    QVERIFY(widths.value(QStringLiteral("0")).toInt() > 2341);

    const QJsonObject second = book.value(QStringLiteral("sheets")).toArray().at(1).toObject();
    QCOMPARE(second.value(QStringLiteral("name")).toString(), QStringLiteral("Özet"));
    QCOMPARE(cellAt(second, 0, 0).value(QStringLiteral("value")).toString(), QStringLiteral("İkinci sayfa"));
    QCOMPARE(second.value(QStringLiteral("colwidths")).toObject().size(), 0);
}

// Strains the string table: 120 sheets with 50 distinct short texts each make 6000 entries, mixed
// with long texts that cannot fit into a single record.
void TstXlsReadBack::manySheetsAndLongTexts()
{
    constexpr int kSheets = 120;
    TXLSFile file;
    TSheets &sheets = file.Workbook().Sheets();
    QStringList longTexts;
    // The lengths are 9006, 16007, 23008 and 30009 characters, counting the six of the " son n"
    // ending. The ending and a different letter for each text reveal a lost tail or pieces mixed
    // up between texts.
    for (int i = 0; i < 4; ++i)
        longTexts.append(QString(9000 + i * 7001, QChar(u'ç' + i)) + QStringLiteral(" son %1").arg(i));
    // The longest text a cell may hold, so the upper limit is read back as well.
    longTexts.append(QString(TCellValue::kMaxStringLength, u'Ğ'));
    for (int s = 1; s < kSheets; ++s)
        sheets.Add(QStringLiteral("Sayfa İş %1").arg(s));
    for (int s = 0; s < kSheets; ++s) {
        TCells &cells = sheets.GetItem(s)->Cells();
        for (int row = 0; row < 50; ++row)
            cells.GetCell(row, 0)->SetValue(QStringLiteral("Sayfa %1 satır %2 ğüşiöç").arg(s).arg(row));
        // The five long texts rotate over the sheets: sheet 7 gets longTexts[2]. Each is therefore
        // used by 24 sheets.
        cells.GetCell(0, 1)->SetValue(longTexts[s % longTexts.size()]);
    }
    const QString path = m_dir.filePath(QStringLiteral("many.xls"));
    file.SaveAs(path);

    // With a limit of 3, the cell at row 0, column 1 must still be listed, while the count below
    // has to include the 50 short texts and the long one.
    const QJsonObject book = cellsOf(path, 3);
    QCOMPARE(book.value(QStringLiteral("nsheets")).toInt(), kSheets);
    const QJsonArray read = book.value(QStringLiteral("sheets")).toArray();
    for (int s = 0; s < kSheets; ++s) {
        const QJsonObject sheet = read.at(s).toObject();
        QCOMPARE(sheet.value(QStringLiteral("name")).toString(), sheets.GetItem(s)->Name());
        QCOMPARE(sheet.value(QStringLiteral("texts")).toInt(), 51);
        QCOMPARE(cellAt(sheet, 0, 1).value(QStringLiteral("value")).toString(), longTexts[s % longTexts.size()]);
    }
}

// Fills the sheet to its last row with a number and a text per row, then relies on totals instead
// of comparing cells one by one.
void TstXlsReadBack::largestRowCount()
{
    TXLSFile file;
    TCells &cells = file.Workbook().Sheets().GetItem(0)->Cells();
    double sum = 0;
    for (int row = 0; row <= TCells::kMaxRow; ++row) {
        cells.GetCell(row, 0)->SetValue(row);
        cells.GetCell(row, 1)->SetValue(QStringLiteral("Satır %1").arg(row));
        sum += row;
    }
    // The sheet is already full here, and the refused call must not change it: the row count read
    // back below is still 65536.
    try {
        cells.GetCell(TCells::kMaxRow + 1, 0);
        QFAIL("a row beyond the format's last was accepted");
    } catch (const EXLSError &error) {
        QCOMPARE(error.message(), QStringLiteral("Invalid row or column number."));
    }
    const QString path = m_dir.filePath(QStringLiteral("rows.xls"));
    file.SaveAs(path);

    const QJsonObject sheet = cellsOf(path, 0).value(QStringLiteral("sheets")).toArray().at(0).toObject();
    QCOMPARE(sheet.value(QStringLiteral("nrows")).toInt(), 65536);
    QCOMPARE(sheet.value(QStringLiteral("numbers")).toInt(), 65536);
    QCOMPARE(sheet.value(QStringLiteral("texts")).toInt(), 65536);
    // The sum of 0 to 65535 is 2147450880, which a double holds exactly, so a lost, doubled or
    // altered number would show up.
    QCOMPARE(sheet.value(QStringLiteral("sum")).toDouble(), sum);
}

void TstXlsReadBack::textsBeyondTheBasicPlaneAcrossRecords_data()
{
    QTest::addColumn<QStringList>("texts");
    const QString pair = QString::fromUcs4(U"\U0001F600");
    // The first entry's characters start 11 bytes into the string table's
    // record, so its unit 4105 is the last that fits there.
    QTest::newRow("pair across the table's record end")
        << QStringList{QString(4105, u'a') + pair + QStringLiteral(" son")};
    // The first record takes 4106 units, an even number, so it ends between two pairs. A continued
    // record spends one byte on options and has room for 4111 units, an odd number, so its end
    // would fall inside a pair.
    QTest::newRow("pairs only, across a continued record's end") << QStringList{pair.repeated(9000)};
    // The entry for "x" takes 5 bytes, so the second text's characters start at byte 16 and (8224
    // - 16) / 2 = 4104 units fit. After 4103 letters, the first half of the pair would take the
    // last place.
    QTest::newRow("pair across the end after a shorter entry")
        << QStringList{QStringLiteral("x"), QString(4103, u'ş') + pair + QString(5000, u'ğ')};
}

// Readers decode each piece of a continued text on its own: a piece ending
// between the halves of a pair makes them reject the file.
void TstXlsReadBack::textsBeyondTheBasicPlaneAcrossRecords()
{
    QFETCH(QStringList, texts);
    // The list is converted to a QVariantList so that it can go through the helper shared with the
    // number test.
    const QJsonObject sheet = firstColumnReadBack(QVariant(texts).toList(), QStringLiteral("pairs.xls"));
    QCOMPARE(sheet.value(QStringLiteral("texts")).toInt(), texts.size());
    for (int row = 0; row < texts.size(); ++row)
        QCOMPARE(cellAt(sheet, row, 0).value(QStringLiteral("value")).toString(), texts[row]);
}

// What the format has no number for shows as the error #NUM! or as 0.
void TstXlsReadBack::numbersTheFormatLacks()
{
    const QVariantList values = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), -0.0,
                                 std::numeric_limits<double>::denorm_min()};
    const QJsonObject sheet = firstColumnReadBack(values, QStringLiteral("numbers.xls"));
    constexpr int kErrorType = 5, kNumberType = 2, kNumError = 0x24;
    // Rows 0 to 2 hold NaN and the two infinities.
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(cellAt(sheet, row, 0).value(QStringLiteral("type")).toInt(), kErrorType);
        QCOMPARE(cellAt(sheet, row, 0).value(QStringLiteral("value")).toInt(), kNumError);
    }
    // Rows 3 and 4 hold negative zero and the smallest denormal.
    for (int row = 3; row < values.size(); ++row) {
        const QJsonObject zero = cellAt(sheet, row, 0);
        QCOMPARE(zero.value(QStringLiteral("type")).toInt(), kNumberType);
        // The default of -1 keeps a missing value from passing as the expected zero.
        const double read = zero.value(QStringLiteral("value")).toDouble(-1);
        QCOMPARE(read, 0.0);
        // Needed besides the comparison, because -0.0 compares equal to 0.0.
        QVERIFY(!std::signbit(read));
    }
}

void TstXlsReadBack::libreOfficeConvertsToCsvAndPdf()
{
    const QString path = writeExport(QStringLiteral("office.xls"));
    QTemporaryDir out;
    // UTF-8, every sheet to its own file, cells as shown.
    const XlsReaders::Result csv = XlsReaders::convertWithOffice(
        path, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
        out.path());
    QVERIFY2(csv.ok, qPrintable(csv.error));
    // The conversion names its output after the workbook and the sheet, so office.xls gives one
    // file for Sheet1 and one for Özet.
    const QString first = readText(QDir(out.path()).filePath(QStringLiteral("office-Sheet1.csv")));
    const QStringList lines = first.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].trimmed(), QStringLiteral("Adı,Tutar,Tarih,Saat,Aktif,Boş"));
    // A plain split is enough because no field of this row contains a comma. Empty parts are kept,
    // so the blank last cell still counts as the sixth field.
    const QStringList fields = lines[1].trimmed().split(u',');
    QCOMPARE(fields.size(), 6);
    QCOMPARE(fields[0], kTurkish);
    // The stored 1234.5678 appears rounded by its "0.00" format, which shows that the format
    // reached the reader and not just the value.
    QCOMPARE(fields[1], QStringLiteral("1234.57"));
    // Dates in the reader's own short form; the flag as it shows flags under General.
    QVERIFY2(fields[2].contains(QStringLiteral("2024")) && fields[2].contains(QStringLiteral("17")), qPrintable(fields[2]));
    QVERIFY2(fields[3].contains(QStringLiteral("2023")) && fields[3].contains(QStringLiteral("31")), qPrintable(fields[3]));
    QVERIFY2(fields[4] == u"1" || fields[4] == u"TRUE", qPrintable(fields[4]));
    QCOMPARE(fields[5], QString());
    // Only two cells of this row are filled; the remaining commas pad it to the six columns of the
    // sheet.
    QCOMPARE(lines[2].trimmed(), QStringLiteral("Kırmızı yazı,-42,,,,"));
    QCOMPARE(readText(QDir(out.path()).filePath(QStringLiteral("office-Özet.csv"))).trimmed(),
             QStringLiteral("İkinci sayfa"));

    const XlsReaders::Result pdf = XlsReaders::convertWithOffice(path, QStringLiteral("pdf"), out.path());
    QVERIFY2(pdf.ok, qPrintable(pdf.error));
    const XlsReaders::Result text = XlsReaders::pdfText(pdf.output);
    QVERIFY2(text.ok, qPrintable(text.error));
    // A text from each sheet must be in the one PDF. The search is for a part of the text because
    // the page holds other cells too.
    QVERIFY2(text.output.contains(kTurkish), qPrintable(text.output));
    QVERIFY2(text.output.contains(QStringLiteral("İkinci sayfa")), qPrintable(text.output));
}

// The class has Q_OBJECT and is declared in a .cpp file, so the moc output has to be included at
// the end for its meta-object code to be compiled.
MERKAN_TEST_MAIN(TstXlsReadBack)
#include "tst_xlsreadback.moc"
