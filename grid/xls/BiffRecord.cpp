/*
 * Appends little-endian values to a byte buffer that opens with a four-byte header; each append
 * returns the record so that calls chain. The size is unknown until the body is complete, so the
 * constructor writes 0 and finish() fills it in.
 */
#include "grid/xls/BiffRecord.h"
#include <QtEndian>
#include <cstring>

TBiffRecord::TBiffRecord(uint16_t type, qsizetype expectedSize)
{
    m_bytes.reserve(4 + expectedSize);
    u16(type);
    u16(0);
}

TBiffRecord &TBiffRecord::u8(uint8_t value)
{
    m_bytes.append(char(value));
    return *this;
}

TBiffRecord &TBiffRecord::u16(uint16_t value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    m_bytes.append(raw, 2);
    return *this;
}

TBiffRecord &TBiffRecord::u32(uint32_t value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    m_bytes.append(raw, 4);
    return *this;
}

TBiffRecord &TBiffRecord::f64(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char raw[8];
    qToLittleEndian(bits, raw);
    m_bytes.append(raw, 8);
    return *this;
}

TBiffRecord &TBiffRecord::bytes(QByteArrayView value)
{
    m_bytes.append(value.data(), value.size());
    return *this;
}

// Writes bare UTF-16 units, with no length or terminator.
TBiffRecord &TBiffRecord::utf16(const QString &text)
{
    for (QChar c : text)
        u16(c.unicode());
    return *this;
}

const QByteArray &TBiffRecord::finish()
{
    // The size leaves out the header: a u16 and a u8 make a 7-byte buffer with size 3. It has 16
    // bits, so a body must stay below 65536 bytes.
    qToLittleEndian<uint16_t>(uint16_t(bodySize()), m_bytes.data() + 2);
    return m_bytes;
}
