#pragma once

#include <QHash>

#include <cstdint>
#include <optional>

class QImage;

namespace tessellor {

// How many grid cells each colour of the pictures counted stands in, to name the colour a user
// may have meant when a colour given matches nothing: a JPEG's flat area decodes a step off the
// colour drawn.
class TColourCensus
{
public:
    // Counts the colours of picture's cells under the current chip size; of a large picture, an
    // even sample of its cells.
    void Add(const QImage &picture);

    struct TFound
    {
        uint32_t Rgb = 0; // 0xRRGGBB
        int64_t Cells = 0;
    };
    // The colour nearest rgb (0xRRGGBB, by distance in RGB) among those standing in many cells
    // (a hundredth of the cells counted, and at least two), or the most widespread when none
    // does; nothing when no cell was counted.
    std::optional<TFound> NearestFrequent(uint32_t rgb) const;

private:
    QHash<uint32_t, int64_t> cells;
    int64_t counted = 0;
};

} // namespace tessellor
