/*
 * Checks that the tiles, palette and map array files rebuild a picture exactly in the hardware's
 * colours. Each file is read strictly with the readers that mirror the writers: DecodeTile for the
 * tiles, ReadPaletteFile for the colours and ReadMapArrayFile for the entries, a block map first
 * expanded to cells through ExpandBlockMap. Cells are then walked row by row and each cell's
 * pixels compared in turn, returning at the first difference. A file that cannot be read or has
 * the wrong shape gives a Failed result, a difference gives a Differs result at its cell, and a
 * full match gives Identical.
 */
#include "output/consoleVerify.h"

#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "conversion/consolePalette.h"
#include "output/consolePaletteFile.h"
#include "output/consoleTiles.h"
#include "output/mapArrayReader.h"
#include "output/mapEntries.h"
#include "settings/consoleForms.h"

#include <QCoreApplication>
#include <QFile>

namespace tessellor {

namespace {

// A Differs result for cell (c, r) and its chip; the caller adds X, Y, Expected and Found when the
// difference is at a pixel.
TRebuildResult CellDifference(int32_t c, int32_t r, uint32_t chip, const QString &message)
{
    TRebuildResult result;
    result.Result = TRebuildResult::Differs;
    result.Column = c;
    result.Row = r;
    result.ChipIndex = chip;
    result.Message = message;
    return result;
}

} // namespace

TRebuildResult VerifyConsoleFiles(const QString &tilesPath, const QString &palettePath,
                                  const QString &mapPath, const QImage &pictureImage,
                                  const TAppSettings &settings, int32_t blockCount)
{
    // Refused unless the settings choose a console form and its settings raise no refusal.
    const TConsoleDepth depth = ConsoleDepthOf(settings);
    if (!depth.Hardware || !ConsoleSettingsRefusal(settings).Reason.isEmpty())
        return TRebuildResult::Failure(
            TRebuildResult::Failed,
            QCoreApplication::translate("ConsoleVerify",
                                        "The settings make no console tiles to verify."));
    const TConsoleHardware &hardware = *depth.Hardware;

    QFile tilesFile(tilesPath);
    if (!tilesFile.open(QIODevice::ReadOnly))
        return TRebuildResult::Failure(
            TRebuildResult::Failed,
            QCoreApplication::translate("ConsoleVerify", "Cannot read the tiles \"%1\": %2")
                .arg(tilesPath, tilesFile.errorString()));
    const QByteArray tileBytes = tilesFile.readAll();
    const int32_t tileSize = TileByteCount(depth.Bits);
    // The file must be whole tiles: with 4 bits a pixel, tiles are 32 bytes, so 96 bytes hold 3
    // tiles and 100 bytes are refused.
    if (tileBytes.size() % tileSize != 0)
        return TRebuildResult::Failure(
            TRebuildResult::Failed,
            QCoreApplication::translate("ConsoleVerify",
                                        "The tiles \"%1\" hold %2 bytes, no whole number of "
                                        "%3-byte tiles.")
                .arg(tilesPath)
                .arg(tileBytes.size())
                .arg(tileSize));
    const qsizetype tileCount = tileBytes.size() / tileSize;

    std::vector<uint32_t> colours;
    QString error;
    if (!ReadPaletteFile(palettePath, hardware, &colours, &error))
        return TRebuildResult::Failure(TRebuildResult::Failed, error);
    // The colours must be whole sub-palettes: with 16 entries, 48 colours make 3 and 40 are
    // refused. An empty palette is refused too, so colours[0], the backdrop, exists below.
    if (colours.empty() || colours.size() % size_t(depth.Entries) != 0)
        return TRebuildResult::Failure(
            TRebuildResult::Failed,
            QCoreApplication::translate("ConsoleVerify",
                                        "The palette \"%1\" holds %2 colours, no whole number of "
                                        "sub-palettes of %3.")
                .arg(palettePath)
                .arg(qsizetype(colours.size()))
                .arg(depth.Entries));
    const auto palettes = int32_t(colours.size() / size_t(depth.Entries));

    // Converted once so every pixel read below sees one format.
    const QImage picture = pictureImage.format() == QImage::Format_RGB32
                               ? pictureImage
                               : pictureImage.convertToFormat(QImage::Format_RGB32);
    const int32_t width = picture.width(), height = picture.height();
    // Edge cells may reach past the picture; the pixel loops below stop at its width and height.
    const int32_t columns = CellsCovering(width, TileSide), rows = CellsCovering(height, TileSide);
    TMapFileLayout layout;
    layout.Columns = columns;
    layout.Rows = rows;
    // Plain reading of the array: two-byte entries that carry the sub-palette, in the settings'
    // order and entry form.
    layout.EntryBytes = 2;
    layout.Order = settings.MapArrayOrder;
    layout.EntryForm = settings.MapEntryForm;
    layout.Palettes = true;
    // With blocks the file holds one number per block, as wide as blockCount needs, over the cells
    // covered by blocks; the table's cells are the two-byte console entries.
    if (BlocksOn(settings)) {
        // A map of block numbers, its table's cells the console's entries.
        layout.BlockWidth = settings.BlockWidth;
        layout.BlockHeight = settings.BlockHeight;
        layout.BlockEntryBytes = 2;
        layout.EntryBytes = MapEntryBytes(settings, blockCount);
        layout.Columns = CellsCovering(columns, settings.BlockWidth);
        layout.Rows = CellsCovering(rows, settings.BlockHeight);
    }
    TMapArrayData map;
    if (!ReadMapArrayFile(mapPath, layout, map, &error))
        return TRebuildResult::Failure(TRebuildResult::Failed, error);
    // The block numbers become per-cell entries through the table; a failure there is returned as
    // it is.
    if (layout.Blocks()) {
        TMapArrayData cells;
        const TRebuildResult expanded = ExpandBlockMap(map, columns, rows, cells);
        if (!expanded.Ok())
            return expanded;
        map = std::move(cells);
    }
    // After any expansion the map must have exactly the picture's cell grid.
    if (map.Columns != columns || map.Rows != rows)
        return TRebuildResult::Failure(
            TRebuildResult::Failed,
            QCoreApplication::translate("ConsoleVerify",
                                        "The map array holds %1 x %2 cells; the picture needs "
                                        "%3 x %4.")
                .arg(map.Columns)
                .arg(map.Rows)
                .arg(columns)
                .arg(rows));

    const TPackedEntry *packed = PackedEntryFor(settings.MapEntryForm);
    // White cut to the hardware's channel bits, used as a mask so each picture pixel is compared
    // in the hardware's colours.
    const uint32_t keep = HardwareColour(0xFFFFFFu, hardware.ChannelBits);
    const auto *tileData = reinterpret_cast<const uchar *>(tileBytes.constData());
    uint8_t tile[TilePixels];
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            // Each cell is checked in order: stray entry bits, then the tile number, then the
            // sub-palette, then its pixels.
            const uint32_t k = map.At(c, r);
            // Stray bits are shown as 0x and four upper-case hex digits.
            if (const uint32_t stray = map.StrayBitsAt(c, r); stray != 0)
                return CellDifference(
                    c, r, k,
                    QCoreApplication::translate("ConsoleVerify",
                                                "Mismatch: cell (%1, %2) has bits %3 set in its "
                                                "entry, which %4 entries written here never set.")
                        .arg(c)
                        .arg(r)
                        .arg(QLatin1String("0x") +
                             QString::number(stray, 16).toUpper().rightJustified(4,
                                                                                 QLatin1Char('0')))
                        .arg(QLatin1String(packed ? packed->Name : "")));
            // A tile number past the file's last tile is a difference at this cell, not a read
            // failure.
            if (k >= uint32_t(tileCount))
                return CellDifference(
                    c, r, k,
                    QCoreApplication::translate("ConsoleVerify",
                                                "Mismatch: cell (%1, %2) takes tile %3, but the "
                                                "tiles \"%4\" hold %5 tiles.")
                        .arg(c)
                        .arg(r)
                        .arg(k)
                        .arg(tilesPath)
                        .arg(tileCount));
            const int32_t s = map.PaletteAt(c, r);
            // A sub-palette past the palette file's last is a difference at this cell.
            if (s >= palettes)
                return CellDifference(
                    c, r, k,
                    QCoreApplication::translate("ConsoleVerify",
                                                "Mismatch: cell (%1, %2) takes sub-palette %3, "
                                                "but the palette \"%4\" holds %5.")
                        .arg(c)
                        .arg(r)
                        .arg(s)
                        .arg(palettePath)
                        .arg(palettes));
            // Tile k begins k * tileSize bytes into the file.
            DecodeTile(hardware, depth.Bits, tileData + qsizetype(k) * tileSize, tile);
            const uint8_t o = map.OrientationAt(c, r);
            // The min bounds limit a cell at the right or bottom edge to the pixels inside the
            // picture.
            for (int32_t y = r * TileSide; y < std::min(r * TileSide + TileSide, height); ++y) {
                for (int32_t x = c * TileSide; x < std::min(c * TileSide + TileSide, width); ++x) {
                    // The tile pixel that orientation o shows at this position of the cell.
                    const TChipPoint from =
                        OrientedSource(o, x - c * TileSide, y - r * TileSide, TileSide, TileSide);
                    const uint8_t entry = tile[from.Y * TileSide + from.X];
                    // Entry 0 shows the backdrop whatever the sub-palette; any other entry is read
                    // from sub-palette s. Example: 16 entries, s = 2 and entry 5 read colours[37].
                    const uint32_t shown =
                        entry == 0 ? colours[0] : colours[size_t(s) * depth.Entries + entry];
                    const uint32_t drawn = ReadPixel(picture, x, y);
                    // The masked picture pixel must equal the palette colour exactly.
                    if ((drawn & keep) == shown)
                        continue;
                    TRebuildResult result = CellDifference(
                        c, r, k,
                        QCoreApplication::translate(
                            "ConsoleVerify",
                            "Mismatch: cell (%1, %2) differs first at pixel (%3, %4): the picture "
                            "has %5 (%6 in the hardware's colours), tile %7 shows entry %8 of "
                            "sub-palette %9, %10.")
                            .arg(c)
                            .arg(r)
                            .arg(x)
                            .arg(y)
                            .arg(ColourName(drawn), ColourName(drawn & keep))
                            .arg(k)
                            .arg(entry)
                            .arg(s)
                            .arg(ColourName(shown)));
                    // The first differing pixel and its two colours, the picture's already masked.
                    result.X = x;
                    result.Y = y;
                    result.Expected = drawn & keep;
                    result.Found = shown;
                    return result;
                }
            }
        }
    }
    // Reached only when every cell and pixel matched.
    TRebuildResult result;
    result.Result = TRebuildResult::Identical;
    result.Message =
        QCoreApplication::translate("ConsoleVerify",
                                    "Verified: the tiles, the palette and the map array rebuild "
                                    "all %1 x %2 pixels of the picture in the hardware's colours "
                                    "(%3 x %4 cells).")
            .arg(width)
            .arg(height)
            .arg(columns)
            .arg(rows);
    return result;
}

} // namespace tessellor
