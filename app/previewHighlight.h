#pragma once

#include "conversion/metaTiles.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <vector>

namespace tessellor {

// What the pointer points at, or what a click pinned: a grid cell of the map or a slot of the
// chip sheet.
struct THighlight
{
    enum Kind { None, Cell, Slot };
    Kind What = None;
    int32_t Column = 0; // of a cell
    int32_t Row = 0;
    int32_t Chip = -1; // the cell's chip or the slot's number; -1 for a cell not converted yet

    bool operator==(const THighlight &) const = default;
};

// The highlight state over the conversion's results: what the pointer hovers, what a click
// pinned, and what is said of it (the chip a cell uses, the cells that use a chip, the chips
// closest to a pinned cell). It reads the results as they stand, also while a run changes them.
class TPreviewHighlight
{
public:
    // The pinned highlight, else the hovered one, with a cell's chip as the map array has it now.
    THighlight Shown() const;
    THighlight Pinned() const { return pinned; }
    // Each true when what is shown has changed.
    bool SetHovered(const THighlight &highlight);
    bool Pin(const THighlight &highlight);
    bool Unpin();
    // A click on under: pins it; on what is pinned already, or beside the pictures, lets go.
    bool Click(const THighlight &under);

    // The chip of cell (c, r) in the map array, or -1 where it has none yet.
    static int32_t CellChip(int32_t c, int32_t r);
    // Cells of the map array that use the chip.
    int64_t UseCount(int32_t chip);
    // The results have changed: the use counts are worked out again when next asked for.
    void ResultsChanged()
    {
        countsStale = true;
        blocksStale = true;
    }
    // With blocks on in the settings, the block of cell (c, r) and how many blocks of the map are
    // that block, as a save would number them; false while a run goes on, when blocks are off or
    // the map cannot be cut into them.
    bool CellBlock(int32_t c, int32_t r, uint32_t *number, int64_t *uses);

    // The text of the status panel (empty while nothing is highlighted).
    QString StatusText();
    // The text the near-miss command shows for the pinned cell.
    QString NearMissText() const;

private:
    THighlight hovered;
    THighlight pinned;
    // Use counts of every chip, worked out again once the results changed; during a run at most
    // a few times a second, as a count walks the whole map array.
    std::vector<int64_t> useCounts;
    bool countsStale = true;
    QElapsedTimer countsAge;
    // The map's blocks, cut again once the results or the block size changed.
    TBlockTable blockTable;
    TBlockMap blockMap;
    bool blocksStale = true;
    bool blocksCut = false;
};

} // namespace tessellor
