#include "core/db/NkAdQuery.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkSqlText.h"
#include "core/db/NkSqlTrace.h"
#include "core/db/NkSqlTranslate.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

NkDataType dataTypeOf(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::QString: return field.length() > 8000 ? NkDataType::Memo : NkDataType::String;
    case QMetaType::Short: return NkDataType::SmallInt;
    case QMetaType::Int: return NkDataType::Integer;
    case QMetaType::LongLong: return NkDataType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float: return NkDataType::Float;
    case QMetaType::Bool: return NkDataType::Boolean;
    case QMetaType::QDate: return NkDataType::Date;
    case QMetaType::QTime: return NkDataType::Time;
    case QMetaType::QDateTime: return NkDataType::DateTime;
    case QMetaType::QByteArray: return NkDataType::Blob;
    default: return NkDataType::Unknown;
    }
}

// Only data-changing statements report affected rows (DDL makes drivers warn).
bool changesRows(const QString &sql)
{
    const QString head = sql.trimmed().left(7).toUpper();
    return head.startsWith(u"INSERT"_s) || head.startsWith(u"UPDATE"_s) || head.startsWith(u"DELETE"_s)
        || head.startsWith(u"MERGE"_s) || head.startsWith(u"EXEC"_s);
}

} // namespace

TNkAdQuery::TNkAdQuery(QObject *parent) : NkDataSet(parent) {}

TNkAdQuery::~TNkAdQuery() = default;

void TNkAdQuery::SetSQL(const QString &sql)
{
    Close();
    m_sql = sql;
    if (nkHasOwnVariables(sql))
        m_params.Clear();
    else
        m_params.Rebuild(nkParamNames(sql));
}

void TNkAdQuery::prepareStatement()
{
    if (BeforeOpen)
        BeforeOpen(*this);
    if (!m_connection)
        return;
    QString text = m_sql;
    if (m_connection->Dialect() == NkDialect::Firebird)
        text = nkKeepFirebirdOnlyText(text);
    m_sql = TranslateSQLText(m_connection, text);
    nkTraceStatement(m_sql, m_params);
}

void TNkAdQuery::run(bool fetchRows)
{
    if (!m_connection)
        throw NkError(u"%1: no connection"_s.arg(objectName().isEmpty() ? u"TNkAdQuery"_s : objectName()));
    prepareStatement();
    if (!m_connection->Connected())
        m_connection->Open();

    const bool bindParams = !nkHasOwnVariables(m_sql);
    const NkPositionalSql positional = bindParams ? nkToPositional(m_sql) : NkPositionalSql{m_sql, {}};
    QSqlQuery query(m_connection->Database());
    query.setForwardOnly(true);
    bool ok;
    if (positional.references.isEmpty()) {
        ok = query.exec(positional.text);
    } else {
        ok = query.prepare(positional.text);
        if (ok) {
            for (const QString &name : positional.references) {
                const NkParam *param = m_params.FindParam(name);
                query.addBindValue(param ? param->Value() : QVariant());
            }
            ok = query.exec();
        }
    }
    if (!ok) {
        m_lastError = query.lastError().text();
        m_connection->ReportError(m_lastError);
        throw NkDbError(m_lastError, m_sql, query.lastError().nativeErrorCode());
    }
    m_rowsAffected = changesRows(m_sql) ? query.numRowsAffected() : -1;
    if (!fetchRows || !query.isSelect())
        return;

    const QSqlRecord record = query.record();
    const int columns = record.count();
    for (int i = 0; i < columns; ++i)
        AddField(record.fieldName(i), dataTypeOf(record.field(i)), int(record.field(i).length()));
    while (query.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(columns));
        for (int i = 0; i < columns; ++i)
            row.push_back(query.value(i));
        AppendRow(std::move(row));
    }
}

void TNkAdQuery::InternalOpen()
{
    run(true);
}

void TNkAdQuery::ExecSQL()
{
    Close();
    run(false);
}
