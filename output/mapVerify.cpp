/*
 * Verifies the files the writers have saved by reading them back and rebuilding the picture from
 * them. VerifySavedFiles derives the chip layout and the map file layout from the settings and
 * hands them to VerifyWrittenMap. VerifyWrittenMap refuses JPEG sheets, loads the sheet, checks
 * its width against the layout, reads the map array, expands a map of blocks into cells when
 * blocks are on, and runs CompareRebuild. Every outcome is a TRebuildResult carrying a message for
 * the user.
 */
#include "output/mapVerify.h"

#include "conversion/chipSheet.h"
#include "conversion/mapPicture.h"
#include "output/blockTableFile.h"
#include "output/mapArrayFile.h"
#include "output/mapEntries.h"
#include "settings/appSettings.h"
#include "settings/consoleForms.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tessellor {

QString VerifyRefusal(const QString &sheetPath)
{
    // The refusal is decided by the file name's extension alone, before any file is read.
    const QString extension = FileExtension(sheetPath);
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg"))
        return QCoreApplication::translate(
            "MapVerify", "A JPEG chip sheet cannot be verified: JPEG compression changes the "
                         "colours of the chips, so they cannot rebuild the picture exactly. "
                         "Write the sheet as PNG or BMP to verify it.");
    return {};
}

TRebuildResult VerifyWrittenMap(const QString &sheetPath, const QString &mapPath,
                                const QImage &picture, const TChipLayout &chips,
                                const TMapFileLayout &layout)
{
    // A refused sheet returns CannotVerify rather than Failed, before either file is opened.
    const QString refusal = VerifyRefusal(sheetPath);
    if (!refusal.isEmpty())
        return TRebuildResult::Failure(TRebuildResult::CannotVerify, refusal);

    QImage sheet;
    QString error;
    switch (ReadPictureFile(sheet, sheetPath, &error)) {
    case LoadResult::Loaded:
        break;
    case LoadResult::NotAPicture:
        return TRebuildResult::Failure(
            TRebuildResult::Failed,
            QCoreApplication::translate("MapVerify",
                                        "\"%1\" is not named as a picture (.bmp, .png).")
                .arg(sheetPath));
    case LoadResult::Failed:
        return TRebuildResult::Failure(
            TRebuildResult::Failed,
            QCoreApplication::translate("MapVerify", "Cannot read the chip sheet \"%1\": %2")
                .arg(AbsoluteFileName(sheetPath), error));
    }
    // The writer always writes the sheet at its full width, laid out as chips says.
    const int64_t width = chips.ChipsAcross <= 0
                              ? 0
                              : 2 * chips.Margin + int64_t(chips.ChipWidth) * chips.ChipsAcross +
                                    (chips.ChipsAcross - 1) * chips.Spacing;
    if (sheet.width() != width) {
        // Margin and spacing are named in the message only when the layout has them.
        if (chips.Margin == 0 && chips.Spacing == 0)
            return TRebuildResult::Failure(
                TRebuildResult::Failed,
                QCoreApplication::translate("MapVerify",
                                            "The chip sheet \"%1\" is %2 pixels wide; %3 chips of "
                                            "%4 pixels to a row make %5.")
                    .arg(sheetPath)
                    .arg(sheet.width())
                    .arg(chips.ChipsAcross)
                    .arg(chips.ChipWidth)
                    .arg(width));
        return TRebuildResult::Failure(
            TRebuildResult::Failed,
            QCoreApplication::translate("MapVerify",
                                        "The chip sheet \"%1\" is %2 pixels wide; %3 chips of %4 "
                                        "pixels to a row, %5 pixels from the edges and %6 apart, "
                                        "make %7.")
                .arg(sheetPath)
                .arg(sheet.width())
                .arg(chips.ChipsAcross)
                .arg(chips.ChipWidth)
                .arg(chips.Margin)
                .arg(chips.Spacing)
                .arg(width));
    }

    // The layout is copied so the caller's stays untouched; only zero Columns and Rows are filled,
    // and they stay 0 when the chip size is not positive, leaving CompareRebuild to report it.
    TMapFileLayout expected = layout;
    int32_t columns = 0, rows = 0;
    if (chips.ChipWidth > 0 && chips.ChipHeight > 0) {
        columns = CellsCovering(picture.width(), chips.ChipWidth);
        rows = CellsCovering(picture.height(), chips.ChipHeight);
        // A map of blocks has a cell for each block.
        if (expected.Columns == 0)
            expected.Columns =
                expected.Blocks() ? CellsCovering(columns, expected.BlockWidth) : columns;
        if (expected.Rows == 0)
            expected.Rows = expected.Blocks() ? CellsCovering(rows, expected.BlockHeight) : rows;
    }
    TMapArrayData map;
    // A failed read returns the reader's own error text as the message.
    if (!ReadMapArrayFile(mapPath, expected, map, &error))
        return TRebuildResult::Failure(TRebuildResult::Failed, error);
    if (!expected.Blocks())
        return CompareRebuild(sheet, map, chips, picture);
    // The chips of each cell as its block in the table says, and nothing else.
    TMapArrayData cells;
    // A Differs or Failed result from the expansion is returned as is, before any pixels are
    // compared.
    const TRebuildResult expanded = ExpandBlockMap(map, columns, rows, cells);
    if (!expanded.Ok())
        return expanded;
    // Only a success message is replaced to name the block map and table; a mismatch keeps
    // CompareRebuild's message.
    TRebuildResult result = CompareRebuild(sheet, cells, chips, picture);
    if (result.Ok())
        result.Message = QCoreApplication::translate(
                             "MapVerify", "Verified: the chip sheet, the map of %1 x %2 blocks "
                                          "and the block table of %3 blocks rebuild all %4 x %5 "
                                          "pixels of the picture.")
                             .arg(map.Columns)
                             .arg(map.Rows)
                             .arg(map.BlockCount)
                             .arg(picture.width())
                             .arg(picture.height());
    return result;
}

