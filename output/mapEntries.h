#pragma once

#include "conversion/chipOrientation.h"
#include "settings/appSettings.h"

#include <QStringList>

#include <cstdint>

namespace tessellor {

// A game console's 16-bit tile map entry: the chip number in the low bits, the mirror flags and
// the sub-palette in the console's own bits, priority bits zero. No console here can turn a tile.
struct TPackedEntry
{
    TMapEntryForm Form;
    const char *Name; // as --entry names it
    uint32_t Chips;   // chip numbers 0 .. Chips - 1 fit
    int HBit;
    int VBit;
    bool BigEndian;
    int PaletteBit;  // the sub-palette's lowest bit
    int PaletteBits; // and its width
    // gbc: the chip's low eight bits are the entry's low byte and its bit 8 (VRAM bank 1) is
    // BankBit; the high byte is the attribute byte. -1 for the others.
    int BankBit;
    // The map array is two byte arrays of the map's order: every entry's low byte (the tile
    // numbers), then every high byte (the attributes). False: an array of 16-bit entries.
    bool TwoArrays;
};

// Every packed form, in the order they are listed to the user.
inline constexpr TPackedEntry PackedEntries[] = {
    {MapEntryGba, "gba", 1024, 10, 11, false, 12, 4, -1, false},
    {MapEntrySnes, "snes", 1024, 14, 15, false, 10, 3, -1, false},
    {MapEntryMd, "md", 2048, 11, 12, true, 13, 2, -1, false},
    {MapEntrySms, "sms", 512, 9, 10, false, 11, 1, -1, false},
    {MapEntryGbc, "gbc", 512, 13, 14, false, 8, 3, 11, true},
};

// The forms' names as the user gives them, joined by separator.
inline QString PackedEntryNames(const QString &separator)
{
    QStringList names;
    for (const TPackedEntry &entry : PackedEntries)
        names << QLatin1String(entry.Name);
    return names.join(separator);
}

// The form's layout, or nullptr for MapEntryPlain (and anything unknown).
inline const TPackedEntry *PackedEntryFor(TMapEntryForm form)
{
    for (const TPackedEntry &entry : PackedEntries) {
        if (entry.Form == form)
            return &entry;
    }
    return nullptr;
}

// The width in bytes of the entries of a map array file written under settings for chipCount
// chips: two for a packed form; plain entries are one byte when OneByteMapData is on and the chip
// numbers fit (256 chips at most), else two.
inline int32_t MapEntryBytes(const TAppSettings &settings, int32_t chipCount)
{
    if (PackedEntryFor(settings.MapEntryForm))
        return 2;
    return settings.OneByteMapData && chipCount <= 256 ? 1 : 2;
}

// The bits of a form's entry that hold the chip number.
inline uint32_t EntryChipBits(const TPackedEntry &form)
{
    return form.BankBit >= 0 ? 0xFFu | 1u << form.BankBit : form.Chips - 1;
}

inline uint32_t EntryPaletteBits(const TPackedEntry &form)
{
    return ((1u << form.PaletteBits) - 1) << form.PaletteBit;
}

inline uint16_t PackEntry(const TPackedEntry &form, uint32_t chip, uint8_t orientation,
                          uint32_t palette = 0)
{
    uint32_t value = form.BankBit >= 0 ? (chip & 0xFFu) | ((chip >> 8) & 1u) << form.BankBit
                                       : chip & (form.Chips - 1);
    if (orientation & OrientH)
        value |= 1u << form.HBit;
    if (orientation & OrientV)
        value |= 1u << form.VBit;
    value |= (palette << form.PaletteBit) & EntryPaletteBits(form);
    return uint16_t(value);
}

// The bits of value that PackEntry never sets for form (priority bits, the sub-palette unless
// the entries carry one, and anything beyond 16 bits): a reader that finds one has not read what
// was written.
inline uint32_t StrayEntryBits(const TPackedEntry &form, uint32_t value, bool palettes = false)
{
    const uint32_t written = EntryChipBits(form) | (1u << form.HBit) | (1u << form.VBit) |
                             (palettes ? EntryPaletteBits(form) : 0u);
    return value & ~written;
}

inline void UnpackEntry(const TPackedEntry &form, uint16_t value, uint32_t &chip,
                        uint8_t &orientation)
{
    chip = form.BankBit >= 0 ? (value & 0xFFu) | ((value >> form.BankBit) & 1u) << 8
                             : value & (form.Chips - 1);
    orientation = uint8_t(((value >> form.HBit) & 1u) ? OrientH : 0) |
                  uint8_t(((value >> form.VBit) & 1u) ? OrientV : 0);
}

inline uint32_t EntryPalette(const TPackedEntry &form, uint16_t value)
{
    return (value & EntryPaletteBits(form)) >> form.PaletteBit;
}

} // namespace tessellor
