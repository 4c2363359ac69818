/*
 * Turns a workbook into a stream of BIFF8 records inside a compound file. SaveWorkbook fixes the
 * string order, writes the globals part (fonts, formats, sheet list, strings) and then one part
 * per sheet, and commits at the end. Records are assembled in a TBiffRecord and passed to write,
 * except that string entries and cells go to m_stream directly. Sizes and sheet offsets unknown in
 * advance are patched afterwards. The order of calls matters: cells need the string order in
 * m_sst, and sheets need the positions that WriteSheetList leaves in m_boundSheetPositions.
 */
#include "grid/xls/XLSWriter.h"
#include "grid/xls/BiffRecord.h"
#include "grid/xls/CFile.h"
#include "grid/xls/XLSError.h"
#include "grid/xls/XLSLinkTable.h"
#include "grid/xls/XLSSstOrder.h"
#include "grid/xls/XLSWorkbook.h"
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

namespace Rec {
constexpr uint16_t BOF = 0x0809, INTERFACEHDR = 0x00E1, MMS = 0x00C1, INTERFACEEND = 0x00E2,
                   EXCEL9FILE = 0x01C0, DSF = 0x0161, TABID = 0x013D, WINDOWPROTECT = 0x0019,
                   PROTECT = 0x0012, WINDOW1 = 0x003D, HIDEOBJ = 0x008D, DATEMODE = 0x0022, FONT = 0x0031,
                   FORMAT = 0x041E, XF = 0x00E0, STYLE = 0x0293, PALETTE = 0x0092, BOUNDSHEET = 0x0085,
                   COUNTRY = 0x008C, SUPBOOK = 0x01AE, EXTERNSHEET = 0x0017, RECALCID = 0x01C1, SST = 0x00FC,
                   CONTINUE = 0x003C, EXTSST = 0x00FF, EOF_ = 0x000A, INDEX = 0x020B,
                   HORIZONTALPAGEBREAKS = 0x001B, VERTICALPAGEBREAKS = 0x001A, SETUP = 0x00A1, WSBOOL = 0x0081,
                   PRINTHEADERS = 0x002A, PRINTGRIDLINES = 0x002B, GUTS = 0x0080, TOPMARGIN = 0x0028,
                   BOTTOMMARGIN = 0x0029, LEFTMARGIN = 0x0026, RIGHTMARGIN = 0x0027, HCENTER = 0x0083,
                   VCENTER = 0x0084, COLINFO = 0x007D, DIMENSIONS = 0x0200, DEFAULTROWHEIGHT = 0x0225,
                   BLANK = 0x0201, NUMBER = 0x0203, LABELSST = 0x00FD, BOOLERR = 0x0205, WINDOW2 = 0x023E;
}

// Number of XF records that WriteFormats puts before the workbook's own, so format 0 of the
// workbook is XF 21 in the file. Change both together.
constexpr uint16_t kBuiltInXFCount = 21;
constexpr qint64 kStreamAlignment = 512;
constexpr uint8_t kUtf16Option = TSharedStrings::kUtf16Option;
constexpr uint8_t kNumError = 0x24; // #NUM!
// Day serial of 1900-03-01; the file's calendar counts a 29 February 1900
// before it.
constexpr double kFirstSerialAfterLeapBug = 61;

enum class SubstreamKind : uint16_t { Globals = 0x0005, Worksheet = 0x0010 };

// Model colour 1 becomes 8, the first place of the file's palette. The mask keeps the result
// within the 7 bits that xfBody's packed fields have for a colour.
uint8_t fileColor(uint8_t modelIndex)
{
    return uint8_t((modelIndex + 7) & 0x7F);
}

double fileSerial(double serial)
{
    // Times of day alone stay as they are; the file has no day before its first.
    if (serial >= 0 && serial < 1)
        return serial;
    // The day before 1 March 1900, serial 60, is stored as 59, since the file's 60 is the 29
    // February that never was; 61 stays 61.
    return serial < kFirstSerialAfterLeapBug ? serial - 1 : serial;
}

