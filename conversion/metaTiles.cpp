/*
 * Cuts a map into blocks of a fixed size and keeps each distinct block once in a table.
 * CutIntoBlocks gathers each block's cells row by row, with blank cells past the grid's edge, and
 * gets its number from the table's Add. Add looks the block up by an FNV-1a hash in a multimap and
 * confirms it cell by cell, appending only when no equal block is kept. The table's cells vector
 * and byHash map must stay in step. Append files the hash under the number Count gives before the
 * cells grow.
 */
#include "conversion/metaTiles.h"

#include <QCoreApplication>

#include <algorithm>

namespace tessellor {

QString BlockGridRefusal(int32_t columns, int32_t rows, int32_t width, int32_t height,
                         bool blankChip)
{
    // No refusal when a blank chip can pad, when a block side is below 1, or when the grid divides
    // evenly; 10 x 6 chips in blocks of 4 x 3 is refused because 10 % 4 is 2.
    if (blankChip || width < 1 || height < 1 || (columns % width == 0 && rows % height == 0))
        return {};
    return QCoreApplication::translate(
               "MetaTiles",
               "the grid of %1 x %2 chips is not a whole number of blocks of %3 x %4 chips.")
        .arg(columns)
        .arg(rows)
        .arg(width)
        .arg(height);
}

TBlockTable::TBlockTable(int32_t width, int32_t height)
    : width(width)
    , height(height)
{}

int32_t TBlockTable::Count() const
{
    const size_t size = size_t(width) * size_t(height);
    // A zero width or height would divide by zero, so such a table counts no blocks.
    return size == 0 ? 0 : int32_t(cells.size() / size);
}

std::span<const TBlockCell> TBlockTable::Block(int32_t n) const
{
    const size_t size = size_t(width) * size_t(height);
    // n must be below Count(), or the subspan reaches past the cells.
    return std::span<const TBlockCell>(cells).subspan(size_t(n) * size, size);
}

uint64_t TBlockTable::Hash(std::span<const TBlockCell> cells)
{
    // FNV-1a over the fields; equal hashes are confirmed cell by cell.
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto mix = [&hash](uint64_t value) {
        hash ^= value;
        hash *= 0x100000001b3ull;
    };
    for (const TBlockCell &cell : cells) {
        mix(cell.Chip);
        mix(cell.Orientation);
        mix(cell.Palette);
    }
    return hash;
}

int32_t TBlockTable::Find(std::span<const TBlockCell> block) const
{
    int32_t found = -1;
    // Several numbers can share a hash, from colliding blocks or a block appended twice; each is
    // compared, and the lowest equal number wins.
    const auto [first, last] = byHash.equal_range(Hash(block));
    for (auto it = first; it != last; ++it) {
        const std::span<const TBlockCell> kept = Block(int32_t(it->second));
        if (std::equal(kept.begin(), kept.end(), block.begin(), block.end()) &&
            (found < 0 || it->second < uint32_t(found)))
            found = int32_t(it->second);
    }
    return found;
}

uint32_t TBlockTable::Add(std::span<const TBlockCell> block)
{
    const int32_t found = Find(block);
    if (found >= 0)
        return uint32_t(found);
    const auto number = uint32_t(Count());
    Append(block);
    return number;
}

void TBlockTable::Append(std::span<const TBlockCell> block)
{
    // Count is read before the cells grow, so the new block's number is the old count.
    const auto number = uint32_t(Count());
    byHash.emplace(Hash(block), number);
    cells.insert(cells.end(), block.begin(), block.end());
}

TBlockMap CutIntoBlocks(const TMapToWrite &map, TBlockTable &table)
{
    const int32_t width = table.Width();
    const int32_t height = table.Height();
    TBlockMap blocks;
    blocks.Columns = CellsCovering(map.Columns, width);
    blocks.Rows = CellsCovering(map.Rows, height);
    blocks.Numbers.assign(size_t(blocks.Rows), MapRow(size_t(blocks.Columns)));
    std::vector<TBlockCell> block(size_t(width) * size_t(height));
    for (int32_t br = 0; br < blocks.Rows; ++br) {
        for (int32_t bc = 0; bc < blocks.Columns; ++bc) {
            size_t at = 0;
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = 0; x < width; ++x)
                    block[at++] = BlockCellOf(map, bc * width + x, br * height + y);
            }
            blocks.Numbers[size_t(br)][size_t(bc)] = table.Add(block);
        }
    }
    // Uses is sized after cutting, so it covers every table block, base ones included; a block
    // this map never uses stays at 0.
    blocks.Uses.assign(size_t(table.Count()), 0);
    for (const MapRow &row : blocks.Numbers) {
        for (const uint32_t number : row)
            ++blocks.Uses[number];
    }
    return blocks;
}

} // namespace tessellor
