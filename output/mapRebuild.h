#pragma once

#include "conversion/chipSheet.h"
#include "output/mapArrayReader.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace tessellor {

// How chips lie on the sheet: the settings of the conversion that wrote it.
struct TChipLayout
{
    int32_t ChipWidth = 0;
    int32_t ChipHeight = 0;
    int32_t ChipsAcross = 0;
    // The chips the sheet was written with: a cell's chip number must be below it (0: not known).
    int32_t ChipCount = 0;
    // A sheet laid out for engines: its border and the gap between chips, extrusion included.
    int64_t Margin = 0;
    int64_t Spacing = 0;

    // Slot k's top-left pixel on the sheet.
    TSlotOrigin Slot(uint32_t k) const
    {
        const TSlotOrigin plain = SlotOrigin(k, ChipsAcross, ChipWidth, ChipHeight);
        return {Margin + plain.X + int64_t(k % uint32_t(ChipsAcross)) * Spacing,
                Margin + plain.Y + int64_t(k / uint32_t(ChipsAcross)) * Spacing};
    }
};

// The outcome of rebuilding a map picture from its chip sheet and map array.
struct TRebuildResult
{
    enum Outcome {
        Identical,    // every pixel inside the picture rebuilds exactly
        Differs,      // see Column, Row, X, Y, Expected, Found
        CannotVerify, // the files cannot show the picture exactly (a JPEG sheet)
        Failed,       // a file is missing, unreadable, malformed or of another grid or layout
    };
    Outcome Result = Failed;
    // The first differing cell, cells taken row by row from the top and each row from the left,
    // and its first differing pixel, pixel rows from the top and each from the left.
    int32_t Column = -1;
    int32_t Row = -1;
    int32_t X = -1;
    int32_t Y = -1;
    uint32_t Expected = 0; // the picture's colour (0xRRGGBB)
    uint32_t Found = 0; // the rebuilt colour, InvalidColour where the chip's slot is off the sheet
    uint32_t ChipIndex = 0;
    // One line for the user: success, the first difference, or why it failed.
    QString Message;

    bool Ok() const { return Result == Identical; }

    // A result that is not a comparison: outcome and why.
    static TRebuildResult Failure(Outcome outcome, const QString &message)
    {
        TRebuildResult result;
        result.Result = outcome;
        result.Message = message;
        return result;
    }
};

// Compares, pixel for pixel inside picture's bounds, picture with the picture the chips of sheet
// placed by map make. Reading off the sheet yields InvalidColour, so a chip whose slot lies beyond
// the sheet never matches. A cell whose entry has bits the writer never sets (map.StrayBits) or a
// chip number beyond chips.ChipCount differs too, whatever its pixels. Failed when the map's grid
// is not the picture's.
TRebuildResult CompareRebuild(const QImage &sheet, const TMapArrayData &map,
                              const TChipLayout &chips, const QImage &picture);

// The map of chips that blocks, a map of block numbers with its table (blocks.BlockCount > 0 or
// blocks.BlockWidth > 0), makes on a grid of columns x rows: each cell the cell of its block, with
// its orientation and stray bits. Identical when it could; Differs naming the first block of the
// map (cells row by row) whose entry has bits the writer never sets or whose number the table
// lacks; Failed when the map of blocks does not cover the grid.
TRebuildResult ExpandBlockMap(const TMapArrayData &blocks, int32_t columns, int32_t rows,
                              TMapArrayData &chips);

// The map picture the chips make, Columns * ChipWidth by Rows * ChipHeight; the parts of a chip
// whose slot lies beyond the sheet stay silver.
QImage RebuildMapPicture(const QImage &sheet, const TMapArrayData &map, const TChipLayout &chips);

} // namespace tessellor
