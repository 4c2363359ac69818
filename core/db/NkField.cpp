/*
 * Converts field values between what the dataset stores, what the user reads and types, and what
 * comparisons need. Fields hold no value themselves: reads and writes go through the dataset that
 * owns the row. Text is read and written by the default locale, and Convert turns input into the
 * variant type of the field or throws NkError. The comparison functions at the end accept mixed
 * types and choose the most exact common form.
 */
#include "core/db/NkField.h"

#include "core/NkErrors.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkDecimal.h"
#include "core/db/NkFieldText.h"
#include "core/db/NkMoment.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Compares the meta type, because NkDecimal is a registered type with no constant in QMetaType.
bool isDecimal(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<NkDecimal>();
}

bool isNumeric(const QVariant &value)
{
    if (isDecimal(value))
        return true;
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    // Booleans count as numbers, and in isIntegral as integers, so true compares equal to 1.
    case QMetaType::Bool: return true;
    default: return false;
    }
}

bool isIntegral(const QVariant &value)
{
    return isNumeric(value) && !isDecimal(value) && value.typeId() != QMetaType::Float
        && value.typeId() != QMetaType::Double;
}

// An integer counts as a decimal without digits after the point.
NkDecimal asDecimal(const QVariant &value)
{
    // Takes only decimals and integers; a double would lose its fraction in toLongLong.
    return isDecimal(value) ? value.value<NkDecimal>() : NkDecimal(value.toLongLong(), 0);
}

// Each kind of value takes its own route, so that decimals and integers never pass through a
// double. Empty when the text is no number or the result does not fit the scale.
std::optional<NkDecimal> toDecimal(const QVariant &value, int scale)
{
    if (isDecimal(value))
        return value.value<NkDecimal>().rescaled(scale);
    if (isIntegral(value))
        return NkDecimal::fromInteger(value.toLongLong(), scale);
    if (isNumeric(value))
        return NkDecimal::fromDouble(value.toDouble(), scale);
    const std::optional<QString> text = nkNumberTextInCForm(value.toString(), QLocale());
    return text ? NkDecimal::fromText(*text, scale) : std::nullopt;
}

QString dateTimeError(NkDataType type)
{
    switch (type) {
    case NkDataType::Date: return u"'%1' is not a valid date"_s;
    case NkDataType::Time: return u"'%1' is not a valid time"_s;
    default: return u"'%1' is not a valid date and time"_s;
    }
}

} // namespace

NkField::NkField(NkDataSet *dataSet, int index, QString name, NkDataType type, int size, NkFieldKind kind)
    : m_dataSet(dataSet), m_index(index), m_name(std::move(name)), m_type(type), m_size(size), m_kind(kind)
{
}

QVariant NkField::Value() const { return m_dataSet->fieldValue(*this); }
void NkField::SetValue(const QVariant &value) { m_dataSet->setFieldValue(*this, value); }
bool NkField::IsNull() const { return Value().isNull(); }
QVariant NkField::OldValue() const { return m_dataSet->fieldOldValue(*this); }

QString NkField::AsString() const
{
    const QVariant value = Value();
    if (value.isNull())
        return {};
    // The declared type of the field decides first. Types not listed fall through to the second
    // switch, which goes by the type the value really has.
    switch (m_type) {
    case NkDataType::Float:
    case NkDataType::Currency: return nkFloatText(value.toDouble(), QLocale());
    case NkDataType::BCD: {
        // For BCD fields m_size is the number of decimals. A value that does not fit at that scale
        // is shown as its plain text.
        const std::optional<NkDecimal> number = toDecimal(value, m_size);
        return number ? number->toString(QLocale()) : value.toString();
    }
    case NkDataType::Date: return nkDateText(nkAsDateTime(value).date(), QLocale());
    case NkDataType::Time: return nkTimeText(nkAsDateTime(value).time());
    case NkDataType::DateTime: return nkDateTimeText(nkAsDateTime(value), QLocale());
    default: break;
    }
    switch (value.typeId()) {
    case QMetaType::QDateTime: return nkDateTimeText(value.toDateTime(), QLocale());
    case QMetaType::QDate: return nkDateText(value.toDate(), QLocale());
    case QMetaType::Bool: return value.toBool() ? u"True"_s : u"False"_s;
    default: return value.toString();
    }
}

int NkField::AsInteger() const { return Value().toInt(); }
qint64 NkField::AsLargeInt() const { return Value().toLongLong(); }
double NkField::AsFloat() const { return Value().toDouble(); }
QDateTime NkField::AsDateTime() const { return nkAsDateTime(Value()); }

bool NkField::AsBoolean() const
{
    const QVariant value = Value();
    if (value.typeId() == QMetaType::QString) {
        // Text counts as true only when it is "True" in any case or "1"; QVariant's own conversion
        // would accept most other non-empty text too.
        const QString text = value.toString().trimmed();
        return text.compare(u"True"_s, Qt::CaseInsensitive) == 0 || text == u"1";
    }
    return value.toBool();
}

QString NkField::DisplayText() const
{
    // A handler replaces the standard text altogether.
    return OnGetText ? OnGetText(*this) : AsString();
}

void NkField::SetText(const QString &text)
{
    if (OnSetText)
        OnSetText(*this, text);
    else
        SetAsString(text);
}

