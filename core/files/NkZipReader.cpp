/*
 * Opens a zip archive through libzip and writes single entries to new files. The constructor
 * copies the entry names in index order, and both the lookup and the extraction work from that
 * list. Extraction checks the free space, creates the target, copies block by block up to the
 * stated size and removes the target when a later step fails. The object owns the libzip handle
 * until it is destroyed.
 */
#include "core/files/NkZipReader.h"

#include "core/files/NkZipWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <limits>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {
QString archiveError(zip *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// Room left beside the entry: the restore that follows writes there too.
qint64 withMargin(quint64 size)
{
    // The margin is a tenth of the size but at least 64 MB: a 100 MB entry needs 164 MB, a 1000 MB
    // one 1100 MB. The sum is capped at the largest qint64 instead of overflowing.
    constexpr quint64 MinimumMargin = 64ull << 20;
    constexpr quint64 Limit = quint64(std::numeric_limits<qint64>::max());
    const quint64 margin = std::max(size / 10, MinimumMargin);
    return size >= Limit - margin ? std::numeric_limits<qint64>::max() : qint64(size + margin);
}

QString megabytes(qint64 bytes)
{
    return QString::number(bytes >> 20);
}
} // namespace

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
        // An unreadable name still takes a place, because Cikar uses list positions as archive
        // indexes.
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
    // Matches the full entry name with case, unlike DosyaVar; of duplicates the first is taken.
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
    // -1 stands for unknown free space, and the check is then passed over.
    const qint64 free = storage.isValid() ? storage.bytesAvailable() : -1;
    if (free >= 0 && free < needed)
        throw NkZipYerYetersiz(u"\"%1\" çıkarılamadı: diskte yeterli boş alan yok (gereken %2 MB, boş %3 MB)."_s.arg(
            entryName, megabytes(needed), megabytes(free)));
    // Raises when the target exists, before any of the removals below, so a file that was already
    // there is not deleted.
    nkYeniDosyaOlustur(target, mode);
    zip_file_t *entry = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!entry) {
        QFile::remove(target);
        throw NkError(u"\"%1\" açılamadı: %2"_s.arg(entryName, archiveError(m_zip)));
    }
    QFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    zip_int64_t read = 0;
    // Never passes the stated size, so the subtraction in the loop cannot wrap.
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
    // Read before zip_fclose, which frees the entry that holds the error.
    const QString text = longer ? u"arşivde bildirilen boyutundan (%1 bayt) uzun; dosya bozulmuş olabilir."_s.arg(stated)
                                : QString::fromUtf8(zip_file_strerror(entry));
    zip_fclose(entry);
    // The last read is 0 at the end of the entry and negative on an error.
    ok = ok && !longer && read == 0 && out.flush();
    out.close();
    if (!ok) {
        QFile::remove(target);
        throw NkError(u"\"%1\" çıkarılamadı: %2"_s.arg(entryName, text));
    }
}
