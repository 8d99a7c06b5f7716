/*
 * Holds the conversion's shared state (the loaded picture, the chip sheet beside its console tile
 * sheet, and the map grid with its per-cell orientations and sub-palettes) together with the
 * helpers that size, copy into and reset it. CurrentMap and CurrentSheet return references to
 * these globals, so what they return reflects later changes to them. ResetChipSheet empties the
 * sheet before a run and then resets the chip index, so the index never answers from chips of an
 * earlier sheet. The map resizers keep MapAttr and MapPalette the same shape as MapArray.
 */
#include "conversion/chipSheet.h"

#include "conversion/chipIndex.h"
#include "conversion/consolePalette.h"
#include "conversion/conversionRun.h"
#include "settings/appSettings.h"
#include "settings/consoleForms.h"

#include <algorithm>

namespace tessellor {

QImage SourceImage;
QImage SourceIndices;
QImage ChipSheet;
QImage TileSheet;
std::vector<MapRow> MapArray;
int32_t ChipCount = 0;
std::vector<MapAttrRow> MapAttr;
TFlipMode MapFlipMode = FlipNone;
bool MapBlankChip = false;
std::vector<MapPaletteRow> MapPalette;
bool MapConsoleTiles = false;

TMapToWrite CurrentMap()
{
    // The grid size comes from the picture, not from MapArray, so a row cut short by a stopped run
    // reads as missing cells; a 100-pixel-wide picture with 16-pixel chips gives (100 + 15) / 16 =
    // 7 columns.
    return {MapArray,
            MapAttr,
            GridColumnsFor(SourceImage.width()),
            GridRowsFor(SourceImage.height()),
            MapFlipMode,
            MapBlankChip,
            MapConsoleTiles,
            &MapPalette};
}

TSheetToWrite CurrentSheet()
{
    return {ChipSheet, ChipCount, SheetCapacity, &TileSheet, &ConsolePalette};
}

int32_t GridColumnsFor(int32_t pictureWidth)
{
    return CellsCovering(pictureWidth, AppSettings.ChipWidth);
}

int32_t GridRowsFor(int32_t pictureHeight)
{
    return CellsCovering(pictureHeight, AppSettings.ChipHeight);
}

int32_t UsedRowsFor(int32_t chipCount)
{
    return CellsCovering(chipCount, AppSettings.ChipsAcross);
}

QPoint SlotPosition(int32_t k)
{
    const TSlotOrigin at = SlotOrigin(uint32_t(k), AppSettings.ChipsAcross, AppSettings.ChipWidth,
                                      AppSettings.ChipHeight);
    // Only Y is clamped: X is below ChipsAcross * ChipWidth, but slots far past the sheet can lie
    // more than 2^31 pixels down.
    return QPoint(int(at.X), int(std::min<int64_t>(at.Y, INT32_MAX)));
}

void CopyRect(const QImage &source, int sx, int sy, QImage &target, int dx, int dy, int width,
              int height)
{
    // Clip the block against both pictures; 64-bit so that far-off positions cannot wrap.
    int64_t x0 = 0, y0 = 0, x1 = width, y1 = height;
    // The start moves in wherever either position is negative; with sx = -3 and dx = 0, x0 becomes
    // 3 and the first three columns are skipped.
    x0 = std::max<int64_t>({x0, -int64_t(sx), -int64_t(dx)});
    y0 = std::max<int64_t>({y0, -int64_t(sy), -int64_t(dy)});
    // The end stops at whichever picture runs out first; a source 10 wide, sx = 8 and width 4 give
    // x1 = 2.
    x1 = std::min<int64_t>({x1, int64_t(source.width()) - sx, int64_t(target.width()) - dx});
    y1 = std::min<int64_t>({y1, int64_t(source.height()) - sy, int64_t(target.height()) - dy});
    if (x0 >= x1 || y0 >= y1)
        return;
    const size_t bytes = size_t(x1 - x0) * sizeof(uint32_t);
    for (int64_t y = y0; y < y1; ++y) {
        const auto *from = reinterpret_cast<const uint32_t *>(source.constScanLine(int(sy + y)));
        auto *to = reinterpret_cast<uint32_t *>(target.scanLine(int(dy + y)));
        // Clipping keeps sx + x0 and dx + x0 at zero or more, so both offsets stay inside their
        // scan lines.
        std::copy_n(from + sx + x0, bytes / sizeof(uint32_t), to + dx + x0);
    }
}

namespace {
constexpr int WrittenDotsPerMeter = 3780; // 96 dpi
} // namespace

void MarkWrittenResolution(QImage &picture)
{
    picture.setDotsPerMeterX(WrittenDotsPerMeter);
    picture.setDotsPerMeterY(WrittenDotsPerMeter);
}

bool HasWrittenResolution(const QImage &picture)
{
    return picture.dotsPerMeterX() == WrittenDotsPerMeter &&
           picture.dotsPerMeterY() == WrittenDotsPerMeter;
}

void ResetChipSheet()
{
    const int w = AppSettings.ChipWidth * AppSettings.ChipsAcross;
    const int h = AppSettings.ChipHeight * AppSettings.ChipsDown;
    // The buffer is reallocated only when its size or format differs; otherwise it is reused, and
    // the fill below clears it.
    if (ChipSheet.width() != w || ChipSheet.height() != h ||
        ChipSheet.format() != QImage::Format_RGB32)
        ChipSheet = QImage(w, h, QImage::Format_RGB32);
    MarkWrittenResolution(ChipSheet);
    ChipSheet.fill(SilverColour);
    ChipCount = 0;
    // A zero or unallocatable size leaves ChipSheet null, and then no tile sheet is made either.
    if (ConsoleTilesOn(AppSettings) && !ChipSheet.isNull()) {
        if (TileSheet.size() != ChipSheet.size() || TileSheet.format() != QImage::Format_RGB32)
            TileSheet = QImage(ChipSheet.size(), QImage::Format_RGB32);
        TileSheet.fill(SilverColour);
    } else {
        TileSheet = QImage();
    }
    ConsolePalette = {};
    // Comes after ChipCount is zeroed, so the index starts from an empty sheet.
    ResetChipIndex();
}

void ResizeMapArray(int32_t rows)
{
    // A negative row count becomes zero rows.
    MapArray.resize(size_t(std::max(rows, 0)));
    MapAttr.resize(MapArray.size());
    MapPalette.resize(MapArray.size());
}

void ResizeMapRow(int32_t row, int32_t entries)
{
    // The row must already exist in MapArray. New cells take chip 0, orientation 0 and sub-palette
    // 0, and MapAttr and MapPalette are grown first if they lag behind MapArray.
    MapArray[size_t(row)].resize(size_t(std::max(entries, 0)), 0u);
    if (MapAttr.size() < MapArray.size())
        MapAttr.resize(MapArray.size());
    MapAttr[size_t(row)].resize(size_t(std::max(entries, 0)), 0);
    if (MapPalette.size() < MapArray.size())
        MapPalette.resize(MapArray.size());
    MapPalette[size_t(row)].resize(size_t(std::max(entries, 0)), 0);
}

} // namespace tessellor
