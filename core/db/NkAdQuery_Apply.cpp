// Writing a query's changes to its updating table: INSERT, UPDATE and DELETE
// generated from the fields, with every value bound and every name written as
// the engine needs it. During one apply each distinct statement is prepared
// once and reused.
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

// Without a connection the text is built for Firebird, so BuildUpdateStatement can run before one
// is set; ApplyRecord still refuses to execute it.
NkDialect TNkAdQuery::dialect() const
{
    return m_connection ? m_connection->Dialect() : NkDialect::Firebird;
}

QString TNkAdQuery::UpdateTableName() const
{
    // A table set by hand wins and is used exactly as given; only a name taken from the query's
    // own SQL goes through nkNameAsStored.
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
    // The last dot splits table from column. With table ORDERS, an Origin of "orders.ID" gives
    // "ID" and "CUSTOMERS.ID" gives nothing. In "dbo.Orders.Id" the part compared is "dbo.Orders",
    // so the table must then carry the same prefix.
    const qsizetype dot = field.Origin.lastIndexOf(u'.');
    if (dot < 0)
        return field.Origin;
    if (field.Origin.left(dot).compare(table, Qt::CaseInsensitive) != 0)
        return {};
    return field.Origin.mid(dot + 1);
}

} // namespace

// Collects the columns to write, then the keys for the WHERE clause. The values are gathered in
// the order of the ? marks: new values first, old key values after them. An empty text in the
// result means there is nothing to run.
TNkAdQuery::UpdateStatement TNkAdQuery::BuildUpdateStatement(NkUpdateKind kind, const std::vector<QVariant> &values,
                                                             const std::vector<QVariant> &original) const
{
    const QString table = UpdateTableName();
    if (table.isEmpty())
        throw NkError(u"%1: no table to write changes to"_s.arg(objectName()));
    const NkDialect engine = dialect();
    const QString tableName = nkSqlName(table, engine);
    UpdateStatement statement;
    QStringList columns;
    QStringList unwritten; // fields with a value for another table
    for (int i = 0; i < FieldCount(); ++i) {
        const NkField &field = *Fields(i);
        const QVariant &value = values[size_t(i)];
        // An insert leaves null fields out, so the database applies its own defaults to those
        // columns. `original` is empty for an insert and may be indexed only for the other two
        // kinds.
        const bool wanted = kind == NkUpdateKind::Insert ? !value.isNull()
            : kind == NkUpdateKind::Modify               ? !nkSameValue(value, original[size_t(i)])
                                                         : false;
        if (!wanted || field.Calculated())
            continue;
        const QString column = columnOf(field, table);
        // Such a field does not stop the statement while some other column can be written; its
        // name is kept for the error raised when none can.
        if (column.isEmpty() || !(field.ProviderFlags & pfInUpdate)) {
            unwritten << field.FieldName();
            continue;
        }
        columns << nkSqlName(column, engine);
        statement.values << value;
    }
    if (kind != NkUpdateKind::Delete && columns.isEmpty()) {
        // Nothing changed is a quiet success, but a change that only touched fields outside the
        // table raises, or the user's entry would vanish unnoticed.
        if (kind == NkUpdateKind::Modify && unwritten.isEmpty())
            return {}; // the record holds what it held
        throw NkError(u"%1: nothing would be saved, no value for a column of %2%3"_s.arg(objectName(), table,
            unwritten.isEmpty() ? QString() : u" (fields outside it: %1)"_s.arg(unwritten.join(u", "_s))));
    }
    if (kind == NkUpdateKind::Insert) {
        // Columns A and B of T give "INSERT INTO T (A, B) VALUES (?, ?)".
        statement.text = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(tableName, columns.join(u", "_s),
                                                                 QStringList(columns.size(), u"?"_s).join(u", "_s));
        return statement;
    }
    QStringList keys;
    for (int i = 0; i < FieldCount(); ++i) {
        const NkField &field = *Fields(i);
        const QString column = columnOf(field, table);
        if (column.isEmpty() || !field.IsKey())
            continue;
        // In SQL "= NULL" matches no row, so a null key is refused here with the field's name.
        if (original[size_t(i)].isNull())
            throw NkError(u"%1: key field '%2' has no value"_s.arg(objectName(), field.FieldName()));
        keys << nkSqlName(column, engine);
        // The old value is bound, so a row whose key was edited is still found under the key the
        // table holds.
        statement.values << original[size_t(i)];
    }
    if (keys.isEmpty())
        throw NkError(u"%1: no key fields to find the row of %2"_s.arg(objectName(), table));
    // Keys A and B give "A = ? AND B = ?": the join supplies every mark but the last.
    const QString where = keys.join(u" = ? AND "_s) + u" = ?"_s;
    if (kind == NkUpdateKind::Delete)
        statement.text = u"DELETE FROM %1 WHERE %2"_s.arg(tableName, where);
    else
        statement.text = u"UPDATE %1 SET %2 = ? WHERE %3"_s.arg(tableName, columns.join(u" = ?, "_s), where);
    // Firebird reports affected rows only through an extra round trip; a
    // returned key tells the same within the statement's own reply.
    if (returnsKey())
        statement.text += u" RETURNING "_s + keys.first();
    return statement;
}

