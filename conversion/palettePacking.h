#pragma once

#include <cstdint>
#include <vector>

namespace tessellor {

// The colours of one cell besides the backdrop, as hardware colours: sorted, each once.
using TColourSet = std::vector<uint32_t>;

// Sub-palettes that hold every cell's colours: each set lies wholly in the palette PaletteOf names.
struct TPalettePacking
{
    bool Packed = false;
    std::vector<TColourSet> Palettes; // at most the limit, each of at most capacity colours
    std::vector<int32_t> PaletteOf;   // for every set given, the palette that holds it
    // When not packed: the first set (in the order given) that the sets before it leave no room
    // for, so that a message can name its cell.
    int32_t FirstUnplaced = -1;
};

// Packs the colour sets into at most maxPalettes palettes of at most capacity colours each.
// Finds a packing whenever one exists, unless the search outgrows its budget on an instance
// built to defeat it (then the sets are reported as not packed). Palettes are numbered by the
// first set that uses them, and every palette's colours are sorted.
TPalettePacking PackPalettes(const std::vector<TColourSet> &sets, int32_t capacity,
                             int32_t maxPalettes);

} // namespace tessellor
