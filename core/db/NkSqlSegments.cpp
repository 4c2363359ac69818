/*
 * Cuts SQL text into literals, quoted identifiers, comments and the code between them.
 * nkQuotedOrCommentAt tells what starts at one position; nkSqlSegments walks the text with it and
 * turns each stretch where nothing starts into a code segment. Neither keeps state between calls.
 */
#include "core/db/NkSqlSegments.h"

using namespace Qt::StringLiterals;

std::optional<NkSqlSegment> nkQuotedOrCommentAt(const QString &sql, qsizetype pos)
{
    const qsizetype n = sql.size();
    if (pos >= n)
        return std::nullopt;
    const QChar c = sql[pos];
    const QChar next = pos + 1 < n ? sql[pos + 1] : QChar();
    if (c == u'\'' || c == u'"') {
        const NkSqlSegmentKind kind = c == u'\'' ? NkSqlSegmentKind::Literal : NkSqlSegmentKind::Identifier;
        for (qsizetype i = pos + 1; i < n; ++i) {
            if (sql[i] != c)
                continue;
            if (i + 1 < n && sql[i + 1] == c) {
                // With the loop's own step this passes both quotes: 'it''s' has its pair at 3 and
                // 4 and closes at 6, giving end 7 and a body from 1 to 6.
                ++i; // a doubled quote inside
                continue;
            }
            return NkSqlSegment{kind, pos, i + 1, pos + 1, i};
        }
        return NkSqlSegment{kind, pos, n, pos + 1, n};
    }
    if (c == u'-' && next == u'-') {
        // The line break stays outside the comment and so counts as code again.
        const qsizetype end = sql.indexOf(u'\n', pos);
        const qsizetype last = end < 0 ? n : end;
        return NkSqlSegment{NkSqlSegmentKind::Comment, pos, last, pos + 2, last};
    }
    if (c == u'/' && next == u'*') {
        const qsizetype close = sql.indexOf("*/"_L1, pos + 2);
        return close < 0 ? NkSqlSegment{NkSqlSegmentKind::Comment, pos, n, pos + 2, n}
                         : NkSqlSegment{NkSqlSegmentKind::Comment, pos, close + 2, pos + 2, close};
    }
    return std::nullopt;
}

QList<NkSqlSegment> nkSqlSegments(const QString &sql)
{
    QList<NkSqlSegment> segments;
    qsizetype codeStart = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const std::optional<NkSqlSegment> segment = nkQuotedOrCommentAt(sql, i);
        if (!segment) {
            ++i;
            continue;
        }
        // Code gathered since the last segment goes out first, so the list stays in text order.
        if (i > codeStart)
            segments.append({NkSqlSegmentKind::Code, codeStart, i, codeStart, i});
        segments.append(*segment);
        i = codeStart = segment->end;
    }
    if (sql.size() > codeStart)
        segments.append({NkSqlSegmentKind::Code, codeStart, sql.size(), codeStart, sql.size()});
    return segments;
}
