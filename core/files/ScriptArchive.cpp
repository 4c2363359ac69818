/*
 * Reads and writes script archives and unpacks them to disk. Reading loads the whole file and lets
 * ArchiveReader walk it entry by entry; writing lets ArchiveWriter collect the bytes in memory
 * before a file is opened. Both sides apply the same name test, so an entry that would land
 * outside the target is refused whether it is read or added. ArsivParcaOku builds on the unpacking
 * to fetch the lines of one named part of a text file.
 */
#include "core/files/ScriptArchive.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/files/NkZlib.h"
#include "core/text/NkTextParts.h"
#include "platform/CodePage1254.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// One entry: a length byte and the relative folder, a length byte and the
// file name (both ANSI), the uncompressed size (only for progress) and the
// compressed size (little-endian each), then the zlib stream.
constexpr qsizetype SizeFieldBytes = 4;
// The largest count one length byte can hold; it limits bytes in the code page, not characters.
constexpr qsizetype MaxCountedBytes = 255;
// Real parts are a few hundred KB at most; a bound keeps a crafted entry from
// inflating into gigabytes.
constexpr qsizetype MaxEntryBytes = 16 * 1024 * 1024;

// Folder and name as they may stand in an archive: a plain name below a
// relative folder that stays inside the target.
bool storableName(const QString &folder, const QString &name)
{
    // Cleaning resolves ".." before the test: folder "a/../b" with name "x" gives "b/x" and
    // passes, "a/../.." gives "../x" and is refused. Both callers turn the folder's backslashes
    // into slashes beforehand, because the tests below look for "/".
    const QString relative = QDir::cleanPath(folder.isEmpty() ? name : folder + u'/' + name);
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !QDir::isAbsolutePath(folder)
        && !relative.startsWith(u"../"_s) && relative != u".."_s && !relative.startsWith(u'/');
}

// Walks the archive's bytes from front to back, with m_at as the one moving position. The caller
// asks atEnd() before next(); bytes that do not make up a whole entry raise NkError, which names
// the archive's path.
class ArchiveReader
{
public:
    ArchiveReader(QByteArray bytes, QString path) : m_bytes(std::move(bytes)), m_path(std::move(path)) {}

    bool atEnd() const { return m_at >= m_bytes.size(); }

    NkArchiveEntry next()
    {
        NkArchiveEntry entry;
        // The fields are taken in the order they lie in the file, since a take() moves the
        // position; swapping two of these calls would misread what follows. The count goes through
        // quint8, so a byte of 200 means 200 and not -56.
        entry.folder = platform::fromCodePage1254(takeCounted());
        entry.folder.replace(u'\\', u'/');
        entry.name = platform::fromCodePage1254(takeCounted());
        // The uncompressed size is stepped over without being believed; MaxEntryBytes limits the
        // inflating instead.
        take(SizeFieldBytes);
        const quint32 compressedSize = qFromLittleEndian<quint32>(take(SizeFieldBytes).constData());
        try {
            entry.content = nkZlibDecompress(take(compressedSize), MaxEntryBytes);
        } catch (const NkError &error) {
            // Raised anew so that the message names the archive, which the zlib routine does not
            // know.
            throw damaged(error.message());
        }
        if (!storableName(entry.folder, entry.name))
            throw damaged(u"entry name \""_s + entry.folder + entry.name + u"\""_s);
        return entry;
    }

private:
    QByteArray take(qint64 length)
    {
        // Computed in 64 bits, so a claimed size of up to 4294967295 cannot wrap round and pass as
        // being within the data.
        if (length < 0 || m_at + length > m_bytes.size())
            throw damaged(u"cut short"_s);
        const QByteArray part = m_bytes.mid(m_at, length);
        m_at += length;
        return part;
    }
    // A length byte and that many bytes.
    QByteArray takeCounted() { return take(qint64(quint8(take(1).front()))); }

    NkError damaged(const QString &detail) const
    {
        return NkError(nkTranslate(u"Arşiv dosyası bozuk : "_s) + m_path + u" ("_s + detail + u')');
    }

    QByteArray m_bytes;
    QString m_path;
    // Offset of the next unread byte; it moves after a successful bounds test and so does not pass
    // the end.
    qint64 m_at = 0;
};

// Builds the archive in memory, entry after entry. When add() throws halfway, m_bytes may end in a
// partial entry, so the writer has to be dropped then, as nkScriptArchiveBytes does.
class ArchiveWriter
{
public:
    void add(const NkArchiveEntry &entry)
    {
        QString folder = entry.folder;
        folder.replace(u'\\', u'/');
        if (!storableName(folder, entry.name))
            throw unstorable(entry, u"name leaves the archive's folder"_s);
        // Changed after the name test, which needs "/". Folder "a/b" with name "x.txt" is stored
        // as "a\b" and takes 1 + 3 + 1 + 5 + 4 + 4 = 18 bytes ahead of its stream.
        folder.replace(u'/', u'\\'); // stored the way the suite's own archives store folders
        appendCounted(entry, folder);
        appendCounted(entry, entry.name);
        const QByteArray stream = nkZlibCompress(entry.content);
        // Uncompressed size first, then compressed, as next() expects them. A size of 300 is
        // written as the bytes 2C 01 00 00.
        appendSize(entry, entry.content.size());
        appendSize(entry, stream.size());
        m_bytes += stream;
    }

