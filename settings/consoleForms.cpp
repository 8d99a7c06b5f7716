/*
 * Works out the console tile depth that the settings put in effect, and checks console-tile
 * settings against the chosen console's hardware. ConsoleDepthOf fills in the defaults. The bits
 * come from TileBits or the hardware's usual depth, and the palette count from SubPalettes or the
 * hardware's maximum at that depth. ConsoleSettingsRefusal runs its checks in a fixed order and
 * returns the first refused field with a translated reason. The refusal is empty when console
 * tiles are off or everything fits.
 */
#include "settings/consoleForms.h"

#include <QCoreApplication>
#include <QStringList>

namespace tessellor {

int32_t ConsolePalettesAt(const TConsoleHardware &hardware, int32_t bits)
{
    // At 8 bits a pixel or more only one palette is possible, whatever the hardware's Palettes
    // count.
    return bits >= 8 ? 1 : hardware.Palettes;
}

TConsoleDepth ConsoleDepthOf(const TAppSettings &settings)
{
    TConsoleDepth depth;
    // When console tiles are not on, the default-constructed depth is returned without a hardware
    // lookup.
    if (!ConsoleTilesOn(settings))
        return depth;
    depth.Hardware = ConsoleHardwareFor(settings.MapEntryForm);
    depth.Bits = settings.TileBits > 0 ? settings.TileBits : depth.Hardware->UsualBits;
    // Entries is the colour count of one sub-palette (4 bits give 16). A depth outside 1 to 8
    // gives 0, so the shift never runs with an out-of-range count.
    depth.Entries = depth.Bits >= 1 && depth.Bits <= 8 ? 1 << depth.Bits : 0;
    depth.MaxPalettes = ConsolePalettesAt(*depth.Hardware, depth.Bits);
    // Palettes may exceed MaxPalettes here; ConsoleSettingsRefusal refuses that case.
    depth.Palettes = settings.SubPalettes > 0 ? settings.SubPalettes : depth.MaxPalettes;
    return depth;
}

QString ConsoleDepthsText(const TConsoleHardware &hardware)
{
    QStringList depths;
    // Depths is a bit mask in which bit n means n bits a pixel. Example: bits 2, 4 and 8 set give
    // "2, 4 or 8", one bit gives just "4", and none gives an empty text.
    for (int bits = 1; bits <= 8; ++bits) {
        if (hardware.Depths & (1u << bits))
            depths << QString::number(bits);
    }
    if (depths.size() < 2)
        return depths.join(QString());
    const QString last = depths.takeLast();
    return QCoreApplication::translate("ConsoleForms", "%1 or %2")
        .arg(depths.join(QStringLiteral(", ")), last);
}

TConsoleRefusal ConsoleSettingsRefusal(const TAppSettings &settings)
{
    // With console tiles off, no other field is checked at all.
    if (!settings.ConsoleTiles)
        return {};
    const TConsoleHardware *hardware = ConsoleHardwareFor(settings.MapEntryForm);
    if (!hardware) {
        QStringList names;
        for (const TConsoleHardware &h : ConsoleHardware)
            names << QLatin1String(h.Name);
        // The message lists the name of every console hardware entry so the user can see which
        // forms qualify.
        return {TConsoleField::Form,
                QCoreApplication::translate("ConsoleForms",
                                            "console tiles and palettes are those of a console's "
                                            "entry form (%1), and none is chosen")
                    .arg(names.join(QStringLiteral(", ")))};
    }
    const QString name = QLatin1String(hardware->Name);
    if (settings.ChipWidth != 8 || settings.ChipHeight != 8)
        return {TConsoleField::ChipSize,
                QCoreApplication::translate("ConsoleForms",
                                            "%1 tiles are 8 x 8 pixels, and the chips are %2 x %3")
                    .arg(name)
                    .arg(settings.ChipWidth)
                    .arg(settings.ChipHeight)};
    const TConsoleDepth depth = ConsoleDepthOf(settings);
    // A negative TileBits is refused explicitly, because ConsoleDepthOf would silently use the
    // usual depth for it. Bits above 8 are refused before the mask test. The message shows
    // TileBits as given, which is 0 when the usual depth was taken.
    if (settings.TileBits < 0 || depth.Bits > 8 || !(hardware->Depths & (1u << depth.Bits)))
        return {TConsoleField::Bits,
                QCoreApplication::translate("ConsoleForms", "%1 tiles have %2 bits a pixel, not %3")
                    .arg(name, ConsoleDepthsText(*hardware))
                    .arg(settings.TileBits)};
    // As with bits, a negative SubPalettes is refused explicitly, since ConsoleDepthOf would
    // replace it with the maximum.
    if (settings.SubPalettes < 0 || depth.Palettes > depth.MaxPalettes)
        return {TConsoleField::Palettes,
                QCoreApplication::translate("ConsoleForms",
                                            "%1 has 1 to %2 sub-palettes at %3 bits a pixel, "
                                            "not %4")
                    .arg(name)
                    .arg(depth.MaxPalettes)
                    .arg(depth.Bits)
                    .arg(settings.SubPalettes)};
    if (settings.FlipMode == FlipAll)
        return {TConsoleField::Flip,
                QCoreApplication::translate("ConsoleForms",
                                            "%1 entries cannot say that a tile is turned; tiles "
                                            "may only be mirrored")
                    .arg(name)};
    // The blank chip is drawn in colour 0, so both colours must match as HardwareColour gives them
    // at the hardware's ChannelBits. RGB values that differ only below that precision pass.
    if (settings.BlankChip && settings.ColourZeroGiven &&
        HardwareColour(settings.BlankColour, hardware->ChannelBits) !=
            HardwareColour(settings.ColourZero, hardware->ChannelBits))
        return {TConsoleField::ColourZero,
                QCoreApplication::translate("ConsoleForms",
                                            "colour 0 is %1, but the blank chip is a tile of "
                                            "colour 0, and the blank colour is %2")
                    .arg(QLatin1Char('#') + BlankColourText(settings.ColourZero),
                         QLatin1Char('#') + BlankColourText(settings.BlankColour))};
    return {};
}

} // namespace tessellor
