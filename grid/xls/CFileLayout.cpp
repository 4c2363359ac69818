/*
 * Computes the header and tables that turn a run of stream bytes into a compound file. Sectors are
 * numbered from the one after the header: stream data, directory, mini FAT if there is one, FAT,
 * DIFAT. forStream() fixes these positions first and builds the tables from them. The trailer must
 * be appended in that same order, since the stored sector numbers depend on it.
 */
#include "grid/xls/CFileLayout.h"
#include <QtEndian>
#include <vector>

namespace {

constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr qint64 kMiniStreamCutoff = 4096;
constexpr qint64 kMiniSectorSize = 64;
constexpr qint64 kEntriesPerSector = TCFileLayout::kSectorSize / 4;
// These entries start at offset 76 and fill the header exactly: 76 + 109 * 4 = 512.
constexpr qint64 kHeaderDifatEntries = 109;
constexpr qint64 kDirectoryEntrySize = 128;

enum class EntryType : uint8_t { Unused = 0, Stream = 2, Root = 5 };

void put32(QByteArray &bytes, qint64 offset, uint32_t value)
{
    qToLittleEndian<uint32_t>(value, bytes.data() + offset);
}

void put16(QByteArray &bytes, qint64 offset, uint16_t value)
{
    qToLittleEndian<uint16_t>(value, bytes.data() + offset);
}

QByteArray sectorsOf(const std::vector<uint32_t> &entries)
{
    QByteArray bytes(qsizetype(entries.size() * 4), '\0');
    for (size_t i = 0; i < entries.size(); ++i)
        put32(bytes, qint64(i * 4), entries[i]);
    return bytes;
}

QByteArray directoryEntry(const QString &name, EntryType type, uint32_t child, uint32_t start, uint32_t size)
{
    QByteArray entry(kDirectoryEntrySize, '\0');
    if (type == EntryType::Unused) {
        // Zero would name entry 0, so the links of an unused entry are set explicitly.
        for (qint64 offset : {68, 72, 76})
            put32(entry, offset, kNoStream);
        return entry;
    }
    // A name over 31 characters would run into the length at offset 64. The zero fill supplies the
    // terminator, which the length counts: 10 characters give 22 bytes.
    for (qsizetype i = 0; i < name.size(); ++i)
        put16(entry, i * 2, name.at(i).unicode());
    put16(entry, 64, uint16_t((name.size() + 1) * 2));
    entry[66] = char(type);
    entry[67] = 1; // black
    put32(entry, 68, kNoStream);
    put32(entry, 72, kNoStream);
    put32(entry, 76, child);
    put32(entry, 116, start);
    put32(entry, 120, size);
    return entry;
}

qint64 ceilDiv(qint64 value, qint64 divisor)
{
    return (value + divisor - 1) / divisor;
}

} // namespace

