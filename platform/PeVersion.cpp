/*
 * Finds the ProductVersion text in the bytes of a PE image. PeImage reads the headers and the
 * section table, walks the resource tree and turns the version resource's address into a file
 * offset. readBlock() and children() then unfold that resource into nested blocks, which
 * peProductVersion() descends by key. Reads go through Reader, which gives nothing where the bytes
 * run out, so a cut or foreign file ends in an empty text.
 */
#include "platform/PeVersion.h"

#include <QFile>
#include <QtEndian>
#include <optional>

namespace platform {

namespace {

constexpr quint32 ResourceDirectoryIndex = 2;
constexpr quint32 VersionResourceType = 16;
// Set in an entry's offset field when it leads to another directory; the remaining bits are the
// offset.
constexpr quint32 SubdirectoryFlag = 0x80000000u;

// Bounds-checked little-endian reads over the file's bytes.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    // 32-bit values from the file are widened to 64 bits before they are added, so the sum does
    // not wrap. In 100 bytes, offset 98 with length 2 passes and 99 does not.
    bool has(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset + length <= m_bytes.size();
    }
    std::optional<quint16> u16(qint64 offset) const
    {
        if (!has(offset, 2))
            return std::nullopt;
        return qFromLittleEndian<quint16>(m_bytes.constData() + offset);
    }
    std::optional<quint32> u32(qint64 offset) const
    {
        if (!has(offset, 4))
            return std::nullopt;
        return qFromLittleEndian<quint32>(m_bytes.constData() + offset);
    }
    // A zero-terminated UTF-16 text starting at offset, not past limit.
    QString text(qint64 offset, qint64 limit, qint64 *end = nullptr) const
    {
        QString result;
        qint64 at = offset;
        while (at + 2 <= limit && has(at, 2)) {
            const quint16 unit = *u16(at);
            at += 2;
            if (unit == 0)
                break;
            result += QChar(unit);
        }
        // Just past the terminator, where the padding before a block's value begins.
        if (end)
            *end = at;
        return result;
    }

private:
    // A reference: the array must outlive the Reader, and so the PeImage that holds one.
    const QByteArray &m_bytes;
};

struct Section
{
    quint32 virtualAddress, virtualSize, rawSize, rawOffset;
};

// fileOffset() relies on the sections that parseHeaders() collects, so versionResource() calls
// that first.
class PeImage
{
public:
    explicit PeImage(const QByteArray &bytes) : m_read(bytes) {}

