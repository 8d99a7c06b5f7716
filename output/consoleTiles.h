#pragma once

#include "settings/appSettings.h"
#include "settings/consoleForms.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class QIODevice;

namespace tessellor {

class TOutputBatch;
struct TSheetToWrite;

// Pixels of a tile, row by row from the top, each row from the left: entries of its sub-palette.
inline constexpr int TilePixels = TileSide * TileSide;

// The bytes of one 8 x 8 tile of bits a pixel as hardware's video chip stores it:
// - gba: 4 bits a pixel, 4 bytes a row, the low nibble the left pixel; 8 bits: a byte a pixel.
// - snes: bit planes, bit 7 the left pixel: rows 0 to 7 as (plane 0, plane 1) byte pairs, then
//   (plane 2, plane 3), and so on for the depth (2, 4 or 8 bits).
// - md: 4 bits a pixel, 4 bytes a row, the high nibble the left pixel.
// - sms: 4 bytes a row, one of each bit plane 0 to 3, bit 7 the left pixel.
// - gbc: 2 bytes a row, planes 0 and 1, bit 7 the left pixel.
int32_t TileByteCount(int32_t bits);
void EncodeTile(const TConsoleHardware &hardware, int32_t bits, const uint8_t *pixels, char *out);
void DecodeTile(const TConsoleHardware &hardware, int32_t bits, const uchar *bytes,
                uint8_t *pixels);

// Why the tiles of sheet cannot be written under settings (no console tiles asked for or made,
// chips beyond a full sheet or beyond the entries' chip field), or an empty text.
QString TilesRefusal(const TSheetToWrite &sheet, const TAppSettings &settings);

// The tiles file (TilesForm): every chip of sheet in chip order, as EncodeTile gives it, written
// to device; a pixel of a slot that its cell did not reach is colour 0. False with the reason.
bool WriteTiles(QIODevice &device, const TSheetToWrite &sheet, const TAppSettings &settings,
                QString *reason);

// The same written into batch under path, with its report line.
bool StageTiles(TOutputBatch &batch, const QString &path, const TSheetToWrite &sheet,
                const TAppSettings &settings, QString *error);

} // namespace tessellor