// Asked both when the statement is built and when its outcome is read; the two must agree, or
// ApplyRecord would look for a reply the text never requested.
bool TNkAdQuery::returnsKey() const
{
    return m_connection && m_connection->DriverName().compare(u"IB"_s, Qt::CaseInsensitive) == 0;
}

QSqlQuery &TNkAdQuery::preparedStatement(const QString &text)
{
    // Keyed by the generated text, so rows that change the same columns share one statement and
    // differ only in what is bound.
    std::shared_ptr<QSqlQuery> &slot = m_statements[text];
    if (!slot) {
        const QString translated = TranslateSQLText(m_connection, text);
        auto query = std::make_shared<QSqlQuery>(m_connection->Database());
        // Must be alive during prepare; it ends with this block.
        const platform::FirebirdDescribeScope exactValues;
        if (!query->prepare(translated))
            fail(*query, translated);
        slot = std::move(query);
    }
    return *slot;
}

void TNkAdQuery::ApplyRecord(NkUpdateKind kind, const std::vector<QVariant> &values,
                             const std::vector<QVariant> &original)
{
    if (!m_connection)
        throw NkError(u"%1: no connection"_s.arg(objectName()));
    // Built before the connection is opened, so an unchanged edit never opens one.
    const UpdateStatement statement = BuildUpdateStatement(kind, values, original);
    if (statement.text.isEmpty())
        return; // an edit that changed nothing
    if (!m_connection->Connected())
        m_connection->Open();
    // A single post drops its statement on every way out, exceptions included. Between BeginApply
    // and EndApply the statements stay for the next record.
    const auto forget = qScopeGuard([&] {
        if (!m_applying)
            m_statements.clear();
    });
    QSqlQuery &query = preparedStatement(statement.text);
    for (qsizetype i = 0; i < statement.values.size(); ++i)
        query.bindValue(int(i), nkBindValue(statement.values[i]));
    if (!query.exec())
        fail(query, statement.text);
    if (kind == NkUpdateKind::Insert)
        return;
    // With a returned key, a missing row or a null key means nothing matched. Otherwise the
    // affected count decides, and only 0 counts as not found: Qt's -1 for an unknown count passes.
    const bool found =
        returnsKey() ? nextRow(query, statement.text) && !query.value(0).isNull() : query.numRowsAffected() != 0;
    // This happens when the row was deleted, or its key changed, since it was read.
    if (!found) {
        m_lastError = NoRowMessage(statement.text);
        throw NkDbError(m_lastError, statement.text);
    }
}

// The 0 and 1 are fixed wording, not counts taken from the statement.
QString TNkAdQuery::NoRowMessage(const QString &statement)
{
    return u"Update command updated [0] instead of [1] record (%1)"_s.arg(statement);
}

void TNkAdQuery::DoBeforeApplyUpdates()
{
    // Cleared before the base class step, so a message left by an earlier apply is not mistaken
    // for one of this run.
    m_lastError.clear();
    NkDataSet::DoBeforeApplyUpdates();
}

// From here preparedStatement's entries outlive each ApplyRecord, so every BeginApply needs its
// EndApply.
void TNkAdQuery::BeginApply() { m_applying = true; }

void TNkAdQuery::EndApply()
{
    m_applying = false;
    m_statements.clear();
}

void TNkAdQuery::OnUpdateFailed(const NkError &error) { m_lastError = error.message(); }
