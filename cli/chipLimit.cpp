/*
 * Works out the lowest chip number that a requested map array or Tiled map cannot hold, and words
 * the refusals the command gives when a cell or the base sheet reaches that number.
 * RequestedChipLimit picks the lower of the two outputs' limits and records in Tiled which output
 * it came from. The refusal builders read that flag to choose the output's name, the file path
 * they report, the wording of the limit and the advice. The reported path follows the same choice:
 * each picture's own file when there are several pictures, else the single file given.
 */
#include "cli/chipLimit.h"

#include "output/mapArrayFile.h"
#include "output/outputForms.h"
#include "output/saveAllData.h"
#include "output/tiledExport.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace tessellor {

namespace {

// The Tiled map asked for, TMX or JSON, or nullptr.
const TRequestedOutput *TiledOutput(const TCliOptions &options)
{
    // Returns the first Tiled output among the requested ones, whether TMX or JSON.
    for (const TRequestedOutput &output : options.Outputs) {
        if (output.Form == &TiledMapForm || output.Form == &TiledJsonForm)
            return &output;
    }
    return nullptr;
}

// The file the refusal names for picture: its map array, or its Tiled map.
QString RefusedOutput(const TCliOptions &options, const TChipLimit &limit, const QString &picture)
{
    if (limit.Tiled) {
        // Reached only when limit.Tiled is set, and RequestedChipLimit sets that only after
        // TiledOutput found a Tiled output.
        const TRequestedOutput &tiled = *TiledOutput(options);
        return options.Several() ? PicturePath(options, *tiled.Form, picture) : tiled.Path;
    }
    if (options.Several())
        return SharedMapPath(options, picture);
    if (const QString *map = options.Path(MapArrayForm))
        return *map;
    // Without --map and with a single picture, the map array limit came from the all-data output,
    // so the refusal names the map file it writes beside its sheet.
    return SaveAllDataPaths(*options.Path(AllDataForm), options.Settings).MapPath;
}

// What the output cannot do, in words.
QString LimitText(const TCliOptions &options, const TChipLimit &limit)
{
    if (!limit.Tiled)
        return MapArrayChipLimitText(options.Settings);
    return QCoreApplication::translate("Cli", "a Tiled map shows only the %1 chips on the sheet")
        .arg(limit.First);
}

QString Advice(const TChipLimit &limit)
{
    return limit.Tiled ? QCoreApplication::translate(
                             "Cli", "Use --slots for a sheet with room for every chip.")
                       : QCoreApplication::translate(
                             "Cli", "Use larger chips, or a map with fewer distinct chips.");
}

QString OutputKind(const TChipLimit &limit)
{
    return limit.Tiled ? QCoreApplication::translate("Cli", "the Tiled map")
                       : QCoreApplication::translate("Cli", "the map array file");
}

} // namespace

TChipLimit RequestedChipLimit(const TCliOptions &options)
{
    const TAppSettings &settings = options.Settings;
    // Computed in 64 bits so that a large slot grid cannot overflow; with the default 32x64 slots
    // it is 2048.
    const int64_t capacity = int64_t(settings.ChipsAcross) * settings.ChipsDown;
    TChipLimit limit;
    // First stays -1 when neither the all-data output nor a map array is asked for.
    if (options.Path(AllDataForm) || options.Path(MapArrayForm))
        limit.First = MapArrayChipLimit(settings);
    if (TiledOutput(options)) {
        const int64_t tiled = TiledChipLimit(int32_t(capacity));
        // The lower limit wins and Tiled records whose it is. For example, a map array limit of
        // 256 against a Tiled limit of 2048 keeps 256 with Tiled false.
        if (limit.First < 0 || tiled < limit.First)
            limit = {tiled, true};
    }
    // When the run already stops at a full sheet, a limit at or past the slot count can never be
    // reached first. With 2048 slots, a limit of 2048 becomes {} (-1). A -1 limit is below
    // capacity and passes unchanged.
    if (settings.CheckChipOverflow && limit.First >= capacity)
        limit = {};
    return limit;
}

QString ChipLimitRefusal(const TCliOptions &options, const TChipLimit &limit,
                         const QString &picture, int32_t c, int32_t r, int64_t chip)
{
    // Each two-argument arg fills the next two placeholders in number order, so the eight values
    // land in %1 to %8 as listed.
    return QCoreApplication::translate(
               "Cli", "cannot write %1 \"%2\": cell %3, %4 (column, row) of \"%5\" needs chip %6, "
                      "but %7; nothing was written. %8")
        .arg(OutputKind(limit),
             QFileInfo(RefusedOutput(options, limit, picture)).absoluteFilePath())
        .arg(c)
        .arg(r)
        .arg(picture)
        .arg(chip)
        .arg(LimitText(options, limit), Advice(limit));
}

QString BaseSheetLimitRefusal(const TCliOptions &options, const TChipLimit &limit, int32_t count)
{
    // An empty name stands in the message when no --base-sheet was given.
    return QCoreApplication::translate(
               "Cli", "cannot write %1: the base sheet \"%2\" holds %3 chips, but %4; nothing was "
                      "written.")
        .arg(OutputKind(limit), options.BaseSheet.value_or(QString()))
        .arg(count)
        .arg(LimitText(options, limit));
}

} // namespace tessellor
