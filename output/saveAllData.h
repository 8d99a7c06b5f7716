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
// array there first, then the picture beside it in the DefaultImageFormat. With console tiles the
// tiles (".chr") and the palette (".pal", JASC-PAL) follow beside them. Written into batch in the
// report's order; the caller checks the targets and commits.
bool StageAllData(TOutputBatch &batch, const QString &path, const TSheetToWrite &sheet,
                  const TMapToWrite &map, const TAppSettings &settings, QString *error);

// The names "全データ保存" writes for path under settings; the tiles and the palette only with
// console tiles (ConsoleTilesOn), else empty.
struct TSaveAllPaths
{
    QString SheetPath;
    QString MapPath;
    QString TilesPath;
    QString PalettePath;
};
TSaveAllPaths SaveAllDataPaths(const QString &path, const TAppSettings &settings);

} // namespace tessellor
