/*
 * Moves, copies and removes database files, and asks the server whether it still has a database
 * open. Nothing is remembered between calls, so the caller keeps the order: build under a
 * neighbouring name, then swap. The in-use checks rest on one another: the wait polls the server's
 * list of attached databases, the check at its deadline looks once more, and the refusal gathers
 * the holders' names for its NkError.
 */
#include "core/databases/DatabaseFileSwap.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/databases/DatabaseHolders.h"
#include "core/files/RunLocks.h"
#include "platform/FirebirdServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The suffix goes after the whole name, so "A.fdb" with ".restore.tmp" gives "A.fdb.restore.tmp"
// in the same folder, where a rename need not cross file systems.
QString nkBesideFile(const QString &path, const QString &suffix) { return path + suffix; }

namespace {

[[noreturn]] void notRenamed(const QString &from, const QString &to, const QString &why)
{
    throw NkError(u"\"%1\" dosyası \"%2\" olarak kaydedilemedi: %3"_s.arg(from, to, why));
}

} // namespace

void nkReplaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    // An existing target is replaced in one step. The error_code overload keeps a failure from
    // leaving as a filesystem_error, so the caller gets an NkError with both names.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    if (error)
        notRenamed(from, to, QString::fromStdString(error.message()));
}

void nkPutFileInPlace(const QString &from, const QString &to)
{
    // QFile refuses a target that exists
    QFile file(from);
    if (!file.rename(to))
        notRenamed(from, to, file.errorString());
}

void nkCopyDatabaseFile(const QString &from, const QString &to)
{
    if (!QFile::copy(from, to))
        throw NkError(nkTranslate(u"Veritabanı kopyalanamadı : "_s) + from);
    // the server made the original: its mode and group let the server open the copy
    struct stat original {};
    const QByteArray fromPath = QFile::encodeName(from);
    const QByteArray toPath = QFile::encodeName(to);
    // The mask drops the file type bits: a mode of 0100660 is applied as 0660. An owner of -1
    // leaves the owner alone, and EPERM is tolerated because a process outside the original's
    // group may not give the copy that group.
    if (::stat(fromPath.constData(), &original) != 0 || ::chmod(toPath.constData(), original.st_mode & 07777) != 0
        || (::chown(toPath.constData(), uid_t(-1), original.st_gid) != 0 && errno != EPERM))
        throw NkError(u"%1 izinleri verilemedi"_s.arg(to));
}

void nkRemoveWithBuilds(const QString &path)
{
    const QFileInfo file(path);
    // For "A.fdb" the pattern takes both "A.fdb.tmp" and "A.fdb.restore.tmp". A build that cannot
    // be removed is passed over; only the file itself raises.
    const QStringList builds = file.absoluteDir().entryList({file.fileName() + u".*tmp"_s}, QDir::Files | QDir::Hidden);
    for (const QString &build : builds)
        QFile::remove(file.absoluteDir().filePath(build));
    if (file.exists() && !QFile::remove(path))
        throw NkError(u"%1 silinemedi"_s.arg(path));
}

void nkRemoveStaleFile(const QString &path)
{
    // a link goes as a name, whether what it names is there or not
    const QFileInfo file(path);
    if ((file.exists() || file.isSymLink()) && !QFile::remove(path))
        throw NkError(u"\"%1\" dosyası silinemedi."_s.arg(path));
}

bool nkAttachedOnServer(platform::FirebirdServiceConnection &service, const QString &database)
{
    // Both sides are made absolute before comparing, but symbolic links are not resolved.
    const QString wanted = QFileInfo(database).absoluteFilePath();
    for (const QString &name : service.attachedDatabases()) {
        if (QFileInfo(name).absoluteFilePath() == wanted)
            return true;
    }
    return false;
}

void nkRequireDetached(platform::FirebirdServiceConnection &service, const QString &database)
{
    if (nkAttachedOnServer(service, database))
        nkRefuseInUse(service, database);
}

void nkRefuseInUse(platform::FirebirdServiceConnection &service, const QString &database, const QStringList &others)
{
    const platform::FirebirdServiceConnection::Login &login = service.login();
    // a run of another program holding the company's folder names itself there too: once is enough
    QStringList holders =
        nkDatabaseHolders(login.host, login.user, login.password, database) + others + nkFolderRuns(nkCompanyFolderOf(database));
    // The first of equal lines stays, so the server's attachments come before the others and the
    // folder's runs.
    holders.removeDuplicates();
    throw NkError(nkNamingHolders(u"Veritabanı kullanımda: %1"_s.arg(database), holders));
}

void nkWaitUntilDetached(platform::FirebirdServiceConnection &service, const QString &database,
                         const QDeadlineTimer &deadline)
{
    while (nkAttachedOnServer(service, database)) {
        // The deadline is looked at only after the database was found open, so one already expired
        // still allows a check. If the server lets go just before the second look,
        // nkRequireDetached returns and the loop ends on its next pass.
        if (deadline.hasExpired())
            nkRequireDetached(service, database);
        QThread::msleep(50);
    }
}
