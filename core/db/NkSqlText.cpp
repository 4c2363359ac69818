/*
 * Finds parameter references and the main table in SQL text by scanning characters, stepping over
 * what nkQuotedOrCommentAt recognizes. nkMapParamReferences alone decides what counts as a
 * reference; nkToPositional hands it a callback that records the names, and nkParamNames reads
 * that record, so the three agree. nkMainFromTable walks the words on its own and counts
 * parentheses. No state outlives a call.
 */
#include "core/db/NkSqlText.h"

#include "core/db/NkSqlSegments.h"

#include <algorithm>

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

qsizetype skipBlanksAndComments(const QString &sql, qsizetype pos)
{
    while (pos < sql.size()) {
        if (sql[pos].isSpace()) {
            ++pos;
            continue;
        }
        // A quote ends the skipping: behind FROM the quoted text may be the table name that
        // tableNameAt has to read.
        const bool quoted = sql[pos] == u'\'' || sql[pos] == u'"';
        const qsizetype skipped = quoted ? pos : nkSkipQuotedOrComment(sql, pos);
        if (skipped == pos)
            break;
        pos = skipped;
    }
    return pos;
}

// The table name starting at `pos`: a quoted name, or a plain one ("#" for
// SQL Server's temporary tables).
QString tableNameAt(const QString &sql, qsizetype pos)
{
    if (pos < sql.size() && sql[pos] == u'"')
        return sql.mid(pos, nkSkipQuotedOrComment(sql, pos) - pos);
    qsizetype end = pos;
    while (end < sql.size() && (isNameChar(sql[end]) || sql[end] == u'#'))
        ++end;
    return sql.mid(pos, end - pos);
}

} // namespace

qsizetype nkSkipQuotedOrComment(const QString &sql, qsizetype pos)
{
    const std::optional<NkSqlSegment> segment = nkQuotedOrCommentAt(sql, pos);
    return segment ? segment->end : pos;
}

QString nkMapParamReferences(const QString &sql, const std::function<QString(const QString &)> &replace)
{
    QString result;
    result.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = nkSkipQuotedOrComment(sql, i);
        if (skipped != i) {
            result += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        // Both colons are copied at once; otherwise the second one in A::B would pass the test
        // below and B would count as a parameter.
        if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            result += QLatin1String("::");
            i += 2;
            continue;
        }
        // A name character before the colon rules a reference out, so 12:30 stays as it is.
        if (c == u':' && i + 1 < n && isNameChar(sql[i + 1]) && !(i > 0 && isNameChar(sql[i - 1]))) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql[end]))
                ++end;
            result += replace(sql.mid(i + 1, end - i - 1));
            i = end;
            continue;
        }
        result += c;
        ++i;
    }
    return result;
}

NkPositionalSql nkToPositional(const QString &sql)
{
    NkPositionalSql result;
    result.text = nkMapParamReferences(sql, [&](const QString &name) {
        result.references << name;
        return QStringLiteral("?");
    });
    return result;
}

QStringList nkParamNames(const QString &sql)
{
    QStringList names;
    // The first spelling wins: :Id followed by :ID yields only Id.
    for (const QString &name : nkToPositional(sql).references)
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    return names;
}

QString nkMainFromTable(const QString &sql)
{
    const qsizetype n = sql.size();
    int depth = 0;
    QStringView previousWord;
    qsizetype i = skipBlanksAndComments(sql, 0);
    while (i < n) {
        const QChar c = sql[i];
        qsizetype end = c == u':' ? i + 1 : i; // a parameter's name is no word
        while (end < n && isNameChar(sql[end]))
            ++end;
        if (c == u':' || end == i) {
            if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
            const qsizetype skipped = nkSkipQuotedOrComment(sql, i);
            // Moves on by at least one character: past a parameter's name, or past a single sign
            // such as a parenthesis, where end is still i.
            i = skipBlanksAndComments(sql, skipped != i ? skipped : std::max(end, i + 1));
            // A sign parts two words, so DISTINCT counts only directly before FROM; blanks and
            // comments between them do not matter.
            previousWord = {};
            continue;
        }
        const QStringView word = QStringView(sql).mid(i, end - i);
        // The result is empty when a parenthesis follows, as in FROM (SELECT ...), since no name
        // character starts there.
        if (depth == 0 && word.compare(u"FROM", Qt::CaseInsensitive) == 0
            && previousWord.compare(u"DISTINCT", Qt::CaseInsensitive) != 0)
            return tableNameAt(sql, skipBlanksAndComments(sql, end));
        previousWord = word;
        i = skipBlanksAndComments(sql, end);
    }
    return {};
}

bool nkHasOwnVariables(const QString &sql)
{
    // Blanks are collapsed after the cut to 40 characters, so EXECUTE and BLOCK on separate lines
    // still match.
    const QString head = sql.trimmed().left(40).toUpper().simplified();
    return head.startsWith(QLatin1String("CREATE ")) || head.startsWith(QLatin1String("ALTER "))
        || head.startsWith(QLatin1String("RECREATE ")) || head.startsWith(QLatin1String("EXECUTE BLOCK"))
        || head.startsWith(QLatin1String("SET TERM"));
}
