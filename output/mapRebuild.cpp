/*
 * Rebuilds a map picture from a chip sheet and a map array of chip numbers, and checks that
 * rebuild against the picture. CompareRebuild walks cells row by row, each row from the left. For
 * each cell it compares the picture's pixels with the sheet pixels at the cell's chip slot,
 * through the orientation mapping when the cell has one, and stops at the first mismatch, which
 * Difference or EntryDifference turns into a Differs result. ExpandBlockMap turns a map of block
 * numbers and its block table into a per-cell chip map that CompareRebuild can take.
 * RebuildMapPicture draws the picture itself from the sheet and map.
 */
#include "output/mapRebuild.h"

#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "output/mapEntries.h"

#include <QCoreApplication>
#include <algorithm>

namespace tessellor {

namespace {

// Formats the low 24 bits as "#RRGGBB", upper case and zero-padded to six digits, so 0xFF00ff08
// gives "#00FF08"; the alpha byte is masked away.
QString Colour(uint32_t rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// The sheet's pixel at (x, y) by the pixel-read rule, for positions far beyond any picture too.
uint32_t SheetPixel(const QImage &sheet, int64_t x, int64_t y)
{
    // The bounds test runs on int64_t before narrowing to int, so a slot pushed far out by a large
    // Margin or Spacing reads as InvalidColour instead of a wrapped, in-range coordinate.
    if (x < 0 || y < 0 || x >= sheet.width() || y >= sheet.height())
        return InvalidColour;
    return ReadPixel(sheet, int(x), int(y));
}

// Builds the Differs result for the first differing pixel (x, y) of cell (c, r), whose chip is k;
// sheet is needed only for its size in the message.
TRebuildResult Difference(const QImage &sheet, int32_t c, int32_t r, int32_t x, int32_t y,
                          uint32_t k, uint32_t expected, uint32_t found)
{
    TRebuildResult result;
    result.Result = TRebuildResult::Differs;
    result.Column = c;
    result.Row = r;
    result.X = x;
    result.Y = y;
    result.Expected = expected;
    result.Found = found;
    result.ChipIndex = k;
    // An InvalidColour found value means the read fell off the sheet, so the message names the
    // sheet's size instead of a colour.
    const QString gives =
        found == InvalidColour
            ? QCoreApplication::translate("MapRebuild", "chip %1 lies off the %2 x %3 chip sheet")
                  .arg(k)
                  .arg(sheet.width())
                  .arg(sheet.height())
            : QCoreApplication::translate("MapRebuild", "chip %1 gives %2")
                  .arg(k)
                  .arg(Colour(found));
    result.Message = QCoreApplication::translate(
                         "MapRebuild", "Mismatch: cell (%1, %2) differs first at pixel (%3, %4): "
                                       "the picture has %5, %6.")
                         .arg(c)
                         .arg(r)
                         .arg(x)
                         .arg(y)
                         .arg(Colour(expected), gives);
    return result;
}

// A cell whose entry is not one the writer writes, whatever it rebuilds: named as a difference.
TRebuildResult EntryDifference(const TMapArrayData &map, const TChipLayout &chips, int32_t c,
                               int32_t r)
{
    // Stray bits are checked before the chip number, so a cell with both faults is reported for
    // its stray bits.
    TRebuildResult result;
    result.Result = TRebuildResult::Differs;
    result.Column = c;
    result.Row = r;
    result.ChipIndex = map.At(c, r);
    if (const uint32_t stray = map.StrayBitsAt(c, r); stray != 0) {
        // The form is named by the packed entry form when there is one, otherwise by entry width:
        // 1 byte is BYTE, anything else WORD.
        const TPackedEntry *packed = PackedEntryFor(map.EntryForm);
        const QString form = packed                ? QLatin1String(packed->Name)
                             : map.EntryBytes == 1 ? QStringLiteral("BYTE")
                                                   : QStringLiteral("WORD");
        result.Message =
            QCoreApplication::translate("MapRebuild",
                                        "Mismatch: cell (%1, %2) has bits %3 set in its entry, "
                                        "which %4 entries written here never set.")
                .arg(c)
                .arg(r)
                .arg(QLatin1String("0x") +
                     QString::number(stray, 16).toUpper().rightJustified(4, QLatin1Char('0')))
                .arg(form);
        return result;
    }
    result.Message =
        QCoreApplication::translate("MapRebuild", "Mismatch: cell (%1, %2) holds chip %3, but the "
                                                  "chip sheet was written with %4 chips.")
            .arg(c)
            .arg(r)
            .arg(map.At(c, r))
            .arg(chips.ChipCount);
    return result;
}

} // namespace

// Chip size and ChipsAcross are checked first because Slot divides by ChipsAcross and the grid
// below divides the picture by the chip size.
TRebuildResult CompareRebuild(const QImage &sheetImage, const TMapArrayData &map,
                              const TChipLayout &chips, const QImage &pictureImage)
{
    if (chips.ChipWidth <= 0 || chips.ChipHeight <= 0 || chips.ChipsAcross <= 0)
        return TRebuildResult::Failure(
            TRebuildResult::Failed,
            QCoreApplication::translate("MapRebuild",
                                        "Chips of %1 x %2 pixels, %3 to a sheet row, cannot be "
                                        "placed.")
                .arg(chips.ChipWidth)
                .arg(chips.ChipHeight)
                .arg(chips.ChipsAcross));
    // ReadPixel reads 32-bit pixels.
    const QImage sheet = sheetImage.format() == QImage::Format_RGB32
                             ? sheetImage
                             : sheetImage.convertToFormat(QImage::Format_RGB32);
    const QImage picture = pictureImage.format() == QImage::Format_RGB32
                               ? pictureImage
                               : pictureImage.convertToFormat(QImage::Format_RGB32);
    const int32_t width = picture.width();
    const int32_t height = picture.height();
    // The map's grid must be the cells covering the picture; a partial last column or row is
    // clipped by right and bottom below.
    const int32_t columns = CellsCovering(width, chips.ChipWidth);
    const int32_t rows = CellsCovering(height, chips.ChipHeight);
    // The Indices size check makes every (c, r) in the loops name an existing entry.
    if (map.Columns != columns || map.Rows != rows ||
        map.Indices.size() != size_t(columns) * size_t(rows))
        return TRebuildResult::Failure(
            TRebuildResult::Failed,
            QCoreApplication::translate("MapRebuild",
                                        "The map array holds %1 x %2 cells; a picture of %3 x %4 "
                                        "pixels in chips of %5 x %6 needs %7 x %8.")
                .arg(map.Columns)
                .arg(map.Rows)
                .arg(width)
                .arg(height)
                .arg(chips.ChipWidth)
                .arg(chips.ChipHeight)
                .arg(columns)
                .arg(rows));

    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const uint32_t k = map.At(c, r);
            // ChipCount 0 means the count is unknown, so then only stray bits can fail a cell
            // here.
            if (map.StrayBitsAt(c, r) != 0 ||
                (chips.ChipCount > 0 && k >= uint32_t(chips.ChipCount)))
                return EntryDifference(map, chips, c, r);
            // Slot adds Margin and Spacing to the plain slot origin: for k = 5 with 4 chips
            // across, spacing 2 and margin 1, X is 1 + plain.X + 1 * 2.
            const auto [slotX, slotY] = chips.Slot(k);
            const int32_t left = c * chips.ChipWidth;
            const int32_t top = r * chips.ChipHeight;
            // The sum is taken in int64_t so it cannot overflow, and is clipped to the picture for
            // a partial edge cell.
            const int32_t right =
                int32_t(std::min<int64_t>(int64_t(left) + chips.ChipWidth, width));
            const int32_t bottom =
                int32_t(std::min<int64_t>(int64_t(top) + chips.ChipHeight, height));
            // Oriented cells are compared pixel by pixel: OrientedSource maps the cell-local
            // position to the chip-local source, using the full chip size even when the cell is
            // clipped.
            if (const uint8_t o = map.OrientationAt(c, r); o != 0) {
                // A mirrored or turned chip: each pixel from where the orientation takes it.
                for (int32_t y = top; y < bottom; ++y) {
                    for (int32_t x = left; x < right; ++x) {
                        const TChipPoint from =
                            OrientedSource(o, x - left, y - top, chips.ChipWidth, chips.ChipHeight);
                        const uint32_t expected = ReadPixel(picture, x, y);
                        const uint32_t found = SheetPixel(sheet, slotX + from.X, slotY + from.Y);
                        if (expected != found)
                            return Difference(sheet, c, r, x, y, k, expected, found);
                    }
                }
                continue;
            }
            // Unoriented cells are compared a pixel row at a time, each row against the same row
            // offset inside the slot.
            for (int32_t y = top; y < bottom; ++y) {
                const int64_t sheetY = slotY + (y - top);
                // Most rows lie on the sheet and match: compare them whole first.
                if (sheetY < sheet.height() && slotX + (right - left) <= sheet.width()) {
                    const auto *want =
                        reinterpret_cast<const uint32_t *>(picture.constScanLine(y)) + left;
                    const auto *got =
                        reinterpret_cast<const uint32_t *>(sheet.constScanLine(int(sheetY))) +
                        slotX;
                    if (std::memcmp(want, got, size_t(right - left) * sizeof(uint32_t)) == 0)
                        continue;
                }
                // The per-pixel loop finds the first differing x, and also covers rows partly or
                // wholly off the sheet, where SheetPixel yields InvalidColour.
                for (int32_t x = left; x < right; ++x) {
                    const uint32_t expected = ReadPixel(picture, x, y);
                    const uint32_t found = SheetPixel(sheet, slotX + (x - left), sheetY);
                    if (expected != found)
                        return Difference(sheet, c, r, x, y, k, expected, found);
                }
            }
        }
    }

