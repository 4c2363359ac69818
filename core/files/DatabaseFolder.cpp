#include "core/files/DatabaseFolder.h"

#include "core/NkErrors.h"
#include "core/ProgramFolders.h"
#include "platform/SharedFolder.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The Firebird server the program's connections name: 127.0.0.1, default port.
constexpr quint16 FirebirdPort = 3050;

// The folders of the path that do not exist yet, outermost first.
QStringList missingFolders(const QString &folder)
{
    QStringList missing;
    for (QString at = QDir::cleanPath(folder); !QFileInfo::exists(at); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (QFileInfo(at).path() == at)
            break;
    }
    return missing;
}

} // namespace

QString nkEnsureDatabaseFolder(const QString &folder)
{
    const QStringList made = missingFolders(folder);
    nkEnsureFolder(folder);
    if (made.isEmpty())
        return folder;
    const std::optional<uint> server = platform::localListenerUser(FirebirdPort);
    // a server of this user, or root, writes wherever the program can
    if (!server || *server == 0 || *server == platform::currentUser())
        return folder;
    const std::optional<uint> group = platform::primaryGroup(*server);
    for (const QString &path : made) {
        if (group && platform::shareFolderWithGroup(path, *group))
            continue;
        const QString groupText = group ? platform::groupName(*group) : platform::userName(*server);
        throw NkError(u"Veritabanı sunucusunun kullanıcısı \"%1\", \"%2\" klasörüne yazamıyor: klasör sunucunun "
                      "grubuna verilemedi. Klasörü sunucunun grubuna verin (chgrp %3 \"%2\" ve chmod 2770 \"%2\") "
                      "ya da sunucuyu bu programın kullanıcısıyla çalıştırın."_s
                          .arg(platform::userName(*server), path, groupText));
    }
    return folder;
}
