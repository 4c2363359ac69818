/*
 * Builds paths below the program folder and creates the folders on demand, so a path returned from
 * here exists.
 */
#include "core/ProgramFolders.h"

#include "core/NkErrors.h"
#include "platform/ProgramFolder.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString nkEnsureFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw NkError(u"Unable to create directory "_s + folder);
    return folder;
}

QString AyarDizini()
{
    return nkEnsureFolder(platform::programFolder() + u"Settings/Ini/"_s);
}
