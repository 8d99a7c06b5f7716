#include "output/saveAllData.h"

#include "output/chipSheetExport.h"
#include "output/fileNames.h"
#include "output/mapArrayFile.h"
#include "settings/appSettings.h"

namespace tessellor {

bool SaveAllData(const QString &path, QString *error)
{
    if (error)
        error->clear();
    if (IsPictureExtension(FileExtension(path))) {
        if (!ExportChipSheet(path, error))
            return false;
        const QString mapPath = ReplaceExtension(
            path, AppSettings.MapOutputKind == 1 ? QStringLiteral(".c") : QStringLiteral(".bin"));
        return WriteMapArrayFile(mapPath, error);
    }
    if (!WriteMapArrayFile(path, error))
        return false;
    const int32_t format = AppSettings.DefaultImageFormat;
    const QString name =
        QString::fromLatin1(ImageFormatNames[format >= 0 && format <= 2 ? format : 0]).toLower();
    return ExportChipSheet(ReplaceExtension(path, QLatin1Char('.') + name), error);
}

} // namespace tessellor
