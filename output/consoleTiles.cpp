/*
 * Converts 8 x 8 chips between index pixels (one byte a pixel, an entry of the chip's sub-palette)
 * and the bytes a console's video chip stores, in both directions, and writes a chip sheet's tiles
 * as one file. EncodeTile and DecodeTile switch on the hardware's entry form, and the bit-plane
 * forms go through Plane and AddPlane. TilesRefusal checks the sheet against the settings.
 * WriteTiles calls it, reads each chip's slot from the tiles picture, encodes it into one buffer
 * and writes that buffer once. StageTiles refuses before it opens the batch's file, then adds a
 * report line, and TilesForm hands these to the output form table.
 */
#include "output/consoleTiles.h"

#include "conversion/chipSheet.h"
#include "conversion/consolePalette.h"
#include "output/fail.h"
#include "output/mapEntries.h"
#include "output/outputBatch.h"
#include "output/outputForms.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tessellor {

namespace {

// Bit plane k of row y: bit 7 the left pixel.
uint8_t Plane(const uint8_t *pixels, int y, int k)
{
    // Collects bit k of the eight pixels of row y, the left pixel into bit 7. Example: row 1, 0,
    // 3, 0, 0, 0, 0, 0 with k = 0 gives bits 7 and 5 set, 0xA0; with k = 1 only pixel 2 has the
    // bit, 0x20.
    uint8_t byte = 0;
    for (int x = 0; x < TileSide; ++x)
        byte = uint8_t(byte | ((pixels[y * TileSide + x] >> k) & 1) << (7 - x));
    return byte;
}

// ORs bit (7 - x) of byte into bit k of pixel x of row y; it only sets bits, so the pixels must
// start at zero, as DecodeTile makes them.
void AddPlane(uint8_t *pixels, int y, int k, uchar byte)
{
    for (int x = 0; x < TileSide; ++x)
        pixels[y * TileSide + x] = uint8_t(pixels[y * TileSide + x] | ((byte >> (7 - x)) & 1) << k);
}

// The path is made absolute so the report names the file wherever the batch was started.
QString CannotWriteTiles(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("ConsoleTiles", "Cannot write the tiles \"%1\": %2")
        .arg(QFileInfo(path).absoluteFilePath(), reason);
}

} // namespace

// 64 pixels at bits each, in bytes: 2 bits give 16, 4 bits 32 and 8 bits 64.
int32_t TileByteCount(int32_t bits)
{
    return TilePixels * bits / 8;
}

// out must hold TileByteCount(bits) bytes and pixels TilePixels entries; entries wider than the
// form's bits lose their high bits.
void EncodeTile(const TConsoleHardware &hardware, int32_t bits, const uint8_t *pixels, char *out)
{
    switch (hardware.Form) {
    case MapEntryGba:
        // A gba 8-bit tile is its pixels as they are, one byte each.
        if (bits == 8) {
            for (int i = 0; i < TilePixels; ++i)
                out[i] = char(pixels[i]);
        } else {
            // Two pixels a byte, the left one in the low nibble: pixels 3 and 10 give 0xA3.
            for (int i = 0; i < TilePixels / 2; ++i)
                out[i] = char((pixels[2 * i] & 15) | (pixels[2 * i + 1] & 15) << 4);
        }
        return;
    case MapEntryMd:
        // The reverse nibble order of gba: pixels 3 and 10 give 0x3A.
        for (int i = 0; i < TilePixels / 2; ++i)
            out[i] = char((pixels[2 * i] & 15) << 4 | (pixels[2 * i + 1] & 15));
        return;
    case MapEntrySms:
        // Each row takes four bytes, planes 0 to 3 in turn, so a tile is 32 bytes.
        for (int y = 0; y < TileSide; ++y) {
            for (int k = 0; k < 4; ++k)
                out[y * 4 + k] = char(Plane(pixels, y, k));
        }
        return;
    default:
        // snes and gbc: plane pairs, each pair's rows 0 to 7 before the next pair.
        for (int pair = 0; pair < bits / 2; ++pair) {
            for (int y = 0; y < TileSide; ++y) {
                out[pair * 16 + y * 2] = char(Plane(pixels, y, 2 * pair));
                out[pair * 16 + y * 2 + 1] = char(Plane(pixels, y, 2 * pair + 1));
            }
        }
        return;
    }
}

