#pragma once
#include <QList>
#include <QPair>
#include <QString>

// Writing zip archives: built beside their final name, owner-only, checked by
// reopening, and given that name only once complete. Large entries and
// archives go out as Zip64.

// One entry: its name inside the archive ("/" between folders) and the file.
using NkZipGirisi = QPair<QString, QString>;

// Writes the entries into a new archive at `target`. Already-compressed types
// are stored, everything else deflated at level 6. Raises NkError with the
// library's message; nothing is left at `target` or beside it then. An
// existing `target` is never replaced.
void nkZipGirislerYaz(const QString &target, const QList<NkZipGirisi> &entries);

// Creates a new empty file of the given mode; raises NkError when it exists
// or cannot be made.
void nkYeniDosyaOlustur(const QString &path, int mode);

// Every file under the folder, named by its path relative to the folder.
QList<NkZipGirisi> nkZipKlasorGirisleri(const QString &folder);
