#pragma once

#include "conversion/chipSheet.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QIODevice;

namespace tessellor {

class TOutputBatch;
struct TAppSettings;
struct TBlocksToWrite;

// Why map does not cover the grid of columns x rows (a stopped run, or another picture loaded
// since): names the first cell it lacks. An empty text when it covers the grid. Nothing is
// written from a map array that does not.
QString MapGridGap(const std::vector<MapRow> &map, int32_t columns, int32_t rows);

// With a map converted with flips (its FlipMode), plain entries and no blocks, the orientation of
// every cell goes with the map array, one byte a cell in the same order (bit 0 H, bit 1 V, bit 2
// D): beside a binary file in a file of the same name ending in ".att", in C source as a second
// array mapAttr. With a packed MapEntryForm the entries carry the chip and its mirror flags
// instead, and with console tiles each cell's sub-palette; a chip number beyond the form's field or
// a turned cell is refused before anything is written. gbc's entries are two byte arrays of the
// map's order, the tile numbers and then the attributes (in C source BYTE mapData and BYTE
// mapAttr).
bool MapArrayHasOrientations(TFlipMode flipMode, const TAppSettings &settings);
// The attribute file written beside the map array file mapPath, or an empty text for none.
// withOrientations says whether the map goes with its orientations.
QString MapAttrPath(const QString &mapPath, bool withOrientations);
// An attribute file left beside the binary map array file mapPath by an earlier save with flips,
// when this one writes it without orientations: that file no longer belongs to the map array, and
// is the user's to remove. An empty text when there is none.
QString StaleMapAttrPath(const QString &mapPath, bool withOrientations);
// Every file a map array save writes for mapPath, for OutputTargetsError.
QStringList MapArrayFileTargets(const QString &mapPath, bool withOrientations);

// The kinds of map array file: its name's extension chooses (".c" and ".cpp" are C source).
enum class TMapArrayText { Binary, CSource };
TMapArrayText MapArrayTextOf(const QString &path);

// The chips a map array file under settings can number: chip numbers from this on fit none of its
// entries (2^16 for plain two-byte entries, a packed form's field); and that said in words, as
// "<entries> hold chip numbers up to <the last> only".
int64_t MapArrayChipLimit(const TAppSettings &settings);
QString MapArrayChipLimitText(const TAppSettings &settings);

// Why map cannot be written for chipCount chips under settings (a cell the grid lacks, an index
// its entries cannot hold, a turned cell in a packed form), or an empty text.
QString MapArrayRefusal(const TMapToWrite &map, int32_t chipCount, const TAppSettings &settings);

// The bytes of the map array file of map for chipCount chips under settings, written to device:
// entries as wide as MapEntryBytes gives, in settings' form and order; C source with the mapAttr
// array when the orientations go with it. False with the reason, and nothing written, when
// MapArrayRefusal refuses the map; false with the device's reason when a write fails. With blocks
// (of map, under settings with BlocksOn) the entries are their block numbers instead, as wide as
// MapEntryBytes gives for the block count (two bytes in a packed form's byte order), and C source
// has the block table after mapData.
bool WriteMapArray(QIODevice &device, TMapArrayText text, const TMapToWrite &map, int32_t chipCount,
                   const TAppSettings &settings, QString *reason,
                   const TBlocksToWrite *blocks = nullptr);
// The bytes of the ".att" file beside a binary map array: one byte a cell in the map array's
// order. False with the device's reason when a write fails.
bool WriteMapAttr(QIODevice &device, const TMapToWrite &map, const TAppSettings &settings,
                  QString *reason);

// The map array file for map and chipCount under settings, C source for ".c"/".cpp", binary
// otherwise, written into batch with its five report lines in batch.Report, and its orientations
// (StageMapAttr beside a binary file). False with an error naming the file and the reason (the
// map lacks a cell of its grid, an index does not fit its entry, a write fails), and then nothing
// is put in place. The caller checks the targets and commits. With blocks, the block numbers
// (WriteMapArray) and the block table beside a binary file (StageBlockTableOf).
bool StageMapArrayFile(TOutputBatch &batch, const QString &path, const TMapToWrite &map,
                       int32_t chipCount, const TAppSettings &settings, QString *error,
                       const TBlocksToWrite *blocks = nullptr);
// The ".att" file at attrPath for map under settings, with its report line.
bool StageMapAttr(TOutputBatch &batch, const QString &attrPath, const TMapToWrite &map,
                  const TAppSettings &settings, QString *error);

} // namespace tessellor
