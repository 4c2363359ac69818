#pragma once
#include <QString>
#include <QVariant>
#include <optional>

// The values an integer column holds (SMALLINT, INTEGER, BIGINT, SQL
// Server's TINYINT). A value written to such a column from another database
// must arrive as the same number or not at all: the drivers cut a bound value
// to the column's width without a word.
struct NkIntegerRange
{
    qint64 min = 0;
    qint64 max = 0;

    // The range of a Firebird field type (RDB$FIELD_TYPE with a scale of 0)
    // or a SQL Server DATA_TYPE; none for any other type.
    static std::optional<NkIntegerRange> OfType(const QString &type, int scale);

    // False for a number, or a text that reads as one, outside the range; a
    // null value, or a text that is no number, is left to the conversion
    // rules of the routine that binds it.
    bool Holds(const QVariant &value) const;
};

// What is said of a value the column cannot hold: the table, the column, the
// value, the range and the row.
QString nkOutOfRangeText(const NkIntegerRange &range, const QVariant &value, const QString &table,
                         const QString &column, const QString &rowKey);

// Raises naming the table, the column, the row and the value when the
// column cannot hold the value; the error carries `statement`, the one that
// would have written it (its placeholders, not the values).
void nkRequireInRange(const std::optional<NkIntegerRange> &range, const QVariant &value, const QString &table,
                      const QString &column, const QString &rowKey, const QString &statement);

// An old value read as StrToIntDef reads it: its integer, 0 when it is no
// integer; `digits` is set to its text when it is an integer too large for
// 64 bits, which no column holds.
qint64 nkIntegerOrZero(const QVariant &old, QString *digits = nullptr);
