/*
 * Collects typed column values and writes them out as one INSERT statement. Each value passes
 * through a converter chosen by its field class and then becomes a literal, dates and times
 * through the general component, numbers and strings through the shared literal functions. A
 * converter that fails throws a private marker, which is turned into an error naming the column.
 * The general component must be set before a date or a given time is written.
 */
#include "core/sql/TSQLHelper.h"

#include "core/NkErrors.h"
#include "core/db/NkMoment.h"
#include "core/sql/NkEngineLiterals.h"
#include "core/sql/NkSqlLiterals.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// Serves the error message of FieldValueSQL only.
QString fieldClassName(NkDataType type)
{
    switch (type) {
    case NkDataType::String: return u"String"_s;
    case NkDataType::Memo: return u"Memo"_s;
    case NkDataType::WideString: return u"WideString"_s;
    case NkDataType::WideMemo: return u"WideMemo"_s;
    case NkDataType::SmallInt: return u"SmallInt"_s;
    case NkDataType::Integer: return u"Integer"_s;
    case NkDataType::LargeInt: return u"LargeInt"_s;
    case NkDataType::Float: return u"Float"_s;
    case NkDataType::Currency: return u"Currency"_s;
    case NkDataType::BCD: return u"BCD"_s;
    case NkDataType::Boolean: return u"Boolean"_s;
    case NkDataType::Date: return u"Date"_s;
    case NkDataType::Time: return u"Time"_s;
    case NkDataType::DateTime: return u"DateTime"_s;
    case NkDataType::Blob: return u"Blob"_s;
    case NkDataType::Unknown: break;
    }
    return u"Unknown"_s;
}

// Blankness is tested on QString values only; other kinds count as missing just when the variant
// is null.
bool isNullOrBlank(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

// Carries no data: the converters do not know the column, so FieldValueSQL catches this and builds
// the message from the field.
struct ConversionFailed
{
};

qint64 toInteger(const QVariant &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok)
        throw ConversionFailed{};
    return number;
}

double toFloat(const QVariant &value)
{
    // A missing value becomes 0, for which nkSqlNumberIns writes the null text. A given 0 takes
    // the same way, unlike in the integer classes, where it is written as 0.
    if (isNullOrBlank(value))
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw ConversionFailed{};
    return number;
}

// An invalid date or time stands for none (written as NULL); a value of
// another kind must convert.
QDateTime toDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    // Date-times and dates return before the validity test, so an invalid one passes on as none.
    // Text that is no date reaches the test below and raises.
    if (value.typeId() == QMetaType::QDateTime)
        return nkMoment(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return nkMoment(value.toDate(), QTime(0, 0));
    const QDateTime dateTime = nkMoment(value.toDateTime());
    if (!dateTime.isValid())
        throw ConversionFailed{};
    return dateTime;
}

QTime toTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time();
    // An invalid QTime is returned as it is; the caller tests validity and writes the null text.
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    const QTime time = value.toTime();
    if (!time.isValid())
        throw ConversionFailed{};
    return time;
}

QString singleLine(QString text)
{
    // The pair must be replaced first, or one Windows line break would become two blanks.
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

TSQLHelper::TSQLHelper(QObject *owner) : QObject(owner) {}

TSQLHelper::~TSQLHelper() = default;

void TSQLHelper::AddField(NkDataType fieldClass, const QString &fieldName, bool quote, const QVariant &value)
{
    AddFieldEx(fieldClass, fieldName, u"NULL"_s, quote, value);
}

void TSQLHelper::AddFieldEx(NkDataType fieldClass, const QString &fieldName, const QVariant &nullValue, bool quote,
                            const QVariant &value)
{
    // Columns keep the order in which they were added, and a repeated name is not merged.
    m_fields.push_back(RSQLHelper{fieldClass, fieldName, value, quote, nullValue});
}

void TSQLHelper::Clear()
{
    m_fields.clear();
}

QString TSQLHelper::GetInsertSQL(const QString &table, bool clear)
{
    if (m_fields.empty())
        return {};
    QStringList names;
    QStringList values;
    for (const RSQLHelper &field : m_fields) {
        names << field.FieldName;
        // This may raise; the columns then stay in place, because clearing comes after the loop.
        values << FieldValueSQL(field);
    }
    if (clear)
        Clear();
    // One arg call with all three texts fills the markers in a single pass, so a %1 inside a value
    // stays as written. Chained calls would replace it.
    return u"INSERT INTO %1 (%2) VALUES(%3)"_s.arg(table, names.join(u','), values.join(u','));
}

const NkEngineLiterals &TSQLHelper::genelCmp() const
{
    // The cast goes from QObject across to the literals interface. It gives null when the object
    // does not offer that interface, and also when none was set or it has been destroyed, since
    // QPointer then clears itself.
    const auto *literals = dynamic_cast<const NkEngineLiterals *>(GenelCmp.data());
    if (!literals)
        throw NkError(u"TSQLHelper: no general component is set"_s);
    return *literals;
}

QString TSQLHelper::FieldValueSQL(const RSQLHelper &field) const
{
    // A null NullValue falls back to NULL; other values are written as their text, without quotes.
    const QString nullText = field.NullValue.isNull() ? u"NULL"_s : field.NullValue.toString();
    try {
        switch (field.FieldClass) {
        case NkDataType::SmallInt:
        case NkDataType::Integer:
        case NkDataType::LargeInt:
            // The test for a missing value comes first because toInteger raises on blank text.
            return isNullOrBlank(field.Value) ? nullText : QString::number(toInteger(field.Value));
        case NkDataType::Float:
        case NkDataType::Currency:
            return nkSqlNumberIns(nullText, toFloat(field.Value));
        case NkDataType::DateTime:
            return genelCmp().SQLTarihCevirQ(1, toDateTime(field.Value));
        case NkDataType::Date:
            return genelCmp().SQLTarihCevirQ(0, toDateTime(field.Value));
        case NkDataType::Time:
            // a missing time would leave a hole in the VALUES list
            if (const QTime time = field.Value.isNull() ? QTime() : toTime(field.Value); time.isValid())
                return genelCmp().SQLSaatCevirIns2(time);
            return nullText;
        case NkDataType::String:
        case NkDataType::WideString:
            // A null value converts to an empty text and so gives the null text. Line breaks
            // become blanks in quoted and unquoted text alike.
            return nkSqlString(singleLine(field.Value.toString()), field.Quote, nullText);
        default:
            return {};
        }
    } catch (const ConversionFailed &) {
        throw NkError(u"Not Assigned Value in SQLHelper.\nFieldClass = %1\nFieldName = %2\nFieldValue = %3"_s.arg(
            fieldClassName(field.FieldClass), field.FieldName,
            field.Value.isNull() ? u"NULL"_s : field.Value.toString()));
    }
}
