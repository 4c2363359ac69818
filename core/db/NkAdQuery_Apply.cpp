// Writing a query's changes to its updating table: INSERT, UPDATE and DELETE
// generated from the fields, with every value bound and every name written as
// the engine needs it. During one apply the fields' columns are worked out
// once, and each distinct statement is made and prepared once and reused.
#include "core/db/NkAdQuery.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBindValue.h"
#include "core/db/NkSqlNames.h"
#include "core/db/NkSqlText.h"
#include "core/db/NkSqlTranslate.h"

#include <QScopeGuard>
#include <QSqlError>

using namespace Qt::StringLiterals;

NkDialect TNkAdQuery::dialect() const
{
    return m_connection ? m_connection->Dialect() : NkDialect::Firebird;
}

QString TNkAdQuery::UpdateTableName() const
{
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    const QString written = nkMainFromTable(m_sql);
    return written.isEmpty() ? QString() : nkNameAsStored(written, dialect());
}

namespace {

// The column a field writes, or empty when it does not belong to the table.
QString columnOf(const NkField &field, const QString &table)
{
    if (field.Calculated())
        return {};
    if (field.Origin.isEmpty())
        return field.FieldName();
    const qsizetype dot = field.Origin.lastIndexOf(u'.');
    if (dot < 0)
        return field.Origin;
    if (field.Origin.left(dot).compare(table, Qt::CaseInsensitive) != 0)
        return {};
    return field.Origin.mid(dot + 1);
}

} // namespace

TNkAdQuery::UpdateTarget TNkAdQuery::updateTarget() const
{
    UpdateTarget target;
    target.table = UpdateTableName();
    if (target.table.isEmpty())
        return target;
    const NkDialect engine = dialect();
    target.sqlTable = nkSqlName(target.table, engine);
    target.returnsKey = returnsKey();
    target.columns.resize(size_t(FieldCount()));
    target.outside.resize(size_t(FieldCount()));
    for (int i = 0; i < FieldCount(); ++i) {
        const NkField &field = *Fields(i);
        const QString column = columnOf(field, target.table);
        if (!column.isEmpty() && field.IsKey()) {
            target.keys.push_back(i);
            target.keyColumns << nkSqlName(column, engine);
        }
        if (field.Calculated())
            continue;
        if (column.isEmpty() || !(field.ProviderFlags & pfInUpdate))
            target.outside[size_t(i)] = true;
        else
            target.columns[size_t(i)] = nkSqlName(column, engine);
    }
    return target;
}

std::optional<std::vector<int>> TNkAdQuery::writtenFields(const UpdateTarget &target, NkUpdateKind kind,
                                                          const std::vector<QVariant> &values,
                                                          const std::vector<QVariant> &original) const
{
    if (target.table.isEmpty())
        throw NkError(u"%1: no table to write changes to"_s.arg(objectName()));
    std::vector<int> written;
    if (kind != NkUpdateKind::Delete) {
        QStringList unwritten; // fields with a value for another table
        for (size_t i = 0; i < target.columns.size(); ++i) {
            const bool wanted =
                kind == NkUpdateKind::Insert ? !values[i].isNull() : !nkSameValue(values[i], original[i]);
            if (!wanted)
                continue;
            if (!target.columns[i].isEmpty())
                written.push_back(int(i));
            else if (target.outside[i])
                unwritten << Fields(int(i))->FieldName();
        }
        if (written.empty()) {
            if (kind == NkUpdateKind::Modify && unwritten.isEmpty())
                return std::nullopt; // the record holds what it held
            const QString outside =
                unwritten.isEmpty() ? QString() : u" (fields outside it: %1)"_s.arg(unwritten.join(u", "_s));
            throw NkError(u"%1: nothing would be saved, no value for a column of %2%3"_s.arg(objectName(),
                                                                                             target.table, outside));
        }
    }
    if (kind == NkUpdateKind::Insert)
        return written;
    for (const int key : target.keys)
        if (original[size_t(key)].isNull())
            throw NkError(u"%1: key field '%2' has no value"_s.arg(objectName(), Fields(key)->FieldName()));
    if (target.keys.empty())
        throw NkError(u"%1: no key fields to find the row of %2"_s.arg(objectName(), target.table));
    return written;
}

