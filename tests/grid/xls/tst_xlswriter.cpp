/*
 * Saves small workbooks and compares the records in the file, often byte for byte, with what the
 * format should contain. The save helper writes through TXLSFile, extracts the workbook stream and
 * splits it into records; the free helpers then pick records by type and read little-endian fields
 * out of their bodies. Globals come first in the stream, followed by one block per sheet, and each
 * block opens with a BOF record, which is how the tests find a sheet. The last tests cover refused
 * and failed saves, including what is left on disk. Every test starts with a new, empty directory.
 */
#include "XlsReaders.h"
#include "grid/xls/XLSError.h"
#include "grid/xls/XLSFile.h"
#include "grid/xls/XLSWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestMain.h"
#include <QDateTime>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <cmath>
#include <limits>
#include <thread>

// The records written for a workbook, read back through an independent
// compound-file reader, and how saving fails.
class TstXlsWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void oneTextCellWorkbook();
    void emptySheetHasNoDimensionsAndNoCells();
    void equalTextsShareOneEntry();
    void stringTableListsWhatTheCellsShow();
    void longTextsContinueWithoutSplittingCharacters();
    void cellRecordsByValueKind_data();
    void cellRecordsByValueKind();
    void columnsAreWrittenOnlyWhenTouched();
    void formatsBecomeFontFormatAndXFRecords();
    void selectionOfManySheets();
    void savingTwiceWritesTheSameStream();
    void exportsOnSeveralThreadsDoNotMeet();
    void existingFileIsReplaced();
    void workbookWithoutSheetsIsRefused();
    void unwritablePathsAreRefused_data();
    void unwritablePathsAreRefused();
    void failedWriteKeepsThePreviousFile();

private:
    // The records are split out of the stream kept beside them, and their offsets count from its
    // start.
    struct Saved
    {
        QByteArray stream;
        QList<XlsReaders::BiffRecord> records;
    };
    Saved save(TXLSFile &file, const QString &name = QStringLiteral("book.xls"));
    // Held by pointer so that init can replace the directory; replacing it deletes the previous
    // one with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

constexpr uint16_t kBOF = 0x0809, kEOF = 0x000A, kSST = 0x00FC, kCONTINUE = 0x003C, kLABELSST = 0x00FD,
                   kNUMBER = 0x0203, kBLANK = 0x0201, kBOOLERR = 0x0205, kCOLINFO = 0x007D, kDIMENSIONS = 0x0200,
                   kFONT = 0x0031, kFORMAT = 0x041E, kXF = 0x00E0, kBOUNDSHEET = 0x0085, kWINDOW1 = 0x003D,
                   kWINDOW2 = 0x023E;

// Takes the half-open range from "from" up to but not including "to", so neighbouring blocks can
// be listed without counting a record twice.
QList<uint16_t> typesOf(const QList<XlsReaders::BiffRecord> &records, qsizetype from, qsizetype to)
{
    QList<uint16_t> types;
    for (qsizetype i = from; i < to; ++i)
        types.append(records[i].type);
    return types;
}

// Keeps stream order. Callers take value(0) where a record may be missing, which then gives an
// empty record and a failed comparison instead of an access out of range.
QList<XlsReaders::BiffRecord> ofType(const QList<XlsReaders::BiffRecord> &records, uint16_t type)
{
    QList<XlsReaders::BiffRecord> found;
    for (const auto &record : records) {
        if (record.type == type)
            found.append(record);
    }
    return found;
}

// Bytes of the characters alone, two per unit, without a length or a terminator; the expected
// records put those in front by hand.
QByteArray utf16(const QString &text)
{
    QByteArray bytes(text.size() * 2, '\0');
    qToLittleEndian<uint16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// The body must hold at least two bytes from this position; dword needs four.
uint16_t word(const QByteArray &body, qsizetype at)
{
    return qFromLittleEndian<uint16_t>(body.constData() + at);
}

uint32_t dword(const QByteArray &body, qsizetype at)
{
    return qFromLittleEndian<uint32_t>(body.constData() + at);
}

// Counts from zero: with BOF as the type, 0 finds the globals and 1 the first sheet. The counter
// drops only on a record of the right type, because the type is tested first. Returns -1 if there
// are too few.
qsizetype indexOfNth(const QList<XlsReaders::BiffRecord> &records, uint16_t type, int nth)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i].type == type && nth-- == 0)
            return i;
    }
    return -1;
}

TCells &sheetCells(TXLSFile &file, qsizetype sheet = 0)
{
    return file.Workbook().Sheets().GetItem(sheet)->Cells();
}

} // namespace