TCFileLayout TCFileLayout::forStream(const QString &streamName, qint64 streamSize)
{
    const qint64 dataSectors = sectorsFor(streamSize);
    // Below the cutoff there are at most 64 mini sectors, so one mini FAT sector of 128 entries is
    // enough. A stream of 1000 bytes has 2 data sectors and 16 mini sectors, with the directory in
    // sector 2, the mini FAT in 3 and the FAT from 4.
    const bool inMiniStream = streamSize < kMiniStreamCutoff;
    const qint64 miniSectors = inMiniStream ? ceilDiv(streamSize, kMiniSectorSize) : 0;
    const qint64 miniFatSectors = miniSectors > 0 ? 1 : 0;
    const qint64 directorySector = dataSectors;
    const qint64 miniFatSector = directorySector + 1;
    const qint64 fatStart = miniFatSector + miniFatSectors;

    // The tables must also map their own sectors.
    qint64 fatSectors = 0;
    qint64 difatSectors = 0;
    // Added table sectors can themselves call for more, so the counts rise until they agree. With
    // fatStart 128, a total of 128 needs 1 FAT sector, 129 then needs 2, and 130 still needs 2,
    // which ends the loop.
    for (;;) {
        const qint64 total = fatStart + fatSectors + difatSectors;
        const qint64 neededFat = ceilDiv(total, kEntriesPerSector);
        // The last entry of a DIFAT sector links to the next one, leaving 127 for FAT sectors: 236
        // FAT sectors need one DIFAT sector, 237 need two.
        const qint64 neededDifat = neededFat > kHeaderDifatEntries
                                       ? ceilDiv(neededFat - kHeaderDifatEntries, kEntriesPerSector - 1)
                                       : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    const qint64 difatStart = fatStart + fatSectors;

    std::vector<uint32_t> fat(size_t(fatSectors * kEntriesPerSector), kFreeSector);
    for (qint64 i = 0; i < dataSectors; ++i)
        fat[size_t(i)] = i + 1 < dataSectors ? uint32_t(i + 1) : kEndOfChain;
    fat[size_t(directorySector)] = kEndOfChain;
    if (miniFatSectors)
        fat[size_t(miniFatSector)] = kEndOfChain;
    for (qint64 i = 0; i < fatSectors; ++i)
        fat[size_t(fatStart + i)] = kFatSector;
    for (qint64 i = 0; i < difatSectors; ++i)
        fat[size_t(difatStart + i)] = kDifatSector;

    // Both starts are 0 because the same bytes open sector 0 and mini sector 0; an empty stream
    // has no chain.
    const uint32_t streamStart = streamSize > 0 ? 0 : kEndOfChain;
    const uint32_t miniStreamStart = miniSectors > 0 ? 0 : kEndOfChain;
    // Rounding up turns 1000 bytes into 1024, which still fits the data sectors since 512 is a
    // multiple of 64.
    const auto miniStreamSize = uint32_t(miniSectors * kMiniSectorSize);

    TCFileLayout layout;
    // The root must be entry 0 and the stream entry 1, the child it names; two unused entries fill
    // up the directory sector.
    layout.trailer += directoryEntry(QStringLiteral("Root Entry"), EntryType::Root, 1, miniStreamStart, miniStreamSize);
    layout.trailer += directoryEntry(streamName, EntryType::Stream, kNoStream, streamStart, uint32_t(streamSize));
    layout.trailer += directoryEntry({}, EntryType::Unused, 0, 0, 0);
    layout.trailer += directoryEntry({}, EntryType::Unused, 0, 0, 0);
    if (miniFatSectors) {
        std::vector<uint32_t> miniFat(size_t(kEntriesPerSector), kFreeSector);
        for (qint64 i = 0; i < miniSectors; ++i)
            miniFat[size_t(i)] = i + 1 < miniSectors ? uint32_t(i + 1) : kEndOfChain;
        layout.trailer += sectorsOf(miniFat);
    }
    layout.trailer += sectorsOf(fat);

    std::vector<uint32_t> fatSectorNumbers;
    for (qint64 i = 0; i < fatSectors; ++i)
        fatSectorNumbers.push_back(uint32_t(fatStart + i));
    std::vector<uint32_t> headerDifat(kHeaderDifatEntries, kFreeSector);
    for (qint64 i = 0; i < qMin<qint64>(fatSectors, kHeaderDifatEntries); ++i)
        headerDifat[size_t(i)] = fatSectorNumbers[size_t(i)];
    for (qint64 d = 0; d < difatSectors; ++d) {
        std::vector<uint32_t> difat(size_t(kEntriesPerSector), kFreeSector);
        for (qint64 i = 0; i < kEntriesPerSector - 1; ++i) {
            // The first DIFAT sector continues at FAT index 109, the second at 236.
            const qint64 which = kHeaderDifatEntries + d * (kEntriesPerSector - 1) + i;
            if (which < fatSectors)
                difat[size_t(i)] = fatSectorNumbers[size_t(which)];
        }
        difat.back() = d + 1 < difatSectors ? uint32_t(difatStart + d + 1) : kEndOfChain;
        layout.trailer += sectorsOf(difat);
    }

    QByteArray &header = layout.header;
    header = QByteArray(kSectorSize, '\0');
    const char signature[] = {char(0xD0), char(0xCF), 0x11, char(0xE0), char(0xA1), char(0xB1), 0x1A, char(0xE1)};
    header.replace(0, 8, QByteArray(signature, 8));
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    // Sector sizes are given as powers of two: 1 << 9 is kSectorSize, and the 6 below stands for
    // kMiniSectorSize in the same way.
    put16(header, 30, 9);
    put16(header, 32, 6);
    put32(header, 44, uint32_t(fatSectors));
    put32(header, 48, uint32_t(directorySector));
    put32(header, 56, uint32_t(kMiniStreamCutoff));
    put32(header, 60, miniFatSectors ? uint32_t(miniFatSector) : kEndOfChain);
    put32(header, 64, uint32_t(miniFatSectors));
    put32(header, 68, difatSectors ? uint32_t(difatStart) : kEndOfChain);
    put32(header, 72, uint32_t(difatSectors));
    for (qint64 i = 0; i < kHeaderDifatEntries; ++i)
        put32(header, 76 + i * 4, headerDifat[size_t(i)]);
    return layout;
}
