#include "core/NkErrors.h"

NkError::NkError(QString message, std::source_location where)
    : m_message(std::move(message)), m_utf8(m_message.toStdString()), m_where(where)
{
}

NkDbError::NkDbError(QString message, QString statement, QString nativeCode, std::source_location where)
    : NkError(std::move(message), where), m_statement(std::move(statement)), m_nativeCode(std::move(nativeCode))
{
}
