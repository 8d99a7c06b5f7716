#pragma once

#include "conversion/chipOrientation.h"
#include "settings/appSettings.h"

#include <QStringList>

#include <cstdint>

namespace tessellor {

// A game console's 16-bit tile map entry: the chip number in the low bits, the mirror flags in
// the console's own bits, palette and priority bits zero. No console here can turn a tile.
struct TPackedEntry
{
    TMapEntryForm Form;
    const char *Name; // as --entry names it
    uint32_t Chips;   // chip numbers 0 .. Chips - 1 fit
    int HBit;
    int VBit;
    bool BigEndian;
};

// Every packed form, in the order they are listed to the user.
inline constexpr TPackedEntry PackedEntries[] = {
    {MapEntryGba, "gba", 1024, 10, 11, false},
    {MapEntrySnes, "snes", 1024, 14, 15, false},
    {MapEntryMd, "md", 2048, 11, 12, true},
    {MapEntrySms, "sms", 512, 9, 10, false},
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

inline uint16_t PackEntry(const TPackedEntry &form, uint32_t chip, uint8_t orientation)
{
    uint32_t value = chip & (form.Chips - 1);
    if (orientation & OrientH)
        value |= 1u << form.HBit;
    if (orientation & OrientV)
        value |= 1u << form.VBit;
    return uint16_t(value);
}

// The bits of value that PackEntry never sets for form (palette and priority bits, for now always
// zero, and anything beyond 16 bits): a reader that finds one has not read what was written.
inline uint32_t StrayEntryBits(const TPackedEntry &form, uint32_t value)
{
    const uint32_t written = (form.Chips - 1) | (1u << form.HBit) | (1u << form.VBit);
    return value & ~written;
}

inline void UnpackEntry(const TPackedEntry &form, uint16_t value, uint32_t &chip,
                        uint8_t &orientation)
{
    chip = value & (form.Chips - 1);
    orientation = uint8_t(((value >> form.HBit) & 1u) ? OrientH : 0) |
                  uint8_t(((value >> form.VBit) & 1u) ? OrientV : 0);
}

} // namespace tessellor
