#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Lexical help over SQL text: quoted strings ('...', "...") and comments
// (-- ..., /* ... */) are skipped by every routine here.

// Position just past the quoted string or comment starting at `pos`, or `pos`
// itself when nothing of the kind starts there.
qsizetype nkSkipQuotedOrComment(const QString &sql, qsizetype pos);

// A statement with ":NAME" parameters turned into positional "?" marks.
struct NkPositionalSql
{
    QString text;            // the statement with "?" in place of each reference
    QStringList references;  // parameter names in the order they are referenced
};

NkPositionalSql nkToPositional(const QString &sql);

// The statement with each ":NAME" reference replaced by `replace(NAME)`.
QString nkMapParamReferences(const QString &sql, const std::function<QString(const QString &)> &replace);

// Parameter names in order of first appearance.
QStringList nkParamNames(const QString &sql);

// The table named after the statement's main FROM, as written (a quoted name
// keeps its quotes), or empty when none is named there. A FROM inside
// parentheses (EXTRACT(YEAR FROM T), sub-selects) or in IS [NOT] DISTINCT FROM
// is not the main one.
QString nkMainFromTable(const QString &sql);

// True for statements whose bodies hold ":VAR" references of their own (DDL and
// EXECUTE BLOCK), which must reach the server untouched.
bool nkHasOwnVariables(const QString &sql);
