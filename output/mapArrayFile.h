#pragma once

#include <QString>

#include <cstdint>

namespace tessellor {

class TOutputBatch;

// Writes MapArray to path, C source for ".c"/".cpp", binary otherwise, and appends its five report
// lines. Entries are one byte when OneByteMapData is on and ChipCount is at most 256, else two.
// False with an error (naming the file and the reason) when the file cannot be written, when
// MapArray lacks a cell of the current grid (convert again), or when an index does not fit its
// entry; in the last two cases nothing is created, and an old file of that name is always kept.
// A target that OutputTargetsError refuses is refused the same way.
bool WriteMapArrayFile(const QString &path, QString *error = nullptr);

// The same written into batch, its report lines in batch.Report; nothing is in place until the
// batch is committed. The caller checks the target.
bool StageMapArrayFile(TOutputBatch &batch, const QString &path, QString *error);

// The same for a grid of columns x rows given by the caller instead of SourceImage's, for a map
// whose picture is no longer loaded (one of several sharing a chip sheet).
bool StageMapArrayFile(TOutputBatch &batch, const QString &path, int32_t columns, int32_t rows,
                       QString *error);

} // namespace tessellor
