#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

// Many small items of one owner in chunks aligned to their size. The first
// slot of a chunk holds the owner, so an item finds it from its own address
// instead of carrying a pointer. Items never move and are never destroyed one
// by one.
template <class Item, class Owner>
class TAlignedChunks
{
public:
    static constexpr std::size_t kChunkBytes = 1024 * 1024;
    static constexpr std::size_t kItemsPerChunk = kChunkBytes / sizeof(Item) - 1;

    explicit TAlignedChunks(Owner &owner) : m_owner(&owner) {}
    ~TAlignedChunks()
    {
        for (void *chunk : m_chunks)
            ::operator delete(chunk, std::align_val_t(kChunkBytes));
    }
    TAlignedChunks(const TAlignedChunks &) = delete;
    TAlignedChunks &operator=(const TAlignedChunks &) = delete;

    Item *at(std::size_t index) const { return std::launder(static_cast<Item *>(slot(index))); }

    // Room for the item of that index, one past the last made at most; an
    // item already there is simply overwritten.
    void *room(std::size_t index)
    {
        if (index / kItemsPerChunk == m_chunks.size()) {
            m_chunks.push_back(nullptr);
            m_chunks.back() = ::operator new(kChunkBytes, std::align_val_t(kChunkBytes));
            *static_cast<Owner **>(m_chunks.back()) = m_owner;
        }
        return slot(index);
    }

    static Owner &ownerOf(const Item *item)
    {
        const auto chunk = reinterpret_cast<std::uintptr_t>(item) & ~std::uintptr_t(kChunkBytes - 1);
        return **reinterpret_cast<Owner *const *>(chunk);
    }

private:
    static_assert(std::is_trivially_destructible_v<Item>);
    static_assert(sizeof(Item) >= sizeof(Owner *) && kChunkBytes % alignof(Item) == 0);

    void *slot(std::size_t index) const
    {
        auto *chunk = static_cast<std::byte *>(m_chunks[index / kItemsPerChunk]);
        return chunk + (index % kItemsPerChunk + 1) * sizeof(Item);
    }

    Owner *m_owner;
    std::vector<void *> m_chunks;
};
