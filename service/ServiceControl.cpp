#include "service/ServiceControl.h"

#include "platform/ServiceManager.h"
#include "platform/SystemdNotify.h"

using namespace Qt::StringLiterals;
using platform::ServiceManager;
using platform::ServiceState;

void nkServiceControl(const QStringList &arguments)
{
    if (arguments.size() != 2)
        return;
    const QString &name = arguments[0];
    const QString action = arguments[1].toLower();
    if (!ServiceManager::validName(name)) {
        platform::journalError(u"MerkanSvcCtl: geçersiz servis adı: %1"_s.arg(name));
        return;
    }
    try {
        for (const ServiceManager::Scope scope : {ServiceManager::Scope::System, ServiceManager::Scope::User}) {
            const ServiceManager manager(scope);
            const ServiceState state = manager.state(name);
            if (state == ServiceState::NotInstalled)
                continue;
            if (action == u"stop"_s && state == ServiceState::Running)
                manager.stop(name);
            else if (action == u"start"_s && state == ServiceState::Stopped)
                manager.start(name);
            return;
        }
    } catch (const platform::ServiceManagerError &e) {
        platform::journalError(u"MerkanSvcCtl: "_s + e.message());
    }
}
