#pragma once

// Metatiles by the rule, as plainly as the README states it, beside the chip rule of
// referenceScan.h: the grid of each picture is cut into blocks of Width x Height cells, blocks
// taken row by row and each row from the left, pictures one after another; a block is its cells'
// chip numbers and orientations row by row inside it, a cell beyond the grid (padding) a blank
// cell, chip 0 as it is; a block takes the lowest number of an equal block in the table (compared
// with every one in turn, cell by cell), or becomes the next one. A base table's blocks come
// first, with their numbers. Nothing here comes from the code under test.

#include "referenceScan.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

struct TScanCell
{
    uint32_t Chip = 0;
    uint8_t Orientation = 0;
    bool operator==(const TScanCell &) const = default;
};
using TScanBlock = std::vector<TScanCell>;

struct TBlockScanResult
{
    std::vector<TScanBlock> Table;
    // For each picture, its block numbers row by row, and its columns of blocks.
    std::vector<std::vector<uint32_t>> Maps;
    std::vector<int> Columns;
};

inline TBlockScanResult ReferenceBlocks(const TScanResult &chips, int width, int height,
                                        const std::vector<TScanBlock> &base = {})
{
    TBlockScanResult result;
    result.Table = base;
    for (size_t p = 0; p < chips.Maps.size(); ++p) {
        const int columns = chips.Columns[p];
        const int rows = int(chips.Maps[p].size()) / columns;
        const int blockColumns = (columns + width - 1) / width;
        const int blockRows = (rows + height - 1) / height;
        result.Maps.emplace_back();
        result.Columns.push_back(blockColumns);
        for (int br = 0; br < blockRows; ++br) {
            for (int bc = 0; bc < blockColumns; ++bc) {
                TScanBlock block;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const int c = bc * width + x, r = br * height + y;
                        TScanCell cell;
                        if (c < columns && r < rows) {
                            const size_t at = size_t(r) * size_t(columns) + size_t(c);
                            cell = {chips.Maps[p][at], chips.Orientations[p][at]};
                        }
                        block.push_back(cell);
                    }
                }
                int number = -1;
                for (size_t n = 0; n < result.Table.size() && number < 0; ++n) {
                    if (result.Table[n] == block)
                        number = int(n);
                }
                if (number < 0) {
                    number = int(result.Table.size());
                    result.Table.push_back(block);
                }
                result.Maps.back().push_back(uint32_t(number));
            }
        }
    }
    return result;
}

// The bytes of a binary block table of these blocks: each cell's chip in one byte, or two
// little-endian; and of its orientations, one byte a cell.
inline QByteArray BlockTableBytes(const std::vector<TScanBlock> &table, int bytes)
{
    QByteArray data;
    for (const TScanBlock &block : table) {
        for (const TScanCell &cell : block) {
            data.append(char(cell.Chip & 0xFF));
            if (bytes == 2)
                data.append(char(cell.Chip >> 8));
        }
    }
    return data;
}

inline QByteArray BlockAttrBytes(const std::vector<TScanBlock> &table)
{
    QByteArray data;
    for (const TScanBlock &block : table) {
        for (const TScanCell &cell : block)
            data.append(char(cell.Orientation));
    }
    return data;
}
