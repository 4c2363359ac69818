/*
 * Cuts statement text into code, literals, quoted identifiers and comments. nkSqlPieces moves
 * through the code one character at a time, asks nkQuotedOrCommentAt at each position and jumps
 * past any piece it finds, so quote and comment signs inside a piece start nothing new.
 */
#include "core/db/NkSqlPieces.h"

using namespace Qt::StringLiterals;

std::optional<NkSqlPiece> nkQuotedOrCommentAt(const QString &sql, qsizetype pos)
{
    const qsizetype n = sql.size();
    if (pos >= n)
        return std::nullopt;
    const QChar c = sql[pos];
    const QChar next = pos + 1 < n ? sql[pos + 1] : QChar();
    if (c == u'\'' || c == u'"') {
        const NkSqlPieceKind kind = c == u'\'' ? NkSqlPieceKind::Literal : NkSqlPieceKind::Identifier;
        for (qsizetype i = pos + 1; i < n; ++i) {
            if (sql[i] != c)
                continue;
            // In 'it''s' the quotes at 3 and 4 are skipped as a pair and the one at 6 closes: end
            // is 7, the body runs from 1 to 6 and keeps both inner quotes.
            if (i + 1 < n && sql[i + 1] == c) {
                ++i; // a doubled quote inside
                continue;
            }
            return NkSqlPiece{kind, pos, i + 1, pos + 1, i};
        }
        return NkSqlPiece{kind, pos, n, pos + 1, n};
    }
    if (c == u'-' && next == u'-') {
        // The line break stays outside the comment and falls to the next piece.
        const qsizetype end = sql.indexOf(u'\n', pos);
        const qsizetype last = end < 0 ? n : end;
        return NkSqlPiece{NkSqlPieceKind::Comment, pos, last, pos + 2, last};
    }
    if (c == u'/' && next == u'*') {
        const qsizetype close = sql.indexOf("*/"_L1, pos + 2);
        return close < 0 ? NkSqlPiece{NkSqlPieceKind::Comment, pos, n, pos + 2, n}
                         : NkSqlPiece{NkSqlPieceKind::Comment, pos, close + 2, pos + 2, close};
    }
    return std::nullopt;
}

QList<NkSqlPiece> nkSqlPieces(const QString &sql)
{
    QList<NkSqlPiece> pieces;
    qsizetype codeStart = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const std::optional<NkSqlPiece> piece = nkQuotedOrCommentAt(sql, i);
        if (!piece) {
            ++i;
            continue;
        }
        // Without this test two adjoining pieces would get an empty code piece between them.
        if (i > codeStart)
            pieces.append({NkSqlPieceKind::Code, codeStart, i, codeStart, i});
        pieces.append(*piece);
        i = codeStart = piece->end;
    }
    if (sql.size() > codeStart)
        pieces.append({NkSqlPieceKind::Code, codeStart, sql.size(), codeStart, sql.size()});
    return pieces;
}
