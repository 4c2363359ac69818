/*
 * Decides whether a drop or delete would lose data that an unfinished copy was still to read. The
 * caller reports each copy that failed or was skipped, then asks blockingCopy before running a
 * later statement of the same item. Statements are judged by their text with regular expressions,
 * not parsed.
 */
#include "dblife/DropGuard.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool mentionsWord(const QString &text, const QString &word)
{
    // Whole words only: AD is not found in ADRES or AD_2. The name is escaped, so it is matched
    // literally.
    return QRegularExpression(u"\\b"_s + QRegularExpression::escape(word) + u"\\b"_s,
                              QRegularExpression::CaseInsensitiveOption)
        .match(text)
        .hasMatch();
}

bool readsTable(const QString &statement, const QString &table)
{
    return QRegularExpression(u"\\b(FROM|JOIN)\\s+"_s + QRegularExpression::escape(table) + u"\\b"_s,
                              QRegularExpression::CaseInsensitiveOption)
        .match(statement)
        .hasMatch();
}

bool fillsSomething(const QString &statement)
{
    return !statement.trimmed().startsWith(u"delete"_s, Qt::CaseInsensitive);
}

} // namespace

QString NkDropGuard::blockingCopy(const QString &statement) const
{
    // Takes both "DROP COLUMN X" and the shorter "DROP X"; the lookahead keeps "DROP CONSTRAINT X"
    // from passing as a column named CONSTRAINT.
    static const QRegularExpression columnDrop(
        uR"(^\s*ALTER\s+TABLE\s+(\w+)\s+DROP\s+(?:COLUMN\s+)?(?!CONSTRAINT\b)(\w+))"_s,
        QRegularExpression::CaseInsensitiveOption);
    // Deleting the rows a copy was to read loses them as surely as a drop.
    static const QRegularExpression tableDrop(uR"(^\s*(?:DROP\s+TABLE|DELETE\s+FROM)\s+(\w+))"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    const auto column = columnDrop.match(statement);
    const auto table = tableDrop.match(statement);
    for (const Copy &unfinished : m_unfinishedCopies) {
        const QString &copy = unfinished.statement;
        // A failed delete copied nothing, so it holds no later drop back.
        if (!fillsSomething(copy))
            continue;
        // The table and the column must both occur in the copy, in whatever place.
        if (column.hasMatch() && mentionsWord(copy, column.captured(1)) && mentionsWord(copy, column.captured(2)))
            return copy;
        if (table.hasMatch() && readsTable(copy, table.captured(1)))
            return copy;
    }
    return {};
}

QList<int> NkDropGuard::unfinishedLines() const
{
    QList<int> lines;
    for (const Copy &unfinished : m_unfinishedCopies)
        lines << unfinished.line;
    return lines;
}
