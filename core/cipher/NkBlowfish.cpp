/*
 * Enciphers and deciphers 8-byte blocks in place. The constructor mixes the key into the subkeys
 * and then replaces subkeys and S-boxes with successive cipher outputs; after that the tables stay
 * fixed and the const methods just read them. The ECB methods share forEachBlock, which turns
 * bytes into the two halves and back.
 */
#include "core/cipher/NkBlowfish.h"

#include "core/NkErrors.h"
#include "core/cipher/NkBlowfishTables.h"

#include <QtEndian>
#include <utility>

NkBlowfish::NkBlowfish(QByteArrayView key) : m_p(NkBlowfishInitialP), m_s(NkBlowfishInitialS)
{
    if (key.isEmpty())
        throw NkError(QStringLiteral("Blowfish: the key is empty"));

    qsizetype position = 0;
    // The key repeats until all 18 words are filled: with the key "abc" the first word takes a, b,
    // c, a and the second b, c, a, b.
    for (quint32 &subkey : m_p) {
        quint32 keyWord = 0;
        for (int i = 0; i < 4; ++i) {
            // Without the unsigned cast a key byte above 0x7F would be sign-extended and overwrite
            // the bytes already gathered.
            keyWord = (keyWord << 8) | static_cast<quint8>(key[position]);
            position = (position + 1) % key.size();
        }
        subkey ^= keyWord;
    }

    quint32 left = 0;
    quint32 right = 0;
    // Each encryption already uses the entries replaced before it, and left and right carry over
    // into the S-boxes, so the order of these loops is part of the cipher.
    for (std::size_t i = 0; i < m_p.size(); i += 2) {
        encryptBlock(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (auto &box : m_s)
        for (std::size_t i = 0; i < box.size(); i += 2) {
            encryptBlock(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
}

quint32 NkBlowfish::f(quint32 x) const
{
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) + m_s[3][x & 0xFF];
}

void NkBlowfish::encryptBlock(quint32 &left, quint32 &right) const
{
    for (int round = 0; round < 16; ++round) {
        left ^= m_p[round];
        right ^= f(left);
        std::swap(left, right);
    }
    // Undoes the swap of the last round before the two remaining subkeys go in.
    std::swap(left, right);
    right ^= m_p[16];
    left ^= m_p[17];
}

void NkBlowfish::decryptBlock(quint32 &left, quint32 &right) const
{
    // The same steps with the subkeys in reverse order undo the encryption, so f needs no inverse.
    for (int round = 17; round > 1; --round) {
        left ^= m_p[round];
        right ^= f(left);
        std::swap(left, right);
    }
    std::swap(left, right);
    right ^= m_p[1];
    left ^= m_p[0];
}

template <typename BlockOperation> void NkBlowfish::forEachBlock(QByteArray &data, BlockOperation operation) const
{
    // data() detaches a shared array, so other copies keep their old bytes.
    char *bytes = data.data();
    const qsizetype whole = data.size() - data.size() % BlockSize;
    for (qsizetype offset = 0; offset < whole; offset += BlockSize) {
        quint32 left = qFromBigEndian<quint32>(bytes + offset);
        quint32 right = qFromBigEndian<quint32>(bytes + offset + 4);
        (this->*operation)(left, right);
        qToBigEndian(left, bytes + offset);
        qToBigEndian(right, bytes + offset + 4);
    }
}

void NkBlowfish::encryptEcb(QByteArray &data) const
{
    forEachBlock(data, &NkBlowfish::encryptBlock);
}

void NkBlowfish::decryptEcb(QByteArray &data) const
{
    forEachBlock(data, &NkBlowfish::decryptBlock);
}
