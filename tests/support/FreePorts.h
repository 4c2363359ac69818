#pragma once
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QTcpServer>

#include <memory>
#include <vector>

// Lowest port the system hands to outgoing connections and to listeners on
// port 0. A port chosen for a child to bind later must lie below it: in that
// range any client's connection (the suite's Firebird clients, say) may take
// it before the child binds.
inline quint16 nkFirstEphemeralPort()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    bool ok = false;
    int first = 0;
    if (range.open(QIODevice::ReadOnly))
        first = QString::fromLatin1(range.readAll()).simplified().section(u' ', 0, 0).toInt(&ok);
    return ok && first > 20000 ? quint16(first) : quint16(32768);
}

// Ports no listener holds, each one different, below the ephemeral range and
// spread at random so that tests running at once seldom pick the same one.
// The probes stay open until all are chosen.
inline QList<quint16> nkFreePorts(int count)
{
    constexpr quint16 lowest = 15000;
    const quint16 end = nkFirstEphemeralPort();
    std::vector<std::unique_ptr<QTcpServer>> probes;
    QList<quint16> ports;
    while (ports.size() < count) {
        const auto port = quint16(QRandomGenerator::global()->bounded(lowest, end));
        auto probe = std::make_unique<QTcpServer>();
        if (!probe->listen(QHostAddress::AnyIPv4, port))
            continue;
        ports.append(port);
        probes.push_back(std::move(probe));
    }
    return ports;
}

inline quint16 nkFreePort()
{
    return nkFreePorts(1).constFirst();
}
