#pragma once
#include <QList>
#include <QTcpServer>

#include <memory>
#include <vector>

// Ports no listener holds, each one different: the probes stay open until all
// are chosen, because the system hands a port just closed out again.
inline QList<quint16> nkFreePorts(int count)
{
    std::vector<std::unique_ptr<QTcpServer>> probes;
    QList<quint16> ports;
    for (int i = 0; i < count; ++i) {
        auto &probe = probes.emplace_back(std::make_unique<QTcpServer>());
        probe->listen(QHostAddress::AnyIPv4, 0);
        ports.append(probe->serverPort());
    }
    return ports;
}

inline quint16 nkFreePort()
{
    return nkFreePorts(1).constFirst();
}
