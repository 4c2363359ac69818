/*
 * Decides whether a file is in use by asking the Firebird server and then looking for an advisory
 * lock, and reads file versions and the developer marker. The server's answer matters only when it
 * is yes; otherwise the lock decides.
 */
#include "core/files/FileRoutines.h"

#include "core/NkSettings.h"
#include "platform/FileLock.h"
#include "platform/FirebirdServices.h"
#include "platform/PeVersion.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

bool attachedByServer(const QString &canonicalPath, const QString &password)
{
    try {
        platform::FirebirdServiceConnection service(nkSetting(NkSettingKeys::ServiceAttachHost),
                                                    nkSetting(NkSettingKeys::ServiceAttachUser), password);
        const QStringList attached = service.attachedDatabases();
        return std::any_of(attached.begin(), attached.end(), [&](const QString &name) {
            // Canonical paths make a link and its target compare equal. The result is empty for a
            // name that does not resolve here, so the server's own text is compared instead.
            const QString canonical = QFileInfo(name).canonicalFilePath();
            return (canonical.isEmpty() ? name : canonical) == canonicalPath;
        });
    } catch (const platform::FirebirdServiceError &) {
        return false; // no server to ask: only the lock can tell
    }
}

} // namespace

bool nkDosyaKullanimda(const QString &dosya, const QString &serverPassword)
{
    const QFileInfo info(dosya);
    // A missing file or a folder is never in use, and the canonical path below needs an existing
    // file.
    if (!info.isFile())
        return false;
    if (info.suffix().compare(u"FDB"_s, Qt::CaseInsensitive) == 0 && attachedByServer(info.canonicalFilePath(), serverPassword))
        return true;
    return platform::fileHasAdvisoryLock(dosya);
}

QString DosyaSurumu(const QString &dosya)
{
    return platform::peProductVersion(dosya);
}

bool nkProgramciDosyasiVar(const QString &programDizini)
{
    return QFileInfo::exists(programDizini + QStringLiteral("../programci_dil_dosyasi.txt"));
}