// Bytes of the entry, from `written` on, that go into a record with `room`
// bytes left. Characters start at odd offsets of the entry and a piece never
// splits one, nor ends between the halves of a surrogate pair: readers decode
// each piece on its own.
qsizetype pieceLength(QByteArrayView entry, qsizetype written, qsizetype room)
{
    qsizetype end = std::min(written + room, entry.size());
    if (end == entry.size())
        return end - written;
    // An even end would cut a character: from offset 3 with room for 11 bytes the end is 14, taken
    // back to 13, which makes five whole characters.
    if (end % 2 == 0)
        --end;
    const qsizetype lastUnit = end - 2;
    // The bound keeps bytes of the entry's header from being read as a character.
    if (lastUnit >= TSharedStrings::kEntryHeaderSize
        && QChar::isHighSurrogate(qFromLittleEndian<uint16_t>(entry.data() + lastUnit)))
        end -= 2;
    return end - written;
}

// The format has no NaN, infinities, denormals or negative zero: the first
// two are shown as the error #NUM!, the others as 0.
std::optional<double> storableNumber(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return std::isnormal(value) ? value : 0.0;
}

TBiffRecord bofRecord(SubstreamKind kind)
{
    TBiffRecord record(Rec::BOF);
    record.u16(0x0600).u16(uint16_t(kind)).u16(0x1846).u16(0x07CD).u32(0x000040C1).u32(0x00000106);
    return record;
}

TBiffRecord wordRecord(uint16_t type, uint16_t value)
{
    TBiffRecord record(type, 2);
    record.u16(value);
    return record;
}

TBiffRecord doubleRecord(uint16_t type, double value)
{
    TBiffRecord record(type, 8);
    record.f64(value);
    return record;
}

} // namespace

TXLSWriter::TXLSWriter(TWorkbook &workbook) : m_workbook(workbook)
{
}

TXLSWriter::~TXLSWriter() = default;

void TXLSWriter::write(TBiffRecord &record)
{
    m_stream->Write(record.finish());
}

// Overwrites a value written earlier, then returns to where the stream stood, so that the next
// record is appended in its place.
void TXLSWriter::patchDWord(qint64 position, uint32_t value)
{
    const qint64 end = m_stream->Position();
    m_stream->Seek(position);
    m_stream->WriteDWord(value);
    m_stream->Seek(end);
}

void TXLSWriter::patchWord(qint64 position, uint16_t value)
{
    const qint64 end = m_stream->Position();
    m_stream->Seek(position);
    m_stream->WriteWord(value);
    m_stream->Seek(end);
}

void TXLSWriter::SaveWorkbook(const QString &fileName)
{
    TSheets &sheets = m_workbook.Sheets();
    if (sheets.Count() == 0)
        throw EXLSError(XLSErrorCode::NoSheets);
    bool anySelected = false;
    for (qsizetype i = 0; i < sheets.Count(); ++i)
        anySelected = anySelected || sheets.GetItem(i)->Selected();
    // This changes the caller's workbook. WriteGlobals relies on it: without a selected sheet
    // firstSelected would stay -1 and be stored as 65535.
    if (!anySelected)
        sheets.GetItem(0)->SetSelected(true);

    m_file = std::make_unique<TCFile>(fileName);
    m_stream = m_file->Root().CreateStream(QStringLiteral("Workbook"));
    BuildSST();
    WriteGlobals();
    for (qsizetype i = 0; i < sheets.Count(); ++i)
        WriteSheet(i);
    // Zeros fill the last 512-byte block: 1000 bytes leave a rest of 488 and get 24 more; an exact
    // multiple gets none.
    if (const qint64 rest = m_stream->Size() % kStreamAlignment)
        m_stream->Write(QByteArray(kStreamAlignment - rest, '\0'));
    // An exception above skips the commit. The stream pointer came from m_file's object, so it is
    // cleared together with the file.
    m_file->Commit();
    m_file.reset();
    m_stream = nullptr;
}

void TXLSWriter::BuildSST()
{
    m_sst = std::make_unique<TSstOrder>(m_workbook);
}

