/*
 * Keeps a list of named strings behind one mutex and copies it to and from a section of an INI
 * file. Methods that touch this state take the lock and then use openFile, find and
 * restoreUnlocked, which expect it to be held already; the mutex is not recursive, so a helper
 * that locked again would deadlock. SetValue changes memory only, and a later restore can
 * overwrite it unless SaveValues ran first.
 */
#include "controls/NkStorage.h"

#include "core/files/IniFile.h"


using namespace Qt::StringLiterals;

namespace {

const QString StoredSection = u"NkStored"_s;

QString plainValue(const TStoredValue &item)
{
    return item.Encode ? TStoredValue::EnDeCrypt(item.Value) : item.Value;
}

} // namespace

QString TStoredValue::EnDeCrypt(const QString &text)
{
    QString result = text;
    // "A" (0x0041) becomes 0xFFBE, and a second pass gives 0x0041 again. The length stays the
    // same.
    for (QChar &c : result)
        c = QChar(char16_t(0xFFFF - c.unicode()));
    return result;
}

TNkStorage::TNkStorage(std::vector<TStoredValue> storedValues, QObject *owner)
    : QObject(owner), m_values(std::move(storedValues))
{
}

TNkStorage::~TNkStorage() = default;

bool TNkStorage::Active() const
{
    QMutexLocker lock(&m_lock);
    return m_active;
}

void TNkStorage::SetActive(bool active)
{
    QMutexLocker lock(&m_lock);
    // Setting the same state again does not re-read the file, so unsaved values survive.
    if (m_active == active)
        return;
    m_active = active;
    restoreUnlocked();
}

QString TNkStorage::FileName() const
{
    QMutexLocker lock(&m_lock);
    return m_fileName;
}

void TNkStorage::SetFileName(const QString &fileName)
{
    QMutexLocker lock(&m_lock);
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    restoreUnlocked();
}

std::vector<TStoredValue> TNkStorage::StoredValues() const
{
    QMutexLocker lock(&m_lock);
    return m_values;
}

// Re-reads the file from disk when the store may open it; otherwise the INI
// opened last (if any) stays in use.
bool TNkStorage::openFile()
{
    if (m_active && !m_fileName.isEmpty())
        m_ini = std::make_unique<NkIniFile>(m_fileName, NkFileAccess::OwnerOnly); // scrambled passwords
    return m_ini != nullptr;
}

void TNkStorage::RestoreValues()
{
    QMutexLocker lock(&m_lock);
    restoreUnlocked();
}

void TNkStorage::restoreUnlocked()
{
    if (!openFile())
        return;
    // The present value serves as the default, so an item missing from the file keeps what it had.
    // Encode items stay scrambled here; plainValue unscrambles them on reading.
    for (TStoredValue &item : m_values)
        item.Value = m_ini->readString(StoredSection, item.Name, item.Value);
}

void TNkStorage::SaveValues()
{
    QMutexLocker lock(&m_lock);
    // Reopening first means that the items are written onto the file's present contents.
    if (!openFile())
        return;
    for (const TStoredValue &item : m_values)
        m_ini->writeString(StoredSection, item.Name, item.Value);
    m_ini->updateFile();
}

TStoredValue *TNkStorage::find(const QString &name)
{
    // If two items share a name, the first one wins for both reading and writing.
    for (TStoredValue &item : m_values)
        if (item.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

const TStoredValue *TNkStorage::find(const QString &name) const
{
    return const_cast<TNkStorage *>(this)->find(name);
}

QString TNkStorage::GetValue(const QString &name) const
{
    QMutexLocker lock(&m_lock);
    const TStoredValue *item = find(name);
    return item ? plainValue(*item) : u""_s;
}

void TNkStorage::SetValue(const QString &name, const QVariant &value)
{
    // Booleans are spelled out because QVariant would give them in lower case.
    const QString text = value.typeId() == QMetaType::Bool ? (value.toBool() ? u"True"_s : u"False"_s)
                                                           : value.toString();
    QMutexLocker lock(&m_lock);
    if (TStoredValue *item = find(name))
        item->Value = item->Encode ? TStoredValue::EnDeCrypt(text) : text;
    else
        m_values.push_back({name, text, false});
}

QString TNkStorage::StoredText(const QString &name) const
{
    QMutexLocker lock(&m_lock);
    // A listed item takes precedence even when its value is empty. An entry found only in the file
    // is returned as it stands there, since no Encode flag is known for it.
    if (const TStoredValue *item = find(name))
        return plainValue(*item);
    if (m_ini && m_ini->valueExists(StoredSection, name))
        return m_ini->readString(StoredSection, name, {});
    return {};
}
