/*
 * Tells whether a value fits an integer column and stops a write that would not. OfType turns a
 * column's type into a range or none, Holds tests a value against it, and nkRequireInRange raises
 * NkDbError with the text from nkOutOfRangeText when the test fails. No value is changed and no
 * state is kept. nkIntegerOrZero stands apart: it reads an old value as an integer and falls back
 * to 0.
 */
#include "dblife/NkIntegerRange.h"

#include "core/NkErrors.h"
#include "core/db/NkValueTexts.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

std::optional<NkIntegerRange> NkIntegerRange::OfType(const QString &type, int scale)
{
    // A scaled column stores a fraction as a shifted integer, so the limits of its storage are not
    // those of its values; it gets no range and goes unchecked.
    if (scale != 0)
        return std::nullopt;
    const QString name = type.trimmed().toLower();
    if (name == u"7"_s || name == u"smallint"_s)
        return NkIntegerRange{std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    if (name == u"8"_s || name == u"int"_s)
        return NkIntegerRange{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    if (name == u"16"_s || name == u"bigint"_s)
        return NkIntegerRange{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    if (name == u"tinyint"_s)
        return NkIntegerRange{0, 255};
    return std::nullopt;
}

bool NkIntegerRange::Holds(const QVariant &value) const
{
    if (value.isNull())
        return true;
    bool whole = false;
    qint64 integer = 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return true;
    case QMetaType::ULongLong: {
        const quint64 unsignedValue = value.toULongLong();
        // Tested before the cast: 2^63 cast to qint64 would turn negative, and a BIGINT range
        // would then accept it as a different number.
        if (unsignedValue > quint64(std::numeric_limits<qint64>::max()))
            return false;
        integer = qint64(unsignedValue);
        whole = true;
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        integer = value.toLongLong();
        whole = true;
        break;
    default: {
        const QString text = value.toString().trimmed();
        // Read as an integer first, because a double is exact only up to 2^53 and could shift a
        // long number across the limit.
        integer = text.toLongLong(&whole);
        // digits beyond 64 bits: no integer column holds them, however close a double comes
        if (!whole && nkWholeNumberText(text))
            return false;
        break;
    }
    }
    if (whole)
        return integer >= min && integer <= max;
    // a fraction: rounded, the number must still be in range
    bool number = false;
    const double real = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                            ? value.toDouble(&number)
                            : value.toString().trimmed().toDouble(&number);
    if (!number)
        return true;
    if (!std::isfinite(real))
        return false;
    // double(max) + 1 is 2^63 exactly for BIGINT, where double(max) alone rounds up to it
    const double rounded = std::round(real);
    // For SMALLINT, 32767.4 rounds to 32767 and passes, while 32767.5 rounds to 32768, which is
    // not below 32767 + 1, and is refused.
    return rounded >= double(min) && rounded < double(max) + 1.0;
}

QString nkOutOfRangeText(const NkIntegerRange &range, const QVariant &value, const QString &table,
                         const QString &column, const QString &rowKey)
{
    return u"%1.%2 sütunu %3 değerini tutamaz (%4 - %5 arası; kayıt: %6)"_s.arg(
        table, column, value.toString(), QString::number(range.min), QString::number(range.max),
        rowKey.isEmpty() ? u"-"_s : rowKey);
}

void nkRequireInRange(const std::optional<NkIntegerRange> &range, const QVariant &value, const QString &table,
                      const QString &column, const QString &rowKey, const QString &statement)
{
    if (!range || range->Holds(value))
        return;
    throw NkDbError(nkOutOfRangeText(*range, value, table, column, rowKey), statement);
}

qint64 nkIntegerOrZero(const QVariant &old, QString *digits)
{
    const QString text = old.toString().trimmed();
    bool number = false;
    const qint64 value = text.toLongLong(&number);
    if (number)
        return value;
    // The caller's digits is written only here and keeps its earlier content otherwise, so it must
    // be empty before the call to mean anything.
    if (digits && nkWholeNumberText(text))
        *digits = text;
    return 0;
}
