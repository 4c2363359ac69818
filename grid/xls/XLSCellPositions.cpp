/*
 * Grows the block list by whole rows of blocks; new blocks start zeroed, which find() reads as
 * none.
 */
#include "grid/xls/XLSCellPositions.h"

void TCellPositions::add(uint16_t row, uint8_t col, uint32_t index)
{
    const size_t block = blockOf(row, col);
    if (block >= m_blocks.size())
        m_blocks.resize((block / kBlocksPerRow + 1) * kBlocksPerRow);
    if (!m_blocks[block])
        m_blocks[block] = std::make_unique<Block>();
    (*m_blocks[block])[slotOf(row, col)] = index + 1;
}
