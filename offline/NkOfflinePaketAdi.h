#pragma once
#include <QDateTime>
#include <QString>

// Names and places of the packages in the centre's temporary folder. A name
// is the build's start stamp, "_" and 32 random hexadecimal digits, so that
// nobody can guess one from the time alone; the build's folder and its zip
// carry it.
namespace NkOfflinePaketAdi {

// "yyyyMMdd_hhmmsszzz" of the start time.
QString Damga(const QDateTime &start);
// Stamp + "_" + 32 random hexadecimal digits.
QString Yeni(const QDateTime &start);
// Whether a file or folder name is one of ours: a name, alone or followed by
// ".zip" or ".zip.part" (a zip being written).
bool Bizim(const QString &fileName);

QString Klasor(const QString &tempFolder, const QString &name);
QString Zip(const QString &tempFolder, const QString &name);

// Removes every package folder and zip a build left in the folder: at start,
// nothing from an earlier run is served, and a killed build leaves nothing.
void EskileriTemizle(const QString &tempFolder);

} // namespace NkOfflinePaketAdi