// Null gives an invalid QVariant, and so does blank text for number and date fields: clearing an
// input sets the field to null. Text that cannot be read throws, except for booleans.
QVariant NkField::Convert(const QVariant &value) const
{
    if (value.isNull())
        return {};
    const bool fromText = value.typeId() == QMetaType::QString;
    const QString text = fromText ? value.toString().trimmed() : QString();
    switch (m_type) {
    case NkDataType::String:
    case NkDataType::Memo:
    case NkDataType::WideString:
    case NkDataType::WideMemo: {
        const QString string = value.toString();
        // Fixed-length text is padded with blanks: "ab" in a field of size 5 gets three. Longer
        // text is passed on uncut.
        if (FixedChar && string.size() < m_size)
            return string.leftJustified(m_size);
        return fromText ? value : QVariant(string);
    }
    case NkDataType::SmallInt:
    case NkDataType::Integer:
    case NkDataType::LargeInt: {
        if (!fromText)
            return m_type == NkDataType::LargeInt ? QVariant(value.toLongLong()) : QVariant(value.toInt());
        if (text.isEmpty())
            return {};
        bool ok = false;
        // Only plain integers are accepted, so "12.0" throws.
        const qint64 number = text.toLongLong(&ok);
        if (!ok)
            throw NkError(u"'%1' is not a valid integer value"_s.arg(text));
        return m_type == NkDataType::LargeInt ? QVariant(number) : QVariant(int(number));
    }
    case NkDataType::Float:
    case NkDataType::Currency: {
        if (!fromText)
            return value.toDouble();
        if (text.isEmpty())
            return {};
        // The text is first brought from the user's locale into C form, so that the conversion
        // below does not depend on the locale.
        const std::optional<QString> cForm = nkNumberTextInCForm(text, QLocale());
        if (!cForm)
            throw NkError(u"'%1' is not a valid floating point value"_s.arg(text));
        return QLocale::c().toDouble(*cForm);
    }
    case NkDataType::BCD: {
        if (fromText && text.isEmpty())
            return {};
        // The untrimmed value is passed on, as it may be a number and not text at all.
        const std::optional<NkDecimal> number = toDecimal(value, m_size);
        if (!number)
            throw NkError(u"'%1' is not a valid BCD value"_s.arg(value.toString()));
        return QVariant::fromValue(*number);
    }
    case NkDataType::Boolean:
        if (!fromText)
            return value.toBool();
        // Text that is neither of these gives false and no error, by the same rule as in
        // AsBoolean.
        return text.compare(u"True"_s, Qt::CaseInsensitive) == 0 || text == u"1";
    case NkDataType::Date:
    case NkDataType::Time:
    case NkDataType::DateTime: {
        // Values that are no text go through a full date and time, of which the field keeps the
        // part it needs.
        if (!fromText) {
            const QDateTime dateTime = nkAsDateTime(value);
            return m_type == NkDataType::Date ? QVariant(dateTime.date())
                : m_type == NkDataType::Time  ? QVariant(dateTime.time())
                                              : QVariant(dateTime);
        }
        if (text.isEmpty())
            return {};
        const QVariant parsed = nkDateTimeFromText(text, m_type, QLocale());
        if (!parsed.isValid())
            throw NkError(dateTimeError(m_type).arg(text));
        return parsed;
    }
    case NkDataType::Blob: return value.toByteArray();
    case NkDataType::Unknown: return value;
    }
    return value;
}

// Returns -1, 0 or 1. The branches run from exact to loose: decimals, integers, doubles, dates,
// number against text, and finally plain text. The order matters, since an earlier branch keeps
// digits that a later one would lose.
int nkCompareValues(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    const bool aNull = a.isNull(), bNull = b.isNull();
    // Null sorts before every value: with only a null this is 0 - 1 = -1. Two nulls are equal.
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    // Exact comparison needs a decimal on at least one side and no floating-point value on the
    // other. A decimal against a double is left to the double branch below.
    if ((isDecimal(a) || isDecimal(b)) && (isDecimal(a) || isIntegral(a)) && (isDecimal(b) || isIntegral(b)))
        return compare(asDecimal(a), asDecimal(b));
    if (isIntegral(a) && isIntegral(b)) {
        // Compared as 64-bit integers because a double cannot tell large neighbouring ones apart.
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isNumeric(a) && isNumeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const auto dateLike = [](const QVariant &v) {
        return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QTime;
    };
    if (dateLike(a) && dateLike(b)) {
        return nkCompareMoments(nkAsDateTime(a), nkAsDateTime(b));
    }
    if (isNumeric(a) != isNumeric(b)) {
        // a number against text typed by a user: compare as numbers when the text is one
        bool ok = false;
        const double x = a.toDouble(&ok);
        bool ok2 = false;
        const double y = b.toDouble(&ok2);
        // So 9 comes before "10", whereas as texts "9" would come after it. If either side does
        // not convert, both are compared as text.
        if (ok && ok2)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int result = a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool nkSameValue(const QVariant &a, const QVariant &b)
{
    // Null matches only null, never an empty text or a zero.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Equal types can use their own comparison. Date and time values go through nkCompareValues
    // instead, as do different types, so an integer 5 is the same as a decimal 5.00.
    if (a.typeId() == b.typeId() && a.typeId() != QMetaType::QDateTime)
        return a == b;
    return nkCompareValues(a, b) == 0;
}
