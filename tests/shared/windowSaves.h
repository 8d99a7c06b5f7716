#pragma once

// The window's saves of the process-wide results (app/saveCommands), for the writer tests that do
// not link the windows: the same form, source and checks.

#include "conversion/chipSheet.h"
#include "conversion/mapPicture.h"
#include "output/mapVerify.h"
#include "output/outputForms.h"
#include "output/outputReport.h"
#include "settings/appSettings.h"

#include <QFileInfo>

namespace tessellor {

// mapName stands in for the loaded picture's name where given.
inline bool SaveCurrent(const TOutputForm &form, const QString &path, QString *error = nullptr,
                        const QString *mapName = nullptr)
{
    QStringList report;
    const TOutputSource source{CurrentSheet(), CurrentMap(), AppSettings,
                               mapName ? *mapName : QFileInfo(SourceFileName).completeBaseName()};
    if (!SaveForm(form, path, source, SourceFileName, &report, error))
        return false;
    OutputReport << report;
    return true;
}

inline bool ExportChipSheet(const QString &path, QString *error = nullptr)
{
    return SaveCurrent(ChipSheetForm, path, error);
}

inline bool WriteMapArrayFile(const QString &path, QString *error = nullptr)
{
    return SaveCurrent(MapArrayForm, path, error);
}

inline bool SaveAllData(const QString &path, QString *error = nullptr)
{
    return SaveCurrent(AllDataForm, path, error);
}

inline bool ExportTiledMap(const QString &tmxPath, QString *error = nullptr)
{
    return SaveCurrent(TiledMapForm, tmxPath, error);
}

// With the map's layer named layerName (after the .tmx file when empty).
inline bool ExportTiledMap(const QString &tmxPath, const QString &layerName, QString *error)
{
    return SaveCurrent(TiledMapForm, tmxPath, error, &layerName);
}

// Verifies the files just saved against the last conversion.
inline TRebuildResult VerifySavedFiles(const QString &sheetPath, const QString &mapPath)
{
    return VerifySavedFiles(sheetPath, mapPath, SourceImage, MapFlipMode, ChipCount, AppSettings);
}

} // namespace tessellor