    // Reached only when every cell has matched.
    TRebuildResult result;
    result.Result = TRebuildResult::Identical;
    result.Message =
        QCoreApplication::translate("MapRebuild",
                                    "Verified: the chip sheet and the map array rebuild all %1 x "
                                    "%2 pixels of the picture (%3 x %4 cells).")
            .arg(width)
            .arg(height)
            .arg(columns)
            .arg(rows);
    return result;
}

// Fails unless the block size is positive and the block grid is exactly the blocks covering the
// columns x rows cell grid.
TRebuildResult ExpandBlockMap(const TMapArrayData &blocks, int32_t columns, int32_t rows,
                              TMapArrayData &chips)
{
    const int32_t width = blocks.BlockWidth;
    const int32_t height = blocks.BlockHeight;
    if (width <= 0 || height <= 0 || blocks.Columns != CellsCovering(columns, width) ||
        blocks.Rows != CellsCovering(rows, height))
        return TRebuildResult::Failure(
            TRebuildResult::Failed,
            QCoreApplication::translate("MapRebuild",
                                        "The map array holds %1 x %2 blocks of %3 x %4 cells; a "
                                        "grid of %5 x %6 cells needs %7 x %8.")
                .arg(blocks.Columns)
                .arg(blocks.Rows)
                .arg(width)
                .arg(height)
                .arg(columns)
                .arg(rows)
                .arg(CellsCovering(columns, std::max(width, 1)))
                .arg(CellsCovering(rows, std::max(height, 1))));
    const size_t blockCells = size_t(width) * size_t(height);
    // chips is reset first, so every field not set here has its default and nothing of the
    // caller's old map remains.
    chips = TMapArrayData();
    chips.Columns = columns;
    chips.Rows = rows;
    // Each cell's entry width is the block table's width, not the width of the map of block
    // numbers.
    chips.EntryBytes = blocks.BlockEntryBytes;
    chips.Order = blocks.Order;
    chips.EntryForm = blocks.EntryForm;
    chips.Indices.assign(size_t(columns) * size_t(rows), 0u);
    // The per-cell orientation, stray-bit and palette arrays exist only when the block table has
    // them; an empty array means none, and the copy loop tests emptiness for each.
    if (!blocks.BlockOrientations.empty())
        chips.Orientations.assign(chips.Indices.size(), 0);
    if (!blocks.BlockStrayBits.empty())
        chips.StrayBits.assign(chips.Indices.size(), 0);
    if (!blocks.BlockPalettes.empty())
        chips.Palettes.assign(chips.Indices.size(), 0);
    for (int32_t br = 0; br < blocks.Rows; ++br) {
        for (int32_t bc = 0; bc < blocks.Columns; ++bc) {
            const uint32_t n = blocks.At(bc, br);
            // std::max turns a negative BlockCount into 0, so every block number is out of range
            // instead of the count wrapping to a huge unsigned value.
            if (blocks.StrayBitsAt(bc, br) != 0 || n >= uint32_t(std::max(blocks.BlockCount, 0))) {
                TRebuildResult result;
                result.Result = TRebuildResult::Differs;
                // Column and Row give the block's first cell in cell units: block (2, 1) of 4 x 4
                // blocks is cell (8, 4).
                result.Column = bc * width;
                result.Row = br * height;
                result.ChipIndex = n;
                result.Message =
                    blocks.StrayBitsAt(bc, br) != 0
                        ? QCoreApplication::translate(
                              "MapRebuild", "Mismatch: block %1, %2 (column, row) of the map has "
                                            "bits %3 set in its entry, which %4 entries written "
                                            "here never set.")
                              .arg(bc)
                              .arg(br)
                              .arg(QLatin1String("0x") +
                                   QString::number(blocks.StrayBitsAt(bc, br), 16)
                                       .toUpper()
                                       .rightJustified(4, QLatin1Char('0')))
                              .arg(blocks.EntryBytes == 1 ? QStringLiteral("BYTE")
                                                          : QStringLiteral("WORD"))
                        : QCoreApplication::translate("MapRebuild",
                                                      "Mismatch: block %1, %2 (column, row) of "
                                                      "the map is block %3, but the block table "
                                                      "holds %4 blocks.")
                              .arg(bc)
                              .arg(br)
                              .arg(n)
                              .arg(blocks.BlockCount);
                return result;
            }
            // Cells of a partial edge block that fall beyond the grid are skipped: rows by the r <
            // rows test, columns by the break.
            for (int32_t y = 0; y < height; ++y) {
                const int32_t r = br * height + y;
                for (int32_t x = 0; x < width && r < rows; ++x) {
                    const int32_t c = bc * width + x;
                    if (c >= columns)
                        break;
                    // Each block's cells lie together in the table, width * height of them row by
                    // row: block 3 of 2 x 2 blocks, y = 1, x = 0 is entry 3 * 4 + 2 = 14.
                    const size_t from =
                        size_t(n) * blockCells + size_t(y) * size_t(width) + size_t(x);
                    const size_t to = size_t(r) * size_t(columns) + size_t(c);
                    chips.Indices[to] = blocks.BlockChips[from];
                    if (!chips.Orientations.empty())
                        chips.Orientations[to] = blocks.BlockOrientations[from];
                    if (!chips.StrayBits.empty())
                        chips.StrayBits[to] = blocks.BlockStrayBits[from];
                    if (!chips.Palettes.empty())
                        chips.Palettes[to] = blocks.BlockPalettes[from];
                }
            }
        }
    }
    // Only Result is set on success; Message stays empty for the caller to fill.
    TRebuildResult result;
    result.Result = TRebuildResult::Identical;
    return result;
}

