/*
 * Builds the exceptions of the workbook code, with the message fixed at construction. The two
 * coded classes look their text up by the code and hand both to TXLSCodedError, which passes the
 * text to NkError and keeps the code. List errors carry the offending index instead and come from
 * two factories that differ only in wording. Every constructor takes the source location from
 * outside, so an error points at the place that raised it.
 */
#include "grid/xls/XLSError.h"

TXLSCodedError::TXLSCodedError(uint8_t code, QString message, std::source_location where)
    : NkError(std::move(message), where), m_code(code)
{
}

EXLSError::EXLSError(uint8_t code, std::source_location where) : TXLSCodedError(code, messageOf(code), where)
{
}

QString EXLSError::messageOf(uint8_t code)
{
    switch (code) {
    case XLSErrorCode::InvalidCellValue:
        return QStringLiteral("Invalid cell value or type.");
    case XLSErrorCode::InvalidRowOrColumn:
        return QStringLiteral("Invalid row or column number.");
    case XLSErrorCode::InvalidSheetName:
        return QStringLiteral("Invalid or duplicated sheet name.");
    case XLSErrorCode::SheetNameLength:
        return QStringLiteral("Sheet name must have a length 1..255.");
    case XLSErrorCode::NoSheets:
        return QStringLiteral("There are no sheets in the workbook.");
    }
    // An unlisted code still yields a text that carries it, so no error is left without a message.
    return QStringLiteral("Workbook error %1.").arg(code);
}

// The message leaves out the file name and the reason; a handler must read them from the
// accessors.
ECFileError::ECFileError(uint8_t code, QString fileName, QString reason, std::source_location where)
    : TXLSCodedError(code, messageOf(code), where), m_fileName(std::move(fileName)), m_reason(std::move(reason))
{
}

QString ECFileError::messageOf(uint8_t code)
{
    switch (code) {
    case CFileErrorCode::CreateFile:
        return QStringLiteral("Can not create a file");
    case CFileErrorCode::CreateStream:
        return QStringLiteral("Can not create a stream");
    case CFileErrorCode::WriteStream:
        return QStringLiteral("Can not write to a stream");
    case CFileErrorCode::SetPosition:
        return QStringLiteral("Can not set stream position");
    }
    return QStringLiteral("Compound file error %1").arg(code);
}

EXLSListError::EXLSListError(qsizetype index, QString message, std::source_location where)
    : NkError(std::move(message), where), m_index(index)
{
}

EXLSListError EXLSListError::forIndex(qsizetype index, std::source_location where)
{
    return EXLSListError(index, QStringLiteral("List index (%1) out of bounds").arg(index), where);
}

EXLSListError EXLSListError::forSheetIndex(qsizetype index, std::source_location where)
{
    return EXLSListError(index, QStringLiteral("List index (%1) out of bounds !").arg(index), where);
}
