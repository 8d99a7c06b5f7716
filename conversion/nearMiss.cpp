#include "conversion/nearMiss.h"

#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "settings/appSettings.h"

#include <algorithm>
#include <limits>

namespace tessellor {

std::vector<TNearMiss> NearestChips(const QImage &picture, int32_t c, int32_t r, int32_t flipMode,
                                    int32_t exclude, size_t count)
{
    const int w = AppSettings.ChipWidth;
    const int h = AppSettings.ChipHeight;
    std::vector<TNearMiss> best;
    if (w <= 0 || h <= 0 || c < 0 || r < 0 || count == 0 || AppSettings.ChipsAcross <= 0)
        return best;
    const int64_t x0 = int64_t(c) * w, y0 = int64_t(r) * h;
    if (x0 >= picture.width() || y0 >= picture.height())
        return best;
    std::vector<uint32_t> cell(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            cell[size_t(y) * size_t(w) + size_t(x)] = ReadPixel(picture, int(x0 + x), int(y0 + y));
    }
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
            for (int y = 0; y < h && differing <= bound; ++y) {
                for (int x = 0; x < w; ++x) {
                    const TChipPoint from = OrientedSource(o, x, y, w, h);
                    differing += cell[size_t(y) * size_t(w) + size_t(x)] !=
                                 chip[size_t(from.Y) * size_t(w) + size_t(from.X)];
                }
            }
            if (differing < found.Differing)
                found = {k, o, differing};
        }
        if (found.Differing >= limit && best.size() >= count)
            continue;
        const auto place = std::upper_bound(
            best.begin(), best.end(), found,
            [](const TNearMiss &a, const TNearMiss &b) { return a.Differing < b.Differing; });
        best.insert(place, found);
        if (best.size() > count)
            best.pop_back();
    }
    return best;
}

} // namespace tessellor