// Qt Test calls this before each test function and each data row, so no file of an earlier run can
// be taken for a new one.
void TstXlsWriter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// An exception from SaveAs passes through to the caller. If reading back fails, the reason is
// logged and the empty stream makes the caller's comparisons fail.
TstXlsWriter::Saved TstXlsWriter::save(TXLSFile &file, const QString &name)
{
    const QString path = m_dir->filePath(name);
    file.SaveAs(path);
    QString error;
    Saved saved;
    saved.stream = XlsReaders::workbookStream(path, &error);
    if (saved.stream.isEmpty())
        qWarning("reading back failed: %s", qPrintable(error));
    saved.records = XlsReaders::biffRecords(saved.stream);
    return saved;
}

// Pins the smallest useful workbook completely: the sequence of record types first, then the bytes
// of selected records. A change to the default output shows up here.
void TstXlsWriter::oneTextCellWorkbook()
{
    TXLSFile file;
    sheetCells(file).GetCell(0, 0)->SetValue(QStringLiteral("Yetkiler"));
    const Saved saved = save(file);
    QCOMPARE(saved.stream.size() % 512, 0);
    const auto &records = saved.records;
    const qsizetype sheetStart = indexOfNth(records, kBOF, 1);
    // indexOfNth gives -1 when there is no sheet block, and the ranges below would then start
    // outside the list.
    QVERIFY(sheetStart > 0);

    QList<uint16_t> globals = {0x0809, 0x00E1, 0x00C1, 0x00E2, 0x01C0, 0x0161, 0x013D, 0x0019, 0x0012,
                               0x003D, 0x008D, 0x0022, 0x0031};
    // 21 fixed XF records, numbers 0 to 20, and one for the workbook's default cell format. Cells
    // therefore refer to their format as 21 plus its index, a rule that the later tests use.
    globals += QList<uint16_t>(22, kXF);
    globals += QList<uint16_t>(6, 0x0293);
    globals += {0x0092, 0x0085, 0x008C, 0x01AE, 0x0017, 0x01C1, 0x00FC, 0x00FF, 0x000A};
    QCOMPARE(typesOf(records, 0, sheetStart), globals);
    QCOMPARE(typesOf(records, sheetStart, records.size()),
             (QList<uint16_t>{0x0809, 0x020B, 0x001B, 0x001A, 0x00A1, 0x0081, 0x002A, 0x002B, 0x0080, 0x0028,
                              0x0029, 0x0026, 0x0027, 0x0083, 0x0084, 0x0200, 0x0225, 0x00FD, 0x023E, 0x000A}));

    // Gives the first record of a type only, which is why the sheet's own BOF is read through
    // sheetStart.
    auto bodyOf = [&records](uint16_t type) { return ofType(records, type).value(0).body; };
    QCOMPARE(bodyOf(0x0809).toHex(), QByteArray("000605004618cd07c140000006010000"));
    QCOMPARE(records[sheetStart].body.toHex(), QByteArray("000610004618cd07c140000006010000"));
    QCOMPARE(bodyOf(0x013D).toHex(), QByteArray("0000"));
    QCOMPARE(bodyOf(0x00C1).size(), 0);
    // The sheet's entry in the globals holds the stream position of its BOF, which is known only
    // once the size of everything before it is. Any globals record that changes length moves this
    // value.
    QCOMPARE(dword(bodyOf(kBOUNDSHEET), 0), uint32_t(records[sheetStart].offset));
    // After the offset come two zero bytes for visibility and sheet type, the length 6, and the
    // flag 1 for two-byte characters.
    QCOMPARE(bodyOf(kBOUNDSHEET).mid(4), QByteArray::fromHex("00000601") + utf16(QStringLiteral("Sheet1")));
    QCOMPARE(bodyOf(0x01AE).toHex(), QByteArray("01000104"));
    QCOMPARE(bodyOf(0x0017).toHex(), QByteArray("0100000000000000"));
    // Two counts of 1, then the entry: length 8 in two bytes, the flag 1 for two-byte characters,
    // and the text.
    QCOMPARE(bodyOf(kSST), QByteArray::fromHex("0100000001000000080001") + utf16(QStringLiteral("Yetkiler")));
    // First row 0, end row 1, first column 0, end column 1: the ends lie one past the last used
    // cell.
    QCOMPARE(bodyOf(kDIMENSIONS).toHex(), QByteArray("0000000001000000000001000000"));
    // Row 0, column 0, XF 0x15 = 21, which is the default cell format, and text number 0.
    QCOMPARE(bodyOf(kLABELSST).toHex(), QByteArray("00000000150000000000"));
    QCOMPARE(bodyOf(kWINDOW1).toHex(), QByteArray("68010f004c2c8b1a38000000000001005802"));
    QCOMPARE(bodyOf(kWINDOW2).toHex(), QByteArray("b60600000000000000000000000000000000"));
    // The height is 0xC8 = 200, or 10 points, and the weight 0x190 = 400, which is normal. The
    // last byte of the hex string is the length 5 of the name, followed by the two-byte character
    // flag.
    QCOMPARE(bodyOf(kFONT), QByteArray::fromHex("c80000004000900100000000010005") + QByteArray(1, 1)
                                + utf16(QStringLiteral("Arial")));
    QCOMPARE(bodyOf(0x01C1).toHex(), QByteArray("c101000060690100"));
    QCOMPARE(bodyOf(0x00FF).toHex(), QByteArray("0000"));
    QCOMPARE(bodyOf(0x00A1).size(), 34);
    QCOMPARE(bodyOf(0x0225).toHex(), QByteArray("0000ff00"));
    // No column was touched, so no column record may appear.
    QVERIFY(ofType(records, kCOLINFO).isEmpty());
    const auto xfs = ofType(records, kXF);
    // The closing bytes C0 20 are the word 0x20C0 = 64 + 65 * 128: the two fill colours in seven
    // bits each.
    QCOMPARE(xfs[0].body.toHex(), QByteArray("00000000f5ff20000000000000000000" "0000c020"));
    QCOMPARE(xfs[15].body.toHex(), QByteArray("00000000010020000000000000000000" "0000c020"));
    QCOMPARE(xfs[16].body.toHex(), QByteArray("01002c00f5ff200000f8000000000000" "0000c020"));
    QCOMPARE(xfs[20].body.toHex(), QByteArray("01002900f5ff200000f8000000000000" "0000c020"));
    // The default cell format: locked, bottom-aligned, default colours 64 and 65.
    QCOMPARE(xfs[21].body.toHex(), QByteArray("00000000010020000004000000000000" "0000c020"));
}

