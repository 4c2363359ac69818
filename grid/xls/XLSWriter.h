#pragma once
#include <QByteArray>
#include <memory>
#include <vector>

class TWorkbook;
class TSheet;
class TCFile;
class TCFileStream;
class TBiffRecord;
class TSstOrder;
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
    std::unique_ptr<TSstOrder> m_sst;
};
