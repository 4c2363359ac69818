/*
 * Builds the path one part at a time, so each folder is searched under the real spelling found for
 * those above it.
 */
#include "platform/FileNameCase.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString resolvePathNoCase(const QString &folder, const QString &relativePath)
{
    QString resolved = folder.endsWith(u'/') ? folder : folder + u'/';
    const QStringList parts = relativePath.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts[i];
        if (!QFileInfo::exists(resolved + part)) {
            // A missing folder lists no entries, so the part keeps its given spelling.
            const QStringList entries =
                QDir(resolved).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &entry : entries)
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    part = entry;
                    break;
                }
        }
        resolved += part;
        // The last part gets no slash, as it may name a file.
        if (i + 1 < parts.size())
            resolved += u'/';
    }
    return resolved;
}

} // namespace platform
