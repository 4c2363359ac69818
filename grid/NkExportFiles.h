#pragma once
#include <QByteArray>
#include <QString>

// Where the grid exports land: the user's own temporary folder.
namespace NkExportFiles {

// The first of folder + stem + n + extension (n = 1, 2, ... up to a bound)
// that can be written and that no spreadsheet program holds open; the file
// is left empty. Empty when none can be had.
QString FreeNumberedFile(const QString &folder, const QString &stem, const QString &extension);
// Replaces the file with the bytes; false when it cannot be written.
bool Write(const QString &fileName, const QByteArray &bytes);

} // namespace NkExportFiles
