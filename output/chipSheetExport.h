#pragma once

#include "settings/appSettings.h"

#include <QSize>
#include <QString>

#include <cstdint>

class QImage;
class QIODevice;

namespace tessellor {

class TOutputBatch;
struct TSheetToWrite;

// The chip sheet picture (ChipSheetForm): the sheet as BMP, JPEG or PNG, whole or cut to its used
// rows (MinimumSizeOutput), never taller than its slots, at 96 dpi. Its bytes for sheet under
// settings in format, written to device; false with the reason (nothing to write, no memory, the
// encoder's or the device's failure).
bool WriteChipSheet(QIODevice &device, TImageFormat format, const TSheetToWrite &sheet,
                    const TAppSettings &settings, QString *reason);

// The same written into batch under path, in the format of its extension, its report lines in
// batch.Report; nothing is in place until the batch is committed. The caller checks the target.
// False with an empty error for a name that is no picture's.
bool StageChipSheet(TOutputBatch &batch, const QString &path, const TSheetToWrite &sheet,
                    const TAppSettings &settings, QString *error);

// The size in pixels of the picture written for sheet under settings: the whole sheet, or its
// used rows with MinimumSizeOutput (at most the whole sheet: chips past it are on no picture).
QSize ExportedSheetSize(const TSheetToWrite &sheet, const TAppSettings &settings);

} // namespace tessellor
