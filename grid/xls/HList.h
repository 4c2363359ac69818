#pragma once
#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <vector>

// Index of byte keys to positions in a list kept elsewhere, in join order.
// Buckets are chains of positions; the owner supplies the key of a stored
// position when a lookup has to compare bytes. The table starts with the
// given bucket count and doubles it whenever the entries reach twice the
// buckets, so chains stay short however many entries come while the buckets cost
// at most 4 bytes an entry.
class THashedList
{
public:
    explicit THashedList(uint32_t bucketCount);

    // CRC-32 of the key from 0x0FFFFFFF, without the final inversion.
    static uint32_t hashOf(QByteArrayView key);

    qsizetype count() const { return m_nodes.size(); }

    // Registers position count() under a key of this hash.
    void add(uint32_t hash);

    // First position whose key equals `key`, or -1. keyAt(position) returns
    // the stored key as a QByteArrayView.
    template <class KeyAt>
    qsizetype find(uint32_t hash, QByteArrayView key, KeyAt &&keyAt) const
    {
        if (m_heads.empty())
            return -1;
        for (int32_t pos = m_heads[hash % m_bucketCount]; pos >= 0; pos = m_nodes[pos].next) {
            if (m_nodes[pos].hash == hash && keyAt(qsizetype(pos)) == key)
                return pos;
        }
        return -1;
    }

private:
    void rehash(uint32_t bucketCount);

    uint32_t m_bucketCount;
    std::vector<int32_t> m_heads; // allocated with the first entry
    // Whole hash and next position of the chain side by side: one memory
    // access per step. A QList grows in place where it can, so a large table
    // is not held twice while it grows.
    struct Node
    {
        uint32_t hash;
        int32_t next;
    };
    QList<Node> m_nodes;
};
