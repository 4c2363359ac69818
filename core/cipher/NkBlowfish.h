#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <array>

// Blowfish, 16 rounds, as published by its author. The key schedule takes any
// key of at least one byte; bytes beyond the 72 the subkeys consume do not
// change it. Blocks are two big-endian 32-bit halves.
class NkBlowfish
{
public:
    // Raises NkError for an empty key.
    explicit NkBlowfish(QByteArrayView key);

    void encryptBlock(quint32 &left, quint32 &right) const;
    void decryptBlock(quint32 &left, quint32 &right) const;

    // Electronic code book over every whole 8-byte block of `data`, in place;
    // the bytes of a trailing incomplete block stay as they are.
    void encryptEcb(QByteArray &data) const;
    void decryptEcb(QByteArray &data) const;

    static constexpr int BlockSize = 8;

private:
    quint32 f(quint32 x) const;
    template <typename BlockOperation> void forEachBlock(QByteArray &data, BlockOperation operation) const;

    std::array<quint32, 18> m_p;
    std::array<std::array<quint32, 256>, 4> m_s;
};