TMapFileLayout SavedMapFileLayout(TFlipMode flipMode, int32_t chipCount,
                                  const TAppSettings &settings, int32_t blockCount)
{
    TMapFileLayout layout;
    // Without blocks, entries number chips, so their width follows chipCount.
    layout.EntryBytes = MapEntryBytes(settings, chipCount);
    layout.Order = settings.MapArrayOrder;
    layout.EntryForm = settings.MapEntryForm;
    layout.Orientations = MapArrayHasOrientations(flipMode, settings);
    layout.Palettes = ConsoleTilesOn(settings);
    // With blocks, the map's entries number blocks and take their width from blockCount, while the
    // table's entries number chips; orientations then go with the table.
    if (BlocksOn(settings)) {
        layout.EntryBytes = MapEntryBytes(settings, blockCount);
        layout.BlockWidth = settings.BlockWidth;
        layout.BlockHeight = settings.BlockHeight;
        layout.BlockEntryBytes = MapEntryBytes(settings, chipCount);
        layout.Orientations = BlockTableHasOrientations(flipMode, settings);
    }
    return layout;
}

TChipLayout WrittenChipLayout(int32_t chipCount, const TAppSettings &settings)
{
    const TSheetLayout layout = SheetLayout(settings);
    // The braces follow TChipLayout's field order (size, chips across, count, margin, spacing), so
    // reordering those fields would silently misassign them.
    return {settings.ChipWidth, settings.ChipHeight, settings.ChipsAcross,
            chipCount,          layout.Margin,       layout.Spacing};
}

TRebuildResult VerifySavedFiles(const QString &sheetPath, const QString &mapPath,
                                const QImage &picture, TFlipMode flipMode, int32_t chipCount,
                                const TAppSettings &settings, int32_t blockCount)
{
    return VerifyWrittenMap(sheetPath, mapPath, picture, WrittenChipLayout(chipCount, settings),
                            SavedMapFileLayout(flipMode, chipCount, settings, blockCount));
}

} // namespace tessellor
