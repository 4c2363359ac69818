#include "core/NkExceptionGuard.h"
#include "platform/ServiceManager.h"
#include "platform/TerminationSignals.h"
#include "service/PelmarControlPanelU.h"
#include "service/ServiceInstaller.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    // Before any thread exists, so that every thread leaves them to the signalfd.
    platform::TerminationSignals::blockTerminationSignals();
    NkGuardedApplication<QCoreApplication> app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (NkServiceInstaller::asked(arguments)) {
        const platform::ServiceManager manager;
        return NkServiceInstaller(manager).run(arguments);
    }

    TPelmarControlPanel7 service;
    nkInstallErrorReporter([&service](const NkErrorReport &report) { service.LogYaz(report.message); });
    platform::TerminationSignals signals;
    QObject::connect(&signals, &platform::TerminationSignals::received, &service, [&service] {
        service.ServiceStop();
        QCoreApplication::exit(0);
    });
    QObject::connect(&service, &TPelmarControlPanel7::finished, &service,
                     [&service] { QCoreApplication::exit(service.exitCode()); });
    service.ServiceStart();
    service.ServiceExecute();
    return QCoreApplication::exec();
}
