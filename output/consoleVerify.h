#pragma once

#include "output/mapRebuild.h"
#include "settings/appSettings.h"

#include <QImage>
#include <QString>

namespace tessellor {

// Rebuilds picture as the console shows it from the files alone: the tiles file, the palette file
// and the map array file written for it under settings (console tiles), each cell its entry's
// tile in its orientation, each pixel the colour of its entry in the entry's sub-palette, entry 0
// the backdrop (the palette's first colour); and compares it with picture cut to the hardware's
// colour bits. Every bit counts: an entry's stray bit, a tile or sub-palette the files lack, and a
// colour the palette file does not give are differences at their cell. Failed when a file cannot
// be read or is not of the form written.
// With blocks on (BlocksOn), the map array holds blockCount blocks' numbers and the cells come
// from the block table beside it, and from nothing else.
TRebuildResult VerifyConsoleFiles(const QString &tilesPath, const QString &palettePath,
                                  const QString &mapPath, const QImage &picture,
                                  const TAppSettings &settings, int32_t blockCount = 0);

} // namespace tessellor
