#include "controls/NkFindFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

TNkFindFile::TNkFindFile(QObject *owner) : QObject(owner) {}

bool TNkFindFile::taken(const QFileInfo &entry) const
{
    // An entry is taken when every attribute it carries is among the options.
    int attributes = 0;
    // the owner's write bit stands for the read-only attribute, whoever scans
    if (!(entry.permissions() & QFile::WriteOwner))
        attributes |= foReadOnly;
    if (entry.isHidden())
        attributes |= foHidden;
    return (attributes & ~int(Options)) == 0;
}

void TNkFindFile::scanFolder(const QString &folder, bool namesOnly)
{
    // a long scan on the main thread keeps the window answering
    QCoreApplication::processEvents();
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList({FileName}, QDir::Files | QDir::Hidden | QDir::System,
                                                    QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !taken(entry))
            continue;
        Files << (namesOnly ? entry.fileName() : QDir(folder).filePath(entry.fileName()));
    }
    if (!SubFiles)
        return;
    const QFileInfoList subfolders = dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &sub : subfolders) {
        if (sub.isSymLink() || sub.fileName().startsWith(u'.'))
            continue;
        scanFolder(sub.filePath(), namesOnly);
    }
}

void TNkFindFile::ScanFiles(bool namesOnly, bool sorted)
{
    Files.clear();
    const QFileInfo root(CurDirectory);
    if (!root.isDir())
        return;
    scanFolder(root.filePath(), namesOnly);
    if (sorted)
        Files.sort();
}
