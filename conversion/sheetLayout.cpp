/*
 * Converts between the compact chip sheet, where slots sit side by side from the origin, and the
 * written layout, where TSheetLayout places each slot with a margin, spacing and extrusion.
 * LayOutSheet copies each slot out and repeats its edge pixels into the gap around it.
 * GatherSheetChips copies each slot back, skipping any whose position lies outside the picture
 * read. Both work in Format_RGB32 on a silver fill.
 */
#include "conversion/sheetLayout.h"

#include "conversion/chipSheet.h"

#include <algorithm>

namespace tessellor {

QImage LayOutSheet(const QImage &sheet, const TSheetLayout &layout, int32_t rows)
{
    const int64_t width = layout.Width();
    const int64_t height = layout.Height(rows);
    // Sizes are computed in 64 bits and checked against INT32_MAX before the int casts that QImage
    // needs.
    if (layout.ChipWidth < 1 || layout.ChipHeight < 1 || layout.Across < 1 || rows < 1 ||
        width > INT32_MAX || height > INT32_MAX)
        return {};
    QImage picture(int(width), int(height), QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    picture.fill(SilverColour);
    MarkWrittenResolution(picture);
    const QImage source = sheet.format() == QImage::Format_RGB32
                              ? sheet
                              : sheet.convertToFormat(QImage::Format_RGB32);
    const int w = layout.ChipWidth, h = layout.ChipHeight;
    const int e = int(layout.Extrusion);
    // rows and Across are at least 1 here, so the product is positive.
    const uint32_t slotCount = uint32_t(rows) * uint32_t(layout.Across);
    for (uint32_t k = 0; k < slotCount; ++k) {
        const TSlotOrigin from = SlotOrigin(k, layout.Across, w, h);
        const int x = int(layout.SlotX(k));
        const int y = int(layout.SlotY(k));
        CopyRect(source, int(from.X), int(from.Y), picture, x, y, w, h);
        if (e == 0)
            continue;
        // Each row of the chip reaches out left and right, then the top and bottom rows so
        // widened reach up and down, which fills the corners with the corner pixels.
        for (int row = y; row < y + h; ++row) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(row));
            // Writing at x - e needs the layout to leave e pixels beside every slot. With e 2, w 8
            // and x 10, columns 8–9 take column 10's pixel and columns 18–19 take column 17's.
            std::fill(line + x - e, line + x, line[x]);
            std::fill(line + x + w, line + x + w + e, line[x + w - 1]);
        }
        const size_t span = size_t(w + 2 * e);
        // Each step copies the already widened edge rows, w + 2e wide, so the corner areas get the
        // corner pixels.
        for (int step = 1; step <= e; ++step) {
            std::copy_n(reinterpret_cast<const QRgb *>(picture.constScanLine(y)) + x - e, span,
                        reinterpret_cast<QRgb *>(picture.scanLine(y - step)) + x - e);
            std::copy_n(reinterpret_cast<const QRgb *>(picture.constScanLine(y + h - 1)) + x - e,
                        span, reinterpret_cast<QRgb *>(picture.scanLine(y + h - 1 + step)) + x - e);
        }
    }
    return picture;
}

QImage GatherSheetChips(const QImage &laidOut, const TSheetLayout &layout, int32_t slotsDown)
{
    const int64_t width = int64_t(layout.ChipWidth) * layout.Across;
    const int64_t height = int64_t(layout.ChipHeight) * slotsDown;
    if (layout.ChipWidth < 1 || layout.ChipHeight < 1 || layout.Across < 1 || slotsDown < 1 ||
        width > INT32_MAX || height > INT32_MAX)
        return {};
    QImage sheet(int(width), int(height), QImage::Format_RGB32);
    if (sheet.isNull())
        return {};
    sheet.fill(SilverColour);
    const QImage source = laidOut.format() == QImage::Format_RGB32
                              ? laidOut
                              : laidOut.convertToFormat(QImage::Format_RGB32);
    const uint32_t slotCount = uint32_t(slotsDown) * uint32_t(layout.Across);
    for (uint32_t k = 0; k < slotCount; ++k) {
        const int64_t x = layout.SlotX(k), y = layout.SlotY(k);
        // Slot positions start at the margin, so a slot starting past the read picture lies
        // entirely outside it.
        if (x >= source.width() || y >= source.height())
            continue;
        const TSlotOrigin to = SlotOrigin(k, layout.Across, layout.ChipWidth, layout.ChipHeight);
        CopyRect(source, int(x), int(y), sheet, int(to.X), int(to.Y), layout.ChipWidth,
                 layout.ChipHeight);
    }
    return sheet;
}

} // namespace tessellor
