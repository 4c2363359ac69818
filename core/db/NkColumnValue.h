#pragma once
#include <QString>
#include <QVariant>
#include <optional>

// What a column holds, as a writer that binds a text to it must know: a
// driver reads a text bound for a number as 0, and one bound for a moment as
// nothing, without a word.
enum class NkColumnKind { Text, Integer, Number, Stamp, Other };

// The kind of a catalogue type: a Firebird RDB$FIELD_TYPE code with its
// scale, or a SQL Server DATA_TYPE name.
NkColumnKind nkColumnKind(const QString &type, int scale);

// The text as the value a column of the kind holds, read by the forms of
// NkValueTexts: a whole number for an integer column, a number for a number
// column, a moment for a stamp column; a blank text is NULL. None when the
// text reads as no such value; a text column's text, and any other kind's,
// as it stands.
std::optional<QVariant> nkColumnValue(NkColumnKind kind, const QString &text);

// The reason listed for a text that reads as no value of the kind.
QString nkColumnValueReason(NkColumnKind kind);
