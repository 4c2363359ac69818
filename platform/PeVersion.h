#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// Reads the version resource of a Windows program file (PE format): the suite's
// programs are Windows files whatever system this program runs on.

// ProductVersion of the string table of the first language the resource lists
// (the first string table when no language is listed); empty when the file
// has no version resource or is not a readable PE file.
QString peProductVersion(const QString &filePath);
QString peProductVersion(const QByteArray &image);

} // namespace platform
