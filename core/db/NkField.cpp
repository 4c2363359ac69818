#include "core/db/NkField.h"

#include "core/NkErrors.h"
#include "core/db/NkDataSet.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

bool isNumeric(const QVariant &value)
{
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
    case QMetaType::Bool: return true;
    default: return false;
    }
}

bool isIntegral(const QVariant &value)
{
    return isNumeric(value) && value.typeId() != QMetaType::Float && value.typeId() != QMetaType::Double;
}

QDateTime toDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    return value.toDateTime();
}

QDateTime parseDateTime(const QString &text)
{
    const QLocale locale;
    for (const QString &format : {locale.dateTimeFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::ShortFormat)}) {
        const QDateTime parsed = locale.toDateTime(text, format);
        if (parsed.isValid())
            return parsed;
    }
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    return parsed;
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
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QLocale locale;
        if (dt.time() == QTime(0, 0))
            return locale.toString(dt.date(), QLocale::ShortFormat);
        return locale.toString(dt.date(), QLocale::ShortFormat) + u' ' + locale.toString(dt.time(), u"HH:mm:ss"_s);
    }
    case QMetaType::QDate: return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::Bool: return value.toBool() ? u"True"_s : u"False"_s;
    default: return value.toString();
    }
}

int NkField::AsInteger() const { return Value().toInt(); }
qint64 NkField::AsLargeInt() const { return Value().toLongLong(); }
double NkField::AsFloat() const { return Value().toDouble(); }
QDateTime NkField::AsDateTime() const { return toDateTime(Value()); }

bool NkField::AsBoolean() const
{
    const QVariant value = Value();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text.compare(u"True"_s, Qt::CaseInsensitive) == 0 || text == u"1";
    }
    return value.toBool();
}

QString NkField::DisplayText() const
{
    return OnGetText ? OnGetText(*this) : AsString();
}

void NkField::SetText(const QString &text)
{
    if (OnSetText)
        OnSetText(*this, text);
    else
        SetAsString(text);
}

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
    case NkDataType::WideMemo: return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
    case NkDataType::SmallInt:
    case NkDataType::Integer:
    case NkDataType::LargeInt: {
        if (!fromText)
            return m_type == NkDataType::LargeInt ? QVariant(value.toLongLong()) : QVariant(value.toInt());
        if (text.isEmpty())
            return {};
        bool ok = false;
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
        bool ok = false;
        double number = QLocale().toDouble(text, &ok);
        if (!ok)
            number = text.toDouble(&ok);
        if (!ok)
            throw NkError(u"'%1' is not a valid floating point value"_s.arg(text));
        return number;
    }
    case NkDataType::Boolean:
        if (!fromText)
            return value.toBool();
        return text.compare(u"True"_s, Qt::CaseInsensitive) == 0 || text == u"1";
    case NkDataType::Date:
    case NkDataType::Time:
    case NkDataType::DateTime: {
        if (!fromText)
            return toDateTime(value);
        if (text.isEmpty())
            return {};
        const QDateTime parsed = parseDateTime(text);
        if (!parsed.isValid())
            throw NkError(u"'%1' is not a valid date and time"_s.arg(text));
        return parsed;
    }
    case NkDataType::Blob: return value.toByteArray();
    case NkDataType::Unknown: return value;
    }
    return value;
}

int nkCompareValues(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    const bool aNull = a.isNull(), bNull = b.isNull();
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    if (isIntegral(a) && isIntegral(b)) {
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
        const QDateTime x = toDateTime(a), y = toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isNumeric(a) != isNumeric(b)) {
        // a number against text typed by a user: compare as numbers when the text is one
        bool ok = false;
        const double x = a.toDouble(&ok);
        bool ok2 = false;
        const double y = b.toDouble(&ok2);
        if (ok && ok2)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int result = a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool nkSameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == b.typeId())
        return a == b;
    return nkCompareValues(a, b) == 0;
}
