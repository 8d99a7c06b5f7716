#pragma once

#include "settings/appSettings.h"
#include "settings/consoleForms.h"

#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;

namespace tessellor {

class TOutputBatch;
struct TConsolePalette;

// The forms of a palette file, by its name: ".gpl" a GIMP palette, ".pal" a JASC-PAL text
// palette, anything else the console's own colour words.
enum class TPaletteFileKind { Native, Gimp, Jasc };
TPaletteFileKind PaletteFileKindOf(const QString &path);

// The bytes of the palette file (PaletteForm): every sub-palette's colours, one after the other.
// Native: gba, snes and gbc 15-bit BGR little-endian (r | g << 5 | b << 10); md big-endian
// 0000BBB0GGG0RRR0; sms one byte 00BBGGRR. The text forms give each channel v * 255 / max.
// name is a GIMP palette's name. False with the reason (no palette, the device's failure).
bool WritePalette(QIODevice &device, TPaletteFileKind kind, const TConsolePalette &palette,
                  const QString &name, QString *reason);

// Reads a palette file written for hardware back into its colours as hardware colours (top bits
// kept), the form chosen by the name as the writer chooses it. Strict: a native word with a bit
// the form never sets, or text that is not the writer's form, is refused. False with the reason.
bool ReadPaletteFile(const QString &path, const TConsoleHardware &hardware,
                     std::vector<uint32_t> *colours, QString *error);

// Why the palette cannot be written under settings (no console tiles asked for or made), or an
// empty text.
QString PaletteRefusal(const TConsolePalette *palette, const TAppSettings &settings);

// The palette written into batch under path, with its report lines.
bool StagePalette(TOutputBatch &batch, const QString &path, const TConsolePalette *palette,
                  const TAppSettings &settings, QString *error);

} // namespace tessellor
