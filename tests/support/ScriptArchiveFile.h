#pragma once
#include <QByteArray>
#include <QString>

// Script archives as the suite ships them, written by tests.

// One archive entry: folder and name with a length byte each (ANSI), the
// uncompressed and compressed sizes, the content as one zlib stream.
QByteArray scriptArchiveEntry(const QString &folder, const QString &name, const QByteArray &content);

// Puts the "mtsFB.azt" the build packed into a folder.
void writeFirebirdCreationArchive(const QString &folder);
