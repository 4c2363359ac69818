/*
 * Sorts catalogue types into a few kinds and reads texts as values of those kinds. nkColumnKind is
 * asked first and its answer steers nkColumnValue, which has three outcomes: a value, a typed null
 * for blank text, or no result for text that does not fit. In the last case nkColumnValueReason
 * supplies the words to show.
 */
#include "core/db/NkColumnValue.h"

#include "core/db/NkMoment.h"
#include "core/db/NkValueTexts.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

std::optional<QVariant> integerValue(const QString &text)
{
    if (!nkWholeNumberText(text))
        return std::nullopt;
    bool fits = false;
    const qint64 value = text.toLongLong(&fits);
    // digits beyond 64 bits go on as they stand, for the range check to refuse naming them
    return fits ? QVariant(value) : QVariant(text);
}

std::optional<QVariant> numberValue(const QString &text)
{
    const std::optional<double> value = nkNumberText(text);
    return value ? std::optional<QVariant>(*value) : std::nullopt;
}

std::optional<QVariant> stampValue(const QString &text)
{
    const std::optional<NkMomentText> moment = nkMomentText(text);
    if (!moment)
        return std::nullopt;
    return nkMoment(moment->date, moment->time);
}

} // namespace

NkColumnKind nkColumnKind(const QString &type, int scale)
{
    const QString name = type.trimmed().toLower();
    // The scale decides for these codes: type 8 with scale 0 is an Integer, with scale -2 a
    // Number.
    if (name == u"7"_s || name == u"8"_s || name == u"16"_s)
        return scale == 0 ? NkColumnKind::Integer : NkColumnKind::Number;
    if (name == u"smallint"_s || name == u"int"_s || name == u"bigint"_s || name == u"tinyint"_s)
        return NkColumnKind::Integer;
    if (name == u"10"_s || name == u"27"_s || name == u"float"_s || name == u"real"_s || name == u"decimal"_s
        || name == u"numeric"_s || name == u"money"_s || name == u"smallmoney"_s)
        return NkColumnKind::Number;
    if (name == u"35"_s || name == u"12"_s || name == u"datetime"_s || name == u"datetime2"_s
        || name == u"smalldatetime"_s || name == u"date"_s)
        return NkColumnKind::Stamp;
    if (name == u"14"_s || name == u"37"_s || name == u"char"_s || name == u"varchar"_s || name == u"nchar"_s
        || name == u"nvarchar"_s)
        return NkColumnKind::Text;
    // Types not listed are not an error; their text later passes through unchecked.
    return NkColumnKind::Other;
}

std::optional<QVariant> nkColumnValue(NkColumnKind kind, const QString &text)
{
    const QString trimmed = text.trimmed();
    // The untrimmed text is returned, so outer blanks survive and an empty text stays an empty
    // string instead of becoming null.
    if (kind == NkColumnKind::Text || kind == NkColumnKind::Other)
        return QVariant(text);
    // A null of the column's own type inside a filled optional: blank means NULL here and is not a
    // failed reading.
    if (trimmed.isEmpty()) {
        switch (kind) {
        case NkColumnKind::Integer:
            return QVariant(QMetaType::fromType<qint64>());
        case NkColumnKind::Number:
            return QVariant(QMetaType::fromType<double>());
        default:
            return QVariant(QMetaType::fromType<QDateTime>());
        }
    }
    switch (kind) {
    case NkColumnKind::Integer:
        return integerValue(trimmed);
    case NkColumnKind::Number:
        return numberValue(trimmed);
    default:
        return stampValue(trimmed);
    }
}

QString nkColumnValueReason(NkColumnKind kind)
{
    switch (kind) {
    case NkColumnKind::Integer:
        return u"değer bir tam sayı değil"_s;
    case NkColumnKind::Number:
        return u"değer bir sayı değil"_s;
    // Only Stamp needs this branch, since nkColumnValue never refuses a Text or Other value.
    default:
        return u"değer bir tarih değil"_s;
    }
}
