#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>
#include <ctime>

// The zone of a Turkish installation's machine. It skips 03:00-04:00 on
// 29.03.2015 and 27.03.2016, and 00:00-01:00 on 15.05.1964.
inline constexpr char IstanbulZone[] = "Europe/Istanbul";

// The test process in a machine zone until the end of the scope, then in the
// one it had: Qt and the C library read TZ at each conversion.
class MachineZone
{
public:
    explicit MachineZone(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_before(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~MachineZone()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    MachineZone(const MachineZone &) = delete;
    MachineZone &operator=(const MachineZone &) = delete;

    // Whether the zone skips the reading; false on a machine without its rules.
    static bool skips(QDate date, QTime time) { return !QDateTime(date, time).isValid(); }

private:
    bool m_had;
    QByteArray m_before;
};

// Fails the test when the machine cannot show the zone's gap.
#define REQUIRE_ISTANBUL_GAP()                                                                                    \
    QVERIFY2(MachineZone::skips(QDate(2016, 3, 27), QTime(3, 30)), "the machine has no rules of Europe/Istanbul")
