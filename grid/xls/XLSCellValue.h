#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>

// What a cell keeps of its value besides the kind: integers and booleans,
// floats and date-time serials, or the number of a string in the workbook's
// texts.
union TCellPayload
{
    int64_t integer = 0;
    double real;
    uint32_t string;
};

// The value of a cell. Date-times are held as day serials (day 0 =
// 1899-12-30, the fraction is the time of day).
class TCellValue
{
public:
    enum class Kind : uint8_t { Empty, Null, Integer, Float, DateTime, Boolean, String };

    TCellValue() = default;
    TCellValue(Kind kind, TCellPayload payload, QString string = {});
    // Throws EXLSError 3 for kinds a cell cannot hold and for strings longer
    // than 65535 UTF-16 units.
    static TCellValue fromVariant(const QVariant &value);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isString() const { return m_kind == Kind::String; }
    TCellPayload payload() const { return m_payload; }
    double number() const { return numberOf(m_kind, m_payload); }
    bool boolean() const { return m_payload.integer != 0; }
    const QString &string() const { return m_string; }

    // Integer, float or date-time serial.
    static double numberOf(Kind kind, TCellPayload payload)
    {
        return kind == Kind::Integer || kind == Kind::Boolean ? double(payload.integer) : payload.real;
    }

    static constexpr qsizetype kMaxStringLength = 65535;
    static double serialOf(const QDateTime &dateTime);
    static double serialOf(const QDate &date);
    static double serialOf(const QTime &time);
    static QDateTime dateTimeOf(double serial);

private:
    template <class DateOrTime>
    static TCellValue dateTimeCell(const DateOrTime &value);

    Kind m_kind = Kind::Empty;
    TCellPayload m_payload;
    QString m_string;
};
