/*
 * Reads settings through a replaceable source and falls back to each key's built-in default.
 */
#include "core/NkSettings.h"

#include <QMutex>

namespace {
QMutex sourceLock;
std::shared_ptr<NkSettingsSource> installedSource;
} // namespace

QString nkSetting(const NkSettingKey &key)
{
    std::shared_ptr<NkSettingsSource> source;
    {
        QMutexLocker lock(&sourceLock);
        // The copy keeps the source alive during the read, even if another is installed meanwhile.
        source = installedSource;
    }
    if (source) {
        const QString value = source->read(QString::fromLatin1(key.name));
        // A stored empty text still overrides the default.
        if (!value.isNull())
            return value;
    }
    return QString::fromUtf8(key.defaultValue);
}

std::shared_ptr<NkSettingsSource> nkInstallSettingsSource(std::shared_ptr<NkSettingsSource> source)
{
    QMutexLocker lock(&sourceLock);
    std::swap(installedSource, source);
    return source;
}
