/*
 * Picks apart and checks file names, finds suite files on disk and holds the list of programs
 * allowed in a branch installation.
 */
#include "gateway/NkGatewayNames.h"

#include "platform/FileNameCase.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString nkFileNamePart(const QString &name)
{
    // lastIndexOf gives -1 for a missing separator, so a name without one starts at 0 and comes
    // back whole.
    const qsizetype slash = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    return name.mid(slash + 1);
}

bool nkIsPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u".."_s);
}

QString nkSuiteFile(const QString &suiteFolder, const QString &folder, const QString &file)
{
    return platform::resolvePathNoCase(suiteFolder, folder + u'/' + file);
}

bool nkOfflineAllowedProgram(const QString &lowerFileName)
{
    static const QStringList Allowed{
        u"ptradedesk7.exe"_s, u"ppricekiosk7.exe"_s, u"pquicktill7.exe"_s, u"pdinerdesk7.exe"_s,
        u"pwebshop7.exe"_s,   u"pdatashift.exe"_s,   u"pfieldapp7.exe"_s,  u"pgaragedesk7.exe"_s,
    };
    // The comparison is exact, so the caller must lower-case the name first.
    return Allowed.contains(lowerFileName);
}