// Returns a null image when the layout cannot place chips, the map's entries do not fill its grid,
// or the picture size does not fit an int.
QImage RebuildMapPicture(const QImage &sheetImage, const TMapArrayData &map,
                         const TChipLayout &chips)
{
    if (chips.ChipWidth <= 0 || chips.ChipHeight <= 0 || chips.ChipsAcross <= 0 ||
        map.Columns <= 0 || map.Rows <= 0 ||
        map.Indices.size() != size_t(map.Columns) * size_t(map.Rows))
        return {};
    // The size is multiplied in int64_t and checked against the int32_t maximum before the image
    // is made.
    const int64_t width = int64_t(map.Columns) * chips.ChipWidth;
    const int64_t height = int64_t(map.Rows) * chips.ChipHeight;
    if (width > std::numeric_limits<int32_t>::max() || height > std::numeric_limits<int32_t>::max())
        return {};
    QImage picture(int(width), int(height), QImage::Format_RGB32);
    // A failed allocation gives a null QImage, returned as is.
    if (picture.isNull())
        return {};
    // The silver fill shows through wherever a chip's pixels are off the sheet.
    picture.fill(SilverColour);
    const QImage sheet = sheetImage.format() == QImage::Format_RGB32
                             ? sheetImage
                             : sheetImage.convertToFormat(QImage::Format_RGB32);
    for (int32_t r = 0; r < map.Rows; ++r) {
        for (int32_t c = 0; c < map.Columns; ++c) {
            const uint32_t k = map.At(c, r);
            const auto [slotX, slotY] = chips.Slot(k);
            // A slot starting right of or below the sheet has no pixels on it, so the cell stays
            // silver.
            if (slotX >= sheet.width() || slotY >= sheet.height())
                continue; // nothing of the chip is on the sheet
            // Oriented chips are drawn pixel by pixel; off-sheet source pixels are skipped so they
            // stay silver, and OR-ing 0xFF000000 writes the pixel opaque.
            if (const uint8_t o = map.OrientationAt(c, r); o != 0) {
                for (int32_t y = 0; y < chips.ChipHeight; ++y) {
                    auto *row = reinterpret_cast<uint32_t *>(
                        picture.scanLine(int(int64_t(r) * chips.ChipHeight + y)));
                    for (int32_t x = 0; x < chips.ChipWidth; ++x) {
                        const TChipPoint from =
                            OrientedSource(o, x, y, chips.ChipWidth, chips.ChipHeight);
                        const uint32_t rgb = SheetPixel(sheet, slotX + from.X, slotY + from.Y);
                        if (rgb != InvalidColour)
                            row[int64_t(c) * chips.ChipWidth + x] = 0xFF000000u | rgb;
                    }
                }
                continue;
            }
            // Unoriented chips are copied from the slot to the cell as one chip-sized rectangle.
            CopyRect(sheet, int(slotX), int(slotY), picture, c * chips.ChipWidth,
                     r * chips.ChipHeight, chips.ChipWidth, chips.ChipHeight);
        }
    }
    return picture;
}

} // namespace tessellor
