#include "core/databases/DatabaseFileSwap.h"

#include "core/NkErrors.h"
#include "core/databases/DatabaseHolders.h"
#include "platform/FirebirdServices.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <filesystem>

using namespace Qt::StringLiterals;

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

void nkRemoveStaleFile(const QString &path)
{
    // a link goes as a name, whether what it names is there or not
    const QFileInfo file(path);
    if ((file.exists() || file.isSymLink()) && !QFile::remove(path))
        throw NkError(u"\"%1\" dosyası silinemedi."_s.arg(path));
}

bool nkAttachedOnServer(platform::FirebirdServiceConnection &service, const QString &database)
{
    const QString wanted = QFileInfo(database).absoluteFilePath();
    for (const QString &name : service.attachedDatabases()) {
        if (QFileInfo(name).absoluteFilePath() == wanted)
            return true;
    }
    return false;
}

void nkRequireDetached(platform::FirebirdServiceConnection &service, const QString &database)
{
    if (!nkAttachedOnServer(service, database))
        return;
    const platform::FirebirdServiceConnection::Login &login = service.login();
    throw NkError(nkNamingHolders(u"Veritabanı kullanımda: %1"_s.arg(database),
                                  nkDatabaseHolders(login.host, login.user, login.password, database)));
}

void nkWaitUntilDetached(platform::FirebirdServiceConnection &service, const QString &database,
                         const QDeadlineTimer &deadline)
{
    while (nkAttachedOnServer(service, database)) {
        if (deadline.hasExpired())
            nkRequireDetached(service, database);
        QThread::msleep(50);
    }
}
