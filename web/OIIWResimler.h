#pragma once
#include <QByteArray>
#include <QRect>
#include <QString>

// Pictures the pages make from the file database's records.

// A picture of SW x SH fitted into W x H keeping its ratio, centred; a picture
// that fits is never enlarged.
QRect OranliSigdir(int width, int height, int sourceWidth, int sourceHeight);
// Draws the source, fitted, on a white W x H canvas and writes it as a
// progressive JPEG of quality 100 at the target with the extension ".jpg";
// false and no file on any failure.
bool ResimBoyutlandir(int width, int height, const QString &sourcePath, const QString &targetPath);
// Inflates a stored picture (zlib) into the temporary folder, named after
// `fileName`'s extension, and makes the target from it; the temporary file
// is removed. A broken stream raises.
void ResimDosyasiOlustur(const QByteArray &blob, const QString &fileName, int width, int height, const QString &targetPath);
