/*
 * Holds the process-wide settings record and the rules that decide whether its chip geometry,
 * sheet layout and block size can be used. DefaultAppSettings builds the default record, and
 * SetDefaultSettings copies it into AppSettings. The four-value GeometryError checks the sheet's
 * size, and the record form adds the square rule for turning. SheetLayoutError uses SheetLayout to
 * check the sheet laid out with margin, spacing and extrusion. Each check returns an empty text
 * when the values are allowed, else a translated reason.
 */
#include "settings/appSettings.h"

#include <QCoreApplication>

namespace tessellor {

TAppSettings AppSettings = {};

TAppSettings DefaultAppSettings()
{
    TAppSettings s;
    // 8 x 8 chips, 32 across and 64 down, give a 256 x 512 pixel sheet, well within every limit
    // GeometryError applies.
    s.ChipWidth = 8;
    s.ChipHeight = 8;
    s.ChipsAcross = 32;
    s.ChipsDown = 64;
    s.CheckChipOverflow = true;
    s.MinimumSizeOutput = false;
    s.DefaultImageFormat = ImageFormatBmp;
    s.OneByteMapData = true;
    s.MapOutputKind = MapOutputBinary;
    s.MapArrayOrder = MapOrderRowsFirst;
    s.FlipMode = FlipNone;
    s.BlankChip = false;
    s.BlankColour = 0;
    s.MapEntryForm = MapEntryPlain;
    s.SheetMargin = 0;
    s.SheetSpacing = 0;
    s.SheetExtrusion = 0;
    s.TiledTileset = TiledTilesetEmbedded;
    s.ConsoleTiles = false;
    s.TileBits = 0;
    s.SubPalettes = 0;
    s.ColourZeroGiven = false;
    s.ColourZero = 0;
    // 0 x 0 keeps BlocksOn false, so the map is written as chips.
    s.BlockWidth = 0;
    s.BlockHeight = 0;
    return s;
}

void SetDefaultSettings()
{
    AppSettings = DefaultAppSettings();
}

QString GeometryError(int64_t chipWidth, int64_t chipHeight, int64_t chipsAcross, int64_t chipsDown)
{
    // Values below 1 are refused before any size check, so the products below never see zero or
    // negative factors.
    if (chipWidth < 1 || chipHeight < 1)
        return QCoreApplication::translate("AppSettings",
                                           "chip width and height must be at least 1");
    if (chipsAcross < 1 || chipsDown < 1)
        return QCoreApplication::translate("AppSettings",
                                           "chip slots across and down must be at least 1");
    // Each factor is checked before the product so that the product cannot overflow.
    if (chipWidth > MaxSheetSide || chipsAcross > MaxSheetSide ||
        chipWidth * chipsAcross > MaxSheetSide)
        return QCoreApplication::translate("AppSettings",
                                           "the chip sheet would be wider than %1 pixels")
            .arg(MaxSheetSide);
    // Example: 8-pixel chips, 4096 down, give 32768 > 32767, refused as too tall.
    if (chipHeight > MaxSheetSide || chipsDown > MaxSheetSide ||
        chipHeight * chipsDown > MaxSheetSide)
        return QCoreApplication::translate("AppSettings",
                                           "the chip sheet would be taller than %1 pixels")
            .arg(MaxSheetSide);
    // Each side is at most MaxSheetSide here, so this product stays below 2^30 and fits in 64
    // bits. Two sides that each pass can still be refused: 32767 x 32767 is far above 2^28.
    if (chipWidth * chipsAcross * chipHeight * chipsDown > MaxSheetPixels)
        return QCoreApplication::translate("AppSettings",
                                           "the chip sheet would hold more than %1 pixels")
            .arg(MaxSheetPixels);
    return {};
}

QString BlockSizeError(int64_t width, int64_t height)
{
    // Example: 0 x 2 or 300 x 2 is refused, and the message shows both values the caller gave.
    if (width < 1 || height < 1 || width > MaxBlockSide || height > MaxBlockSide)
        return QCoreApplication::translate("AppSettings",
                                           "a block is 1 to %1 chips wide and high, not %2 x %3")
            .arg(MaxBlockSide)
            .arg(width)
            .arg(height);
    return {};
}

QString GeometryError(const TAppSettings &settings)
{
    // The four-value check runs first and its reason wins, so the square rule is only reported for
    // an otherwise valid geometry.
    const QString geometry = GeometryError(settings.ChipWidth, settings.ChipHeight,
                                           settings.ChipsAcross, settings.ChipsDown);
    if (!geometry.isEmpty())
        return geometry;
    // A turned chip of another shape would not fit its cell.
    if (settings.FlipMode == FlipAll && settings.ChipWidth != settings.ChipHeight)
        return QCoreApplication::translate("AppSettings",
                                           "turned chips must be square, and %1 x %2 chips are not")
            .arg(settings.ChipWidth)
            .arg(settings.ChipHeight);
    return {};
}

TSheetLayout SheetLayout(const TAppSettings &settings)
{
    // Margin grows by the extrusion once and Spacing by twice it, since both neighbouring chips
    // extrude into the gap. Example: margin 1, spacing 2, extrusion 1 give Margin 2 and Spacing 4.
    // With 8-pixel chips 32 across, the width is 2*2 + 32*8 + 31*4 = 384.
    TSheetLayout layout;
    layout.ChipWidth = settings.ChipWidth;
    layout.ChipHeight = settings.ChipHeight;
    layout.Across = settings.ChipsAcross;
    layout.Extrusion = settings.SheetExtrusion;
    layout.Margin = int64_t(settings.SheetMargin) + settings.SheetExtrusion;
    layout.Spacing = int64_t(settings.SheetSpacing) + 2 * int64_t(settings.SheetExtrusion);
    return layout;
}

QString SheetLayoutError(const TAppSettings &settings)
{
    if (settings.SheetMargin < 0 || settings.SheetSpacing < 0 || settings.SheetExtrusion < 0)
        return QCoreApplication::translate("AppSettings",
                                           "margin, spacing and extrusion must be at least 0");
    // A bad geometry passes this check, so callers must also run GeometryError to refuse it.
    if (!GeometryError(settings.ChipWidth, settings.ChipHeight, settings.ChipsAcross,
                       settings.ChipsDown)
             .isEmpty())
        return {}; // the geometry's own rule says why
    // Within 32 bits each, so the products below stay far inside 64 bits.
    const TSheetLayout layout = SheetLayout(settings);
    const int64_t width = layout.Width();
    const int64_t height = layout.Height(settings.ChipsDown);
    if (width > MaxSheetSide)
        return QCoreApplication::translate("AppSettings",
                                           "the chip sheet laid out with its margin, spacing and "
                                           "extrusion would be %1 pixels wide, more than %2")
            .arg(width)
            .arg(MaxSheetSide);
    if (height > MaxSheetSide)
        return QCoreApplication::translate("AppSettings",
                                           "the chip sheet laid out with its margin, spacing and "
                                           "extrusion would be %1 pixels high, more than %2")
            .arg(height)
            .arg(MaxSheetSide);
    // Width and height are each at most 32767 here, so their product fits easily in 64 bits.
    if (width * height > MaxSheetPixels)
        return QCoreApplication::translate("AppSettings",
                                           "the chip sheet laid out with its margin, spacing and "
                                           "extrusion would hold more than %1 pixels")
            .arg(MaxSheetPixels);
    return {};
}

QString BlankColourText(uint32_t rgb)
{
    // Only the low 24 bits are kept, written in hex, padded to six digits and upper-cased.
    // Example: 0xFF00ab12 gives "00AB12".
    return QString::number(rgb & 0xFFFFFFu, 16).rightJustified(6, QLatin1Char('0')).toUpper();
}

} // namespace tessellor
