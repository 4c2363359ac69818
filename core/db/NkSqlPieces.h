#pragma once
#include <QList>
#include <QString>
#include <optional>

// Statement text cut into code and the pieces no rewrite of the code may
// touch: '...' literals (a doubled quote stays inside), "..." identifiers and
// comments (-- to the end of the line, /* ... */). An unclosed piece runs to
// the end of the text.
enum class NkSqlPieceKind { Code, Literal, Identifier, Comment };

struct NkSqlPiece
{
    NkSqlPieceKind kind = NkSqlPieceKind::Code;
    qsizetype start = 0;      // the first character, a quote or comment sign for the others
    qsizetype end = 0;        // just past the last
    qsizetype bodyStart = 0;  // the text between the quotes or comment signs
    qsizetype bodyEnd = 0;
};

// The literal, identifier or comment starting at `pos`, if one does.
std::optional<NkSqlPiece> nkQuotedOrCommentAt(const QString &sql, qsizetype pos);

// The pieces of the text in order, covering it whole; code pieces are never empty.
QList<NkSqlPiece> nkSqlPieces(const QString &sql);
