#include "output/saveAllData.h"

#include "output/chipSheetExport.h"
#include "output/fileNames.h"
#include "output/mapArrayFile.h"
#include "settings/appSettings.h"

namespace tessellor {

TSaveAllPaths SaveAllDataPaths(const QString &path)
{
    if (IsPictureExtension(FileExtension(path))) {
        return {path, ReplaceExtension(path, AppSettings.MapOutputKind == 1 ? QStringLiteral(".c")
                                                                             : QStringLiteral(".bin"))};
    }
    const int32_t format = AppSettings.DefaultImageFormat;
    const QString name =
        QString::fromLatin1(ImageFormatNames[format >= 0 && format <= 2 ? format : 0]).toLower();
    return {ReplaceExtension(path, QLatin1Char('.') + name), path};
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
