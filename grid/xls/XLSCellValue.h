#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>

// The value of a cell. Date-times are held as day serials (day 0 =
// 1899-12-30, the fraction is the time of day).
class TCellValue
{
public:
    enum class Kind : uint8_t { Empty, Null, Integer, Float, DateTime, Boolean, String };

    TCellValue() = default;
    // Throws EXLSError 3 for kinds a cell cannot hold and for strings longer
    // than 65535 UTF-16 units.
    static TCellValue fromVariant(const QVariant &value);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isString() const { return m_kind == Kind::String; }
    double number() const; // integer, float or date-time serial
    bool boolean() const { return m_integer != 0; }
    const QString &string() const { return m_string; }

    static constexpr qsizetype kMaxStringLength = 65535;
    static double serialOf(const QDateTime &dateTime);
    static double serialOf(const QDate &date);
    static double serialOf(const QTime &time);
    static QDateTime dateTimeOf(double serial);

private:
    template <class DateOrTime>
    static TCellValue dateTimeCell(const DateOrTime &value);

    Kind m_kind = Kind::Empty;
    union {
        int64_t m_integer = 0; // integers and booleans
        double m_float;        // floats and date-time serials
    };
    QString m_string;
};
