/*
 * Works out and stages the files of the window's "save all data" command and of its command-line
 * twin, -o. SaveAllDataPaths derives every name from the one path: the extension decides whether
 * that path is the chip sheet or the map array, and the other file takes the same name with the
 * other extension. AllDataTargets lists those files for checking before any write, and
 * StageAllDataOf stages them into the batch by the same four names. AllDataForm ties the name
 * refusal, the targets and the staging together under the "all" form and refuses several pictures
 * with its own text.
 */
#include "output/saveAllData.h"

#include "conversion/chipSheet.h"
#include "output/chipSheetExport.h"
#include "output/dialogFilters.h"
#include "output/mapArrayFile.h"
#include "output/outputBatch.h"
#include "output/outputForms.h"
#include "settings/appSettings.h"
#include "settings/consoleForms.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tessellor {

TSaveAllPaths SaveAllDataPaths(const QString &path, const TAppSettings &settings)
{
    TSaveAllPaths paths;
    // A picture name is the sheet itself; for example "level.png" gives the sheet "level.png" and
    // the map array "level" with the settings' map array suffix. Any other name, such as
    // "level.bin", is the map array, and the sheet takes the settings' picture suffix.
    if (IsPictureExtension(FileExtension(path))) {
        paths.SheetPath = path;
        paths.MapPath = ReplaceExtension(path, QLatin1Char('.') + DefaultMapArraySuffix(settings));
    } else {
        paths.SheetPath = ReplaceExtension(path, QLatin1Char('.') + DefaultPictureSuffix(settings));
        paths.MapPath = path;
    }
    // The tiles and palette names stay empty without console tiles; AllDataTargets and
    // StageAllDataOf test TilesPath alone to skip both.
    if (ConsoleTilesOn(settings)) {
        paths.TilesPath = ReplaceExtension(path, QStringLiteral(".chr"));
        paths.PalettePath = ReplaceExtension(path, QStringLiteral(".pal"));
    }
    return paths;
}

bool StageAllData(TOutputBatch &batch, const QString &path, const TSheetToWrite &sheet,
                  const TMapToWrite &map, const TAppSettings &settings, QString *error)
{
    // The source's last field is left empty for this command.
    return AllDataForm.Stage(batch, path, {sheet, map, settings, QString()}, error);
}

namespace {

// The name chooses both files: any other extension would be a binary map array under a name that
// promises something else (a .txt that is no text).
QString AllDataNameRefusal(const QString &path)
{
    const QString extension = FileExtension(path);
    // An empty extension is accepted here and, by SaveAllDataPaths, writes the map array under the
    // bare name.
    if (extension.isEmpty() || IsPictureExtension(extension) ||
        extension == QLatin1String(".bin") || extension == QLatin1String(".c") ||
        extension == QLatin1String(".cpp"))
        return {};
    return QCoreApplication::translate(
               "SaveCommands",
               "The data was not saved: \"%1\" ends in %2, which names neither a picture nor a "
               "map array. Name it with .bmp, .jpg, .jpeg or .png (the map array is written "
               "beside it), with .bin, .c or .cpp (the map chips are written beside it), or "
               "without an extension (a binary map array).")
        .arg(QFileInfo(path).fileName(), extension);
}

TOutputTargets AllDataTargets(const QString &path, const TAppSettings &settings, TFlipMode mapFlips)
{
    const TSaveAllPaths paths = SaveAllDataPaths(path, settings);
    // Sheet targets first, then the map array's, then the console files, the same files
    // StageAllDataOf stages.
    TOutputTargets targets = ChipSheetForm.Targets(paths.SheetPath, settings, mapFlips);
    for (TOutputTarget &target : MapArrayForm.Targets(paths.MapPath, settings, mapFlips))
        targets.push_back(std::move(target));
    if (!paths.TilesPath.isEmpty()) {
        for (const TOutputForm *form : {&TilesForm, &PaletteForm}) {
            // One loop serves both console forms; each form is paired with its own path by
            // comparing its address.
            const QString &file = form == &TilesForm ? paths.TilesPath : paths.PalettePath;
            for (TOutputTarget &target : form->Targets(file, settings, mapFlips))
                targets.push_back(std::move(target));
        }
    }
    return targets;
}

// Both files or neither: a new sheet beside an old map array would not rebuild the map. The file
// named comes first in the report.
bool StageAllDataOf(TOutputBatch &batch, const QString &path, const TOutputSource &source,
                    QString *error)
{
    const TSaveAllPaths paths = SaveAllDataPaths(path, source.Settings);
    const auto stageSheet = [&] {
        return ChipSheetForm.Stage(batch, paths.SheetPath, source, error);
    };
    const auto stageMap = [&] { return MapArrayForm.Stage(batch, paths.MapPath, source, error); };
    // The console's tiles and palette go with them, after them.
    const auto stageConsole = [&] {
        return paths.TilesPath.isEmpty() ||
               (TilesForm.Stage(batch, paths.TilesPath, source, error) &&
                PaletteForm.Stage(batch, paths.PalettePath, source, error));
    };
    // SheetPath equals path only for a picture name, so "a.png" stages the sheet first and "a.bin"
    // the map array first. The && chain stops at the first stage that fails, so no later file is
    // staged after a refusal.
    if (paths.SheetPath == path)
        return stageSheet() && stageMap() && stageConsole();
    return stageMap() && stageSheet() && stageConsole();
}

// The path is not used: with several pictures the answer is always this same text.
QString AllDataSeveralRefusal(const QString &)
{
    return QCoreApplication::translate(
        "Cli", "-o saves the data of one picture; with several pictures use --sheet PATH for the "
               "shared chip sheet and --map DIR for their map arrays (and --tiled DIR for Tiled "
               "maps).");
}

} // namespace

// Several is Refused, so the CLI takes -o only with one picture and shows AllDataSeveralRefusal
// otherwise; DefaultSuffix is null because the extension chooses which file the name is.
const TOutputForm AllDataForm = {
    .Name = "all",
    .ActionName = "ToolButton4",
    .DialogTitle = "データ保存",
    .FilterText = AllDataFilterText,
    .DefaultSuffix = nullptr,
    .NeedsChips = true,
    .NeedsMap = true,
    .NameRefusal = AllDataNameRefusal,
    .Targets = AllDataTargets,
    .Stage = StageAllDataOf,
    .Option = "output",
    .ShortOption = 'o',
    .ValueName = "PATH",
    .Description = QT_TRANSLATE_NOOP("Cli", "Save all data to PATH, as the window's \"save all "
                                            "data\" does (one picture only)."),
    .OptionRefusal = nullptr,
    .Several = TSeveralMaps::Refused,
    .SeveralRefusal = AllDataSeveralRefusal,
};

} // namespace tessellor
