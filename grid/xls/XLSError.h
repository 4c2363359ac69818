#pragma once
#include "core/NkErrors.h"
#include <QString>
#include <cstdint>

// Codes of the workbook model and writer; each has one fixed English message.
namespace XLSErrorCode {
constexpr uint8_t InvalidCellValue = 3;
constexpr uint8_t InvalidRowOrColumn = 5;
constexpr uint8_t InvalidSheetName = 6;
constexpr uint8_t SheetNameLength = 7;
constexpr uint8_t NoSheets = 12;
}

class EXLSError : public NkError
{
public:
    explicit EXLSError(uint8_t code, std::source_location where = std::source_location::current());

    uint8_t ErrorCode() const { return m_code; }
    static QString messageOf(uint8_t code);

private:
    uint8_t m_code;
};

// Codes of the compound-file container.
namespace CFileErrorCode {
constexpr uint8_t CreateFile = 0;
constexpr uint8_t CreateStream = 1;
constexpr uint8_t WriteStream = 2;
constexpr uint8_t SetPosition = 6;
}

// The message is the fixed text of the code; the file and the system's reason
// travel beside it for the error log.
class ECFileError : public NkError
{
public:
    ECFileError(uint8_t code, QString fileName, QString reason = {},
                std::source_location where = std::source_location::current());

    uint8_t ErrorCode() const { return m_code; }
    const QString &fileName() const { return m_fileName; }
    const QString &reason() const { return m_reason; }
    static QString messageOf(uint8_t code);

private:
    uint8_t m_code;
    QString m_fileName;
    QString m_reason;
};

// An index outside a list. Sheets word it with a trailing " !", the other
// lists without.
class EXLSListError : public NkError
{
public:
    static EXLSListError forIndex(qsizetype index, std::source_location where = std::source_location::current());
    static EXLSListError forSheetIndex(qsizetype index, std::source_location where = std::source_location::current());

    qsizetype index() const { return m_index; }

private:
    EXLSListError(qsizetype index, QString message, std::source_location where);
    qsizetype m_index;
};
