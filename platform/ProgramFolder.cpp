/*
 * Takes the program folder from the override variable, then the executable's folder, or the
 * current directory while no application object exists yet.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

QString programFolder()
{
    QString folder = qEnvironmentVariable(ProgramFolderVariable);
    if (folder.isEmpty())
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    folder = QDir::cleanPath(folder);
    // cleanPath() drops a trailing slash except for the root, so "/opt/x/" ends as "/opt/x/" again
    // and "/" stays "/".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace platform
