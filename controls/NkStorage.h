#pragma once
#include "core/NkSettings.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class NkIniFile;

// One named value of a settings store. The value of an Encode item is held,
// in memory and in the file, in its scrambled form.
struct TStoredValue
{
    QString Name;
    QString Value;
    bool Encode = false;

    // Complements every UTF-16 code unit; applying it twice gives the text back.
    static QString EnDeCrypt(const QString &text);
};

// Named string values with their defaults, kept in the section "NkStored" of
// an INI file. Values are read from and written to the file as a whole list,
// only when asked (RestoreValues, SaveValues). Safe to use from several threads.
class TNkStorage : public QObject
{
    Q_OBJECT
public:
    explicit TNkStorage(std::vector<TStoredValue> storedValues = {}, QObject *owner = nullptr);
    ~TNkStorage() override;

    bool Active() const;
    void SetActive(bool active);
    QString FileName() const;
    void SetFileName(const QString &fileName);
    std::vector<TStoredValue> StoredValues() const;

    void RestoreValues();
    // Raises NkError when the file cannot be written.
    void SaveValues();

    // The value named so (names match without regard to case), unscrambled;
    // empty for an unknown name.
    QString GetValue(const QString &name) const;
    // Unknown names are added as plain items. Nothing is written to the file.
    void SetValue(const QString &name, const QVariant &value);

    // The value of an item named so, else the file's own entry of that name;
    // a null text when there is neither.
    QString StoredText(const QString &name) const;

private:
    bool openFile();
    TStoredValue *find(const QString &name);
    const TStoredValue *find(const QString &name) const;
    void restoreUnlocked();

    mutable QMutex m_lock;
    bool m_active = true;
    QString m_fileName;
    std::vector<TStoredValue> m_values;
    std::unique_ptr<NkIniFile> m_ini;
};

// A settings store as the source of the built-in settings (nkSetting).
class NkStorageSettingsSource : public NkSettingsSource
{
public:
    explicit NkStorageSettingsSource(std::shared_ptr<TNkStorage> storage) : m_storage(std::move(storage)) {}
    QString read(const QString &name) const override { return m_storage->StoredText(name); }

private:
    std::shared_ptr<TNkStorage> m_storage;
};
