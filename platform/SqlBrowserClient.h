#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// Asks SQL Server Browser services over UDP with the one-byte request 0x02 and
// returns their replies. `address` may be the broadcast address. With
// `readUntilSilent` replies are read until none arrives within the time-out;
// otherwise at most one is read.
QList<QByteArray> querySqlBrowser(const QString &address, quint16 port, bool readUntilSilent, int timeoutMs);

} // namespace platform
