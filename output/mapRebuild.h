#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace tessellor {

// What a map array file cannot say about itself. A binary file is bare entries, so all four must
// be given for it. A C source declares its entry type and size: there a given value is checked
// against the declaration and 0 (or -1 for Order) takes it from the file; only a square grid leaves
// the order open, and then it must be given.
struct TMapFileLayout
{
    int32_t Columns = 0;    // GridColumns
    int32_t Rows = 0;       // GridRows
    int32_t EntryBytes = 0; // 1 (BYTE) or 2 (WORD)
    int32_t Order = -1; // MapArrayOrder: 0 "[縦][横]" rows first, 1 "[横][縦]" columns first
};

// A map array as read back from a file.
struct TMapArrayData
{
    int32_t Columns = 0;
    int32_t Rows = 0;
    int32_t EntryBytes = 0;
    int32_t Order = 0;
    std::vector<uint32_t> Indices; // the chip index of cell (c, r) at r * Columns + c

    uint32_t At(int32_t c, int32_t r) const
    {
        return Indices[size_t(r) * size_t(Columns) + size_t(c)];
    }
};

// How chips lie on the sheet: the settings of the conversion that wrote it.
struct TChipLayout
{
    int32_t ChipWidth = 0;
    int32_t ChipHeight = 0;
    int32_t ChipsAcross = 0;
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
};

// Why a chip sheet written under this name cannot be verified (JPEG changes colours), or an
// empty text when it can.
QString VerifyRefusal(const QString &sheetPath);

// Reads a map array file in either form, chosen by its extension like the writer (".c", ".cpp":
// C source; anything else binary). The C source is read strictly, byte for byte as the writer
// writes it. False with the reason in error when the file cannot be read or does not fit layout.
bool ReadMapArrayFile(const QString &path, const TMapFileLayout &layout, TMapArrayData &map,
                      QString *error = nullptr);

// Compares, pixel for pixel inside picture's bounds, picture with the picture the chips of sheet
// placed by map make. Reading off the sheet yields InvalidColour, so a chip whose slot lies beyond
// the sheet never matches. Failed when the map's grid is not the picture's.
TRebuildResult CompareRebuild(const QImage &sheet, const TMapArrayData &map,
                              const TChipLayout &chips, const QImage &picture);

// The map picture the chips make, Columns * ChipWidth by Rows * ChipHeight; the parts of a chip
// whose slot lies beyond the sheet stay silver.
QImage RebuildMapPicture(const QImage &sheet, const TMapArrayData &map, const TChipLayout &chips);

// Reads the chip sheet picture and the map array file written for picture and compares what
// they rebuild with it. layout's Columns and Rows of 0 are taken from picture and chips.
TRebuildResult VerifyWrittenMap(const QString &sheetPath, const QString &mapPath,
                                const QImage &picture, const TChipLayout &chips,
                                const TMapFileLayout &layout);

// VerifyWrittenMap for files the writers have just written from the last conversion: the
// picture is SourceImage, chips and order come from AppSettings, the entry width from the
// writer's rule (BYTE when OneByteMapData is on and ChipCount is at most 256).
TRebuildResult VerifySavedFiles(const QString &sheetPath, const QString &mapPath);

} // namespace tessellor
