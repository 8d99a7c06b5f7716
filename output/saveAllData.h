#pragma once

#include <QString>

namespace tessellor {

struct TAppSettings;
class TOutputBatch;
struct TMapToWrite;
struct TSheetToWrite;

// "全データ保存" (AllDataForm): the chip sheet picture and the map array file under names that
// differ only in their extension. A picture name (PictureExtensions) has the picture there first,
// then the map array beside it as ".c" or ".bin" by MapOutputKind; any other name has the map
// array there first, then the picture beside it in the DefaultImageFormat. Written into batch in
// the report's order; the caller checks the targets and commits.
bool StageAllData(TOutputBatch &batch, const QString &path, const TSheetToWrite &sheet,
                  const TMapToWrite &map, const TAppSettings &settings, QString *error);

// The two names "全データ保存" writes for path under settings.
struct TSaveAllPaths
{
    QString SheetPath;
    QString MapPath;
};
TSaveAllPaths SaveAllDataPaths(const QString &path, const TAppSettings &settings);

} // namespace tessellor