void TXLSWriter::WriteGlobals()
{
    const TSheets &sheets = m_workbook.Sheets();
    auto globals = bofRecord(SubstreamKind::Globals);
    write(globals);
    auto interfaceHeader = wordRecord(Rec::INTERFACEHDR, 0x04B0);
    write(interfaceHeader);
    for (uint16_t type : {Rec::MMS, Rec::INTERFACEEND, Rec::EXCEL9FILE}) {
        TBiffRecord empty(type, 0);
        write(empty);
    }
    auto dsf = wordRecord(Rec::DSF, 0);
    write(dsf);
    TBiffRecord tabId(Rec::TABID, sheets.Count() * 2);
    for (qsizetype i = 0; i < sheets.Count(); ++i)
        tabId.u16(uint16_t(i));
    write(tabId);
    for (uint16_t type : {Rec::WINDOWPROTECT, Rec::PROTECT}) {
        auto zero = wordRecord(type, 0);
        write(zero);
    }

    qsizetype firstSelected = -1;
    uint16_t selectedCount = 0;
    for (qsizetype i = 0; i < sheets.Count(); ++i) {
        if (sheets.GetItem(i)->Selected()) {
            ++selectedCount;
            if (firstSelected < 0)
                firstSelected = i;
        }
    }
    TBiffRecord window(Rec::WINDOW1, 18);
    window.u16(360).u16(15).u16(11340).u16(6795).u16(0x0038);
    // The first selected sheet is the active tab. The tab bar starts at the first tab unless the
    // active one has index 10 or more: 3 is stored as 3 and 0, 12 as 12 and 12.
    window.u16(uint16_t(firstSelected)).u16(firstSelected < 10 ? 0 : uint16_t(firstSelected));
    window.u16(selectedCount).u16(600);
    write(window);
    for (uint16_t type : {Rec::HIDEOBJ, Rec::DATEMODE}) {
        auto zero = wordRecord(type, 0);
        write(zero);
    }
    WriteFormats();
    WriteSheetList();
    WriteSST();
    auto extSst = wordRecord(Rec::EXTSST, 0);
    write(extSst);
    TBiffRecord eof(Rec::EOF_, 0);
    write(eof);
}

void TXLSWriter::WriteFormats()
{
    const TVirtualFontTable &fonts = m_workbook.FontTable();
    for (qsizetype i = 0; i < fonts.Count(); ++i) {
        const TXLSFontEntry font = fonts.load(i);
        TBiffRecord record(Rec::FONT, 16 + font.name.size() * 2);
        // Heights go in twentieths of a point, so 10 points become 200; 700 and 400 are the
        // weights of bold and normal.
        record.u16(uint16_t(font.height * 20)).u16(0).u16(fileColor(font.colorIndex)).u16(font.bold ? 700 : 400);
        record.u16(0).u8(0).u8(0).u8(1).u8(0).u8(uint8_t(font.name.size())).u8(kUtf16Option).utf16(font.name);
        write(record);
    }
    const TFormatStrings &formats = m_workbook.FormatStrings();
    // Readers know the built-in formats by id, so just those after them are written.
    for (qsizetype i = TFormatStrings::kBuiltInCount; i < formats.Count(); ++i) {
        const TXLSFormatString &format = formats.Item(i);
        TBiffRecord record(Rec::FORMAT, 5 + format.pattern.size() * 2);
        record.u16(format.id).u16(uint16_t(format.pattern.size())).u8(kUtf16Option).utf16(format.pattern);
        write(record);
    }

    static const QByteArray styleXF = QByteArray::fromHex("00000000" "F5FF2000" "00000000" "00000000" "0000C020");
    static const QByteArray defaultCellXF = QByteArray::fromHex("00000000" "01002000" "00000000" "00000000" "0000C020");
    // XF numbers follow from the order of writing: these take 0 to 14, the default cell format 15
    // and the five below 16 to 20. Inserting one shifts what the STYLE, COLINFO and cell records
    // refer to.
    for (int i = 0; i < 15; ++i) {
        TBiffRecord record(Rec::XF, 20);
        record.bytes(styleXF);
        write(record);
    }
    TBiffRecord cellXF(Rec::XF, 20);
    cellXF.bytes(defaultCellXF);
    write(cellXF);
    for (uint8_t formatId : {0x2C, 0x2A, 0x09, 0x2B, 0x29}) {
        QByteArray body = QByteArray::fromHex("01000000" "F5FF2000" "00F80000" "00000000" "0000C020");
        body[2] = char(formatId);
        TBiffRecord record(Rec::XF, 20);
        record.bytes(body);
        write(record);
    }
    const TVirtualXFTable &xfs = m_workbook.XFTable();
    for (qsizetype i = 0; i < xfs.Count(); ++i) {
        TBiffRecord record(Rec::XF, 20);
        record.bytes(xfBody(xfs.load(i)));
        write(record);
    }

    struct Style
    {
        uint16_t xf;
        uint8_t builtInId;
    };
    // Pairs an XF number with a built-in style: 16 to 20 are the five written above, 0 is the
    // first style XF.
    for (const Style style : {Style{16, 4}, Style{17, 7}, Style{0, 0}, Style{18, 5}, Style{19, 3}, Style{20, 6}}) {
        TBiffRecord record(Rec::STYLE, 4);
        record.u16(uint16_t(style.xf | 0x8000)).u8(style.builtInId).u8(0xFF);
        write(record);
    }
    TBiffRecord palette(Rec::PALETTE, 226);
    palette.u16(TXLPalette::kColorCount);
    for (TXLSColor color : TXLPalette::colors())
        palette.u32(color);
    write(palette);
}

