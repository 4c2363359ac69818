#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The suite's script archives (".azt"): a sequence of entries up to the end of
// the file, each a relative folder and a file name (ANSI, one length byte
// each), the uncompressed and compressed sizes (4 bytes little-endian each)
// and the file as one zlib stream.

struct NkArchiveEntry
{
    QString folder; // relative, "/" separated; may be empty
    QString name;
    QByteArray content;
};

// All entries of an archive. Raises NkError when the file cannot be read or is
// damaged (cut short, a stream that does not inflate, a name that leaves the
// target folder).
std::vector<NkArchiveEntry> nkReadScriptArchive(const QString &archivePath);

// The bytes of an archive holding the entries, in their order. Raises NkError
// when an entry cannot be stored (a name longer than its length byte allows,
// not representable in the ANSI code page, or one that leaves the folder).
QByteArray nkScriptArchiveBytes(const std::vector<NkArchiveEntry> &entries);
// Writes the archive file whole; an existing one is replaced only on success.
void nkWriteScriptArchive(const QString &archivePath, const std::vector<NkArchiveEntry> &entries);

// Unpacks every entry below the folder, overwriting, relative folders kept.
void nkUnpackScriptArchive(const QString &archivePath, const QString &targetFolder);

// Unpacks the archive into the program folder, reads the text file named as
// the archive without extension, deletes it and returns the lines of the named
// part (empty when the part is missing). A relative archive path is taken
// from the program folder.
QStringList ArsivParcaOku(const QString &arsiv, const QString &parca);
