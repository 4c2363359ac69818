/*
 * Reads a script archive into memory and unpacks it below a folder. The archive is a plain run of
 * entries with no header or count: folder and name, each behind a length byte, two little-endian
 * 32-bit sizes, then the compressed content. ArchiveReader moves one cursor through the bytes, so
 * the fields must be taken in exactly that order. The whole archive is parsed before the first
 * file is written, so a damaged one raises NkError and leaves the target untouched.
 */
#include "core/ScriptArchive.h"

#include "core/NkErrors.h"
#include "core/NkTextParts.h"
#include "core/NkTranslation.h"
#include "core/NkZlib.h"
#include "platform/CodePage1254.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

class ArchiveReader
{
public:
    ArchiveReader(QByteArray bytes, QString path) : m_bytes(std::move(bytes)), m_path(std::move(path)) {}

    bool atEnd() const { return m_at >= m_bytes.size(); }

    NkArchiveEntry next()
    {
        NkArchiveEntry entry;
        entry.folder = platform::fromCodePage1254(takeCounted());
        // checkName and the path joining below work with forward slashes, so this must come before
        // them.
        entry.folder.replace(u'\\', u'/');
        entry.name = platform::fromCodePage1254(takeCounted());
        take(4); // uncompressed size, only for progress
        const quint32 compressedSize = qFromLittleEndian<quint32>(take(4).constData());
        try {
            entry.content = nkZlibDecompress(take(compressedSize));
        } catch (const NkError &error) {
            throw damaged(error.message());
        }
        checkName(entry);
        return entry;
    }

private:
    QByteArray take(qint64 length)
    {
        // Lengths arrive here as 64-bit values, so even a stored size of 0xFFFFFFFF stays positive
        // and fails this test instead of wrapping round.
        if (length < 0 || m_at + length > m_bytes.size())
            throw damaged(u"cut short"_s);
        const QByteArray part = m_bytes.mid(m_at, length);
        m_at += length;
        return part;
    }
    // A length byte and that many bytes.
    QByteArray takeCounted() { return take(qint64(quint8(take(1).front()))); }

    void checkName(const NkArchiveEntry &entry) const
    {
        // The dots are resolved before the path is judged: folder "a/../.." with name "x" becomes
        // "../x", which lies above the target and is refused, while "a/../b" becomes "b/x" and
        // passes.
        const QString relative = QDir::cleanPath(entry.folder.isEmpty() ? entry.name : entry.folder + u'/' + entry.name);
        if (entry.name.isEmpty() || entry.name.contains(u'/') || entry.name.contains(u'\\')
            || QDir::isAbsolutePath(entry.folder) || relative.startsWith(u"../"_s) || relative == u".."_s
            || relative.startsWith(u'/'))
            throw damaged(u"entry name \""_s + entry.folder + entry.name + u"\""_s);
    }

    NkError damaged(const QString &detail) const
    {
        return NkError(nkTranslate(u"Arşiv dosyası bozuk : "_s) + m_path + u" ("_s + detail + u')');
    }

    QByteArray m_bytes;
    QString m_path;
    qint64 m_at = 0;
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
    // A relative path counts from the program folder, not from the current directory. The two are
    // joined directly, so the program folder must end with a slash.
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

void nkUnpackScriptArchive(const QString &archivePath, const QString &targetFolder)
{
    const QDir target(targetFolder);
    for (const NkArchiveEntry &entry : nkReadScriptArchive(archivePath)) {
        const QString folder = entry.folder.isEmpty() ? target.path() : target.filePath(entry.folder);
        const QString path = QDir(folder).filePath(entry.name);
        // QSaveFile writes to a temporary file and renames it in commit(), so an existing file is
        // replaced whole or not at all. Entries written before a failing one stay.
        QSaveFile file(path);
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(entry.content) < 0
            || !file.commit())
            throw NkError(nkTranslate(u"Dosya yazılamadı : "_s) + path + u" ("_s + file.errorString() + u')');
    }
}

QStringList ArsivParcaOku(const QString &arsiv, const QString &parca)
{
    const QString archivePath = inProgramFolder(arsiv);
    nkUnpackScriptArchive(archivePath, platform::programFolder());
    // The text is expected directly in the program folder under the archive's name without its
    // last extension: "x/scripts.dat" leads to "scripts". It is deleted once read; the other
    // unpacked entries stay.
    const QString textPath = platform::programFolder() + QFileInfo(archivePath).completeBaseName();
    const QByteArray bytes = readWholeFile(textPath);
    QFile::remove(textPath);
    const QString part = NkText::StringGetPart(platform::fromCodePage1254(bytes), parca);
    // Splitting an empty text would give a list with one empty line, hence the separate case.
    return part.isEmpty() ? QStringList() : part.split(u"\r\n"_s);
}