// Packs one format into the 20 bytes of an XF record's body. TBiffRecord serves just as a byte
// builder here, hence type 0; the 4 bytes of type and size that finish puts in front are cut off
// at the end, and WriteFormats adds the real header.
QByteArray TXLSWriter::xfBody(const TXLSXFEntry &entry) const
{
    TBiffRecord body(0, 20);
    // The file format has no font number 4: indexes 0 to 3 stay, 4 becomes 5 and 5 becomes 6.
    body.u16(uint16_t(entry.fontIndex > 3 ? entry.fontIndex + 1 : entry.fontIndex));
    body.u16(m_workbook.FormatStrings().Item(entry.numberFormat).id);
    // Bit 0 locks the cell. For a style, 0xFFF4 sets the style bit and the parent 0xFFF, meaning
    // none; a cell format gets parent 0.
    body.u16(uint16_t((entry.locked & 1) | (entry.styleFormat ? 0xFFF4 : 0)));
    // Horizontal alignment goes in bits 0 to 2, wrap in 3, vertical in 4 to 6: values 2, 1 and 1
    // give 2 + 8 + 16 = 0x1A.
    body.u8(uint8_t((entry.hAlign & 0x07) | ((entry.wrap & 1) << 3) | ((entry.vAlign & 0x07) << 4)));
    body.u8(entry.rotation);
    body.u8(uint8_t((entry.indent & 0x0F) | ((entry.merge & 1) << 5))).u8(0x04);
    const auto &style = entry.borderStyle;
    body.u16(uint16_t((style[0] & 0xF) | ((style[1] & 0xF) << 4) | ((style[2] & 0xF) << 8) | ((style[3] & 0xF) << 12)));
    auto borderColor = [&entry](int side) -> uint32_t {
        return entry.borderStyle[size_t(side)] ? fileColor(entry.borderColor[size_t(side)]) : 0;
    };
    body.u16(uint16_t(borderColor(0) | (borderColor(1) << 7)));
    body.u32(borderColor(2) | (borderColor(3) << 7) | (uint32_t(entry.fillPattern & 0x3F) << 26));
    // A solid fill is painted in the pattern's foreground colour, so for it the fill colour moves
    // to the foreground; other patterns are drawn in the pattern colour over the fill colour.
    const bool solid = entry.fillPattern == 1;
    const uint8_t foreground = fileColor(solid ? entry.fillColor : entry.patternColor);
    const uint8_t background = fileColor(solid ? entry.patternColor : entry.fillColor);
    body.u16(uint16_t(foreground | (background << 7)));
    return body.finish().sliced(4);
}

void TXLSWriter::WriteSheetList()
{
    const TSheets &sheets = m_workbook.Sheets();
    m_boundSheetPositions.clear();
    for (qsizetype i = 0; i < sheets.Count(); ++i) {
        const QString &name = sheets.GetItem(i)->Name();
        // The record's data comes after a 4-byte header and opens with the sheet's offset, written
        // as 0 until WriteSheet patches it. The position must be taken before the record is
        // written.
        m_boundSheetPositions.push_back(m_stream->Position() + 4);
        TBiffRecord record(Rec::BOUNDSHEET, 8 + name.size() * 2);
        record.u32(0).u16(0).u8(uint8_t(name.size())).u8(kUtf16Option).utf16(name);
        write(record);
    }
    TBiffRecord country(Rec::COUNTRY, 4);
    country.u16(1).u16(1);
    write(country);

    const TXLSLinkTable links(sheets);
    TBiffRecord supBook(Rec::SUPBOOK, 4);
    // The last two bytes mark the book as this workbook itself, not an external one.
    supBook.u16(uint16_t(links.SheetNames().size())).u8(0x01).u8(0x04);
    write(supBook);
    TBiffRecord externSheet(Rec::EXTERNSHEET, 2 + 6 * links.XTIs().size());
    externSheet.u16(uint16_t(links.XTIs().size()));
    for (const TXLSLinkTable::XTI &xti : links.XTIs())
        externSheet.u16(xti.supBook).u16(xti.firstSheet).u16(xti.lastSheet);
    write(externSheet);
    TBiffRecord recalcId(Rec::RECALCID, 8);
    recalcId.bytes(QByteArray::fromHex("C101000060690100"));
    write(recalcId);
}

