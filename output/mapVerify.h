#pragma once

#include "output/mapRebuild.h"
#include "settings/appSettings.h"

#include <QImage>
#include <QString>

namespace tessellor {

// Why a chip sheet written under this name cannot be verified (JPEG changes colours), or an
// empty text when it can.
QString VerifyRefusal(const QString &sheetPath);

// Reads the chip sheet picture and the map array file written for picture and compares what
// they rebuild with it. layout's Columns and Rows of 0 are taken from picture and chips.
TRebuildResult VerifyWrittenMap(const QString &sheetPath, const QString &mapPath,
                                const QImage &picture, const TChipLayout &chips,
                                const TMapFileLayout &layout);

// The layout the writers give the map array file of a map converted with flipMode, for chipCount
// chips under settings: entry width (the writer's rule, MapEntryBytes) and form, order, and
// whether the orientations go with it. With blocks on, the map of blockCount blocks with its
// table: the block numbers' width by that count, the table's by the chip count, and whether the
// table's orientations go with it.
TMapFileLayout SavedMapFileLayout(TFlipMode flipMode, int32_t chipCount,
                                  const TAppSettings &settings, int32_t blockCount = 0);

// Where the chip sheet writer puts chipCount chips under settings: the chip size and slots, and
// the sheet's layout for engines (margin and spacing, extrusion included).
TChipLayout WrittenChipLayout(int32_t chipCount, const TAppSettings &settings);

// VerifyWrittenMap for files the writers have just written for picture, converted with flipMode
// into chipCount chips (and with blocks on, blockCount blocks) under settings: chips, their layout
// and the order come from settings. With blocks, the picture is rebuilt from the map of blocks,
// the block table and the chip sheet alone.
TRebuildResult VerifySavedFiles(const QString &sheetPath, const QString &mapPath,
                                const QImage &picture, TFlipMode flipMode, int32_t chipCount,
                                const TAppSettings &settings, int32_t blockCount = 0);

} // namespace tessellor