void TstXlsWriter::emptySheetHasNoDimensionsAndNoCells()
{
    TXLSFile file;
    file.Workbook().Sheets().Add(QStringLiteral("Boş"));
    sheetCells(file).GetCell(3, 4)->SetValue(1);
    const Saved saved = save(file);
    // One BOF for the globals and one for each of the two sheets. This also guarantees that the
    // search for the third one below succeeds.
    QCOMPARE(ofType(saved.records, kBOF).size(), 3);
    const qsizetype secondSheet = indexOfNth(saved.records, kBOF, 2);
    const auto lastSheet = saved.records.mid(secondSheet);
    QVERIFY(ofType(lastSheet, kDIMENSIONS).isEmpty());
    QVERIFY(ofType(lastSheet, kNUMBER).isEmpty());
    // The single cell at row 3, column 4 gives rows 3 to 4 and columns 4 to 5, with the ends
    // exclusive. Since the empty sheet writes none, the first DIMENSIONS record is that of Sheet1.
    QCOMPARE(ofType(saved.records, kDIMENSIONS).value(0).body.toHex(), QByteArray("0300000004000000040005000000"));
}

void TstXlsWriter::equalTextsShareOneEntry()
{
    TXLSFile file;
    sheetCells(file).GetCell(0, 0)->SetValue(QStringLiteral("Aynı"));
    sheetCells(file).GetCell(1, 0)->SetValue(QStringLiteral("Aynı"));
    // A null string is still a text, not an empty cell: it gets an entry of its own with length 0,
    // seen as 000001 at the end of the expected table.
    sheetCells(file).GetCell(2, 0)->SetValue(QString());
    const Saved saved = save(file);
    const QByteArray sst = ofType(saved.records, kSST).value(0).body;
    QCOMPARE(sst, QByteArray::fromHex("0200000002000000040001") + utf16(QStringLiteral("Aynı"))
                      + QByteArray::fromHex("000001"));
    const auto labels = ofType(saved.records, kLABELSST);
    QCOMPARE(labels.size(), 3);
    // The text number follows row, column and XF, two bytes each, so it starts at byte 6 of the
    // body.
    QCOMPARE(dword(labels[0].body, 6), 0u);
    QCOMPARE(dword(labels[1].body, 6), 0u);
    QCOMPARE(dword(labels[2].body, 6), 1u);
}