// Writes the string table by hand because it may outgrow one record. Entries run on from the SST
// record into CONTINUE records; used counts the data bytes of the open record, and recordStart
// leads back to its size field when it closes.
void TXLSWriter::WriteSST()
{
    constexpr qsizetype kLimit = TBiffRecord::kMaxDataSize;
    qint64 recordStart = m_stream->Position();
    TBiffRecord sst(Rec::SST, 8);
    sst.u32(m_sst->Count()).u32(m_sst->Count());
    m_stream->Write(sst.finish());
    qsizetype used = 8;

    auto closeRecord = [&]() { patchWord(recordStart + 2, uint16_t(used)); };
    const TSharedStrings &strings = m_workbook.Strings();
    for (uint32_t i = 0; i < m_sst->Count(); ++i) {
        const QByteArrayView entry = strings.entry(m_sst->stringAt(i));
        qsizetype written = 0;
        do {
            // A piece that stopped short leaves at most 3 bytes free, one for parity and two for a
            // surrogate, so the next turn comes through here and opens a CONTINUE record. A new
            // entry that finds 4 bytes or more keeps its header whole.
            if (kLimit - used < 4) {
                closeRecord();
                recordStart = m_stream->Position();
                m_stream->WriteWord(Rec::CONTINUE);
                m_stream->WriteWord(0);
                used = 0;
                // A continued string needs its option byte again at the start of the record; an
                // entry that starts here brings its own header.
                if (written > 0) {
                    m_stream->WriteByte(kUtf16Option);
                    used = 1;
                }
            }
            const qsizetype piece = pieceLength(entry, written, kLimit - used);
            m_stream->Write(entry.data() + written, piece);
            written += piece;
            used += piece;
        } while (written < entry.size());
    }
    closeRecord();
}

void TXLSWriter::WriteSheet(qsizetype sheetIndex)
{
    const TSheet &sheet = *m_workbook.Sheets().GetItem(sheetIndex);
    // The offset in BOUNDSHEET must be the position of the sheet's BOF, so it is taken before
    // anything of the sheet is written.
    patchDWord(m_boundSheetPositions[size_t(sheetIndex)], uint32_t(m_stream->Position()));
    auto bof = bofRecord(SubstreamKind::Worksheet);
    write(bof);
    TBiffRecord index(Rec::INDEX, 16);
    index.u32(0).u32(0).u32(0xFFFF).u32(0);
    write(index);
    for (uint16_t type : {Rec::HORIZONTALPAGEBREAKS, Rec::VERTICALPAGEBREAKS}) {
        auto none = wordRecord(type, 0);
        write(none);
    }
    TBiffRecord setup(Rec::SETUP, 34);
    setup.u16(0).u16(100).u16(0xFFFF).u16(1).u16(1).u16(0x0002).u16(0).u16(0).f64(0.5).f64(0.5).u16(0);
    write(setup);
    auto wsBool = wordRecord(Rec::WSBOOL, 0x04C0);
    write(wsBool);
    for (uint16_t type : {Rec::PRINTHEADERS, Rec::PRINTGRIDLINES}) {
        auto off = wordRecord(type, 0);
        write(off);
    }
    TBiffRecord guts(Rec::GUTS, 8);
    guts.u16(0).u16(0).u16(0).u16(0);
    write(guts);
    struct Margin
    {
        uint16_t type;
        double inches;
    };
    for (const Margin margin : {Margin{Rec::TOPMARGIN, 1.0}, Margin{Rec::BOTTOMMARGIN, 1.0},
                                Margin{Rec::LEFTMARGIN, 0.8}, Margin{Rec::RIGHTMARGIN, 0.8}}) {
        auto record = doubleRecord(margin.type, margin.inches);
        write(record);
    }
    for (uint16_t type : {Rec::HCENTER, Rec::VCENTER}) {
        auto off = wordRecord(type, 0);
        write(off);
    }
    WriteColumns(sheet);
    WriteDimensions(sheet);
    TBiffRecord rowHeight(Rec::DEFAULTROWHEIGHT, 4);
    rowHeight.u16(0).u16(255);
    write(rowHeight);
    WriteCells(sheetIndex);
    TBiffRecord window(Rec::WINDOW2, 18);
    // The two values differ in bit 0x0200, which marks the sheet's tab as selected, in line with
    // the count in WINDOW1.
    window.u16(sheet.Selected() ? 0x06B6 : 0x04B6).u16(0).u16(0).u32(0).u16(0).u16(0).u32(0);
    write(window);
    TBiffRecord eof(Rec::EOF_, 0);
    write(eof);
}

