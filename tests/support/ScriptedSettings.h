#pragma once
#include "core/NkSettings.h"

#include <QHash>
#include <QMutex>

// Settings from a table, installed for the object's lifetime; values may be
// changed while it is installed.
class ScriptedSettings
{
public:
    explicit ScriptedSettings(QHash<QString, QString> values = {})
        : m_source(std::make_shared<Source>(std::move(values))), m_previous(nkInstallSettingsSource(m_source))
    {
    }
    ~ScriptedSettings() { nkInstallSettingsSource(m_previous); }
    ScriptedSettings(const ScriptedSettings &) = delete;
    ScriptedSettings &operator=(const ScriptedSettings &) = delete;

    void set(const QString &name, const QString &value) { m_source->set(name, value); }

private:
    class Source : public NkSettingsSource
    {
    public:
        explicit Source(QHash<QString, QString> values) : m_values(std::move(values)) {}
        QString read(const QString &name) const override
        {
            QMutexLocker lock(&m_lock);
            return m_values.value(name);
        }
        void set(const QString &name, const QString &value)
        {
            QMutexLocker lock(&m_lock);
            m_values.insert(name, value);
        }

    private:
        mutable QMutex m_lock;
        QHash<QString, QString> m_values;
    };

    std::shared_ptr<Source> m_source;
    std::shared_ptr<NkSettingsSource> m_previous;
};
