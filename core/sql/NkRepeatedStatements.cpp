/*
 * Runs a statement directly when its shape first appears, and from the second time on through a
 * prepared query with its literals bound. Run looks the shape up, prepared() returns or creates
 * its query, and a null from there sends the statement down the direct path. TransactionEnded must
 * be called as each transaction ends.
 */
#include "core/sql/NkRepeatedStatements.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/sql/NkSqlLiteralShape.h"

#include <QSqlError>
#include <QSqlQuery>

NkRepeatedStatements::NkRepeatedStatements(TNkAdConnection &connection) : m_connection(connection) {}

// Defined here because deleting the held queries needs the full QSqlQuery type, which the header
// only declares.
NkRepeatedStatements::~NkRepeatedStatements() = default;

QSqlQuery *NkRepeatedStatements::prepared(Shape &shape, const QString &text)
{
    if (shape.query || shape.unpreparable)
        return shape.query.get();
    if (m_prepared >= MaxPrepared) {
        shape.unpreparable = true;
        return nullptr;
    }
    auto query = std::make_unique<QSqlQuery>(m_connection.Database());
    if (!query->prepare(text)) {
        // the statement as written will tell what is wrong, if anything is
        shape.unpreparable = true;
        return nullptr;
    }
    ++m_prepared;
    shape.query = std::move(query);
    return shape.query.get();
}

void NkRepeatedStatements::TransactionEnded()
{
    // The shapes and their counts stay, so a known shape is prepared again at its next run.
    for (auto &[text, shape] : m_shapes)
        shape.query.reset();
    m_prepared = 0;
}

void NkRepeatedStatements::Run(const QString &sql)
{
    const NkSqlLiteralShape shape = NkSqlLiteralShape::of(sql);
    Shape &known = m_shapes[shape.text];
    QSqlQuery *query = ++known.seen > 1 ? prepared(known, shape.text) : nullptr;
    if (!query) {
        m_connection.ExecuteDirect(sql);
        return;
    }
    for (qsizetype i = 0; i < shape.values.size(); ++i)
        query->bindValue(int(i), shape.values[i]);
    if (!query->exec()) {
        const QString message = query->lastError().text();
        m_connection.ReportError(message);
        throw NkDbError(message, sql, query->lastError().nativeErrorCode());
    }
}
