#include "gateway/NkDownloads.h"

#include "platform/CodePage1254.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// A regular file's canonical path (links resolved), or an empty text.
QString canonicalFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.canonicalFilePath() : QString();
}

} // namespace

NkDownloads::NkDownloads(QString setupFolder) : m_setupFolder(std::move(setupFolder)) {}

QString NkDownloads::IndirmeYolu(QByteArrayView requestPath, const QString &peerAddress) const
{
    const QByteArrayView name = requestPath.sliced(std::min<qsizetype>(1, requestPath.size()));
    // A branch names its package by a Base64 full path, which "/" may be part of.
    if (name.contains("LONGFILENAME"))
        return packageFile(name, peerAddress);
    if (name.contains('/') || name.contains('\\') || name.contains(".."))
        return {};
    return setupFile(name);
}

QString NkDownloads::setupFile(QByteArrayView name) const
{
    if (name.isEmpty())
        return {};
    const QString folder = QFileInfo(m_setupFolder).canonicalFilePath();
    const QString file = canonicalFile(m_setupFolder + u'/' + QString::fromUtf8(name));
    // A link inside Setup must not lead out of it.
    return !folder.isEmpty() && file.startsWith(folder + u'/') ? file : QString();
}

QString NkDownloads::packageFile(QByteArrayView name, const QString &peerAddress) const
{
    // Clients that percent-encode the "^" of the separator are served too;
    // Base64 holds no "%".
    QByteArray base64;
    for (const QString &part : QString::fromLatin1(QByteArray::fromPercentEncoding(name.toByteArray())).split(u"^M"_s))
        if (part.startsWith(u"FILENAME="_s))
            base64 = part.sliced(9).toLatin1();
    const QString file = canonicalFile(platform::fromCodePage1254(QByteArray::fromBase64(base64)));
    if (file.isEmpty())
        return {};
    const QMutexLocker lock(&m_lock);
    for (const Package &package : m_packages)
        if (package.canonical == file && (package.peerAddress.isEmpty() || package.peerAddress == peerAddress))
            return file;
    return {};
}

void NkDownloads::PaketEkle(const QString &path, const QString &peerAddress)
{
    const QString file = canonicalFile(path);
    if (file.isEmpty())
        return;
    const QMutexLocker lock(&m_lock);
    m_packages.insert(QFileInfo(path).absoluteFilePath(), {file, peerAddress});
}

void NkDownloads::PaketSil(const QString &path)
{
    const QMutexLocker lock(&m_lock);
    m_packages.remove(QFileInfo(path).absoluteFilePath());
}
