/*
 * Chains entries by hash modulo the bucket count, storing only each entry's hash and the position
 * of the next one. The owner keeps the keys and must store them in the order of the add() calls,
 * so that positions match.
 */
#include "grid/xls/HList.h"
#include "core/NkErrors.h"
#include <array>

namespace {

constexpr std::array<uint32_t, 256> makeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Takes one step per bit of the reflected CRC-32: for 128, seven shifts leave 1 and the
        // eighth step gives 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> crcTable = makeCrcTable();
constexpr uint64_t kEntriesPerBucket = 2;

} // namespace

THashedList::THashedList(uint32_t bucketCount) : m_bucketCount(bucketCount)
{
    // A zero count would make the bucket modulo divide by zero.
    if (bucketCount == 0)
        throw NkError(QStringLiteral("Bad hash table size !"));
}

uint32_t THashedList::hashOf(QByteArrayView key)
{
    uint32_t crc = 0x0FFFFFFFu;
    for (char byte : key)
        crc = crcTable[(crc ^ uint8_t(byte)) & 0xFF] ^ (crc >> 8);
    return crc;
}

void THashedList::rehash(uint32_t bucketCount)
{
    m_bucketCount = bucketCount;
    // The old chains are rebuilt from the nodes: freed before the new ones are made.
    std::vector<int32_t>().swap(m_heads);
    m_heads.assign(bucketCount, -1);
    // The stored hashes place the nodes again without asking for keys. Going upward puts later
    // positions first in a chain, as add() does.
    for (qsizetype pos = 0; pos < m_nodes.size(); ++pos) {
        Node &node = m_nodes[pos];
        const uint32_t bucket = node.hash % m_bucketCount;
        node.next = m_heads[bucket];
        m_heads[bucket] = int32_t(pos);
    }
}

void THashedList::add(uint32_t hash)
{
    // Starting from 1 bucket, the third entry grows the table to 3 and the seventh to 7. The cap
    // keeps the new count within 32 bits.
    if (m_heads.empty())
        m_heads.assign(m_bucketCount, -1);
    else if (uint64_t(m_nodes.size()) >= uint64_t(m_bucketCount) * kEntriesPerBucket && m_bucketCount < (1u << 30))
        rehash(m_bucketCount * 2 + 1);
    const auto pos = int32_t(m_nodes.size());
    const uint32_t bucket = hash % m_bucketCount;
    m_nodes.append({hash, m_heads[bucket]});
    m_heads[bucket] = pos;
}
