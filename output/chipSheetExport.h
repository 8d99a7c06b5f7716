#pragma once

#include <QSize>
#include <QString>

namespace tessellor {

class TOutputBatch;

// Writes ChipSheet to path as BMP, JPEG or PNG by its extension, whole or cut to its used rows
// (MinimumSizeOutput), and appends its five report lines. False with an empty error when the
// extension is none of PictureExtensions (nothing written, nothing said); false with an error
// naming the file and the reason when it cannot be written or is refused (OutputTargetsError: the
// map picture itself, or not a regular file); an old file of that name is then kept.
bool ExportChipSheet(const QString &path, QString *error = nullptr);

// The same written into batch, its report lines in batch.Report; nothing is in place until the
// batch is committed. The caller checks the target.
bool StageChipSheet(TOutputBatch &batch, const QString &path, QString *error);

// The size in pixels of the picture ExportChipSheet writes now: the whole sheet, or its used rows
// with MinimumSizeOutput.
QSize ExportedSheetSize();

} // namespace tessellor
