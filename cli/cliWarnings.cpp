/*
 * Collects the command line's warnings about blank cells and about stale files left beside written
 * map arrays. TBlankCells gathers state across pictures: Note is called per picture, and Warning
 * reads the totals after all of them. When no cell matched the blank colour, Warning points to the
 * nearest colour the census found in many cells. StaleAttributeWarnings checks, for each map array
 * the command writes, the attribute and block table files this run's settings did not produce but
 * which exist on disk.
 */
#include "cli/cliWarnings.h"

#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "output/blockTableFile.h"
#include "output/mapArrayFile.h"
#include "settings/fileNames.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace tessellor {

void TBlankCells::Note(const TAppSettings &settings)
{
    if (!settings.BlankChip)
        return;
    cells += BlankCells;
    // Only pictures seen while no blank cell has yet been found feed the census, since once cells
    // is above zero Warning returns nothing and the census goes unused.
    if (cells == 0)
        census.Add(SourceImage);
}

QString TBlankCells::Warning(const TAppSettings &settings) const
{
    if (!settings.BlankChip || cells > 0)
        return {};
    // Drops the top byte so the colour compares with the census's Rgb values.
    const uint32_t blank = settings.BlankColour & 0xFFFFFFu;
    QString text = QCoreApplication::translate(
                       "Cli", "warning: no cell is wholly of the blank colour %1, so no cell is "
                              "blank.")
                       .arg(QLatin1Char('#') + BlankColourText(blank));
    const std::optional<TColourCensus::TFound> found = census.NearestFrequent(blank);
    // The exact colour is frequent yet fills no whole cell; with nothing found, the warning
    // carries no hint.
    if (found && found->Rgb == blank)
        text +=
            QLatin1Char(' ') + QCoreApplication::translate(
                                   "Cli", "The colour stands in %1 cells, but fills none of them.")
                                   .arg(found->Cells);
    else if (found)
        text += QLatin1Char(' ') +
                QCoreApplication::translate(
                    "Cli", "The colour nearest it that many cells hold is %1 (in %2 cells).")
                    .arg(QLatin1Char('#') + BlankColourText(found->Rgb))
                    .arg(found->Cells);
    return text;
}

QStringList StaleAttributeWarnings(const TCliOptions &options)
{
    const bool withOrientations =
        MapArrayHasOrientations(options.Settings.FlipMode, options.Settings);
    QStringList warnings;
    for (const QString &mapPath : CliMapArrayPaths(options)) {
        // An empty result means no stale attribute file.
        const QString stale = StaleMapAttrPath(mapPath, withOrientations);
        if (!stale.isEmpty())
            warnings << QCoreApplication::translate(
                            "Cli", "warning: \"%1\" is left from an earlier run with flips; it "
                                   "does not belong to the map array \"%2\" just written, which "
                                   "goes without orientations. It was left as it was.")
                            .arg(stale, mapPath);
        // The same for the files of a block table left beside it.
        if (MapArrayTextOf(mapPath) == TMapArrayText::CSource)
            continue;
        // Reached only for map arrays not written as C source; the block table shares the map
        // array's name with .blk.
        const QString table = ReplaceExtension(mapPath, QStringLiteral(".blk"));
        const bool withTable = BlocksOn(options.Settings);
        const bool withTableAttr =
            BlockTableHasOrientations(options.Settings.FlipMode, options.Settings);
        for (const auto &[file, written] :
             {std::pair{table, withTable}, std::pair{BlockAttrPath(table), withTableAttr}}) {
            // A file this run wrote is current, so only one left on disk but not written counts as
            // stale.
            if (!written && QFileInfo::exists(file))
                warnings << QCoreApplication::translate(
                                "Cli", "warning: \"%1\" is left from an earlier run with "
                                       "other blocks or flips; it does not belong to the map "
                                       "array \"%2\" just written. It was left as it was.")
                                .arg(file, mapPath);
        }
    }
    return warnings;
}

} // namespace tessellor
