#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The folders of wwwroot that are served; nothing else of the program
// folder is. A path that steps out (.., an encoded or back slash, NUL, a
// link pointing elsewhere) finds nothing.
class NkWebStaticFiles
{
public:
    static const QStringList &ServedFolders();

    // The file on disk for the decoded request path ("/Files/images/a.png");
    // empty when the path is not served.
    static QString FileFor(const QString &wwwroot, const QByteArray &rawPath, const QString &path);
};
