#include "output/saveAllData.h"

#include "output/chipSheetExport.h"
#include "output/fileNames.h"
#include "output/mapArrayFile.h"

namespace tessellor {

TSaveAllPaths SaveAllDataPaths(const QString &path)
{
    if (IsPictureExtension(FileExtension(path)))
        return {path, ReplaceExtension(path, QLatin1Char('.') + DefaultMapArraySuffix())};
    return {ReplaceExtension(path, QLatin1Char('.') + DefaultPictureSuffix()), path};
}

bool SaveAllData(const QString &path, QString *error)
{
    if (error)
        error->clear();
    const TSaveAllPaths paths = SaveAllDataPaths(path);
    if (paths.SheetPath == path)
        return ExportChipSheet(paths.SheetPath, error) && WriteMapArrayFile(paths.MapPath, error);
    return WriteMapArrayFile(paths.MapPath, error) && ExportChipSheet(paths.SheetPath, error);
}

} // namespace tessellor
