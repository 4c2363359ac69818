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

// An error of the workbook writer: a code and the fixed message of the code.
class TXLSCodedError : public NkError
{
public:
    uint8_t ErrorCode() const { return m_code; }

protected:
    TXLSCodedError(uint8_t code, QString message, std::source_location where);

private:
    uint8_t m_code;
};

class EXLSError : public TXLSCodedError
{
public:
    explicit EXLSError(uint8_t code, std::source_location where = std::source_location::current());

    static QString messageOf(uint8_t code);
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
class ECFileError : public TXLSCodedError
{
public:
    ECFileError(uint8_t code, QString fileName, QString reason = {},
                std::source_location where = std::source_location::current());

    const QString &fileName() const { return m_fileName; }
    const QString &reason() const { return m_reason; }
    static QString messageOf(uint8_t code);

private:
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