// The inverse of EncodeTile for the same form and bits; bytes must hold TileByteCount(bits) bytes.
void DecodeTile(const TConsoleHardware &hardware, int32_t bits, const uchar *bytes, uint8_t *pixels)
{
    // Cleared first because the plane forms only OR bits into the pixels.
    std::fill(pixels, pixels + TilePixels, uint8_t(0));
    switch (hardware.Form) {
    case MapEntryGba:
        if (bits == 8) {
            std::copy(bytes, bytes + TilePixels, pixels);
        } else {
            for (int i = 0; i < TilePixels / 2; ++i) {
                // The low nibble is the left pixel: 0xA3 gives 3, then 10.
                pixels[2 * i] = bytes[i] & 15;
                pixels[2 * i + 1] = bytes[i] >> 4;
            }
        }
        return;
    case MapEntryMd:
        for (int i = 0; i < TilePixels / 2; ++i) {
            // The high nibble is the left pixel: 0x3A gives 3, then 10.
            pixels[2 * i] = bytes[i] >> 4;
            pixels[2 * i + 1] = bytes[i] & 15;
        }
        return;
    case MapEntrySms:
        for (int y = 0; y < TileSide; ++y) {
            for (int k = 0; k < 4; ++k)
                AddPlane(pixels, y, k, bytes[y * 4 + k]);
        }
        return;
    default:
        // The same layout EncodeTile writes: pair p's row y at bytes p * 16 + y * 2 and the next
        // one.
        for (int pair = 0; pair < bits / 2; ++pair) {
            for (int y = 0; y < TileSide; ++y) {
                AddPlane(pixels, y, 2 * pair, bytes[pair * 16 + y * 2]);
                AddPlane(pixels, y, 2 * pair + 1, bytes[pair * 16 + y * 2 + 1]);
            }
        }
        return;
    }
}

// Checks in a fixed order and returns the first reason that applies: no console form, a settings
// refusal, no tiles made for this picture, tiles of another form or depth, no chips, more chips
// than the sheet holds, more chips than the packed entry can number. Example: with a packed entry
// of 1024 chips and 1100 chips on the sheet, the reason is that entries number tiles up to 1023
// only (1024 tiles).
QString TilesRefusal(const TSheetToWrite &sheet, const TAppSettings &settings)
{
    const TConsoleDepth depth = ConsoleDepthOf(settings);
    if (!depth.Hardware)
        return QCoreApplication::translate("ConsoleTiles",
                                           "tiles are written for a console's entry form, and "
                                           "none is chosen.");
    // The settings' reason has no closing period, so one is added to match the other reasons.
    if (const TConsoleRefusal refusal = ConsoleSettingsRefusal(settings); !refusal.Reason.isEmpty())
        return refusal.Reason + QLatin1Char('.');
    const TConsolePalette *palette = sheet.Palette;
    // A tiles picture whose size is not the current picture's was made for another sheet, so it is
    // treated as not converted.
    if (!sheet.Tiles || sheet.Tiles->isNull() || !palette || palette->Empty() ||
        sheet.Tiles->size() != sheet.Picture.size())
        return QCoreApplication::translate("ConsoleTiles",
                                           "the chips were not converted as console tiles; "
                                           "convert the map again under these settings.");
    if (palette->Form != depth.Hardware->Form || palette->Bits != depth.Bits)
        return QCoreApplication::translate("ConsoleTiles",
                                           "the chips were converted as tiles of another form or "
                                           "depth; convert the map again under these settings.");
    if (sheet.ChipCount <= 0)
        return QCoreApplication::translate("ConsoleTiles",
                                           "there are no chips to write; convert the map first.");
    if (sheet.ChipCount > sheet.Capacity)
        return QCoreApplication::translate("ConsoleTiles",
                                           "the conversion found %1 chips, but the chip sheet "
                                           "holds only %2: the chips beyond it have no tiles.")
            .arg(sheet.ChipCount)
            .arg(sheet.Capacity);
    const TPackedEntry *packed = PackedEntryFor(settings.MapEntryForm);
    if (packed && uint32_t(sheet.ChipCount) > packed->Chips)
        return QCoreApplication::translate("ConsoleTiles",
                                           "the chip sheet holds %1 tiles, but %2 entries number "
                                           "tiles up to %3 only (%4 tiles).")
            .arg(sheet.ChipCount)
            .arg(QLatin1String(packed->Name))
            .arg(packed->Chips - 1)
            .arg(packed->Chips);
    return {};
}

