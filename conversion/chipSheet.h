#pragma once

#include "settings/appSettings.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace tessellor {

// The loaded map picture at full size, Format_RGB32 (null until a picture is loaded). The window
// and the CLI load into it; the run reads it through its host, CurrentMap() its size.
extern QImage SourceImage;

// The palette indices of the file SourceImage was loaded from, when it is an indexed picture
// (Format_Indexed8, its colour table the file's palette laid over white), else null.
extern QImage SourceIndices;

// Every distinct chip once, Format_RGB32 on a silver background.
extern QImage ChipSheet;

// With console tiles, the chips as the hardware stores them, slot for slot beside ChipSheet, which
// shows each chip in the colours of its first use: each pixel its entry of the cell's sub-palette,
// 0xFF0000nn; what a slot's cell lacks (beyond the picture) stays silver. The run matches cells
// against it instead of ChipSheet. Null without console tiles.
extern QImage TileSheet;

// MapArray[r][c] is the chip index of grid cell (c, r). Rows may be shorter than the grid after a
// stopped run or a change of picture; readers take the shape from the array itself.
using MapRow = std::vector<uint32_t>;
extern std::vector<MapRow> MapArray;

// Chip indices handed out since the last ResetChipSheet; can exceed SheetCapacity.
extern int32_t ChipCount;

// MapAttr[r][c] is the orientation (OrientH, OrientV, OrientD) in which cell (c, r) takes its
// chip, kept beside MapArray by the run. A cell it lacks takes its chip as it is.
using MapAttrRow = std::vector<uint8_t>;
extern std::vector<MapAttrRow> MapAttr;
inline uint8_t CellOrientation(const std::vector<MapAttrRow> &attr, int32_t c, int32_t r)
{
    if (r < 0 || size_t(r) >= attr.size() || c < 0 || size_t(c) >= attr[size_t(r)].size())
        return 0;
    return attr[size_t(r)][size_t(c)];
}
inline uint8_t CellOrientation(int32_t c, int32_t r)
{
    return CellOrientation(MapAttr, c, r);
}
// The flip mode and blank chip of the run that made MapArray: the writers add the orientations
// and Tiled's empty cells only for a map converted with them.
extern TFlipMode MapFlipMode;
extern bool MapBlankChip;

// MapPalette[r][c] is the sub-palette of cell (c, r) when the run made console tiles
// (MapConsoleTiles), kept beside MapArray and MapAttr. A cell it lacks takes sub-palette 0.
using MapPaletteRow = std::vector<uint8_t>;
extern std::vector<MapPaletteRow> MapPalette;
extern bool MapConsoleTiles;

inline constexpr uint32_t InvalidColour = 0xFFFFFFFFu;
inline constexpr QRgb SilverColour = 0xFFC0C0C0u;

// Cells of cellSize pixels that cover extent pixels, rounded up (0 for 0).
inline int32_t CellsCovering(int64_t extent, int32_t cellSize)
{
    return int32_t((extent + cellSize - 1) / cellSize);
}

// Top-left pixel of slot k on a sheet of `across` slots of chipWidth x chipHeight to a row;
// 64-bit so that slots far beyond the sheet land below it instead of wrapping.
struct TSlotOrigin
{
    int64_t X = 0;
    int64_t Y = 0;
};
inline TSlotOrigin SlotOrigin(uint32_t k, int32_t across, int32_t chipWidth, int32_t chipHeight)
{
    return {int64_t(k % uint32_t(across)) * chipWidth, int64_t(k / uint32_t(across)) * chipHeight};
}

// The same for the current settings: the grid of a picture of the given size, the rows of slots
// chipCount chips take, and slot k's position (clamped to the 32-bit range).
int32_t GridColumnsFor(int32_t pictureWidth);
int32_t GridRowsFor(int32_t pictureHeight);
int32_t UsedRowsFor(int32_t chipCount);
QPoint SlotPosition(int32_t k);

// A converted map as the writers take it: its chip numbers and orientations, read as a grid of
// Columns x Rows, and the flip mode and blank chip of the run that made it. CurrentMap() is the
// last conversion's, on the grid of the loaded picture; the CLI hands the writers each of several
// maps in turn.
struct TMapToWrite
{
    const std::vector<MapRow> &Map;
    const std::vector<MapAttrRow> &Attr;
    int32_t Columns = 0;
    int32_t Rows = 0;
    TFlipMode FlipMode = FlipNone;
    bool BlankChip = false;
    // Converted as console tiles: each cell's sub-palette is in Palettes.
    bool ConsoleTiles = false;
    const std::vector<MapPaletteRow> *Palettes = nullptr;

    uint8_t Orientation(int32_t c, int32_t r) const { return CellOrientation(Attr, c, r); }
    uint8_t Palette(int32_t c, int32_t r) const
    {
        return Palettes ? CellOrientation(*Palettes, c, r) : 0;
    }
};
TMapToWrite CurrentMap();

// A chip sheet as the writers take it: the picture, the chips handed out on it and the slots the
// run that filled it had. CurrentSheet() is ChipSheet, ChipCount and SheetCapacity. The writers
// mark the picture's resolution (metadata only, set before the picture is shared, so that writing
// it copies no pixels).
struct TConsolePalette;
struct TSheetToWrite
{
    const QImage &Picture;
    int32_t ChipCount = 0;
    int32_t Capacity = 0;
    // With console tiles: the tiles (TileSheet) and their palette; nullptr or empty otherwise.
    const QImage *Tiles = nullptr;
    const TConsolePalette *Palette = nullptr;
};
TSheetToWrite CurrentSheet();

// Every written picture has 96 dpi: by default QImage takes the screen's, which would make the
// window's files differ from machine to machine and from the command-line tool's. A sheet is
// given it where it is made (ResetChipSheet, InstallChipSheet), so that the writers, which never
// change what they are given, write it as it stands.
void MarkWrittenResolution(QImage &picture);
bool HasWrittenResolution(const QImage &picture);

// Pixel-read rule: the RGB colour with the top 8 bits clear, or InvalidColour outside the picture.
inline uint32_t ReadPixel(const QImage &image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return InvalidColour;
    return reinterpret_cast<const uint32_t *>(image.constScanLine(y))[x] & 0x00FFFFFFu;
}

// Rectangle-copy rule: copies the width x height block at (sx, sy) of source to (dx, dy) of
// target, only the pixels whose source lies inside source and whose target lies inside target.
void CopyRect(const QImage &source, int sx, int sy, QImage &target, int dx, int dy, int width,
              int height);

// Sizes ChipSheet from the settings, fills it silver, sets ChipCount to 0; TileSheet the same with
// console tiles (ConsoleTilesOn), else null, and ConsolePalette empty. MapArray is kept.
void ResetChipSheet();

void ResizeMapArray(int32_t rows);
void ResizeMapRow(int32_t row, int32_t entries);

} // namespace tessellor