    const QByteArray &bytes() const { return m_bytes; }

private:
    void appendCounted(const NkArchiveEntry &entry, const QString &text)
    {
        const QByteArray ansi = platform::toCodePage1254(text);
        // Converted back and compared, so that a name with a character outside the code page is
        // refused instead of being stored as another name.
        if (platform::fromCodePage1254(ansi) != text)
            throw unstorable(entry, u"not in the ANSI code page"_s);
        if (ansi.size() > MaxCountedBytes)
            throw unstorable(entry, u"longer than %1 bytes"_s.arg(MaxCountedBytes));
        m_bytes.append(char(ansi.size())).append(ansi);
    }

    void appendSize(const NkArchiveEntry &entry, qsizetype size)
    {
        if (quint64(size) > std::numeric_limits<quint32>::max())
            throw unstorable(entry, u"larger than 4 GB"_s);
        char field[SizeFieldBytes];
        qToLittleEndian<quint32>(quint32(size), field);
        m_bytes.append(field, SizeFieldBytes);
    }

    static NkError unstorable(const NkArchiveEntry &entry, const QString &why)
    {
        return NkError(u"Arşive yazılamayan dosya : \"%1%2\" (%3)"_s.arg(entry.folder, entry.name, why));
    }

    QByteArray m_bytes;
};

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw NkError(nkTranslate(u"Dosya açılamadı : "_s) + path + u" ("_s + file.errorString() + u')');
    return file.readAll();
}

QString inProgramFolder(const QString &path)
{
    // Joined without a separator, so the program folder's path has to end in one.
    return QDir::isAbsolutePath(path) ? path : platform::programFolder() + path;
}

} // namespace

std::vector<NkArchiveEntry> nkReadScriptArchive(const QString &archivePath)
{
    ArchiveReader reader(readWholeFile(archivePath), archivePath);
    std::vector<NkArchiveEntry> entries;
    while (!reader.atEnd())
        entries.push_back(reader.next());
    return entries;
}

QByteArray nkScriptArchiveBytes(const std::vector<NkArchiveEntry> &entries)
{
    ArchiveWriter writer;
    for (const NkArchiveEntry &entry : entries)
        writer.add(entry);
    return writer.bytes();
}

void nkWriteScriptArchive(const QString &archivePath, const std::vector<NkArchiveEntry> &entries)
{
    // Built before the file is opened: an entry that cannot be stored raises here, with the
    // existing archive untouched.
    const QByteArray bytes = nkScriptArchiveBytes(entries);
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw NkError(nkTranslate(u"Dosya yazılamadı : "_s) + archivePath + u" ("_s + file.errorString() + u')');
}

void nkUnpackScriptArchive(const QString &archivePath, const QString &targetFolder)
{
    const QDir target(targetFolder);
    // The whole archive is read and checked before the first file is written, so a damaged one
    // unpacks nothing. A write error later on leaves the files already written in place.
    for (const NkArchiveEntry &entry : nkReadScriptArchive(archivePath)) {
        const QString folder = entry.folder.isEmpty() ? target.path() : target.filePath(entry.folder);
        const QString path = QDir(folder).filePath(entry.name);
        QSaveFile file(path);
        // The folder has to exist before the open, as QSaveFile creates its temporary file beside
        // the final name.
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(entry.content) != entry.content.size()
            || !file.commit())
            throw NkError(nkTranslate(u"Dosya yazılamadı : "_s) + path + u" ("_s + file.errorString() + u')');
    }
}

QStringList ArsivParcaOku(const QString &arsiv, const QString &parca)
{
    const QString archivePath = inProgramFolder(arsiv);
    nkUnpackScriptArchive(archivePath, platform::programFolder());
    // For "menu.azt" this is "menu" in the program folder, wherever the archive itself lies. The
    // archive is expected to hold that file at its top level; when no such file is there,
    // readWholeFile raises.
    const QString textPath = platform::programFolder() + QFileInfo(archivePath).completeBaseName();
    const QByteArray bytes = readWholeFile(textPath);
    // Removes just this text file; other files of the archive stay unpacked.
    QFile::remove(textPath);
    const QString part = NkText::StringGetPart(platform::fromCodePage1254(bytes), parca);
    // Splitting an empty text would give a list of one empty line, not an empty list.
    return part.isEmpty() ? QStringList() : part.split(u"\r\n"_s);
}
