#include "grid/NkExportFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace NkExportFiles {

namespace {

// Enough for any number of exports a user keeps open at once.
constexpr int kMaxNumberedFiles = 999;

// The office suite marks a document it has open with a lock file beside it.
bool heldByOfficeProgram(const QString &fileName)
{
    const QFileInfo info(fileName);
    return QFileInfo::exists(info.dir().filePath(u".~lock."_s + info.fileName() + u'#'));
}

} // namespace

QString FreeNumberedFile(const QString &folder, const QString &stem, const QString &extension)
{
    for (int n = 1; n <= kMaxNumberedFiles; ++n) {
        const QString fileName = folder + stem + QString::number(n) + extension;
        if (heldByOfficeProgram(fileName))
            continue;
        QFile file(fileName);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fileName;
    }
    return {};
}

bool Write(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace NkExportFiles
