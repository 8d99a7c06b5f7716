#pragma once

#include <QString>

#include <cstdint>

namespace tessellor {

// DefaultImageFormat: the chip sheet picture's type the save commands propose, an index into
// ImageFormatNames.
enum TImageFormat : int32_t { ImageFormatBmp = 0, ImageFormatJpg = 1, ImageFormatPng = 2 };

// MapOutputKind: the kind of map array file the save commands propose (".bin" or ".c"); the file
// written is of the kind its own name's extension gives.
enum TMapOutputKind : int32_t { MapOutputBinary = 0, MapOutputCSource = 1 };

// MapArrayOrder: "[縦][横]", the first index the grid row (the entries row by row), or "[横][縦]",
// the first index the grid column (column by column).
enum TMapArrayOrder : int32_t { MapOrderRowsFirst = 0, MapOrderColumnsFirst = 1 };

// Which orientations of a stored chip a cell may reuse: as it is only, also mirrored
// horizontally and vertically, or also turned by 90, 180 and 270 degrees (square chips only).
enum TFlipMode : int32_t { FlipNone = 0, FlipMirror = 1, FlipAll = 2 };

// The map array's entries: plain chip numbers, or 16-bit entries of a game console's tile map
// with the chip number and the mirror flags in that console's bits.
enum TMapEntryForm : int32_t {
    MapEntryPlain = 0,
    MapEntryGba = 1,
    MapEntrySnes = 2,
    MapEntryMd = 3,
    MapEntrySms = 4,
    MapEntryGbc = 5,
};

// How a Tiled JSON map holds its tileset: inside the map, as the engines that read only such maps
// need it, or as a .tsj file beside the chip sheet that several maps can share.
enum TTiledTileset : int32_t { TiledTilesetEmbedded = 0, TiledTilesetExternal = 1 };

// The ten conversion and output settings, in memory for this process only.
struct TAppSettings
{
    int32_t ChipWidth;
    int32_t ChipHeight;
    int32_t ChipsAcross;
    int32_t ChipsDown;
    bool CheckChipOverflow;
    bool MinimumSizeOutput;
    TImageFormat DefaultImageFormat;
    bool OneByteMapData;
    TMapOutputKind MapOutputKind;
    TMapArrayOrder MapArrayOrder;
    // Added after the ten; their defaults keep the conversion and the files as they were.
    TFlipMode FlipMode;
    bool BlankChip;       // chip 0 is the blank chip of BlankColour
    uint32_t BlankColour; // 0xRRGGBB
    TMapEntryForm MapEntryForm;
    // The written chip sheet's layout for engines, in pixels: a border around the chips, a gap
    // between them, and each chip's edge pixels repeated this many times outward (the border
    // and gap grow by it and twice it). All 0: the sheet as the conversion keeps it.
    int32_t SheetMargin;
    int32_t SheetSpacing;
    int32_t SheetExtrusion;
    TTiledTileset TiledTileset;
    // Console tiles: the chips are the tiles MapEntryForm's video chip stores (8 x 8, each pixel an
    // entry of the cell's sub-palette) and the entries carry each cell's sub-palette. Off by
    // default, which leaves the conversion and every file as they were.
    bool ConsoleTiles;
    int32_t TileBits;     // bits a pixel of the tiles; 0: the form's usual depth
    int32_t SubPalettes;  // sub-palettes at most; 0: as many as the hardware has at that depth
    bool ColourZeroGiven; // colour 0 of every sub-palette is ColourZero; else the blank colour
    uint32_t ColourZero;  // with a blank chip, else the picture's top-left pixel (0xRRGGBB)
    // Metatiles: the grid cut into blocks of BlockWidth x BlockHeight chips, the map array holding
    // block numbers beside a table of the blocks; 0 x 0 writes chips as they are.
    int32_t BlockWidth;
    int32_t BlockHeight;

