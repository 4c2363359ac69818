#pragma once
#include "core/db/DatabaseType.h"
#include "core/db/NkValueTexts.h"
#include "dblife/SchemaDescription.h"

#include <QList>
#include <QString>

// The value a kept text of a retyped column converts to, as an expression over
// the kept column in the engine's words; NULL for a text of no form the column
// reads. The forms are those of NkValueTexts, the writers' own: moments for a
// stamp, whole numbers within the type for a small integer, numbers for any
// other type. Both engines read them by the same patterns, matched in
// `exactCollation` (one that compares characters as they are: the column's
// character set on Firebird, a binary one on SQL Server), and cast only texts
// of digits they built themselves, so no text makes the conversion raise (SQL
// Server 2005 has no conversion that answers NULL).
// The kept text is read without the outer white space the writers drop;
// `whiteSpace` is what of it the kept column's character set holds (Firebird
// refuses a statement naming a character its column cannot hold). Any length
// of text reads, none is cut.
QString nkRetypedValueSql(const NkRetypedColumn &column, const QString &keptColumn, TDatabaseType engine,
                          const QString &exactCollation,
                          const QList<char16_t> &whiteSpace = nkValueText::WhiteSpace());

// The kept text without its outer white space, as above.
QString nkTrimmedSql(const QString &keptColumn, TDatabaseType engine, const QString &exactCollation,
                     const QList<char16_t> &whiteSpace = nkValueText::WhiteSpace());
