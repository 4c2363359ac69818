/*
 * Builds zip archives through libzip from a list of entry names and file paths. The archive is
 * written to a .part file beside the target, reopened with consistency checks and only then
 * renamed, so the target's name appears only on a finished archive. A folder tree can be turned
 * into such a list, and the exclusive file creation at the end serves extraction as well.
 */
#include "core/files/NkZipWriter.h"

#include "core/NkErrors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Types that do not shrink further; deflating them only costs time.
bool alreadyCompressed(const QString &file)
{
    static const QStringList suffixes{u"zip"_s, u"gz"_s, u"rar"_s, u"7z"_s, u"bz2"_s, u"xz"_s,
                                      u"jpg"_s, u"jpeg"_s, u"png"_s, u"mp3"_s, u"mp4"_s};
    return suffixes.contains(QFileInfo(file).suffix(), Qt::CaseInsensitive);
}

QString writerError(zip *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

void verify(const QString &path)
{
    int code = 0;
    // ZIP_CHECKCONS asks libzip for stricter structure checks on opening; the entries are not
    // unpacked.
    zip *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CHECKCONS | ZIP_RDONLY, &code);
    if (!archive) {
        // A failed open leaves no archive to ask for the text, so a temporary error object is
        // built from the code.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw NkError(u"\"%1\" arşivi açılamadı: %2"_s.arg(path, text));
    }
    zip_discard(archive);
}

void writeArchive(const QString &partial, const QList<NkZipGirisi> &entries)
{
    int code = 0;
    zip *archive = zip_open(QFile::encodeName(partial).constData(), ZIP_TRUNCATE, &code);
    if (!archive)
        throw NkError(u"\"%1\" arşivi oluşturulamadı (%2)."_s.arg(partial).arg(code));
    for (const auto &[entryName, file] : entries) {
        const QByteArray name = entryName.toUtf8();
        // libzip reads the file only in zip_close, so it must stay in place until then, and read
        // errors surface there.
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
        zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // zip_file_add takes over the source only on success; after a failure it still has to
            // be freed here.
            if (source)
                zip_source_free(source);
            const QString text = writerError(archive);
            zip_discard(archive);
            throw NkError(u"\"%1\" arşive eklenemedi: %2"_s.arg(file, text));
        }
        const bool store = alreadyCompressed(file);
        zip_set_file_compression(archive, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : 6);
    }
    if (zip_close(archive) != 0) {
        const QString text = writerError(archive);
        // A failed zip_close leaves the archive allocated, so it must still be discarded, after
        // its error text is copied.
        zip_discard(archive);
        throw NkError(u"\"%1\" arşivi yazılamadı: %2"_s.arg(partial, text));
    }
}
} // namespace

void nkZipGirislerYaz(const QString &target, const QList<NkZipGirisi> &entries)
{
    if (QFileInfo::exists(target))
        throw NkError(u"\"%1\" arşivi zaten var."_s.arg(target));
    const QString partial = target + u".part"_s;
    // A .part file left by an interrupted run would make the exclusive creation below fail.
    QFile::remove(partial);
    // libzip keeps the mode of the file it replaces for the copy it builds
    // and renames over it, so an archive made over it stays owner-only
    nkYeniDosyaOlustur(partial, 0600);
    try {
        writeArchive(partial, entries);
        verify(partial);
        // QFile::rename does not overwrite, so a target that has appeared since the first check is
        // kept and this raises.
        if (!QFile::rename(partial, target))
            throw NkError(u"\"%1\" arşivi \"%2\" olarak kaydedilemedi."_s.arg(partial, target));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

QList<NkZipGirisi> nkZipKlasorGirisleri(const QString &folder)
{
    const QDir root(folder);
    QList<NkZipGirisi> entries;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        entries.append({root.relativeFilePath(file), file});
    }
    // The directory iterator promises no order; sorting makes it the same for the same tree.
    std::sort(entries.begin(), entries.end());
    return entries;
}

void nkYeniDosyaOlustur(const QString &path, int mode)
{
    // O_EXCL fails when the path exists, even as a symbolic link, so no existing file is opened.
    // The process umask can still take bits off the mode.
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0)
        throw NkError(u"\"%1\" dosyası oluşturulamadı: %2"_s.arg(path, QString::fromLocal8Bit(strerror(errno))));
    ::close(fd);
}
