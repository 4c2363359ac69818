/*
 * Turns a caught exception into a report and passes it to the installed reporter, or else to a
 * default that logs it and shows a box. nkGuard enters through nkReportException, which drops
 * silent aborts before a report is built.
 */
#include "core/NkExceptionGuard.h"

#include "core/ErrorLog.h"
#include "core/NkDialogService.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"

#include <QCoreApplication>
#include <QMutex>

using namespace Qt::StringLiterals;

namespace {

QMutex reporterLock;
std::function<void(const NkErrorReport &)> installedReporter;

void defaultReport(const NkErrorReport &report)
{
    QString entry = report.message;
    if (!report.where.isEmpty())
        entry += u" ["_s + report.where + u']';
    if (!report.stackTrace.isEmpty())
        entry += u'\n' + report.stackTrace;
    // Logged before the box is shown, so the entry does not depend on the dialog service.
    HataLogYaz(entry);
    nkDialogs().message(QCoreApplication::applicationName(), report.message, NkDialogService::Icon::Error,
                        NkDialogService::Ok, NkDialogService::Ok);
}

} // namespace

NkErrorReport nkDescribe(std::exception_ptr error)
{
    NkErrorReport report;
    try {
        // Rethrowing recovers the type behind the pointer, which must not be null. The NkError
        // handler has to stand before the std::exception one, its base, or the place and stack
        // would be lost.
        std::rethrow_exception(error);
    } catch (const NkError &e) {
        report.portInUse = dynamic_cast<const NkPortInUse *>(&e) != nullptr;
        report.message = e.message();
        report.where = u"%1:%2"_s.arg(QString::fromUtf8(e.where().file_name())).arg(e.where().line());
        report.stackTrace = e.stackTrace();
    } catch (const std::exception &e) {
        report.message = QString::fromUtf8(e.what());
    } catch (...) {
        report.message = u"Unknown error"_s;
    }
    return report;
}

void nkReportException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const NkAbort &) {
        return; // the check has shown its message already
    } catch (...) {
    }
    std::function<void(const NkErrorReport &)> reporter;
    {
        // The reporter is copied under the lock and called after it is released, so it may itself
        // install another reporter without deadlocking.
        QMutexLocker lock(&reporterLock);
        reporter = installedReporter;
    }
    const NkErrorReport report = nkDescribe(error);
    // nkGuard is noexcept, so an exception leaving the reporter would end the process.
    try {
        reporter ? reporter(report) : defaultReport(report);
    } catch (...) {
        // reporting must never throw out of a guard
    }
}

std::function<void(const NkErrorReport &)> nkInstallErrorReporter(std::function<void(const NkErrorReport &)> reporter)
{
    QMutexLocker lock(&reporterLock);
    std::swap(installedReporter, reporter);
    return reporter;
}
