#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// Builds one record: 16-bit type, 16-bit size, body; little-endian.
class TBiffRecord
{
public:
    static constexpr qsizetype kMaxDataSize = 8224;

    explicit TBiffRecord(uint16_t type, qsizetype expectedSize = 32);

    TBiffRecord &u8(uint8_t value);
    TBiffRecord &u16(uint16_t value);
    TBiffRecord &u32(uint32_t value);
    TBiffRecord &f64(double value);
    TBiffRecord &bytes(QByteArrayView value);
    TBiffRecord &utf16(const QString &text);

    qsizetype bodySize() const { return m_bytes.size() - 4; }
    // The whole record with its size filled in.
    const QByteArray &finish();

private:
    QByteArray m_bytes;
};
