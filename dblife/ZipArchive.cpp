#include "dblife/ZipArchive.h"

#include "core/NkErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <limits>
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

QString archiveError(zip *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// libzip keeps the mode of the file it replaces for the copy it builds and
// renames over it, so an archive made over a new owner-only file stays so.
void createNew(const QString &path, int mode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0)
        throw NkError(u"\"%1\" dosyası oluşturulamadı: %2"_s.arg(path, QString::fromLocal8Bit(strerror(errno))));
    ::close(fd);
}

// Room left beside the entry: the restore that follows writes there too.
qint64 withMargin(quint64 size)
{
    constexpr quint64 MinimumMargin = 64ull << 20;
    constexpr quint64 Limit = quint64(std::numeric_limits<qint64>::max());
    const quint64 margin = std::max(size / 10, MinimumMargin);
    return size >= Limit - margin ? std::numeric_limits<qint64>::max() : qint64(size + margin);
}

QString megabytes(qint64 bytes)
{
    return QString::number(bytes >> 20);
}

void verify(const QString &path)
{
    int code = 0;
    zip *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CHECKCONS | ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw NkError(u"\"%1\" arşivi açılamadı: %2"_s.arg(path, text));
    }
    zip_discard(archive);
}

void writeArchive(const QString &partial, const QString &entryFolder, const QStringList &files)
{
    int code = 0;
    zip *archive = zip_open(QFile::encodeName(partial).constData(), ZIP_TRUNCATE, &code);
    if (!archive)
        throw NkError(u"\"%1\" arşivi oluşturulamadı (%2)."_s.arg(partial).arg(code));
    for (const QString &file : files) {
        const QByteArray name = (entryFolder + u'/' + QFileInfo(file).fileName()).toUtf8();
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
        zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            const QString text = archiveError(archive);
            zip_discard(archive);
            throw NkError(u"\"%1\" arşive eklenemedi: %2"_s.arg(file, text));
        }
        const bool store = alreadyCompressed(file);
        zip_set_file_compression(archive, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : 6);
    }
    if (zip_close(archive) != 0) {
        const QString text = archiveError(archive);
        zip_discard(archive);
        throw NkError(u"\"%1\" arşivi yazılamadı: %2"_s.arg(partial, text));
    }
}
} // namespace

void nkZipYaz(const QString &target, const QString &entryFolder, const QStringList &files)
{
    if (QFileInfo::exists(target))
        throw NkError(u"\"%1\" arşivi zaten var."_s.arg(target));
    const QString partial = target + u".part"_s;
    QFile::remove(partial);
    createNew(partial, 0600);
    try {
        writeArchive(partial, entryFolder, files);
        verify(partial);
        if (!QFile::rename(partial, target))
            throw NkError(u"\"%1\" arşivi \"%2\" olarak kaydedilemedi."_s.arg(partial, target));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

QString nkZipDosyaAdi(const QString &entryName)
{
    const qsizetype slash = std::max(entryName.lastIndexOf(u'/'), entryName.lastIndexOf(u'\\'));
    return entryName.mid(slash + 1);
}

NkZipOkuyucu::NkZipOkuyucu(const QString &path) : m_path(path)
{
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!m_zip)
        throw NkError(u"\"%1\" arşivi açılamadı (%2)."_s.arg(path).arg(code));
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        m_entries << (name ? QString::fromUtf8(name) : QString());
    }
}

NkZipOkuyucu::~NkZipOkuyucu()
{
    zip_discard(m_zip);
}

bool NkZipOkuyucu::DosyaVar(const QString &fileName) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const QString &entry) {
        return nkZipDosyaAdi(entry).compare(fileName, Qt::CaseInsensitive) == 0;
    });
}

void NkZipOkuyucu::Cikar(const QString &entryName, const QString &target, int mode) const
{
    const qsizetype index = m_entries.indexOf(entryName);
    if (index < 0)
        throw NkError(u"\"%1\" arşivinde \"%2\" yok."_s.arg(m_path, entryName));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw NkError(u"\"%1\" açılamadı: %2"_s.arg(entryName, archiveError(m_zip)));
    const quint64 stated = stat.size;
    const qint64 needed = withMargin(stated);
    const QStorageInfo storage(QFileInfo(target).absolutePath());
    const qint64 free = storage.isValid() ? storage.bytesAvailable() : -1;
    if (free >= 0 && free < needed)
        throw NkZipYerYetersiz(u"\"%1\" çıkarılamadı: diskte yeterli boş alan yok (gereken %2 MB, boş %3 MB)."_s.arg(
            entryName, megabytes(needed), megabytes(free)));
    createNew(target, mode);
    zip_file_t *entry = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!entry) {
        QFile::remove(target);
        throw NkError(u"\"%1\" açılamadı: %2"_s.arg(entryName, archiveError(m_zip)));
    }
    QFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    zip_int64_t read = 0;
    quint64 written = 0;
    bool longer = false;
    while (ok && (read = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
        // never more than the archive stated, whatever the data says
        longer = quint64(read) > stated - written;
        if (longer)
            break;
        ok = out.write(buffer.constData(), read) == read;
        written += quint64(read);
    }
    const QString text = longer ? u"arşivde bildirilen boyutundan (%1 bayt) uzun; dosya bozulmuş olabilir."_s.arg(stated)
                                : QString::fromUtf8(zip_file_strerror(entry));
    zip_fclose(entry);
    ok = ok && !longer && read == 0 && out.flush();
    out.close();
    if (!ok) {
        QFile::remove(target);
        throw NkError(u"\"%1\" çıkarılamadı: %2"_s.arg(entryName, text));
    }
}
