/*
 * Converts between UTF-16 text and code page bytes, with one table of 256 entries behind both
 * directions. Decoding indexes the table by byte; encoding searches a hash built from the same
 * table, so a change to the table reaches both.
 */
#include "platform/CodePage1254.h"

#include <QHash>
#include <array>

namespace platform {

namespace {

// Bytes 0x80-0x9F; the five bytes the code page leaves unassigned map to the
// C1 control of the same value, as Windows does, so every byte round-trips.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x008E, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178,
};

// Bytes 0xA0-0xFF follow Latin-1 except for the six Turkish letters.
constexpr char16_t latinOrTurkish(unsigned byte)
{
    switch (byte) {
    case 0xD0: return 0x011E; // Ğ
    case 0xDD: return 0x0130; // İ
    case 0xDE: return 0x015E; // Ş
    case 0xF0: return 0x011F; // ğ
    case 0xFD: return 0x0131; // ı
    case 0xFE: return 0x015F; // ş
    default: return static_cast<char16_t>(byte);
    }
}

constexpr std::array<char16_t, 256> buildToUnicode()
{
    std::array<char16_t, 256> table{};
    // Byte 0x80 takes entry 0 of the control range, 0x20AC; 0xD0 goes to the Turkish letters and
    // gives 0x011E; 0x41 stays 0x41.
    for (unsigned byte = 0; byte < 256; ++byte)
        table[byte] = byte < 0x80   ? static_cast<char16_t>(byte)
                      : byte < 0xA0 ? HighControlRange[byte - 0x80]
                                    : latinOrTurkish(byte);
    return table;
}

constexpr std::array<char16_t, 256> ToUnicode = buildToUnicode();

const QHash<char16_t, char> &fromUnicode()
{
    // Built on the first call and only read afterwards.
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> reverse;
        // Starts at 0x80 because the encoder copies smaller values without a lookup.
        for (unsigned byte = 0x80; byte < 256; ++byte)
            reverse.insert(ToUnicode[byte], static_cast<char>(byte));
        return reverse;
    }();
    return table;
}

} // namespace

QByteArray toCodePage1254(QStringView text)
{
    const QHash<char16_t, char> &reverse = fromUnicode();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            bytes.append(static_cast<char>(unit));
            continue;
        }
        // Skips the low half, so a pair yields one byte. The lookup still uses the high half,
        // which the table does not hold, and gives the default character.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append(reverse.value(unit, CodePage1254DefaultChar));
    }
    return bytes;
}

QString fromCodePage1254(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    // Where char is signed, 0xD0 would be -48 and index before the table without this cast.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(ToUnicode[static_cast<unsigned char>(bytes[i])]);
    return text;
}

} // namespace platform
