/*
 * Turns a request path into the canonical path of a servable file, or into an empty string, by
 * checking the raw and the decoded text first and the resolved file last.
 */
#include "web/NkWebStaticFiles.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

const QStringList &NkWebStaticFiles::ServedFolders()
{
    static const QStringList folders{u"Files/images/"_s, u"Files/ResimCache/"_s, u"Files/tempfiles/"_s};
    return folders;
}

QString NkWebStaticFiles::FileFor(const QString &wwwroot, const QByteArray &rawPath, const QString &path)
{
    const QByteArray raw = rawPath.toLower();
    if (raw.contains("%2f") || raw.contains("%5c") || raw.contains("%00") || raw.contains('\\'))
        return {};
    if (!path.startsWith(u'/') || path.contains(u'\\') || path.contains(QChar(0)))
        return {};
    const QString relative = path.mid(1);
    if (relative.split(u'/').contains(u".."_s))
        return {};
    for (const QString &folder : ServedFolders()) {
        // The pages write the folders in either case ("/files/images/icons/").
        if (!relative.startsWith(folder, Qt::CaseInsensitive) || relative.size() == folder.size())
            continue;
        // The file itself and the folder both resolved, so no link leads out.
        const QString base = QFileInfo(wwwroot + folder).canonicalFilePath();
        // The listed spelling of the folder replaces the request's, so "/files/IMAGES/a.png" is
        // looked up as Files/images/a.png. wwwroot must end in a slash.
        const QFileInfo file(wwwroot + folder + relative.mid(folder.size()));
        const QString real = file.canonicalFilePath();
        // The added slash keeps a sibling folder "images2" from passing as "images". Missing files
        // resolve to an empty path.
        if (base.isEmpty() || real.isEmpty() || !file.isFile() || !real.startsWith(base + u'/'))
            return {};
        return real;
    }
    return {};
}