// Texts are listed by first use, sheet by sheet and cell by cell, however
// they arrived; a text no cell shows any more is left out.
void TstXlsWriter::stringTableListsWhatTheCellsShow()
{
    TXLSFile file;
    file.Workbook().Sheets().Add(QStringLiteral("İkinci"));
    // The second sheet is filled first on purpose: numbering texts as they arrive would give this
    // one number 0, but it must come last.
    sheetCells(file, 1).GetCell(0, 0)->SetValue(QStringLiteral("ikinci sayfa"));
    sheetCells(file).GetCell(0, 0)->SetValue(QStringLiteral("silinen"));
    sheetCells(file).GetCell(1, 0)->SetValue(QStringLiteral("bir"));
    // Replaces the only use of "silinen", so that text must vanish from the table and "iki"
    // becomes the first entry.
    sheetCells(file).GetCell(0, 0)->SetValue(QStringLiteral("iki"));
    sheetCells(file).GetCell(2, 0)->SetValue(QStringLiteral("bir"));
    sheetCells(file).GetCell(3, 0)->SetValue(QStringLiteral("sayıya döndü"));
    // The cell turns into a number, so its former text must not be listed and it has no label
    // record.
    sheetCells(file).GetCell(3, 0)->SetValue(5);
    const Saved saved = save(file);
    // Builds an entry as the table stores it: two bytes of length, the flag 1, then the
    // characters.
    auto entry = [](const QString &text) {
        QByteArray bytes(3, '\0');
        qToLittleEndian<uint16_t>(uint16_t(text.size()), bytes.data());
        bytes[2] = 1;
        return bytes + utf16(text);
    };
    QCOMPARE(ofType(saved.records, kSST).value(0).body,
             QByteArray::fromHex("0300000003000000") + entry(QStringLiteral("iki")) + entry(QStringLiteral("bir"))
                 + entry(QStringLiteral("ikinci sayfa")));
    QList<uint32_t> indexes;
    for (const auto &label : ofType(saved.records, kLABELSST))
        indexes.append(dword(label.body, 6));
    // Sheet 0 shows "iki", "bir", "bir" and sheet 1 shows "ikinci sayfa", which gives 0, 1, 1, 2.
    // The label of a repeated text points back to the first entry.
    QCOMPARE(indexes, (QList<uint32_t>{0, 1, 1, 2}));
}

// A record body holds at most 8224 bytes, but the first text alone needs 10003, so it must go on
// in CONTINUE records.
void TstXlsWriter::longTextsContinueWithoutSplittingCharacters()
{
    TXLSFile file;
    const QString longText = QString(5000, u'ş');
    sheetCells(file).GetCell(0, 0)->SetValue(longText);
    for (int row = 1; row <= 3; ++row)
        sheetCells(file).GetCell(row, 0)->SetValue(QStringLiteral("Kısa %1 ").arg(row) + QString(3000, u'ğ'));
    const Saved saved = save(file);
    const auto sst = ofType(saved.records, kSST);
    const auto continues = ofType(saved.records, kCONTINUE);
    QCOMPARE(sst.size(), 1);
    QVERIFY(continues.size() >= 1);
    // After 8 bytes of counts and 3 of entry header, 4106 whole characters fit: 11 + 8212 = 8223
    // bytes. The lower bound makes sure that the record is filled before the text is continued.
    QVERIFY(sst[0].body.size() <= 8224 && sst[0].body.size() >= 8220);
    // The first entry starts at byte 8 of the SST and fills it; a character
    // is never cut, so the piece holds a whole number of them.
    QCOMPARE((sst[0].body.size() - 8 - 3) % 2, 0);
    // Where characters are cut between records, the continuation starts by repeating the option
    // byte, here 1 for two-byte characters.
    QCOMPARE(uint8_t(continues[0].body.at(0)), uint8_t(0x01));
    for (const auto &piece : continues)
        QVERIFY(piece.body.size() <= 8224);

    // Joining the pieces (without the repeated option bytes) gives the entries back.
    QByteArray joined = sst[0].body.mid(8);
    QByteArray rest;
    for (const auto &piece : continues)
        rest += piece.body;
    // With 8215 bytes of the entry in the first record, 10003 - 8215 = 1788 bytes remain, or 894
    // characters. They fit into the first continuation, so only its one option byte has to be
    // skipped.
    const qsizetype firstTail = 5000 * 2 + 3 - joined.size();
    joined += rest.mid(1, firstTail);
    // The header 88 13 is 0x1388 = 5000, the length in characters of the whole text and not of the
    // piece.
    QCOMPARE(joined.left(5000 * 2 + 3), QByteArray::fromHex("881301") + utf16(longText));
}

