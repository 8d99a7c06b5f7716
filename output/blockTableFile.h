#pragma once

#include "conversion/metaTiles.h"
#include "settings/appSettings.h"

#include <QString>

#include <cstdint>

class QIODevice;

namespace tessellor {

class ChunkWriter;
class TOutputBatch;

// With blocks on (BlocksOn), the map array holds block numbers and the block table goes with it:
// each block's cells row by row, block after block, each cell the entry a map array of chips
// would hold for it (MapEntryBytes for the chip count, or the packed form's word). Beside a binary
// map array NAME.bin it is NAME.blk, with the cells' orientations in NAME.blkatt (one byte a cell,
// bit 0 H, bit 1 V, bit 2 D) when the map has flips and plain entries; in C source it is
// metaTiles[COUNT][H][W] (and metaAttr[COUNT][H][W]) after mapData.
bool BlockTableHasOrientations(TFlipMode flipMode, const TAppSettings &settings);
// The block table file beside the map array file mapPath, or an empty text when the map array is
// C source or blocks are off.
QString BlockTablePath(const QString &mapPath, const TAppSettings &settings);
// The orientations file beside the block table file tablePath.
QString BlockAttrPath(const QString &tablePath);

// Why map cannot be cut into blocks under settings: a cell its grid lacks, or a grid that is not
// a whole number of blocks without a blank chip to fill them (BlockGridRefusal). An empty text
// when it can.
QString BlocksRefusal(const TMapToWrite &map, const TAppSettings &settings);
// Why blocks cannot be written under settings: a block number beyond two-byte entries (naming the
// first block of the map that holds one). An empty text when they can.
QString BlockNumbersRefusal(const TBlocksToWrite &blocks, const TAppSettings &settings);

// The bytes of the block table file for chipCount chips under settings, and of its orientations
// file; false with the device's reason when a write fails.
bool WriteBlockTable(QIODevice &device, const TBlockTable &table, int32_t chipCount,
                     const TAppSettings &settings, QString *reason);
bool WriteBlockAttr(QIODevice &device, const TBlockTable &table, QString *reason);
// The C source of the table, after mapData: metaTiles, and metaAttr with orientations.
void AppendBlockTableSource(ChunkWriter &out, const TBlockTable &table, int32_t chipCount,
                            const TAppSettings &settings, bool withOrientations);

// The block lines of the map array's report and, beside a binary map array at mapPath, the block
// table (BlockTableForm) with its orientations, staged into batch.
bool StageBlockTableOf(TOutputBatch &batch, const QString &mapPath, const TBlocksToWrite &blocks,
                       int32_t chipCount, const TAppSettings &settings, TFlipMode mapFlips,
                       QString *error);

} // namespace tessellor
