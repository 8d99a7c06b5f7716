#include "conversion/colourCensus.h"

#include "conversion/chipSheet.h"
#include "settings/appSettings.h"

#include <QImage>

#include <algorithm>
#include <vector>

namespace tessellor {

namespace {

// Pixels looked at in one picture at most: a census names a colour, it need not see them all.
constexpr int64_t SamplePixels = int64_t(1) << 22;

int64_t Distance(uint32_t a, uint32_t b)
{
    const auto channel = [](uint32_t v, int shift) { return int64_t((v >> shift) & 0xFF); };
    int64_t sum = 0;
    for (const int shift : {16, 8, 0}) {
        const int64_t d = channel(a, shift) - channel(b, shift);
        sum += d * d;
    }
    return sum;
}

} // namespace

void TColourCensus::Add(const QImage &source)
{
    const int cw = AppSettings.ChipWidth, ch = AppSettings.ChipHeight;
    if (cw < 1 || ch < 1 || source.isNull())
        return;
    const QImage picture = source.format() == QImage::Format_RGB32
                               ? source
                               : source.convertToFormat(QImage::Format_RGB32);
    const int32_t columns = GridColumnsFor(picture.width()), rows = GridRowsFor(picture.height());
    const int64_t total = int64_t(columns) * rows;
    // Every cell, or cells spread over the picture by a multiplicative step, not a fixed stride
    // that could keep to a few columns.
    const int64_t step =
        std::max<int64_t>(1, int64_t(picture.width()) * picture.height() / SamplePixels);
    const int64_t samples = (total + step - 1) / step;
    std::vector<uint32_t> seen; // the colours of one cell, each once
    for (int64_t i = 0; i < samples; ++i) {
        const int64_t cell =
            step == 1 ? i : int64_t((uint64_t(i) * 0x9E3779B97F4A7C15ull >> 1) % uint64_t(total));
        const int64_t x0 = cell % columns * cw, y0 = cell / columns * ch;
        const int64_t x1 = std::min<int64_t>(x0 + cw, picture.width());
        const int64_t y1 = std::min<int64_t>(y0 + ch, picture.height());
        seen.clear();
        for (int64_t y = y0; y < y1; ++y) {
            const auto *row = reinterpret_cast<const uint32_t *>(picture.constScanLine(int(y)));
            for (int64_t x = x0; x < x1; ++x)
                seen.push_back(row[x] & 0x00FFFFFFu);
        }
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        for (const uint32_t rgb : seen)
            ++cells[rgb];
        ++counted;
    }
}

std::optional<TColourCensus::TFound> TColourCensus::NearestFrequent(uint32_t rgb) const
{
    if (counted == 0 || cells.isEmpty())
        return std::nullopt;
    const int64_t many = std::max<int64_t>(2, counted / 100);
    std::optional<TFound> nearest, widest;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const TFound here{it.key(), it.value()};
        // Ties go to the lower colour, so that the answer does not depend on the hash's order.
        if (!widest || here.Cells > widest->Cells ||
            (here.Cells == widest->Cells && here.Rgb < widest->Rgb))
            widest = here;
        if (here.Cells < many)
            continue;
        const int64_t d = Distance(here.Rgb, rgb);
        if (!nearest || d < Distance(nearest->Rgb, rgb) ||
            (d == Distance(nearest->Rgb, rgb) && here.Rgb < nearest->Rgb))
            nearest = here;
    }
    return nearest ? nearest : widest;
}

} // namespace tessellor
