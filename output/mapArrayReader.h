#pragma once

#include "settings/appSettings.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tessellor {

// What a map array file cannot say about itself. A binary file is bare entries, so all four must
// be given for it. A C source declares its entry type and size: there a given value is checked
// against the declaration and 0 (or -1 for Order) takes it from the file; only a square grid leaves
// the order open, and then it must be given.
struct TMapFileLayout
{
    int32_t Columns = 0;                     // GridColumns
    int32_t Rows = 0;                        // GridRows
    int32_t EntryBytes = 0;                  // 1 (BYTE) or 2 (WORD)
    int32_t Order = -1;                      // a TMapArrayOrder
    TMapEntryForm EntryForm = MapEntryPlain; // a packed form has two-byte entries with flags
    // The orientations go with the map: the ".att" file beside a binary file, or mapAttr after
    // mapData in C source.
    bool Orientations = false;
    // A packed form's entries carry each cell's sub-palette (console tiles); else its palette
    // bits are bits the writer never sets.
    bool Palettes = false;

    // Blocks: the map holds block numbers (plain, in EntryForm's byte order), and the table of
    // blocks of BlockWidth x BlockHeight cells goes with it: NAME.blk beside a binary file, its
    // entries BlockEntryBytes wide (0 in C source: from the file), or metaTiles after mapData.
    // EntryForm and Orientations (NAME.blkatt, metaAttr) then belong to the table's cells.
    int32_t BlockWidth = 0;
    int32_t BlockHeight = 0;
    int32_t BlockEntryBytes = 0;

    bool Blocks() const { return BlockWidth > 0 && BlockHeight > 0; }
};

// A map array as read back from a file.
struct TMapArrayData
{
    int32_t Columns = 0;
    int32_t Rows = 0;
    int32_t EntryBytes = 0;
    int32_t Order = 0;
    std::vector<uint32_t> Indices; // the chip index of cell (c, r) at r * Columns + c
    // The orientation of cell (c, r) at r * Columns + c (OrientH, OrientV, OrientD); empty when
    // every chip is taken as it is.
    std::vector<uint8_t> Orientations;
    // The bits of cell (c, r)'s entry, at r * Columns + c, that the writer never sets in entries
    // of this width and form (EntryForm): a packed entry's palette and priority bits, a C source
    // entry beyond its BYTE or WORD. Empty when no entry has any.
    TMapEntryForm EntryForm = MapEntryPlain;
    std::vector<uint32_t> StrayBits;
    // The sub-palette of cell (c, r) at r * Columns + c, read from entries that carry one; empty
    // otherwise.
    std::vector<uint8_t> Palettes;

    uint8_t PaletteAt(int32_t c, int32_t r) const
    {
        return Palettes.empty() ? 0 : Palettes[size_t(r) * size_t(Columns) + size_t(c)];
    }

    uint32_t StrayBitsAt(int32_t c, int32_t r) const
    {
        return StrayBits.empty() ? 0 : StrayBits[size_t(r) * size_t(Columns) + size_t(c)];
    }

    uint8_t OrientationAt(int32_t c, int32_t r) const
    {
        return Orientations.empty() ? 0 : Orientations[size_t(r) * size_t(Columns) + size_t(c)];
    }

    uint32_t At(int32_t c, int32_t r) const
    {
        return Indices[size_t(r) * size_t(Columns) + size_t(c)];
    }

    // With blocks, Indices are block numbers and these the table: block n's cells row by row from
    // n * BlockWidth * BlockHeight on, their chips, orientations (empty: as they are) and stray
    // bits (empty: none), as for the cells of a map of chips.
    int32_t BlockWidth = 0;
    int32_t BlockHeight = 0;
    int32_t BlockCount = 0;
    int32_t BlockEntryBytes = 0;
    std::vector<uint32_t> BlockChips;
    std::vector<uint8_t> BlockOrientations;
    std::vector<uint8_t> BlockPalettes; // with console tiles (layout.Palettes), else empty
    std::vector<uint32_t> BlockStrayBits;
};

// Reads a map array file in either form, chosen by its extension like the writer (".c", ".cpp":
// C source; anything else binary). The C source is read strictly, byte for byte as the writer
// writes it. False with the reason in error when the file cannot be read or does not fit layout.
bool ReadMapArrayFile(const QString &path, const TMapFileLayout &layout, TMapArrayData &map,
                      QString *error = nullptr);

// Reads a block table alone (such as a base table): a binary table file (NAME.blk, with
// NAME.blkatt beside it when that exists, or when layout.Orientations asks for it), or a map
// array file in C source whose metaTiles (and metaAttr) it takes. layout gives the block size,
// the entry width of a binary table and the form; the map's grid is not checked. False with the
// reason in error.
bool ReadBlockTableFile(const QString &path, const TMapFileLayout &layout, TMapArrayData &table,
                        QString *error = nullptr);

} // namespace tessellor
