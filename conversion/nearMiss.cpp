/*
 * Finds the stored chips on ChipSheet that come closest to one picture cell, and counts stored
 * chips that nearly repeat another. Both functions read chips through SlotPosition and ReadPixel
 * and take chip size and grid from AppSettings, so those settings must describe ChipSheet.
 * NearestChips keeps a short sorted list and stops counting a chip's differing pixels once it can
 * no longer enter it. CountLookAlikeChips reads every slot once, then rejects pairs by channel
 * sums before comparing pixels.
 */
#include "conversion/nearMiss.h"

#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "settings/appSettings.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace tessellor {

// Returns empty for a non-positive chip size, count or grid width, a negative cell, or a cell
// starting beyond the picture; a negative exclude leaves no chip out.
std::vector<TNearMiss> NearestChips(const QImage &picture, int32_t c, int32_t r, TFlipMode flipMode,
                                    int32_t exclude, size_t count)
{
    const int w = AppSettings.ChipWidth;
    const int h = AppSettings.ChipHeight;
    std::vector<TNearMiss> best;
    if (w <= 0 || h <= 0 || c < 0 || r < 0 || count == 0 || AppSettings.ChipsAcross <= 0)
        return best;
    const int64_t x0 = int64_t(c) * w, y0 = int64_t(r) * h;
    // A cell that starts inside the picture but runs past its edge is still compared.
    if (x0 >= picture.width() || y0 >= picture.height())
        return best;
    std::vector<uint32_t> cell(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            cell[size_t(y) * size_t(w) + size_t(x)] = ReadPixel(picture, int(x0 + x), int(y0 + y));
    }
    // Candidates are the slots below both ChipCount and the ChipsAcross by ChipsDown grid.
    const int64_t slotCount =
        std::min<int64_t>(ChipCount, int64_t(AppSettings.ChipsAcross) * AppSettings.ChipsDown);
    std::vector<uint32_t> chip(cell.size());
    for (int32_t k = 0; k < slotCount; ++k) {
        if (k == exclude)
            continue;
        const QPoint at = SlotPosition(k);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                chip[size_t(y) * size_t(w) + size_t(x)] =
                    ReadPixel(ChipSheet, at.x() + x, at.y() + y);
        }
        // Only a chip that beats the last of the list so far matters; counting stops beyond it.
        const int64_t limit =
            best.size() < count ? std::numeric_limits<int64_t>::max() : best.back().Differing;
        TNearMiss found{k, 0, std::numeric_limits<int64_t>::max()};
        for (uint8_t o : AllowedOrientations(flipMode)) {
            if ((o & OrientD) && w != h)
                continue;
            const int64_t bound = std::min(limit, found.Differing);
            int64_t differing = 0;
            // The bound is checked once per row, so a count may overshoot it by up to a row; such
            // a cut-off total is above the bound and never displaces a better orientation or list
            // entry.
            for (int y = 0; y < h && differing <= bound; ++y) {
                for (int x = 0; x < w; ++x) {
                    const TChipPoint from = OrientedSource(o, x, y, w, h);
                    differing += cell[size_t(y) * size_t(w) + size_t(x)] !=
                                 chip[size_t(from.Y) * size_t(w) + size_t(from.X)];
                }
            }
            // Strictly fewer keeps the earliest of tied orientations.
            if (differing < found.Differing)
                found = {k, o, differing};
        }
        // Example: with count 3 and best at 4, 7, 9 the limit is 9; a chip at 9 is dropped, while
        // a chip at 5 goes in after the 4 and the 9 is popped, leaving 4, 5, 7.
        if (found.Differing >= limit && best.size() >= count)
            continue;
        // upper_bound places a new entry after equal ones, and slots are visited in rising order,
        // so lower chip numbers stay first among ties.
        const auto place = std::upper_bound(
            best.begin(), best.end(), found,
            [](const TNearMiss &a, const TNearMiss &b) { return a.Differing < b.Differing; });
        best.insert(place, found);
        if (best.size() > count)
            best.pop_back();
    }
    return best;
}

int32_t CountLookAlikeChips(int32_t sample)
{
    const int w = AppSettings.ChipWidth;
    const int h = AppSettings.ChipHeight;
    if (w <= 0 || h <= 0 || AppSettings.ChipsAcross <= 0)
        return 0;
    const size_t pixels = size_t(w) * size_t(h);
    // Big chips are compared with fewer others, so that the copies below stay small.
    constexpr int64_t MaxPixelsRead = int64_t(1) << 24;
    // Chips held in memory total about 1<<24 pixels but never fewer than two slots; 8 x 8 chips
    // allow 262144 slots.
    const int64_t slotCount =
        std::min<int64_t>({ChipCount, int64_t(AppSettings.ChipsAcross) * AppSettings.ChipsDown,
                           std::max<int64_t>(MaxPixelsRead / int64_t(pixels), 2)});
    // Each chip's pixels and the sum of each channel, read once.
    std::vector<uint32_t> chips(size_t(slotCount) * pixels);
    std::vector<std::array<int64_t, 3>> sums(size_t(slotCount), {0, 0, 0});
    for (int32_t k = 0; k < slotCount; ++k) {
        const QPoint at = SlotPosition(k);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Alpha is masked off, so only red, green and blue are compared and summed.
                const uint32_t p = ReadPixel(ChipSheet, at.x() + x, at.y() + y) & 0xFFFFFFu;
                chips[size_t(k) * pixels + size_t(y) * size_t(w) + size_t(x)] = p;
                sums[size_t(k)][0] += (p >> 16) & 0xFF;
                sums[size_t(k)][1] += (p >> 8) & 0xFF;
                sums[size_t(k)][2] += p & 0xFF;
            }
        }
    }
    // Sums stand in for means: with 64 pixels a channel sum may differ by 128, an average of 2 a
    // pixel.
    const int64_t meanLimit = int64_t(LookAlikeMeanTolerance) * int64_t(pixels);
    // With 64 pixels the limit is 1536, an average of 8 per channel per pixel.
    const int64_t pixelLimit = int64_t(LookAlikePixelTolerance) * 3 * int64_t(pixels);
    const auto lookAlike = [&](int32_t a, int32_t b) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(sums[size_t(a)][size_t(c)] - sums[size_t(b)][size_t(c)]) > meanLimit)
                return false;
        }
        const uint32_t *pa = chips.data() + size_t(a) * pixels;
        const uint32_t *pb = chips.data() + size_t(b) * pixels;
        int64_t difference = 0;
        for (size_t i = 0; i < pixels && difference <= pixelLimit; ++i) {
            for (int shift : {16, 8, 0})
                difference += std::abs(int((pa[i] >> shift) & 0xFF) - int((pb[i] >> shift) & 0xFF));
        }
        return difference <= pixelLimit;
    };
    int32_t found = 0;
    // Each sampled chip counts once, at its first look-alike; a sample of zero or less gives 0,
    // and chips past the sample still serve as partners.
    for (int32_t a = 0; a < std::min<int64_t>(sample, slotCount); ++a) {
        for (int32_t b = 0; b < slotCount; ++b) {
            if (b != a && lookAlike(a, b)) {
                ++found;
                break;
            }
        }
    }
    return found;
}

} // namespace tessellor
