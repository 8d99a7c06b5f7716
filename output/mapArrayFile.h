#pragma once

#include "conversion/chipSheet.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tessellor {

class TOutputBatch;

// Why map does not cover the grid of columns x rows (a stopped run, or another picture loaded
// since): names the first cell it lacks. An empty text when it covers the grid. Nothing is
// written from a map array that does not.
QString MapGridGap(const std::vector<MapRow> &map, int32_t columns, int32_t rows);

// Writes MapArray to path, C source for ".c"/".cpp", binary otherwise, and appends its five report
// lines. Entries are as wide as MapEntryBytes gives for AppSettings and ChipCount.
// False with an error (naming the file and the reason) when the file cannot be written, when
// MapArray lacks a cell of the current grid (convert again), or when an index does not fit its
// entry; in the last two cases nothing is created, and an old file of that name is always kept.
// A target that OutputTargetsError refuses is refused the same way.
bool WriteMapArrayFile(const QString &path, QString *error = nullptr);

// With a map converted with flips (MapFlipMode) and plain entries, the orientation of every cell
// goes with the map array, one byte a cell in the same order (bit 0 H, bit 1 V, bit 2 D): beside a
// binary file in a file of the same name ending in ".att", in C source as a second array mapAttr.
// With a packed MapEntryForm the entries carry the chip and its mirror flags instead; a chip
// number beyond the form's field or a turned cell is refused before anything is written.
bool MapArrayHasOrientations();
// The attribute file written beside the map array file mapPath, or an empty text for none.
// withOrientations says whether the map goes with its orientations (by default the last
// conversion's; the CLI asks before it converts).
QString MapAttrPath(const QString &mapPath, bool withOrientations = MapArrayHasOrientations());
// Every file WriteMapArrayFile writes for mapPath, for OutputTargetsError.
QStringList MapArrayFileTargets(const QString &mapPath,
                                bool withOrientations = MapArrayHasOrientations());

// The same written into batch, its report lines in batch.Report; nothing is in place until the
// batch is committed. The caller checks the target.
bool StageMapArrayFile(TOutputBatch &batch, const QString &path, QString *error);

// The same for a map given by the caller instead of CurrentMap(), for a map whose picture is no
// longer loaded (one of several sharing a chip sheet).
bool StageMapArrayFile(TOutputBatch &batch, const QString &path, const TMapToWrite &map,
                       QString *error);

} // namespace tessellor
