#pragma once
#include "core/files/NkZipReader.h"

#include <QString>
#include <QStringList>

// Zip archives of the backup: written beside their final name, owner-only,
// and given that name only once they are complete and reopen cleanly.

// Writes the files into a new archive at `target`; each entry is named
// `entryFolder` + "/" + the file's name. Already-compressed types are stored,
// everything else deflated at level 6. Raises NkError with the library's
// message; nothing is left at `target` or beside it then. An existing
// `target` is never replaced.
void nkZipYaz(const QString &target, const QString &entryFolder, const QStringList &files);