QString TNkAdQuery::updateText(const UpdateTarget &target, NkUpdateKind kind, const std::vector<int> &written)
{
    QStringList columns;
    for (const int field : written)
        columns << target.columns[size_t(field)];
    if (kind == NkUpdateKind::Insert)
        return u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(target.sqlTable, columns.join(u", "_s),
                                                       QStringList(columns.size(), u"?"_s).join(u", "_s));
    const QString where = target.keyColumns.join(u" = ? AND "_s) + u" = ?"_s;
    QString text = kind == NkUpdateKind::Delete
        ? u"DELETE FROM %1 WHERE %2"_s.arg(target.sqlTable, where)
        : u"UPDATE %1 SET %2 = ? WHERE %3"_s.arg(target.sqlTable, columns.join(u" = ?, "_s), where);
    // Firebird reports affected rows only through an extra round trip; a
    // returned key tells the same within the statement's own reply.
    if (target.returnsKey)
        text += u" RETURNING "_s + target.keyColumns.first();
    return text;
}

bool TNkAdQuery::returnsKey() const
{
    return m_connection && m_connection->DriverName().compare(u"IB"_s, Qt::CaseInsensitive) == 0;
}

std::unique_ptr<QSqlQuery> TNkAdQuery::preparedStatement(const QString &text)
{
    if (!m_connection->Connected())
        m_connection->Open();
    const QString translated = TranslateSQLText(m_connection, text);
    auto query = std::make_unique<QSqlQuery>(m_connection->Database());
    // one row at most: no room kept for more
    query->setForwardOnly(true);
    const platform::FirebirdDescribeScope exactValues;
    if (!query->prepare(translated))
        fail(*query, translated);
    return query;
}

const TNkAdQuery::UpdateStatement &TNkAdQuery::updateStatement(NkUpdateKind kind, std::vector<int> written)
{
    const auto same = [&](const UpdateStatement &statement) {
        return statement.kind == kind && statement.written == written;
    };
    if (const auto found = std::ranges::find_if(m_updateStatements, same); found != m_updateStatements.end())
        return *found;
    QString text = updateText(*m_updateTarget, kind, written);
    std::unique_ptr<QSqlQuery> query = preparedStatement(text);
    return m_updateStatements.emplace_back(
        UpdateStatement{kind, std::move(written), std::move(text), std::move(query)});
}

void TNkAdQuery::forgetStatements()
{
    m_updateStatements.clear();
    m_updateTarget.reset();
}

void TNkAdQuery::ApplyRecord(NkUpdateKind kind, const std::vector<QVariant> &values,
                             const std::vector<QVariant> &original)
{
    if (!m_connection)
        throw NkError(u"%1: no connection"_s.arg(objectName()));
    const auto forget = qScopeGuard([&] {
        if (!m_applying)
            forgetStatements();
    });
    if (!m_updateTarget)
        m_updateTarget = updateTarget();
    std::optional<std::vector<int>> written = writtenFields(*m_updateTarget, kind, values, original);
    if (!written)
        return; // an edit that changed nothing
    const UpdateStatement &statement = updateStatement(kind, std::move(*written));
    QSqlQuery &query = *statement.query;
    int slot = 0;
    for (const int field : statement.written)
        query.bindValue(slot++, nkBindValue(values[size_t(field)]));
    if (kind != NkUpdateKind::Insert)
        for (const int key : m_updateTarget->keys)
            query.bindValue(slot++, nkBindValue(original[size_t(key)]));
    if (!query.exec())
        fail(query, statement.text);
    if (kind == NkUpdateKind::Insert)
        return;
    const bool found = m_updateTarget->returnsKey ? nextRow(query, statement.text) && !query.value(0).isNull()
                                                  : query.numRowsAffected() != 0;
    if (!found) {
        m_lastError = NoRowMessage(statement.text);
        throw NkDbError(m_lastError, statement.text);
    }
}

QString TNkAdQuery::NoRowMessage(const QString &statement)
{
    return u"Update command updated [0] instead of [1] record (%1)"_s.arg(statement);
}

void TNkAdQuery::DoBeforeApplyUpdates()
{
    m_lastError.clear();
    NkDataSet::DoBeforeApplyUpdates();
}

void TNkAdQuery::BeginApply() { m_applying = true; }

void TNkAdQuery::EndApply()
{
    m_applying = false;
    forgetStatements();
}

void TNkAdQuery::OnUpdateFailed(const NkError &error)
{
    m_lastError = error.message();
    forgetStatements();
}
