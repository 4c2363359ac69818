/*
 * Turns folder locks into refusal texts and takes the lock of a company's folder. A lock that
 * could not be had is described either by the system's failure text or by one line per holder, and
 * nkCompanyLock joins those lines into the NkError it raises. Separately, the holders of a folder
 * can be listed without taking a lock, and a company's folder can be worked out from a database
 * path.
 */
#include "core/files/RunLocks.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "platform/HoldFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString nkHolderLine(const QString &file, const QString &line)
{
    if (!line.isEmpty())
        return line;
    return nkTranslate(u"\"%1\" dosyasını tutan işlem okunamadı; hiçbir programda işlem sürmüyorsa dosyayı siliniz."_s)
        .arg(QDir::toNativeSeparators(file));
}

QStringList nkLockRefusal(const platform::FolderLock &lock)
{
    if (!lock.failure().isEmpty())
        return {nkTranslate(u"\"%1\" klasörü kilitlenemedi : %2"_s)
                    .arg(QDir::toNativeSeparators(lock.folder()), lock.failure())};
    QStringList lines;
    for (const platform::FolderLock::Holder &holder : lock.holders())
        lines << nkHolderLine(holder.file, holder.line);
    return lines;
}

QStringList nkFolderRuns(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    // this program's own runs hold the folder too, shared: they are not what refuses
    const QString own = u" - "_s + platform::holderLine({});
    QStringList lines;
    for (const platform::FolderLock::Holder &holder : platform::FolderLock::Holders(folder)) {
        // Recognised by the line's ending, so this filter depends on platform::holderLine keeping
        // the same form for the lines written into hold files.
        if (!holder.line.endsWith(own))
            lines << nkHolderLine(holder.file, holder.line);
    }
    return lines;
}

std::unique_ptr<platform::FolderLock> nkCompanyLock(const QString &folder, platform::FolderLock::Kind kind,
                                                    const QString &run)
{
    auto lock = std::make_unique<platform::FolderLock>(folder, kind, run);
    if (lock->refused())
        throw NkError((QStringList{nkTranslate(u"Şirket klasörü kullanımda : "_s) + QDir::toNativeSeparators(folder)}
                       + nkLockRefusal(*lock))
                          .join(u"\r\n"_s));
    return lock;
}

QString nkCompanyFolderOf(const QString &database)
{
    static const QRegularExpression year(u"^\\d{4}$"_s);
    const QFileInfo file(database);
    const QDir yearFolder = file.absoluteDir();
    // Judged by the path's text, without looking at the disk: "/data/F01/2024/m.fdb" gives
    // "/data/F01/", while "/data/F01/m.fdb" gives an empty string.
    if (!year.match(yearFolder.dirName()).hasMatch())
        return {};
    return QFileInfo(yearFolder.absolutePath()).absolutePath() + u'/';
}
