#pragma once

#include "conversion/chipSheet.h"

#include <QString>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace tessellor {

// Metatiles: the grid cut into blocks of Width x Height cells, each distinct block kept once in a
// block table and the map written as block numbers.

// What one cell brings into its block's key: everything its map entry says. Two blocks are one
// block when these are equal cell for cell, row by row inside the block: chip, orientation and,
// with console tiles, sub-palette (set in BlockCellOf, mixed into TBlockTable::Hash, and packed
// into each cell's entry by the table's writers as the map array's writer does).
struct TBlockCell
{
    uint32_t Chip = 0;
    uint8_t Orientation = 0;
    uint8_t Palette = 0; // the cell's sub-palette with console tiles, else 0

    bool operator==(const TBlockCell &) const = default;
};

// Cell (c, r) of map as its block holds it; a cell beyond the map's grid (the padding of a grid
// that is not a whole number of blocks) is a blank cell: chip 0 as it is.
inline TBlockCell BlockCellOf(const TMapToWrite &map, int32_t c, int32_t r)
{
    if (c >= map.Columns || r >= map.Rows)
        return {};
    return {map.Map[size_t(r)][size_t(c)], map.Orientation(c, r),
            map.ConsoleTiles ? map.Palette(c, r) : uint8_t(0)};
}

// Why a grid of columns x rows cannot be cut into blocks of width x height cells: it is not a
// whole number of blocks and there is no blank chip to pad it with. Names the grid and the
// block (the caller says what to do); an empty text when it can.
QString BlockGridRefusal(int32_t columns, int32_t rows, int32_t width, int32_t height,
                         bool blankChip);

// Blocks of one size, each kept once and numbered in the order they were added: the lowest number
// of equal blocks is the one found (a base table may hold a block twice).
class TBlockTable
{
public:
    TBlockTable() = default;
    TBlockTable(int32_t width, int32_t height);

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    int32_t Count() const;
    // Block n's cells, row by row, Width x Height of them.
    std::span<const TBlockCell> Block(int32_t n) const;
    // Every block's cells, block after block.
    const std::vector<TBlockCell> &Cells() const { return cells; }

    // The number of a block equal to cells, or -1.
    int32_t Find(std::span<const TBlockCell> cells) const;
    // The number of a block equal to cells, a new one at the end when there is none.
    uint32_t Add(std::span<const TBlockCell> cells);
    // Appends cells as the next block even when an equal one is kept (a base table's blocks keep
    // their numbers).
    void Append(std::span<const TBlockCell> cells);

private:
    static uint64_t Hash(std::span<const TBlockCell> cells);

    int32_t width = 0;
    int32_t height = 0;
    std::vector<TBlockCell> cells;
    // A block's hash to the lowest number of the blocks with it; equal hashes of different blocks
    // chain through the next ones.
    std::unordered_multimap<uint64_t, uint32_t> byHash;
};

// A map cut into blocks: the block number of block (bc, br) at Numbers[br][bc].
struct TBlockMap
{
    int32_t Columns = 0;
    int32_t Rows = 0;
    std::vector<MapRow> Numbers;
    // How many blocks of this map are each block of the table (indexed by block number).
    std::vector<int64_t> Uses;
};

// Cuts map into blocks of table's size, blocks scanned row by row and each row from the left, and
// numbers each by table.Add, so that new blocks are numbered by first appearance after the ones
// table holds. The map must cover its grid (MapGridGap), and BlockGridRefusal must allow it.
TBlockMap CutIntoBlocks(const TMapToWrite &map, TBlockTable &table);

// The blocks to write for a map: the table (shared by several maps, and starting from a base
// table) and this map's block numbers.
struct TBlocksToWrite
{
    const TBlockTable &Table;
    const TBlockMap &Map;
};

} // namespace tessellor
