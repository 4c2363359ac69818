/*
 * Seals data with AES-256-GCM under a key kept in a file of the user's configuration folder.
 * protectForUser() joins Magic, nonce, tag and ciphertext, and unprotectForUser() cuts the text at
 * the same offsets, so both must change together. Both take the key from userKey(); once that file
 * is lost, data sealed with it cannot be opened.
 */
#include "platform/UserDataProtection.h"

#include "platform/OwnerOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace platform {

namespace {

constexpr int KeySize = 32;
// 12 bytes is the GCM default in OpenSSL. The length is never passed to the cipher, so another
// value here would not take effect there.
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
const QByteArray Magic = QByteArrayLiteral("NKP1");

QString keyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/merkan/user.key");
}

QByteArray userKey()
{
    QFile existing(keyPath());
    if (existing.open(QIODevice::ReadOnly)) {
        const QByteArray key = existing.readAll();
        // A key file of the wrong length gives no key and is left in place, not replaced by a new
        // one.
        return key.size() == KeySize ? key : QByteArray();
    }
    QByteArray key(KeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), KeySize) != 1)
        return {};
    QDir().mkpath(QFileInfo(keyPath()).path());
    QSaveFile file(keyPath());
    // The rights are narrowed before the key is written, and the file gets its final name only in
    // commit(), so a half-written key is never found there.
    if (!file.open(QIODevice::WriteOnly) || !restrictToOwner(file) || file.write(key) != KeySize || !file.commit())
        return {};
    return key;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

} // namespace

QByteArray protectForUser(const QByteArray &plain)
{
    const QByteArray key = userKey();
    // Each call needs a fresh nonce, because GCM loses its protection when one repeats under the
    // same key. Sealing the same text twice therefore gives different results.
    QByteArray nonce(NonceSize, '\0');
    if (key.isEmpty() || RAND_bytes(bytes(nonce), NonceSize) != 1)
        return {};
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // GCM adds no padding: 10 plain bytes give 10 sealed ones, and 4 + 12 + 16 + 10 = 42 in the
    // result.
    QByteArray sealed(plain.size(), '\0');
    QByteArray tag(TagSize, '\0');
    int written = 0;
    int last = 0;
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1
        || EVP_EncryptUpdate(context.get(), bytes(sealed), &written, bytes(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), bytes(sealed) + written, &last) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagSize, tag.data()) != 1)
        return {};
    return Magic + nonce + tag + sealed.left(written + last);
}

std::optional<QByteArray> unprotectForUser(const QByteArray &sealed)
{
    // 4 + 12 + 16 = 32 bytes; a shorter text cannot hold the nonce and the tag.
    const qsizetype head = Magic.size() + NonceSize + TagSize;
    if (!sealed.startsWith(Magic) || sealed.size() < head)
        return std::nullopt;
    // Without a key file this makes a new key even when opening; the tag check then refuses the
    // text.
    const QByteArray key = userKey();
    if (key.isEmpty())
        return std::nullopt;
    const QByteArray nonce = sealed.mid(Magic.size(), NonceSize);
    QByteArray tag = sealed.mid(Magic.size() + NonceSize, TagSize);
    const QByteArray body = sealed.mid(head);
    QByteArray plain(body.size(), '\0');
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    int last = 0;
    // The tag must be set before the final call, which compares it. Until that succeeds the
    // decrypted bytes are unproven, so a failure drops them.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1
        || EVP_DecryptUpdate(context.get(), bytes(plain), &written, bytes(body), int(body.size())) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) != 1
        || EVP_DecryptFinal_ex(context.get(), bytes(plain) + written, &last) != 1)
        return std::nullopt;
    return plain.left(written + last);
}

} // namespace platform