void TstXlsWriter::cellRecordsByValueKind_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("payload"); // bytes after row, column and XF
    // Gives the eight little-endian bytes of a double. Comparing bytes is stricter than comparing
    // values: it tells -0.0 from 0.0 and allows no rounding.
    auto number = [](double value) {
        QByteArray bytes(8, '\0');
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, bytes.data());
        return bytes;
    };
    // The 1900 calendar of the format counts a 29 February 1900 that never existed as day 60.
    // Dates on either side of it are therefore two days apart, 59 and 61, although only one day
    // passed.
    QTest::newRow("1900-02-28 is day 59") << QVariant(QDate(1900, 2, 28)) << int(kNUMBER) << number(59);
    QTest::newRow("1900-03-01 is day 61") << QVariant(QDate(1900, 3, 1)) << int(kNUMBER) << number(61);
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 1, 1), QTime(18, 0))) << int(kNUMBER)
                                   << number(45292.75);
    QTest::newRow("time of day alone") << QVariant(QTime(12, 0)) << int(kNUMBER) << number(0.5);
    QTest::newRow("integer") << QVariant(-7) << int(kNUMBER) << number(-7);
    // 2 to the power of 50 is beyond 32 bits but still exact in a double, so it must be stored
    // without loss.
    QTest::newRow("large integer") << QVariant(qint64(1) << 50) << int(kNUMBER) << number(double(qint64(1) << 50));
    QTest::newRow("double") << QVariant(3.25) << int(kNUMBER) << number(3.25);
    // Values the format has no number for: the error #NUM!, or 0.
    const QByteArray numError = QByteArray::fromHex("2401");
    QTest::newRow("NaN is #NUM!") << QVariant(std::numeric_limits<double>::quiet_NaN()) << int(kBOOLERR) << numError;
    QTest::newRow("infinity is #NUM!") << QVariant(std::numeric_limits<double>::infinity()) << int(kBOOLERR)
                                       << numError;
    QTest::newRow("minus infinity is #NUM!") << QVariant(-std::numeric_limits<double>::infinity()) << int(kBOOLERR)
                                             << numError;
    QTest::newRow("negative zero is 0") << QVariant(-0.0) << int(kNUMBER) << number(0);
    QTest::newRow("smallest denormal is 0") << QVariant(std::numeric_limits<double>::denorm_min()) << int(kNUMBER)
                                            << number(0);
    // One step below the smallest normal number, with a minus sign: neither the denormal value nor
    // its sign may survive. The next row holds the other side of that border, which must stay as
    // it is.
    QTest::newRow("largest negative denormal is 0")
        << QVariant(-std::nextafter(std::numeric_limits<double>::min(), 0.0)) << int(kNUMBER) << number(0);
    QTest::newRow("smallest normal stays") << QVariant(std::numeric_limits<double>::min()) << int(kNUMBER)
                                           << number(std::numeric_limits<double>::min());
    // Booleans and errors share a record type. The first byte is the value and the second tells
    // them apart: 0 for a boolean, 1 for an error.
    QTest::newRow("true") << QVariant(true) << int(kBOOLERR) << QByteArray::fromHex("0100");
    QTest::newRow("false") << QVariant(false) << int(kBOOLERR) << QByteArray::fromHex("0000");
    QTest::newRow("empty") << QVariant() << int(kBLANK) << QByteArray();
}

// Row 2 and column 1 differ so that swapped fields would be noticed. The six bytes of row, column
// and XF are cut off, which leaves nothing for an empty cell.
void TstXlsWriter::cellRecordsByValueKind()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(QByteArray, payload);
    TXLSFile file;
    sheetCells(file).GetCell(2, 1)->SetValue(value);
    const Saved saved = save(file);
    const auto cells = ofType(saved.records, uint16_t(type));
    QCOMPARE(cells.size(), 1);
    QCOMPARE(word(cells[0].body, 0), uint16_t(2));
    QCOMPARE(word(cells[0].body, 2), uint16_t(1));
    QCOMPARE(cells[0].body.mid(6), payload);
}

