#pragma once
#include "platform/ServiceManager.h"

#include <QStringList>

// The service program's own registration: "/INSTALL" writes and enables its
// unit, "/UNINSTALL" stops, disables and removes it; "/SILENT" sends every
// message to the system journal instead of stderr. Returns the exit code.
class NkServiceInstaller
{
public:
    explicit NkServiceInstaller(const platform::ServiceManager &manager) : m_manager(manager) {}

    // True when the arguments ask for one of the two.
    static bool asked(const QStringList &arguments);
    int run(const QStringList &arguments);

private:
    // The unit for this program in its folder; a system unit runs as the
    // folder's owner and never as root (raises NkError then).
    QByteArray unitText(const QString &programPath, const QString &programFolder) const;
    void install();
    void uninstall();
    void say(const QString &text) const;

    const platform::ServiceManager &m_manager;
    bool m_silent = false;
};
