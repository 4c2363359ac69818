/*
 * Turns a list of files into zip entries under one folder; files with equal names would get equal
 * entry names.
 */
#include "dblife/ZipArchive.h"

#include "core/files/NkZipWriter.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

void nkZipYaz(const QString &target, const QString &entryFolder, const QStringList &files)
{
    QList<NkZipGirisi> entries;
    for (const QString &file : files)
        entries.append({entryFolder + u'/' + QFileInfo(file).fileName(), file});
    nkZipGirislerYaz(target, entries);
}
