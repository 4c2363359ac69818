/*
 * Gathers database files from several folders into one list, the company folders first and the
 * database folder last.
 */
#include "shell/DatabaseFileCollector.h"

#include <QDirIterator>

using namespace Qt::StringLiterals;

namespace {
// Appends to the caller's list, hidden files included; the flags decide whether sub-folders are
// entered.
void collect(const QString &folder, QDirIterator::IteratorFlags flags, QStringList &files)
{
    // without QDir::CaseSensitive the patterns match any case
    QDirIterator it(folder, {u"*.FDB"_s, u"*.GDB"_s}, QDir::Files | QDir::NoSymLinks | QDir::Hidden, flags);
    while (it.hasNext())
        files << it.next();
}
} // namespace

QStringList nkBakimDosyalari(const QStringList &companyFolders, const QString &databaseFolder)
{
    QStringList files;
    for (const QString &folder : companyFolders)
        collect(folder, QDirIterator::Subdirectories, files);
    // Here only the folder's own level is searched.
    collect(databaseFolder, QDirIterator::NoIteratorFlags, files);
    return files;
}
