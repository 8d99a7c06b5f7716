#pragma once

#include "settings/appSettings.h"

#include <QString>

#include <cstdint>

namespace tessellor {

// A console tile is 8 x 8 pixels on every machine here.
inline constexpr int TileSide = 8;

// What a console's video chip stores for the background of its tile map entry form: the depths its
// tiles may have, its sub-palettes and the bits of each colour channel.
struct TConsoleHardware
{
    TMapEntryForm Form;
    const char *Name;    // as --entry names it
    int32_t UsualBits;   // bits a pixel when none are asked for
    uint32_t Depths;     // bit n set: tiles of n bits a pixel
    int32_t Palettes;    // sub-palettes below 8 bits a pixel; at 8 bits there is one of 256
    int32_t ChannelBits; // bits of each of red, green and blue
};

inline constexpr TConsoleHardware ConsoleHardware[] = {
    {MapEntryGba, "gba", 4, 1u << 4 | 1u << 8, 16, 5},
    {MapEntrySnes, "snes", 4, 1u << 2 | 1u << 4 | 1u << 8, 8, 5},
    {MapEntryMd, "md", 4, 1u << 4, 4, 3},
    {MapEntrySms, "sms", 4, 1u << 4, 2, 2},
    {MapEntryGbc, "gbc", 2, 1u << 2, 8, 5},
};

// The hardware of a console's entry form, or nullptr for plain entries.
inline const TConsoleHardware *ConsoleHardwareFor(TMapEntryForm form)
{
    for (const TConsoleHardware &hardware : ConsoleHardware) {
        if (hardware.Form == form)
            return &hardware;
    }
    return nullptr;
}

// Console tiles are made when they are asked for with a console's entry form.
inline bool ConsoleTilesOn(const TAppSettings &settings)
{
    return settings.ConsoleTiles && ConsoleHardwareFor(settings.MapEntryForm);
}

// The tiles and sub-palettes a conversion under settings makes.
struct TConsoleDepth
{
    const TConsoleHardware *Hardware = nullptr; // nullptr: no console tiles
    int32_t Bits = 0;                           // bits a pixel
    int32_t Entries = 0;                        // colours a sub-palette: 2^Bits
    int32_t MaxPalettes = 0;                    // the sub-palettes the hardware has at that depth
    int32_t Palettes = 0;                       // the sub-palettes allowed
};
TConsoleDepth ConsoleDepthOf(const TAppSettings &settings);

// The colour the hardware shows for rgb (0xRRGGBB): each channel keeps its top channelBits bits,
// the rest cleared. Colours painted as v << 3 and as v * 255 / 31 (for 5 bits) keep their v.
inline uint32_t HardwareColour(uint32_t rgb, int32_t channelBits)
{
    const uint32_t keep = (0xFFu << (8 - channelBits)) & 0xFFu;
    return rgb & (keep << 16 | keep << 8 | keep);
}

// A channel value of channelBits bits spread over 0..255 (v * 255 / max, rounded), as text
// palettes give it; its top channelBits bits are v again.
inline uint32_t SpreadChannel(uint32_t v, int32_t channelBits)
{
    const uint32_t max = (1u << channelBits) - 1;
    return (v * 255 + max / 2) / max;
}

// Which setting console tiles cannot be made under, and why (English).
enum class TConsoleField { None, Form, ChipSize, Bits, Palettes, Flip, ColourZero };
struct TConsoleRefusal
{
    TConsoleField Field = TConsoleField::None;
    QString Reason; // empty when console tiles can be made
};
// With ConsoleTiles on: no console's entry form, chips that are not 8 x 8, a depth the form lacks,
// sub-palettes it lacks, turned chips, or a colour 0 other than the blank colour are refused.
// Nothing is refused with ConsoleTiles off.
TConsoleRefusal ConsoleSettingsRefusal(const TAppSettings &settings);

// The depths of a form in words ("4 or 8"), and its sub-palettes at bits a pixel.
QString ConsoleDepthsText(const TConsoleHardware &hardware);
int32_t ConsolePalettesAt(const TConsoleHardware &hardware, int32_t bits);

} // namespace tessellor
