/*
 * Starts a program when parameters are given, otherwise hands a file or address to the desktop;
 * parameters of blanks only count as none.
 */
#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

namespace platform {

bool shellOpen(const QString &fileOrAddress, const QString &parameters)
{
    if (!parameters.trimmed().isEmpty())
        return QProcess::startDetached(fileOrAddress, QProcess::splitCommand(parameters));
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false; // no desktop to ask (service, worker program)
    // A name that exists on disk wins over an address, and is made absolute so that it does not
    // depend on the working folder.
    const QUrl url = QFileInfo::exists(fileOrAddress) ? QUrl::fromLocalFile(QFileInfo(fileOrAddress).absoluteFilePath())
                                                      : QUrl::fromUserInput(fileOrAddress);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace platform
