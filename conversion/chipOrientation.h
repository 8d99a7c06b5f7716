#pragma once

#include "settings/appSettings.h"

#include <cstdint>
#include <span>

namespace tessellor {

// How a stored chip is drawn into a cell, as Tiled and game hardware define it: D transposes the
// chip (swaps x and y) first, then H mirrors it left to right, then V top to bottom. 90 degrees
// clockwise is D|H, 180 degrees H|V, 270 degrees clockwise D|V.
inline constexpr uint8_t OrientH = 1;
inline constexpr uint8_t OrientV = 2;
inline constexpr uint8_t OrientD = 4;

// The orientations a cell may take for a flip mode, in the order they are preferred
// when several of one chip match: as is, H, V, H|V, then the turned ones D|H, D|V, D, D|H|V.
inline std::span<const uint8_t> AllowedOrientations(TFlipMode flipMode)
{
    static constexpr uint8_t Order[] = {0,
                                        OrientH,
                                        OrientV,
                                        OrientH | OrientV,
                                        OrientD | OrientH,
                                        OrientD | OrientV,
                                        OrientD,
                                        OrientD | OrientH | OrientV};
    return std::span<const uint8_t>(Order, flipMode >= 2 ? 8 : flipMode == 1 ? 4 : 1);
}

// The pixel of a width x height chip that lands at (x, y) of the cell it is drawn into with
// orientation o (with D the chip is square, so the cell has the chip's size).
struct TChipPoint
{
    int X;
    int Y;
};
inline TChipPoint OrientedSource(uint8_t o, int x, int y, int width, int height)
{
    if (o & OrientV)
        y = height - 1 - y;
    if (o & OrientH)
        x = width - 1 - x;
    if (o & OrientD)
        return {y, x};
    return {x, y};
}

} // namespace tessellor
