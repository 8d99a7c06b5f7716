#pragma once

#include <QString>

namespace tessellor {

struct TAppSettings;

// Writes the chip sheet picture and the map array file under names that differ only in their
// extension. A picture name (PictureExtensions) writes the picture there first, then the map array
// beside it as ".c" or ".bin" by MapOutputKind; any other name writes the map array there first,
// then the picture beside it in the DefaultImageFormat. Both files are put in place together or
// not at all; error as the two writers give it, or the refusal of OutputTargetsError.
bool SaveAllData(const QString &path, QString *error = nullptr);

class TOutputBatch;
struct TMapToWrite;
struct TSheetToWrite;

// SaveAllData's two files for sheet and map under settings written into batch, in the report's
// order. The caller checks the targets and commits.
bool StageAllData(TOutputBatch &batch, const QString &path, const TSheetToWrite &sheet,
                  const TMapToWrite &map, const TAppSettings &settings, QString *error);

// The two names SaveAllData writes for path under settings.
struct TSaveAllPaths
{
    QString SheetPath;
    QString MapPath;
};
TSaveAllPaths SaveAllDataPaths(const QString &path, const TAppSettings &settings);

} // namespace tessellor