void TXLSWriter::WriteColumns(const TSheet &sheet)
{
    const TColumns &columns = sheet.Columns();
    const TXLSUnits &units = TXLSUnits::screen();
    for (qsizetype i = 0; i < columns.Count(); ++i) {
        const TColumn *column = columns.GetItem(i);
        TBiffRecord record(Rec::COLINFO, 11);
        record.u16(column->Col()).u16(column->Col()).u16(units.storedColumnWidth(column->WidthChars()));
        record.u16(uint16_t(kBuiltInXFCount + column->FormatIndex())).u16(0).u8(0);
        write(record);
    }
}

void TXLSWriter::WriteDimensions(const TSheet &sheet)
{
    const TCells &cells = sheet.Cells();
    // Without cells the start values below would reach the record as if they were a range.
    if (cells.Count() == 0)
        return;
    uint32_t firstRow = UINT32_MAX, lastRow = 0;
    uint16_t firstCol = UINT16_MAX, lastCol = 0;
    for (qsizetype i = 0; i < cells.Count(); ++i) {
        const TCell *cell = cells.Item(i);
        firstRow = std::min<uint32_t>(firstRow, cell->Row());
        lastRow = std::max<uint32_t>(lastRow, cell->Row());
        firstCol = std::min(firstCol, cell->Col());
        lastCol = std::max(lastCol, cell->Col());
    }
    TBiffRecord record(Rec::DIMENSIONS, 14);
    // The ends are exclusive: a single cell in row 4, column 2 gives 4, 5, 2, 3.
    record.u32(firstRow).u32(lastRow + 1).u16(firstCol).u16(uint16_t(lastCol + 1)).u16(0);
    write(record);
}

void TXLSWriter::WriteCells(qsizetype sheetIndex)
{
    const TCells &cells = m_workbook.Sheets().GetItem(sheetIndex)->Cells();
    // Cell records are short and many: built in place rather than through TBiffRecord.
    char record[18];
    // The buffer holds type at 0, size at 2, row at 4, column at 6, XF at 8 and the value from 10
    // on. The switch picks type and size and fills the value; the common head follows after it.
    // NUMBER is the longest, 4 + 14 = 18 bytes, which is the whole buffer.
    for (qsizetype i = 0; i < cells.Count(); ++i) {
        const TCell *cell = cells.Item(i);
        // Cells without a value still get a record, to carry their format.
        uint16_t type = Rec::BLANK;
        uint16_t size = 6;
        switch (cell->kind()) {
        case TCellValue::Kind::Empty:
        case TCellValue::Kind::Null:
            break;
        case TCellValue::Kind::Integer:
        case TCellValue::Kind::Float:
        case TCellValue::Kind::DateTime: {
            const std::optional<double> number = storableNumber(
                cell->kind() == TCellValue::Kind::DateTime ? fileSerial(cell->number()) : cell->number());
            if (!number) {
                type = Rec::BOOLERR;
                size = 8;
                // The byte after the value tells an error code (1) from a boolean (0).
                record[10] = char(kNumError);
                record[11] = 1;
                break;
            }
            type = Rec::NUMBER;
            size = 14;
            uint64_t bits;
            // Copied to an integer so that the bytes go out little-endian on any host.
            std::memcpy(&bits, &*number, sizeof bits);
            qToLittleEndian(bits, record + 10);
            break;
        }
        case TCellValue::Kind::String:
            type = Rec::LABELSST;
            size = 10;
            qToLittleEndian<uint32_t>(m_sst->indexOf(cell->stringId()), record + 10);
            break;
        case TCellValue::Kind::Boolean:
            type = Rec::BOOLERR;
            size = 8;
            record[10] = cell->boolean() ? 1 : 0;
            record[11] = 0;
            break;
        }
        qToLittleEndian<uint16_t>(type, record);
        qToLittleEndian<uint16_t>(size, record + 2);
        qToLittleEndian<uint16_t>(cell->Row(), record + 4);
        qToLittleEndian<uint16_t>(cell->Col(), record + 6);
        qToLittleEndian<uint16_t>(uint16_t(kBuiltInXFCount + cell->FormatIndex()), record + 8);
        m_stream->Write(record, 4 + size);
    }
}
