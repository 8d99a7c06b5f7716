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
};

// Reads a map array file in either form, chosen by its extension like the writer (".c", ".cpp":
// C source; anything else binary). The C source is read strictly, byte for byte as the writer
// writes it. False with the reason in error when the file cannot be read or does not fit layout.
bool ReadMapArrayFile(const QString &path, const TMapFileLayout &layout, TMapArrayData &map,
                      QString *error = nullptr);

} // namespace tessellor
