#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Where each cell of a sheet sits in its collection, found straight from its
// row and column: blocks of 128 rows by 2 columns, made when a cell first
// lands in one, so a filled range costs 4 bytes a cell.
class TCellPositions
{
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    uint32_t find(uint16_t row, uint8_t col) const
    {
        const size_t block = blockOf(row, col);
        if (block >= m_blocks.size() || !m_blocks[block])
            return kNone;
        return (*m_blocks[block])[slotOf(row, col)] - 1;
    }
    void add(uint16_t row, uint8_t col, uint32_t index);

private:
    static constexpr int kRowBits = 7;
    static constexpr int kColBits = 1;
    static constexpr size_t kBlocksPerRow = 256 >> kColBits;
    // Positions + 1, 0 for none.
    using Block = std::array<uint32_t, (1u << kRowBits) << kColBits>;

    static size_t blockOf(uint16_t row, uint8_t col) { return (row >> kRowBits) * kBlocksPerRow + (col >> kColBits); }
    static size_t slotOf(uint16_t row, uint8_t col)
    {
        return ((row & ((1u << kRowBits) - 1)) << kColBits) | (col & ((1u << kColBits) - 1));
    }

    std::vector<std::unique_ptr<Block>> m_blocks; // by rows of blocks, as far as the last used
};
