#include "output/saveAllData.h"

#include "conversion/chipSheet.h"
#include "output/chipSheetExport.h"
#include "output/mapArrayFile.h"
#include "output/outputBatch.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"

namespace tessellor {

TSaveAllPaths SaveAllDataPaths(const QString &path, const TAppSettings &settings)
{
    if (IsPictureExtension(FileExtension(path)))
        return {path, ReplaceExtension(path, QLatin1Char('.') + DefaultMapArraySuffix(settings))};
    return {ReplaceExtension(path, QLatin1Char('.') + DefaultPictureSuffix(settings)), path};
}

bool StageAllData(TOutputBatch &batch, const QString &path, const TSheetToWrite &sheet,
                  const TMapToWrite &map, const TAppSettings &settings, QString *error)
{
    const TSaveAllPaths paths = SaveAllDataPaths(path, settings);
    const auto stageSheet = [&] {
        return StageChipSheet(batch, paths.SheetPath, sheet, settings, error);
    };
    const auto stageMap = [&] {
        return StageMapArrayFile(batch, paths.MapPath, map, sheet.ChipCount, settings, error);
    };
    if (paths.SheetPath == path)
        return stageSheet() && stageMap();
    return stageMap() && stageSheet();
}

bool SaveAllData(const QString &path, QString *error)
{
    // Both files or neither: a new sheet beside an old map array would not rebuild the map.
    const TSaveAllPaths paths = SaveAllDataPaths(path, AppSettings);
    return SaveTogether(
        QStringList{paths.SheetPath} + MapArrayFileTargets(paths.MapPath),
        [&](TOutputBatch &batch, QString *e) {
            return StageAllData(batch, path, CurrentSheet(), CurrentMap(), AppSettings, e);
        },
        error);
}

} // namespace tessellor
