#include "dblife/NkTransferJournal.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "platform/FolderLock.h"
#include "platform/OwnerOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

bool NkTransferJournal::Exists() const
{
    return QFileInfo::exists(m_path);
}

QStringList NkTransferJournal::Entries() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QString NkTransferJournal::AlreadyThere(const QString &target)
{
    return nkTranslate(u"Hedef veritabanı zaten var : "_s) + target;
}

void NkTransferJournal::Enter(const QString &target, bool alreadyThere)
{
    if (alreadyThere)
        throw NkError(AlreadyThere(target));
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || !platform::restrictToOwner(file)
        || file.write((target + u'\n').toUtf8()) < 0 || !file.flush())
        throw NkError(u"%1 yazılamadı: %2"_s.arg(m_path, file.errorString()));
    // the entry must be on disk before the target is, or a killed run would leave it behind
    if (::fsync(file.handle()) != 0)
        throw NkError(u"%1 yazılamadı"_s.arg(m_path));
}

void NkTransferJournal::RollBack(const std::function<void(const QString &)> &remove, const QString &root) const
{
    const QStringList entries = Entries();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        remove(*it);
    const QString top = QDir::cleanPath(root);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (!QDir::isAbsolutePath(*it))
            continue;
        // rmdir leaves a folder that still holds anything, a foreign file among them
        QDir folder = QFileInfo(*it).absoluteDir();
        while (QDir::cleanPath(folder.absolutePath()).startsWith(top + u'/')) {
            // a killed run's lock record is not the folder's content
            platform::FolderLock::SweepStale(folder.absolutePath());
            if (!folder.rmdir(folder.absolutePath()))
                break;
            folder.cdUp();
        }
    }
    if (Exists() && !QFile::remove(m_path))
        throw NkError(u"%1 silinemedi"_s.arg(m_path));
}
