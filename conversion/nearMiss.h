#pragma once

#include "settings/appSettings.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace tessellor {

// A stored chip that comes close to a cell: how many of the cell's pixels it gets wrong in its
// best allowed orientation.
struct TNearMiss
{
    int32_t Chip = 0;
    uint8_t Orientation = 0;
    int64_t Differing = 0;
};

// The `count` stored chips (slots below ChipCount that lie on ChipSheet, `exclude` left out) that
// differ least from cell (c, r) of the picture, fewest differing pixels first and lower chip
// numbers first among equals. Pixels are compared as the run compares them, so a pixel beyond the
// picture's edge differs from every stored one. Each chip is tried in the orientations flipMode
// allows (the turned ones only for square chips), keeping the first of its best.
std::vector<TNearMiss> NearestChips(const QImage &picture, int32_t c, int32_t r, TFlipMode flipMode,
                                    int32_t exclude, size_t count);

// How many of the first `sample` stored chips (slots below ChipCount on ChipSheet) look like
// another stored chip without being it: of the same average colour (within
// LookAlikeMeanTolerance a channel) and close pixel by pixel (an average difference within
// LookAlikePixelTolerance a channel). That is what JPEG's changed colours leave of chips that
// were one chip before compression; chips that really differ differ in their average colour or
// by far more.
inline constexpr int LookAlikeMeanTolerance = 2;
inline constexpr int LookAlikePixelTolerance = 8;
int32_t CountLookAlikeChips(int32_t sample);

} // namespace tessellor