    // File offset and size of the first language's version resource.
    std::optional<std::pair<qint64, qint64>> versionResource()
    {
        if (!parseHeaders())
            return std::nullopt;
        const auto root = fileOffset(m_resourceRva);
        if (!root)
            return std::nullopt;
        std::optional<quint32> entry = findEntry(*root, VersionResourceType);
        // The tree has three levels: type, name, language. The type was found by its id; two steps
        // down through first entries reach the language's leaf. Offsets in entries count from the
        // root directory, not from the one holding them.
        for (int level = 0; level < 2 && entry; ++level) {
            if (!(*entry & SubdirectoryFlag))
                return std::nullopt;
            entry = firstEntry(*root + (*entry & ~SubdirectoryFlag));
        }
        if (!entry || (*entry & SubdirectoryFlag))
            return std::nullopt;
        // The leaf leads to a record of address and size. Its address is relative to the loaded
        // image, unlike the offsets above, so it goes through the sections.
        const qint64 dataEntry = *root + *entry;
        const auto dataRva = m_read.u32(dataEntry);
        const auto size = m_read.u32(dataEntry + 4);
        if (!dataRva || !size)
            return std::nullopt;
        const auto offset = fileOffset(*dataRva);
        if (!offset || !m_read.has(*offset, *size))
            return std::nullopt;
        return std::make_pair(*offset, qint64(*size));
    }

private:
    bool parseHeaders()
    {
        const auto peOffset = m_read.u32(0x3C);
        // A missing value compares unequal, so a file too short for either signature is refused
        // here as well.
        if (m_read.u16(0) != quint16(0x5A4D) || !peOffset || m_read.u32(*peOffset) != quint32(0x00004550))
            return false;
        const qint64 coff = *peOffset + 4;
        const auto sectionCount = m_read.u16(coff + 2);
        const auto optionalSize = m_read.u16(coff + 16);
        const qint64 optional = coff + 20;
        const auto magic = m_read.u16(optional);
        if (!sectionCount || !optionalSize || !magic)
            return false;
        // 0x20B marks the 64-bit format, whose wider fields push the directories from 96 to 112.
        // With 8 bytes a directory, the resource one then lies at 112 + 16 = 128 in the optional
        // header.
        const qint64 directories = optional + (*magic == 0x20B ? 112 : 96);
        const auto resourceRva = m_read.u32(directories + ResourceDirectoryIndex * 8);
        if (!resourceRva || *resourceRva == 0)
            return false;
        m_resourceRva = *resourceRva;
        // The section table follows the optional header, whose size the file states; each record
        // takes 40 bytes.
        const qint64 table = optional + *optionalSize;
        for (int i = 0; i < *sectionCount; ++i) {
            const qint64 at = table + i * 40;
            const auto virtualSize = m_read.u32(at + 8), virtualAddress = m_read.u32(at + 12),
                       rawSize = m_read.u32(at + 16), rawOffset = m_read.u32(at + 20);
            if (!virtualSize || !virtualAddress || !rawSize || !rawOffset)
                return false;
            m_sections.push_back({*virtualAddress, *virtualSize, *rawSize, *rawOffset});
        }
        return true;
    }

    std::optional<qint64> fileOffset(quint32 rva) const
    {
        for (const Section &section : m_sections) {
            // The sizes in memory and in the file may differ, so the larger one bounds the
            // section. Subtracting before comparing avoids overflow. With virtualAddress 0x3000
            // and rawOffset 0x1200, address 0x3050 gives 0x1250.
            const quint32 extent = std::max(section.virtualSize, section.rawSize);
            if (rva >= section.virtualAddress && rva - section.virtualAddress < extent)
                return qint64(section.rawOffset) + (rva - section.virtualAddress);
        }
        return std::nullopt;
    }

    // Offset field of the directory entry with the given id.
    std::optional<quint32> findEntry(qint64 directory, quint32 id) const
    {
        const auto named = m_read.u16(directory + 12), ids = m_read.u16(directory + 14);
        if (!named || !ids)
            return std::nullopt;
        // Entries of 8 bytes follow a 16-byte header, named ones first. A named entry has the high
        // bit set in its first field, so it cannot equal a small id.
        for (int i = 0; i < *named + *ids; ++i) {
            const qint64 entry = directory + 16 + i * 8;
            if (m_read.u32(entry) == id)
                return m_read.u32(entry + 4);
        }
        return std::nullopt;
    }

    std::optional<quint32> firstEntry(qint64 directory) const
    {
        const auto named = m_read.u16(directory + 12), ids = m_read.u16(directory + 14);
        if (!named || !ids || *named + *ids == 0)
            return std::nullopt;
        return m_read.u32(directory + 16 + 4);
    }