// The whole file is built in memory first, so a refused sheet writes nothing to the device.
bool WriteTiles(QIODevice &device, const TSheetToWrite &sheet, const TAppSettings &settings,
                QString *reason)
{
    const auto fail = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (const QString refusal = TilesRefusal(sheet, settings); !refusal.isEmpty())
        return fail(refusal);
    const TConsoleDepth depth = ConsoleDepthOf(settings);
    const int32_t size = TileByteCount(depth.Bits);
    const QImage &tiles = *sheet.Tiles;
    // Each chip fills exactly its size bytes at k * size, so no byte of the buffer stays
    // uninitialised.
    QByteArray bytes(qsizetype(sheet.ChipCount) * size, Qt::Uninitialized);
    uint8_t pixels[TilePixels];
    for (int32_t k = 0; k < sheet.ChipCount; ++k) {
        // The chip's top-left pixel in the tiles picture, from its index and the sheet's
        // ChipsAcross.
        const TSlotOrigin at = SlotOrigin(uint32_t(k), settings.ChipsAcross, TileSide, TileSide);
        for (int y = 0; y < TileSide; ++y) {
            for (int x = 0; x < TileSide; ++x) {
                // Silver where the cell lay beyond its picture: no entry, so colour 0.
                const uint32_t v = ReadPixel(tiles, int(at.X + x), int(at.Y + y));
                // Only a value whose bits above the low byte are all clear is an entry: 0x000005
                // is entry 5, while silver has those bits set and becomes 0.
                pixels[y * TileSide + x] = (v & 0xFFFF00u) == 0 ? uint8_t(v) : 0;
            }
        }
        EncodeTile(*depth.Hardware, depth.Bits, pixels, bytes.data() + qsizetype(k) * size);
    }
    // One write for the whole buffer; on failure the reason is the device's.
    if (!WriteAll(device, bytes.constData(), bytes.size()))
        return fail(WriteFailureReason(device));
    return true;
}

bool StageTiles(TOutputBatch &batch, const QString &path, const TSheetToWrite &sheet,
                const TAppSettings &settings, QString *error)
{
    // Refused before the file is opened, so that the reason is the map's, not the folder's.
    QString reason = TilesRefusal(sheet, settings);
    // The file is opened only when nothing was refused; a null file leaves Open's reason in
    // reason.
    QFile *file = reason.isEmpty() ? batch.Open(path, &reason) : nullptr;
    if (!file || !WriteTiles(*file, sheet, settings, &reason)) {
        // A refusal and a write failure both reach the caller with the absolute path.
        return Fail(error, CannotWriteTiles(path, reason));
    }
    // The report states the count, depth and hardware the file was written with.
    const TConsoleDepth depth = ConsoleDepthOf(settings);
    batch.Report << QCoreApplication::translate("ConsoleTiles",
                                                "Tiles: \"%1\" (%2 tiles of %3 bits a pixel, %4)")
                        .arg(path)
                        .arg(sheet.ChipCount)
                        .arg(depth.Bits)
                        .arg(QLatin1String(depth.Hardware->Name));
    return true;
}

namespace {

// A single target labelled "tiles"; the settings and flip mode do not change it.
TOutputTargets TilesTargets(const QString &path, const TAppSettings &, TFlipMode)
{
    return {{path, QT_TRANSLATE_NOOP("OutputForms", "tiles")}};
}

// The tiles come from the source's sheet alone; no map is used.
bool StageTilesOf(TOutputBatch &batch, const QString &path, const TOutputSource &source,
                  QString *error)
{
    return StageTiles(batch, path, source.Sheet, source.Settings, error);
}

// A picture's name would put tile data where a viewer expects a picture.
QString TilesOptionRefusal(const QString &value, bool)
{
    // Only a picture extension is refused; any other name, or a name with no extension, passes.
    const QString extension = FileExtension(value);
    if (!IsPictureExtension(extension))
        return {};
    return QCoreApplication::translate("Cli", "--tiles writes tile data, not a picture: \"%1\" "
                                              "ends in %2.")
        .arg(value, extension);
}

} // namespace

// Needs chips but no map, and with several pictures writes the one shared tile set.
const TOutputForm TilesForm = {
    .Name = "tiles",
    .NeedsChips = true,
    .NeedsMap = false,
    .Targets = TilesTargets,
    .Stage = StageTilesOf,
    .Option = "tiles",
    .ShortOption = 0,
    .ValueName = "PATH",
    .Description = QT_TRANSLATE_NOOP(
        "Cli", "Write the console tiles of --entry's form, every chip in chip order (8x8 chips; "
               "with several pictures the one tile set they share)."),
    .OptionRefusal = TilesOptionRefusal,
    .Several = TSeveralMaps::Shared,
};

} // namespace tessellor
