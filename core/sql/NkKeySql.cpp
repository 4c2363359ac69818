/*
 * Builds and reshapes SQL as text without running any of it. The key routines produce statements
 * that return one generator value, with nkSuiteMSSQLKeySql choosing between the two SQL Server
 * forms. The list routines work on one clause per line: nkSqlLines splits a text, nkAggregateLines
 * rewrites the lines and nkSqlText joins them again. Keyword tests on list statements are
 * case-sensitive and expect upper case.
 */
#include "core/sql/NkKeySql.h"

#include "core/NkErrors.h"
#include "core/sql/NkSqlLiterals.h"

#include <QRegularExpression>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

bool startsWith(const QString &line, QStringView clause)
{
    return line.startsWith(clause, Qt::CaseSensitive);
}

// Takes out the first matching line only; later matches stay.
void removeFirst(QStringList &lines, const std::function<bool(const QString &)> &matches)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (matches(lines[i])) {
            lines.removeAt(i);
            return;
        }
    }
}

// DESC as a word of its own: a column such as DESCRIPTION keeps its line.
bool holdsDescending(const QString &line)
{
    // Letters, digits, "_" and "$" count as part of a name, so "NAME DESC" matches but "X_DESC"
    // does not.
    static const QRegularExpression word(u"(?<![A-Za-z0-9_$])DESC(?![A-Za-z0-9_$])"_s);
    return word.match(line).hasMatch();
}

} // namespace

QString nkGeneratorSql(const QString &name, qint64 step)
{
    return u"SELECT GEN_ID(%1, %2) FROM RDB$DATABASE"_s.arg(name).arg(step);
}

QString nkGenIdtSql(const QString &name, qint64 step)
{
    return u"DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID @GEN_NAME=%1,@INCREMENT=%2,@GEN_VALUE=@GEN_VALUE2 OUTPUT "
           u"SELECT @GEN_VALUE2"_s.arg(nkSqlQuoted(name))
        .arg(step);
}

QString nkLockTimeoutSql(int milliseconds)
{
    return u"SET LOCK_TIMEOUT %1; "_s.arg(milliseconds);
}

QString nkSequenceSql(const QString &name, qint64 step)
{
    // With step 3 the loop runs for 0, 1 and 2 and the third value is returned. With step 0 it
    // does not run, and the value SP_GEN_ID gave for increment 0 is returned instead. The name
    // appears both as a quoted string and as a bare sequence name.
    return u"DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID @GEN_NAME=%1, @INCREMENT=0, @GEN_VALUE=@GEN_VALUE2 OUTPUT; "
           u"DECLARE @LOOP INTEGER; SET @LOOP = 0; WHILE (@LOOP < %2) BEGIN SELECT @GEN_VALUE2 = NEXT VALUE FOR %3; "
           u"SET @LOOP = @LOOP + 1 END SELECT @GEN_VALUE2"_s.arg(nkSqlQuoted(name))
        .arg(step)
        .arg(name);
}

QString nkSuiteMSSQLKeySql(int engineCode, int productVersion, const QString &name, qint64 step)
{
    return engineCode > 2 && productVersion == 1 ? nkSequenceSql(name, step) : nkGenIdtSql(name, step);
}

QString nkCountSql(const QString &countExpression, const QString &table, const QString &condition)
{
    const QString trimmed = condition.trimmed();
    const bool addWhere = !trimmed.isEmpty() && !trimmed.startsWith(u"where"_s, Qt::CaseInsensitive);
    // Condition "ID=5" on table T with "*" gives "SELECT COUNT(*) FROM T WHERE ID=5"; a blank
    // condition adds no WHERE and counts the whole table.
    return u"SELECT COUNT(%1) FROM %2 %3%4"_s.arg(countExpression, table, addWhere ? u"WHERE "_s : QString(),
                                                  condition);
}

bool nkSqlHasRowLimit(const QString &sql)
{
    return sql.contains(u" FIRST "_s) || sql.contains(u" TOP "_s) || sql.contains(u"ROWS "_s);
}

QStringList nkAggregateLines(TDatabaseType engine, QStringList lines)
{
    const QString text = lines.join(u'\n');
    const bool limited = engine == dbtSQLServer
        ? text.contains(u"TOP "_s)
        : text.contains(u"FIRST "_s) || text.contains(u"ROWS "_s);
    if (!limited) {
        removeFirst(lines, [](const QString &line) { return startsWith(line, u"ORDER BY"); });
        removeFirst(lines, [](const QString &line) { return startsWith(line, u"GROUP BY"); });
        removeFirst(lines, holdsDescending);
        return lines;
    }
    // The limit must take effect before the aggregate does, so the statement is wrapped whole:
    // "SELECT FIRST 5 ID FROM T" becomes "SELECT * FROM ( SELECT FIRST 5 ID FROM T ) MTH", spread
    // over lines.
    lines.insert(0, u"SELECT * FROM "_s);
    lines.insert(1, u"( "_s);
    if (engine == dbtSQLServer && startsWith(lines.last(), u"ORDER BY"))
        lines.removeLast();
    lines.append(u") MTH"_s);
    return lines;
}

QStringList nkSqlLines(const QString &text)
{
    QString normalized = text;
    normalized.replace(u"\r\n"_s, u"\n"_s);
    QStringList lines = normalized.split(u'\n');
    // A closing line break leaves one empty piece, which is not a line; an empty text thus gives
    // an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString nkSqlText(const QStringList &lines)
{
    return lines.join(u'\n');
}
