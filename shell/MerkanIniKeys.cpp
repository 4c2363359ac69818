/*
 * Reads and writes named settings either through an open store or directly from the text lines of
 * its file. Protected values pass through two layers: sealing for the current user with Base64
 * around it, and, for keys marked encode, the scrambling of the store, so reading from lines has
 * to undo the scrambling first.
 */
#include "shell/MerkanIniKeys.h"

#include "controls/NkStorage.h"
#include "platform/UserDataProtection.h"

namespace MerkanIni {

namespace {

// Base64 decoding skips invalid characters, so plain text also yields bytes here; it is the failed
// unprotect that marks a value as unsealed.
QString opened(const QString &stored)
{
    const std::optional<QByteArray> plain = platform::unprotectForUser(QByteArray::fromBase64(stored.toLatin1()));
    return plain ? QString::fromUtf8(*plain) : stored;
}

} // namespace

std::vector<TStoredValue> StoredValues()
{
    std::vector<TStoredValue> values;
    values.reserve(Keys.size());
    for (const MerkanIniKey &key : Keys) {
        const QString declared = QString::fromUtf8(key.declaredValue);
        // The store holds an encoded item's value in its scrambled form.
        values.push_back({QString::fromUtf8(key.name), key.encode ? TStoredValue::EnDeCrypt(declared) : declared,
                          key.encode});
    }
    return values;
}

QString Text(const TNkStorage &store, const MerkanIniKey &key)
{
    return store.GetValue(QString::fromUtf8(key.name));
}

bool Flag(const TNkStorage &store, const MerkanIniKey &key)
{
    return Text(store, key).compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0;
}

// Surrounding blanks are ignored, but text such as "12a" gives the fallback.
int Number(const TNkStorage &store, const MerkanIniKey &key, int fallback)
{
    bool ok = false;
    const int value = Text(store, key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void Set(TNkStorage &store, const MerkanIniKey &key, const QString &value)
{
    store.SetValue(QString::fromUtf8(key.name), value);
}

QString ProtectedText(const TNkStorage &store, const MerkanIniKey &key)
{
    return opened(Text(store, key));
}

void SetProtected(TNkStorage &store, const MerkanIniKey &key, const QString &value)
{
    // Nothing is sealed in place of nothing; a key that cannot be had keeps
    // the value out of the file altogether.
    Set(store, key, value.isEmpty() ? QString() : QString::fromLatin1(platform::protectForUser(value.toUtf8()).toBase64()));
}

QString Text(const QStringList &lines, const MerkanIniKey &key)
{
    // The equals sign belongs to the prefix, so PORT does not match a line starting with
    // PORT_GUNC.
    const QString prefix = QString::fromUtf8(key.name) + u'=';
    for (const QString &line : lines)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            const QString value = line.mid(prefix.size());
            return key.encode ? TStoredValue::EnDeCrypt(value) : value;
        }
    // A missing key gives an empty text, not the declared value.
    return {};
}

QString ProtectedText(const QStringList &lines, const MerkanIniKey &key)
{
    return opened(Text(lines, key));
}

} // namespace MerkanIni
