#pragma once
#include <QByteArray>
#include <memory>
#include <vector>

class TWorkbook;
class TSheet;
class TCFile;
class TCFileStream;
class TBiffRecord;
struct TXLSXFEntry;

// Writes a workbook as an Excel 97-2003 file: one "Workbook" stream of BIFF8
// records in a compound file. One writer serves one save.
class TXLSWriter
{
public:
    explicit TXLSWriter(TWorkbook &workbook);
    ~TXLSWriter();

    // Throws EXLSError 12 without sheets and ECFileError when the file cannot
    // be written; the target is replaced only once everything is written.
    void SaveWorkbook(const QString &fileName);

private:
    void BuildSST();
    void WriteGlobals();
    void WriteFormats();
    void WriteSheetList();
    void WriteSST();
    void WriteSheet(qsizetype sheetIndex);
    void WriteColumns(const TSheet &sheet);
    void WriteDimensions(const TSheet &sheet);
    void WriteCells(qsizetype sheetIndex);
    void write(TBiffRecord &record);
    void patchDWord(qint64 position, uint32_t value);
    void patchWord(qint64 position, uint16_t value);
    QByteArray xfBody(const TXLSXFEntry &entry) const;

    TWorkbook &m_workbook;
    std::unique_ptr<TCFile> m_file;
    TCFileStream *m_stream = nullptr;
    std::vector<qint64> m_boundSheetPositions;
    QByteArrayView sstEntry(qsizetype index) const;

    // Encoded string entries back to back; entry i spans m_sstOffsets[i] to m_sstOffsets[i + 1].
    QByteArray m_sstData;
    std::vector<qsizetype> m_sstOffsets{0};
    // Per sheet, the SST index of each cell in collection order (strings only).
    std::vector<std::vector<uint32_t>> m_cellSst;
};
