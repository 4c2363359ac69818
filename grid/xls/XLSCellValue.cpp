/*
 * Converts variants into the typed value a cell holds, and dates and times to and from day
 * serials. fromVariant settles missing values first, then picks the kind by the variant's type;
 * date and time types go through dateTimeCell, and whatever cannot be held ends at the single
 * throw at the bottom.
 */
#include "grid/xls/XLSCellValue.h"
#include "core/db/NkMoment.h"
#include "grid/xls/XLSError.h"
#include <QDateTime>
#include <cmath>

namespace {

const QDate kSerialEpoch(1899, 12, 30);
constexpr double kMillisecondsPerDay = 86400000.0;

} // namespace

double TCellValue::serialOf(const QDate &date)
{
    return double(kSerialEpoch.daysTo(date));
}

double TCellValue::serialOf(const QTime &time)
{
    return time.msecsSinceStartOfDay() / kMillisecondsPerDay;
}

double TCellValue::serialOf(const QDateTime &dateTime)
{
    // Before the epoch the fraction still counts forward within the day.
    const double day = serialOf(dateTime.date());
    const double fraction = serialOf(dateTime.time());
    // The time is added away from zero: 1899-12-29 06:00 is day -1 with fraction 0.25, stored as
    // -1.25. dateTimeOf relies on this, as truncating -1.25 gives day -1 and the absolute rest
    // gives 0.25 again.
    return day < 0 ? day - fraction : day + fraction;
}

QDateTime TCellValue::dateTimeOf(double serial)
{
    const double day = std::trunc(serial);
    const double fraction = std::abs(serial - day);
    // Rounding to whole milliseconds absorbs floating-point error: 0.25 becomes 21600000 ms, which
    // is 06:00.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(std::lround(fraction * kMillisecondsPerDay)) % 86400000);
    return nkMoment(kSerialEpoch.addDays(qint64(day)), time);
}

// An invalid date or time is how a missing one arrives; it leaves the cell out.
template <class DateOrTime>
TCellValue TCellValue::dateTimeCell(const DateOrTime &value)
{
    TCellValue cell;
    if (!value.isValid()) {
        cell.m_kind = Kind::Null;
        return cell;
    }
    cell.m_kind = Kind::DateTime;
    cell.m_payload.real = serialOf(value);
    return cell;
}

TCellValue::TCellValue(Kind kind, TCellPayload payload, QString string)
    : m_kind(kind), m_payload(payload), m_string(std::move(string))
{
}

TCellValue TCellValue::fromVariant(const QVariant &value)
{
    TCellValue cell;
    // Must come before the null test, since an invalid variant also reports null and would lose
    // its Empty kind.
    if (!value.isValid()) {
        cell.m_kind = Kind::Empty;
        return cell;
    }
    if (value.isNull()) {
        cell.m_kind = Kind::Null;
        return cell;
    }
    switch (value.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        cell.m_kind = Kind::Integer;
        cell.m_payload.integer = value.toLongLong();
        return cell;
    case QMetaType::ULong:
        // Accepted only where unsigned long is narrower than 64 bits and so fits the signed
        // payload; elsewhere the type is refused by the throw below.
        if (sizeof(unsigned long) < sizeof(uint64_t)) {
            cell.m_kind = Kind::Integer;
            cell.m_payload.integer = value.toLongLong();
            return cell;
        }
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        cell.m_kind = Kind::Float;
        cell.m_payload.real = value.toDouble();
        return cell;
    case QMetaType::Bool:
        cell.m_kind = Kind::Boolean;
        cell.m_payload.integer = value.toBool() ? 1 : 0;
        return cell;
    case QMetaType::QDate:
        return dateTimeCell(value.toDate());
    case QMetaType::QTime:
        return dateTimeCell(value.toTime());
    case QMetaType::QDateTime:
        return dateTimeCell(value.toDateTime());
    case QMetaType::QString:
        cell.m_string = value.toString();
        // Length counts UTF-16 units: 65535 is accepted, 65536 leaves the switch and throws.
        if (cell.m_string.size() > kMaxStringLength)
            break;
        cell.m_kind = Kind::String;
        return cell;
    default:
        break;
    }
    throw EXLSError(XLSErrorCode::InvalidCellValue);
}