void TstXlsWriter::columnsAreWrittenOnlyWhenTouched()
{
    TXLSFile file;
    TSheet &sheet = *file.Workbook().Sheets().GetItem(0);
    sheet.Cells().GetCell(0, 2)->SetValue(QStringLiteral("Ölçülen sütun"));
    sheet.Cells().GetCell(0, 5)->SetValue(12345);
    // Merely asking for column 7 must not lead to a record: it holds no cell to measure and gets
    // no format.
    sheet.Columns().GetColumn(7);
    // Sets the widths of columns 2 and 5, the only ones with cells; this is what makes column 2
    // due for a record.
    sheet.Columns().AutoFit();
    sheet.Columns().GetColumn(5)->SetFontBold(true);
    const Saved saved = save(file);
    const auto colinfos = ofType(saved.records, kCOLINFO);
    QCOMPARE(colinfos.size(), 2);
    const TXLSUnits &units = TXLSUnits::screen();
    // Items are expected in column order, so items 0 and 1 are columns 2 and 5 although column 7
    // was asked for first.
    for (int i = 0; i < 2; ++i) {
        const TColumn *column = sheet.Columns().GetItem(i);
        const QByteArray &body = colinfos[i].body;
        QCOMPARE(body.size(), 11);
        // First and last column of the range are equal, as each record covers a single column.
        QCOMPARE(word(body, 0), column->Col());
        QCOMPARE(word(body, 2), column->Col());
        QCOMPARE(word(body, 4), units.storedColumnWidth(column->WidthChars()));
        QCOMPARE(word(body, 6), uint16_t(21 + column->FormatIndex()));
    }
    QCOMPARE(word(colinfos[0].body, 0), uint16_t(2));
    QCOMPARE(word(colinfos[1].body, 0), uint16_t(5));
    // The bold font gives column 5 a format of its own, past the default at XF 21.
    QVERIFY(word(colinfos[1].body, 6) > 21);
}

void TstXlsWriter::formatsBecomeFontFormatAndXFRecords()
{
    TXLSFile file;
    TWorkbook &book = file.Workbook();
    const qsizetype twoDecimals = book.FormatStrings().Add(QStringLiteral("0.00"));
    const QStringList faces = {QStringLiteral("Courier New"), QStringLiteral("Times New Roman"),
                               QStringLiteral("Verdana"), QStringLiteral("Tahoma"), QStringLiteral("Georgia")};
    // Five new faces beside the default Arial make the six font records checked below, enough to
    // pass the number that the format leaves out.
    for (int i = 0; i < faces.size(); ++i) {
        TCell *cell = sheetCells(file).GetCell(i, 0);
        cell->SetValue(i);
        cell->SetFontName(faces[i]);
    }
    TCell *filled = sheetCells(file).GetCell(0, 1);
    filled->SetValue(1.5);
    filled->SetNumberFormat(twoDecimals);
    filled->SetFillPattern(1);
    filled->SetFillColor(6);
    filled->SetHAlign(3);
    const Saved saved = save(file);

    const auto fonts = ofType(saved.records, kFONT);
    QCOMPARE(fonts.size(), 6);
    QCOMPARE(fonts[5].body.mid(16), utf16(QStringLiteral("Georgia")));
    const auto formats = ofType(saved.records, kFORMAT);
    QCOMPARE(formats.size(), 1);
    // 0xA4 = 164 is the first number for custom formats, followed by the length 4 and the two-byte
    // character flag.
    QCOMPARE(formats[0].body, QByteArray::fromHex("a400040001") + utf16(QStringLiteral("0.00")));

    const auto xfs = ofType(saved.records, kXF);
    // Every entry of the workbook's format table becomes one record after the 21 fixed ones, so
    // FormatIndex plus 21 finds a cell's record.
    QCOMPARE(xfs.size(), 21 + qsizetype(book.XFTable().Count()));
    // Font number 4 does not exist in the format: the fifth font record is font 5.
    const QByteArray verdana = xfs[21 + sheetCells(file).GetCell(2, 0)->FormatIndex()].body;
    QCOMPARE(word(verdana, 0), uint16_t(3));
    const QByteArray tahoma = xfs[21 + sheetCells(file).GetCell(3, 0)->FormatIndex()].body;
    QCOMPARE(word(tahoma, 0), uint16_t(5));
    const QByteArray georgia = xfs[21 + sheetCells(file).GetCell(4, 0)->FormatIndex()].body;
    QCOMPARE(word(georgia, 0), uint16_t(6));
    const QByteArray courier = xfs[21 + sheetCells(file).GetCell(0, 0)->FormatIndex()].body;
    QCOMPARE(word(courier, 0), uint16_t(1));

    const QByteArray fill = xfs[21 + filled->FormatIndex()].body;
    QCOMPARE(word(fill, 2), uint16_t(164));
    QCOMPARE(uint8_t(fill.at(6)), uint8_t(0x23)); // right, bottom
    // The fill pattern sits in the top six bits of this field, hence the shift by 26.
    QCOMPARE(dword(fill, 14) >> 26, 1u);
    // Palette entries are stored 7 higher than the workbook counts them: entry 6 becomes 13, and
    // the untouched second colour 57 becomes 64, the automatic one.
    QCOMPARE(word(fill, 18) & 0x7F, 6 + 7);
    QCOMPARE((word(fill, 18) >> 7) & 0x7F, 57 + 7);
}

