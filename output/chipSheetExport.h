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

// Writes ChipSheet to path as BMP, JPEG or PNG by its extension, whole or cut to its used rows
// (MinimumSizeOutput), and appends its five report lines. False with an empty error when the
// extension is none of PictureExtensions (nothing written, nothing said); false with an error
// naming the file and the reason when it cannot be written or is refused (OutputTargetsError: the
// map picture itself, or not a regular file); an old file of that name is then kept.
bool ExportChipSheet(const QString &path, QString *error = nullptr);

// The bytes of the picture ExportChipSheet writes, for sheet under settings, in format (a
// TImageFormat), written to device. False with the reason (nothing to write, no memory, the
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
