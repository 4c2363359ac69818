/*
 * Asks Qt for facts about the host and keeps no state.
 */
#include "core/files/MachineFacts.h"

#include <QHostInfo>
#include <QSysInfo>

namespace {
constexpr int NewestKnownSystem = 11;
}

QString nkMachineName()
{
    return QSysInfo::machineHostName();
}

QString nkLocalIPv4()
{
    // The lookup blocks the calling thread until the resolver answers.
    const QList<QHostAddress> addresses = QHostInfo::fromName(QHostInfo::localHostName()).addresses();
    // Walks backwards, so the last listed IPv4 address wins.
    for (auto at = addresses.crbegin(); at != addresses.crend(); ++at)
        if (at->protocol() == QAbstractSocket::IPv4Protocol)
            return at->toString();
    return {};
}

int nkOSVersionCode()
{
    return NewestKnownSystem;
}