// Makes the last of twelve sheets the only selected one, then covers a workbook in which no sheet
// is selected.
void TstXlsWriter::selectionOfManySheets()
{
    TXLSFile file;
    TSheets &sheets = file.Workbook().Sheets();
    for (int i = 2; i <= 12; ++i)
        sheets.Add(QStringLiteral("Sayfa %1").arg(i));
    sheets.GetItem(0)->SetSelected(false);
    sheets.GetItem(11)->SetSelected(true);
    const Saved saved = save(file);
    const QByteArray window = ofType(saved.records, kWINDOW1).value(0).body;
    // Active sheet, first visible tab and number of selected sheets, in that order. Sheet 11 is
    // the selected one, counted from zero.
    QCOMPARE(word(window, 10), uint16_t(11));
    QCOMPARE(word(window, 12), uint16_t(11));
    QCOMPARE(word(window, 14), uint16_t(1));
    QCOMPARE(ofType(saved.records, kBOUNDSHEET).size(), 12);
    const auto windows2 = ofType(saved.records, kWINDOW2);
    // The two window records differ only in the bit 0x0200, which marks a selected sheet.
    QCOMPARE(word(windows2[0].body, 0), uint16_t(0x04B6));
    QCOMPARE(word(windows2[11].body, 0), uint16_t(0x06B6));
    // A two-byte count and six bytes for each of the twelve sheets, 74 in total.
    QCOMPARE(ofType(saved.records, 0x0017).value(0).body.size(), 2 + 6 * 12);

    TXLSFile none;
    none.Workbook().Sheets().Add(QStringLiteral("İkinci"));
    none.Workbook().Sheets().GetItem(0)->SetSelected(false);
    none.SaveAs(m_dir->filePath(QStringLiteral("none.xls")));
    // Saving selects the first sheet when none is, and the change stays in the workbook object
    // itself.
    QVERIFY(none.Workbook().Sheets().GetItem(0)->Selected());
}

void TstXlsWriter::savingTwiceWritesTheSameStream()
{
    TXLSFile file;
    sheetCells(file).GetCell(0, 0)->SetValue(QStringLiteral("bir"));
    sheetCells(file).GetCell(1, 1)->SetValue(2);
    const Saved first = save(file, QStringLiteral("first.xls"));
    const Saved second = save(file, QStringLiteral("second.xls"));
    // Two failed reads would give equal empty streams, so the comparison needs this check first.
    QVERIFY(!first.stream.isEmpty());
    QCOMPARE(second.stream, first.stream);
}

// Exports from four threads, each with a workbook of its own. Thread 0 repeats an export already
// made alone, so state shared between exports would show as a difference in the stream.
void TstXlsWriter::exportsOnSeveralThreadsDoNotMeet()
{
    auto exportRows = [this](int which) {
        TXLSFile file;
        for (int row = 0; row < 3000; ++row) {
            TCell *cell = sheetCells(file).GetCell(row, which);
            cell->SetValue(QStringLiteral("iş %1 satır %2").arg(which).arg(row));
            cell->SetFontBold(row % 2 == 0);
        }
        file.Workbook().Sheets().GetItem(0)->Columns().AutoFit();
        file.SaveAs(m_dir->filePath(QStringLiteral("thread%1.xls").arg(which)));
    };
    exportRows(0);
    // Moves the first result out of the way. Otherwise a thread 0 that wrote nothing would leave
    // the old file to be compared with itself.
    QFile::rename(m_dir->filePath(QStringLiteral("thread0.xls")), m_dir->filePath(QStringLiteral("alone.xls")));
    std::vector<std::thread> threads;
    for (int which = 0; which < 4; ++which)
        threads.emplace_back(exportRows, which);
    // All threads must have ended before their files are read and before the captured test object
    // goes away.
    for (std::thread &thread : threads)
        thread.join();
    QString error;
    const QByteArray alone = XlsReaders::workbookStream(m_dir->filePath(QStringLiteral("alone.xls")), &error);
    QVERIFY2(!alone.isEmpty(), qPrintable(error));
    QCOMPARE(XlsReaders::workbookStream(m_dir->filePath(QStringLiteral("thread0.xls")), &error), alone);
    const auto labels = ofType(XlsReaders::biffRecords(XlsReaders::workbookStream(
                                   m_dir->filePath(QStringLiteral("thread3.xls")), &error)),
                               kLABELSST);
    QCOMPARE(labels.size(), 3000);
    // The export number is also the column, so column 3 shows that the file holds the rows of its
    // own thread.
    QCOMPARE(word(labels[0].body, 2), uint16_t(3));
}

