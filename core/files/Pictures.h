#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures as the program keeps them: JPEG conversion, recognising picture
// files, loading a stored picture, scaling within limits.

// True for ".jpg", ".jpeg", ".bmp", ".gif", ".wmf" and ".png" in any letter case.
bool nkFileIsPicture(const QString &fileName);

// Loads a ".bmp", ".gif", ".jpg", ".jpeg" or ".png" file as a picture to be
// written as JPEG. A missing file or another extension shows its message and
// gives false.
bool nkConvertToJPG(const QString &fileName, QImage &jpeg);
// Converts the source, when it exists, and saves it as JPEG to the target.
bool nkConvertToJPG2(const QString &sourceFile, const QString &targetFile);

// The picture the bytes hold, whatever its format; a null image when none.
QImage nkGraphicFromStream(const QByteArray &bytes);

// Scales a ".bmp", ".jpg", ".jpeg" or ".png" picture so that a wide one becomes
// maxWidth wide and any other maxHeight high (up as well as down), smoothly
// resampled; saves it in the source's format to the target file when one is
// named (JPEG at quality 100, progressive) and gives it to the target picture
// when one is given. False when the limits are 0 or the source is of another
// kind; on failure false, or NkError when raiseErrors is set.
bool nkSaveScaledImage(int maxWidth, int maxHeight, bool raiseErrors, QImage *target, const QString &targetFile,
                       const QString &sourceFile);