    bool operator==(const TAppSettings &) const = default;
};

// Zero until SetDefaultSettings runs, like any other process-wide value.
extern TAppSettings AppSettings;

// The record of every field's default; SetDefaultSettings puts it in AppSettings.
TAppSettings DefaultAppSettings();
void SetDefaultSettings();

// The texts of DefaultImageFormat by TImageFormat, also the items of the settings dialog's format
// list.
inline constexpr const char *ImageFormatNames[] = {"BMP", "JPG", "PNG"};

// Largest chip sheet side and area we agree to allocate. Within them every product the engine
// forms from the four geometry values (sheet size, slot positions, SheetCapacity) stays far
// inside the signed 32-bit range.
inline constexpr int32_t MaxSheetSide = 32767;
inline constexpr int64_t MaxSheetPixels = int64_t(1) << 28; // 1 GiB of 32-bit pixels

// The one rule for the four geometry values: each at least 1, and the sheet they give within the
// limits above. Returns an empty text when allowed, else why not (English, for the CLI and errors).
QString GeometryError(int64_t chipWidth, int64_t chipHeight, int64_t chipsAcross,
                      int64_t chipsDown);
inline bool GeometryAllowed(int64_t chipWidth, int64_t chipHeight, int64_t chipsAcross,
                            int64_t chipsDown)
{
    return GeometryError(chipWidth, chipHeight, chipsAcross, chipsDown).isEmpty();
}
// The same for a whole record: also refuses turning (FlipAll) chips that are not square.
QString GeometryError(const TAppSettings &settings);

// Where the written chip sheet puts its chips: slot k at column k % Across and row k / Across,
// Margin pixels from the picture's edges and Spacing pixels apart (both with the extrusion
// included, as Tiled's tileset takes them), the Extrusion pixels around each chip repeating its
// edge. Plain: the sheet as the conversion keeps it.
struct TSheetLayout
{
    int32_t ChipWidth = 0;
    int32_t ChipHeight = 0;
    int32_t Across = 0;
    int64_t Margin = 0;
    int64_t Spacing = 0;
    int64_t Extrusion = 0;

    bool Plain() const { return Margin == 0 && Spacing == 0; }
    bool operator==(const TSheetLayout &) const = default;
    // The picture's extent for cells slots of cellSize across or down (0 for none).
    int64_t Extent(int64_t cells, int64_t cellSize) const
    {
        return cells <= 0 ? 0 : 2 * Margin + cells * cellSize + (cells - 1) * Spacing;
    }
    int64_t Width() const { return Extent(Across, ChipWidth); }
    int64_t Height(int64_t rows) const { return Extent(rows, ChipHeight); }
    // Slot k's top-left pixel.
    int64_t SlotX(uint32_t k) const
    {
        return Margin + int64_t(k % uint32_t(Across)) * (ChipWidth + Spacing);
    }
    int64_t SlotY(uint32_t k) const
    {
        return Margin + int64_t(k / uint32_t(Across)) * (ChipHeight + Spacing);
    }
};
TSheetLayout SheetLayout(const TAppSettings &settings);

// The layout rule: margin, spacing and extrusion at least 0, and the whole sheet they lay out
// within the limits above. An empty text when allowed, else why not (English, for the CLI and
// errors).
QString SheetLayoutError(const TAppSettings &settings);

// Whether the map is written as blocks of chips (BlockWidth x BlockHeight).
inline bool BlocksOn(const TAppSettings &settings)
{
    return settings.BlockWidth > 0 && settings.BlockHeight > 0;
}

// Largest side of a block, in chips.
inline constexpr int32_t MaxBlockSide = 256;
// Why blocks of width x height chips cannot be used (a side below 1 or above MaxBlockSide), or an
// empty text.
QString BlockSizeError(int64_t width, int64_t height);

// A colour such as BlankColour as the program shows it: RRGGBB, upper case, without the "#".
QString BlankColourText(uint32_t rgb);

} // namespace tessellor
