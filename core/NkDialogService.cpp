/*
 * Holds the process-wide dialog service behind a mutex and hands it out by reference, falling back
 * to one that only logs. The busy scope goes through the same lookup at both ends of its life.
 */
#include "core/NkDialogService.h"

#include <QDebug>
#include <QMutex>

namespace {

class LoggingDialogs final : public NkDialogService
{
public:
    int message(const QString &caption, const QString &text, Icon, int, int defaultButton) override
    {
        qInfo().noquote() << caption << ":" << text;
        return defaultButton;
    }
    // False reads as cancelled, and the caller's value stays untouched.
    bool input(const QString &, const QString &, QString &) override { return false; }
    void setBusy(bool, const QString &) override {}
    void balloon(QObject *, const QString &header, const QString &text, Icon, int) override
    {
        qInfo().noquote() << header << ":" << text;
    }
    void focusControl(QObject *) override {}
};

QMutex serviceLock;
std::shared_ptr<NkDialogService> installedService;

} // namespace

NkDialogService &nkDialogs()
{
    static LoggingDialogs fallback;
    // The lock covers the lookup only. The reference carries no ownership, so the service must
    // outlive the call made through it.
    QMutexLocker lock(&serviceLock);
    return installedService ? *installedService : static_cast<NkDialogService &>(fallback);
}

std::shared_ptr<NkDialogService> nkInstallDialogs(std::shared_ptr<NkDialogService> service)
{
    QMutexLocker lock(&serviceLock);
    // After the swap the parameter holds the previous service, whose ownership passes to the
    // caller.
    std::swap(installedService, service);
    return service;
}

NkBusyScope::NkBusyScope(bool on, const QString &text) : m_on(on)
{
    if (m_on)
        nkDialogs().setBusy(true, text);
}

NkBusyScope::~NkBusyScope()
{
    if (m_on)
        nkDialogs().setBusy(false);
}
