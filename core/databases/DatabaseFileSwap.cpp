#include "core/databases/DatabaseFileSwap.h"

#include "core/NkErrors.h"
#include "platform/FirebirdServices.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

using namespace Qt::StringLiterals;

QString nkBesideFile(const QString &path, const QString &suffix) { return path + suffix; }

void nkReplaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    if (error)
        throw NkError(u"\"%1\" dosyası \"%2\" olarak kaydedilemedi: %3"_s.arg(from, to,
                                                                              QString::fromStdString(error.message())));
}

void nkRemoveStaleFile(const QString &path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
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
    if (nkAttachedOnServer(service, database))
        throw NkError(u"Veritabanı kullanımda: %1"_s.arg(database));
}