void TstXlsWriter::existingFileIsReplaced()
{
    const QString path = m_dir->filePath(QStringLiteral("book.xls"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Far larger than the new workbook, so a save that only overwrote the beginning would leave
    // the size at 100000.
    old.write(QByteArray(100000, 'x'));
    old.close();
    TXLSFile file;
    sheetCells(file).GetCell(0, 0)->SetValue(QStringLiteral("yeni"));
    const Saved saved = save(file);
    QCOMPARE(ofType(saved.records, kLABELSST).size(), 1);
    QVERIFY(QFileInfo(path).size() < 100000);
}

void TstXlsWriter::workbookWithoutSheetsIsRefused()
{
    // Built directly with zero sheets and handed to the writer, since the workbook of a new
    // TXLSFile already has one.
    TWorkbook empty(0);
    TXLSWriter writer(empty);
    const QString path = m_dir->filePath(QStringLiteral("none.xls"));
    try {
        writer.SaveWorkbook(path);
        QFAIL("saved a workbook without sheets");
    } catch (const EXLSError &error) {
        QCOMPARE(error.ErrorCode(), uint8_t(12));
        QCOMPARE(error.message(), QStringLiteral("There are no sheets in the workbook."));
    }
    // The check for sheets must come before a file is created, or the refusal would leave one
    // behind.
    QVERIFY(!QFile::exists(path));
}

void TstXlsWriter::unwritablePathsAreRefused_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder/book.xls");
    // The path of the directory itself: it exists, but a file cannot take its place.
    QTest::newRow("a folder") << QStringLiteral(".");
}

void TstXlsWriter::unwritablePathsAreRefused()
{
    QFETCH(QString, relativePath);
    const QString path = m_dir->filePath(relativePath);
    TXLSFile file;
    try {
        file.SaveAs(path);
        QFAIL("saved to an unwritable path");
    } catch (const ECFileError &error) {
        // Code 0 stands for failure to create the file; failedWriteKeepsThePreviousFile expects 2
        // when writing fails. The error also has to carry the path exactly as it was passed in.
        QCOMPARE(error.ErrorCode(), uint8_t(0));
        QCOMPARE(error.message(), QStringLiteral("Can not create a file"));
        QCOMPARE(error.fileName(), path);
    }
}

void TstXlsWriter::failedWriteKeepsThePreviousFile()
{
    const QString path = m_dir->filePath(QStringLiteral("kept.xls"));
    TXLSFile small;
    sheetCells(small).GetCell(0, 0)->SetValue(QStringLiteral("önceki"));
    small.SaveAs(path);
    // Reads in a lambda so that the file is closed again before the next save. A failed read gives
    // empty bytes, which the check below catches.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!before.isEmpty());

    TXLSFile big;
    // 20000 cells at 14 bytes per label record come to 280000 bytes before the texts are counted,
    // well over the limit of 65536 set below.
    for (int row = 0; row < 20000; ++row)
        sheetCells(big).GetCell(row, 0)->SetValue(QStringLiteral("satır %1").arg(row));

    // The starting values match neither expectation, so a save that throws nothing fails the
    // comparisons further down.
    QString message;
    int code = -1;
    {
        // The limit object ends with this block, so the results are checked after it is gone.
        const FileSizeLimit fullDisk(64 * 1024);
        QVERIFY(fullDisk.isSet());
        try {
            big.SaveAs(path);
        } catch (const ECFileError &error) {
            message = error.message();
            code = error.ErrorCode();
        }
    }

    QCOMPARE(message, QStringLiteral("Can not write to a stream"));
    QCOMPARE(code, 2);
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    // Only the earlier file may remain: a partly written file under another name would appear in
    // this listing.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.xls")});
}

MERKAN_TEST_MAIN(TstXlsWriter)
#include "tst_xlswriter.moc"
