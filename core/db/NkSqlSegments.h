#pragma once
#include <QList>
#include <QString>
#include <optional>

// Statement text cut into code and the segments no rewrite of the code may
// touch: '...' literals (a doubled quote stays inside), "..." identifiers and
// comments (-- to the end of the line, /* ... */). An unclosed segment runs to
// the end of the text.
enum class NkSqlSegmentKind { Code, Literal, Identifier, Comment };

struct NkSqlSegment
{
    NkSqlSegmentKind kind = NkSqlSegmentKind::Code;
    qsizetype start = 0;      // the first character, a quote or comment sign for the others
    qsizetype end = 0;        // just past the last
    qsizetype bodyStart = 0;  // the text between the quotes or comment signs
    qsizetype bodyEnd = 0;
};

// The literal, identifier or comment starting at `pos`, if one does.
std::optional<NkSqlSegment> nkQuotedOrCommentAt(const QString &sql, qsizetype pos);

// The segments of the text in order, covering it whole; code segments are never empty.
QList<NkSqlSegment> nkSqlSegments(const QString &sql);