    Reader m_read;
    quint32 m_resourceRva = 0;
    std::vector<Section> m_sections;
};

// Rounds up to a multiple of four: 5 gives 8, 8 stays 8. It works on file offsets, so it fits the
// blocks' padding when the resource itself starts on such a multiple.
qint64 align4(qint64 offset)
{
    return (offset + 3) & ~qint64(3);
}

// One block of the version resource: key, value and children.
struct Block
{
    QString key;
    qint64 valueOffset = 0;
    qint64 valueLength = 0; // in bytes
    qint64 childrenOffset = 0;
    qint64 end = 0;
};

std::optional<Block> readBlock(const Reader &read, qint64 offset, qint64 limit)
{
    // Three 16-bit fields head a block. A length under 6 would not cover them, and a length of 0
    // would keep children() on one spot for ever.
    const auto length = read.u16(offset), valueLength = read.u16(offset + 2), type = read.u16(offset + 4);
    if (!length || !valueLength || !type || *length < 6 || offset + *length > limit)
        return std::nullopt;
    Block block;
    block.end = offset + *length;
    qint64 keyEnd = 0;
    block.key = read.text(offset + 6, block.end, &keyEnd);
    block.valueOffset = align4(keyEnd);
    // Type 1 is text, its length counted in UTF-16 units: "1.2.3" with its terminator is 6 units,
    // 12 bytes.
    block.valueLength = *type == 1 ? qint64(*valueLength) * 2 : *valueLength;
    // Held to the block's end, so a block with nothing after its value has no children.
    block.childrenOffset = std::min(align4(block.valueOffset + block.valueLength), block.end);
    return block;
}

std::vector<Block> children(const Reader &read, const Block &parent)
{
    std::vector<Block> result;
    qint64 at = parent.childrenOffset;
    while (at + 6 <= parent.end) {
        const auto block = readBlock(read, at, parent.end);
        // A damaged block ends the list; those read before it are kept.
        if (!block)
            break;
        result.push_back(*block);
        // A block's length leaves out the padding before its next sibling.
        at = align4(block->end);
    }
    return result;
}

// The result points into `blocks`, so that vector must outlive it; null when no key matches.
const Block *childNamed(const std::vector<Block> &blocks, const QString &key)
{
    for (const Block &block : blocks)
        if (block.key.compare(key, Qt::CaseInsensitive) == 0)
            return &block;
    return nullptr;
}

// "040904B0": the first language and code page of VarFileInfo\Translation.
QString firstTranslation(const Reader &read, const std::vector<Block> &top)
{
    const Block *varInfo = childNamed(top, QStringLiteral("VarFileInfo"));
    if (!varInfo)
        return {};
    const std::vector<Block> entries = children(read, *varInfo);
    const Block *translation = childNamed(entries, QStringLiteral("Translation"));
    if (!translation || translation->valueLength < 4)
        return {};
    const auto language = read.u16(translation->valueOffset);
    const auto codePage = read.u16(translation->valueOffset + 2);
    if (!language || !codePage)
        return {};
    // 0x0409 and 0x04B0 give "040904b0" in lower case; childNamed() ignores case, so it still
    // finds "040904B0".
    return QStringLiteral("%1%2").arg(*language, 4, 16, QChar(u'0')).arg(*codePage, 4, 16, QChar(u'0'));
}

} // namespace

QString peProductVersion(const QByteArray &image)
{
    PeImage pe(image);
    const auto resource = pe.versionResource();
    if (!resource)
        return {};
    const Reader read(image);
    const auto root = readBlock(read, resource->first, resource->first + resource->second);
    if (!root)
        return {};
    const std::vector<Block> top = children(read, *root);
    const Block *stringInfo = childNamed(top, QStringLiteral("StringFileInfo"));
    if (!stringInfo)
        return {};
    const std::vector<Block> tables = children(read, *stringInfo);
    if (tables.empty())
        return {};
    const Block *table = childNamed(tables, firstTranslation(read, top));
    // No language listed, or no table under its name: the first table serves.
    if (!table)
        table = &tables.front();
    const std::vector<Block> strings = children(read, *table);
    const Block *value = childNamed(strings, QStringLiteral("ProductVersion"));
    if (!value)
        return {};
    // Reads up to the terminator or the block's end, so the stated value length does not matter
    // here.
    return read.text(value->valueOffset, value->end);
}

QString peProductVersion(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return peProductVersion(file.readAll());
}

} // namespace platform
