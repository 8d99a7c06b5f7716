#include "cli/chipLimit.h"
#include "cli/cliHost.h"
#include "cli/cliOptions.h"
#include "cli/cliWarnings.h"
#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "conversion/chipSheetFile.h"
#include "conversion/consolePalette.h"
#include "conversion/conversionRun.h"
#include "conversion/mapPicture.h"
#include "conversion/metaTiles.h"
#include "conversion/pictureQueue.h"
#include "output/blockTableFile.h"
#include "output/chipSheetExport.h"
#include "output/consoleVerify.h"
#include "output/mapArrayFile.h"
#include "output/mapEntries.h"
#include "output/mapVerify.h"
#include "output/outputBatch.h"
#include "output/outputForms.h"
#include "output/outputTargets.h"
#include "output/saveAllData.h"
#include "output/tiledExport.h"
#include "settings/appSettings.h"
#include "settings/consoleForms.h"
#include "settings/fileNames.h"
#include "settings/translations.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

using namespace tessellor;

namespace {

enum ExitCode {
    ExitSuccess = 0,
    ExitFileError = 1,
    ExitUsage = 2,
    ExitSheetFull = 3,
    ExitVerifyFailed = 4,
};

// Texts are printed with file names in the bytes the user typed (FileNameBytes), even where
// those are not UTF-8.
void PrintError(const QString &text)
{
    std::fprintf(stderr, "tessellor-cli: %s\n", FileNameBytes(text).constData());
}

void PrintLine(const QString &text)
{
    std::printf("%s\n", FileNameBytes(text).constData());
}

int UsageError(const QString &text)
{
    PrintError(text);
    std::fputs(
        QCoreApplication::translate("Cli", "Try 'tessellor-cli --help' for more information.")
            .toUtf8()
            .constData(),
        stderr);
    std::fputs("\n", stderr);
    return ExitUsage;
}

// What was printed must have reached its reader: a full disk or a closed pipe behind standard
// output is a failure, not a success.
int FinishOutput()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int reason = errno;
        PrintError(QCoreApplication::translate("Cli", "cannot write to standard output: %1.")
                       .arg(QString::fromLocal8Bit(std::strerror(reason))));
        return ExitFileError;
    }
    return ExitSuccess;
}

void PrintReport(const QStringList &report)
{
    QByteArray text;
    for (const QString &line : report) {
        text += FileNameBytes(line);
        // The picture block's last line is a lone line feed: it is the blank separator.
        if (!line.endsWith(QLatin1Char('\n')))
            text += '\n';
    }
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

// One converted picture of several: its grid, its map array and how the run made it, kept while
// the next ones run.
struct TConvertedMap
{
    QString Picture;
    int32_t Columns = 0;
    int32_t Rows = 0;
    std::vector<MapRow> Map;
    std::vector<MapAttrRow> Attr;
    TFlipMode FlipMode = FlipNone;
    bool BlankChip = false;
    bool ConsoleTiles = false;
    std::vector<MapPaletteRow> Palettes;
    TBlockMap Blocks; // with --meta

    TMapToWrite ToWrite() const
    {
        return {Map, Attr, Columns, Rows, FlipMode, BlankChip, ConsoleTiles, &Palettes};
    }
};

// Grid cells of a picture as its header gives them, for a progress bar over all pictures; 0 when
// the header does not tell.
int64_t HeaderCells(const QString &path)
{
    const QSize size = PictureHeaderSize(path);
    if (!size.isValid())
        return 0;
    return int64_t(GridColumnsFor(size.width())) * GridRowsFor(size.height());
}

// With console tiles, several pictures share one palette, which must hold the colours of them all:
// each picture is read once before the conversion and its cells' colours counted, and the palette
// is packed from all of them at once into ConsolePalette. Indexed pictures bring their own palette
// (the first run takes it, the others must have the same). ExitSuccess, or the exit code with the
// refusal printed.
int PrepareSharedPalette(const TCliOptions &options)
{
    PictureQueue pictures(options.Pictures, options.Jobs);
    TPaletteCensus census(options.Settings);
    QString indexed, fullColour, error;
    const auto refuse = [&](const QString &text) {
        pictures.Stop();
        PrintError(text);
        return int(ExitFileError);
    };
    for (const QString &path : options.Pictures) {
        QImage picture, indices;
        if (pictures.TakeNext(picture, &error, {}, &indices) != LoadResult::Loaded)
            return refuse(error);
        QString &firstOfKind = indices.isNull() ? fullColour : indexed;
        if (firstOfKind.isEmpty())
            firstOfKind = path;
        if (!indexed.isEmpty() && !fullColour.isEmpty())
            return refuse(QCoreApplication::translate(
                              "Cli", "cannot convert: \"%1\" is an indexed picture and \"%2\" a "
                                     "full-colour one; pictures whose tiles share one palette "
                                     "must all be indexed with that palette, or all full-colour.")
                              .arg(indexed, fullColour));
        if (indices.isNull() && !census.Add(picture, path, &error))
            return refuse(QCoreApplication::translate("Cli", "cannot convert: %1").arg(error));
    }
    pictures.Stop();
    if (fullColour.isEmpty())
        return ExitSuccess;
    TConsolePalette palette;
    if (!census.Pack(TConsolePalette(), &palette, &error)) {
        PrintError(QCoreApplication::translate("Cli", "cannot convert: %1").arg(error));
        return ExitFileError;
    }
    ConsolePalette = std::move(palette);
    return ExitSuccess;
}

// Writes the files of several pictures sharing one sheet, all of them or none.
int WriteShared(const TCliOptions &options, const std::vector<TConvertedMap> &maps,
                const TBlockTable &blocks)
{
    const TAppSettings &settings = options.Settings;
    const TSheetToWrite sheet = CurrentSheet();
    const QString *sheetPath = options.Path(ChipSheetForm);
    const TOutputSource shared{sheet, CurrentMap(), settings, QString()};
    TOutputBatch batch;
    QString error;
    // The files for all the maps first (the sheet, and what other outputs write beside it), then
    // each map's own.
    bool staged = true;
    for (const TRequestedOutput &output : options.Outputs) {
        const TOutputForm &form = *output.Form;
        if (form.Several == TSeveralMaps::Shared)
            staged = form.Stage(batch, output.Path, shared, &error);
        else if (form.StageShared && sheetPath)
            staged = form.StageShared(batch, *sheetPath, shared, &error);
        if (!staged)
            break;
    }
    for (const TConvertedMap &map : maps) {
        if (!staged)
            break;
        const TBlocksToWrite mapBlocks{blocks, map.Blocks};
        const TOutputSource source{sheet, map.ToWrite(), settings,
                                   QFileInfo(map.Picture).completeBaseName(), &mapBlocks};
        for (const TRequestedOutput &output : options.Outputs) {
            if (output.Form->Several != TSeveralMaps::PerPicture)
                continue;
            staged =
                output.Form->StagePerPicture(batch, PicturePath(options, *output.Form, map.Picture),
                                             sheetPath ? *sheetPath : QString(), source, &error);
            if (!staged)
                break;
        }
    }
    if (!staged || !batch.Commit(&error)) {
        PrintError(error.isEmpty() ? QCoreApplication::translate("Cli", "cannot save the files.")
                                   : error);
        return ExitFileError;
    }
    if (!options.Quiet)
        PrintReport(batch.Report);
    if (!options.Verify)
        return ExitSuccess;

    const TChipLayout chips = WrittenChipLayout(sheet.ChipCount, settings);
    // The pictures are read again as the conversion read them, the next ones decoded meanwhile.
    QStringList pictureNames;
    for (const TConvertedMap &map : maps)
        pictureNames << map.Picture;
    PictureQueue pictures(pictureNames, options.Jobs);
    const bool console = ConsoleTilesOn(settings);
    for (const TConvertedMap &map : maps) {
        const TMapFileLayout layout =
            SavedMapFileLayout(map.FlipMode, sheet.ChipCount, settings, blocks.Count());
        QImage picture;
        if (pictures.TakeNext(picture, &error) != LoadResult::Loaded) {
            pictures.Stop();
            PrintError(error);
            return ExitFileError;
        }
        const QString mapPath = SharedMapPath(options, map.Picture);
        const TRebuildResult result =
            console ? VerifyConsoleFiles(*options.Path(TilesForm), *options.Path(PaletteForm),
                                         mapPath, picture, settings, blocks.Count())
                    : VerifyWrittenMap(*sheetPath, mapPath, picture, chips, layout);
        picture = QImage();
        if (!result.Ok()) {
            // Nothing else may hold standard error while the message is printed.
            pictures.Stop();
            PrintError(QStringLiteral("\"%1\": %2").arg(mapPath, result.Message));
            return ExitVerifyFailed;
        }
        if (options.Quiet)
            continue;
        if (console)
            PrintLine(QCoreApplication::translate(
                          "Cli", "Verified: \"%1\", %2x%3 cells, rebuilds \"%4\" in the hardware's "
                                 "colours with the %5 shared tiles \"%6\" and the palette \"%7\".")
                          .arg(mapPath)
                          .arg(map.Columns)
                          .arg(map.Rows)
                          .arg(map.Picture)
                          .arg(sheet.ChipCount)
                          .arg(*options.Path(TilesForm), *options.Path(PaletteForm)));
        else if (BlocksOn(settings))
            PrintLine(QCoreApplication::translate(
                          "Cli", "Verified: \"%1\", %2x%3 blocks, rebuilds \"%4\" with the block "
                                 "table of %5 blocks and the %6 chips of the shared sheet \"%7\".")
                          .arg(mapPath)
                          .arg(map.Blocks.Columns)
                          .arg(map.Blocks.Rows)
                          .arg(map.Picture)
                          .arg(blocks.Count())
                          .arg(sheet.ChipCount)
                          .arg(*sheetPath));
        else
            PrintLine(QCoreApplication::translate(
                          "Cli",
                          "Verified: \"%1\", %2x%3 cells, rebuilds \"%4\" with the %5 chips of "
                          "the shared sheet \"%6\".")
                          .arg(mapPath)
                          .arg(map.Columns)
                          .arg(map.Rows)
                          .arg(map.Picture)
                          .arg(sheet.ChipCount)
                          .arg(*sheetPath));
    }
    return ExitSuccess;
}

// Writes the files of one picture, as the window's save commands do.
int WriteSingle(const TCliOptions &options, const TBlockTable &blocks, const TBlockMap &blockMap)
{
    // The same writers as the window's save commands, so the files are the same; all files of
    // the command are put in place together, or none.
    const TAppSettings &settings = options.Settings;
    const TSheetToWrite sheet = CurrentSheet();
    const TMapToWrite map = CurrentMap();
    const TBlocksToWrite mapBlocks{blocks, blockMap};
    const TOutputSource source{sheet, map, settings,
                               QFileInfo(options.Pictures.constFirst()).completeBaseName(),
                               BlocksOn(settings) ? &mapBlocks : nullptr};
    TOutputBatch batch;
    QString error;
    bool staged = true;
    for (const TRequestedOutput &output : options.Outputs) {
        staged = output.Form->Stage(batch, output.Path, source, &error);
        if (!staged)
            break;
    }
    if (!staged || !batch.Commit(&error)) {
        PrintError(error.isEmpty() ? QCoreApplication::translate("Cli", "cannot save the files.")
                                   : error);
        return ExitFileError;
    }
    if (!options.Quiet)
        PrintReport(batch.Report);
    if (options.Verify) {
        const TVerifyPaths paths = SinglePictureVerifyPaths(options);
        const TRebuildResult result =
            ConsoleTilesOn(settings)
                ? VerifyConsoleFiles(paths.TilesPath, paths.PalettePath, paths.MapPath, SourceImage,
                                     settings, blocks.Count())
                : VerifySavedFiles(paths.SheetPath, paths.MapPath, SourceImage, map.FlipMode,
                                   sheet.ChipCount, settings, blocks.Count());
        if (!result.Ok()) {
            PrintError(result.Message);
            return ExitVerifyFailed;
        }
        if (!options.Quiet)
            PrintLine(result.Message);
    }
    return ExitSuccess;
}

// The files of the block table a command starts from, which no output may replace.
QStringList BaseTableFiles(const TCliOptions &options)
{
    if (!options.BaseBlocks)
        return {};
    return {*options.BaseBlocks, BlockAttrPath(*options.BaseBlocks)};
}

// Reads --base-blocks into table, for the chips of the base sheet just loaded: its blocks keep
// their numbers. ExitSuccess, or the exit code after the message.
int LoadBaseBlocks(const TCliOptions &options, TBlockTable &table)
{
    const TAppSettings &settings = options.Settings;
    const QString &path = *options.BaseBlocks;
    TMapFileLayout layout;
    layout.Order = settings.MapArrayOrder;
    layout.EntryForm = settings.MapEntryForm;
    layout.BlockWidth = settings.BlockWidth;
    layout.BlockHeight = settings.BlockHeight;
    // Written with the chips of the base sheet, so its entries are as wide as they needed.
    layout.BlockEntryBytes = MapEntryBytes(settings, ChipCount);
    layout.Palettes = ConsoleTilesOn(settings);
    TMapArrayData read;
    QString error;
    if (!ReadBlockTableFile(path, layout, read, &error)) {
        // A file that cannot be read (or no file at all) is a file error; one of the wrong form
        // a usage error.
        if (const QFileInfo info(path); !info.isFile() || !info.isReadable()) {
            PrintError(error);
            return ExitFileError;
        }
        return UsageError(error);
    }
    const auto unusable = [&](const QString &reason) {
        return UsageError(
            QCoreApplication::translate("Cli", "the base block table \"%1\" cannot be used: %2")
                .arg(path, reason));
    };
    const size_t size = size_t(read.BlockWidth) * size_t(read.BlockHeight);
    for (size_t i = 0; i < read.BlockChips.size(); ++i) {
        const auto block = qsizetype(i / size);
        const uint8_t orientation = read.BlockOrientations.empty() ? 0 : read.BlockOrientations[i];
        if (!read.BlockStrayBits.empty() && read.BlockStrayBits[i] != 0)
            return unusable(QCoreApplication::translate(
                                "Cli", "block %1 has bits set that its entries never hold.")
                                .arg(block));
        if (read.BlockChips[i] >= uint32_t(ChipCount))
            return unusable(QCoreApplication::translate(
                                "Cli", "block %1 holds chip %2, but the base sheet \"%3\" holds "
                                       "%4 chips.")
                                .arg(block)
                                .arg(read.BlockChips[i])
                                .arg(options.BaseSheet.value_or(QString()))
                                .arg(ChipCount));
        const uint8_t allowed = settings.FlipMode == FlipAll      ? uint8_t(7)
                                : settings.FlipMode == FlipMirror ? uint8_t(OrientH | OrientV)
                                                                  : uint8_t(0);
        if (orientation & ~allowed)
            return unusable(QCoreApplication::translate(
                                "Cli", "block %1 takes a chip mirrored or turned, which this "
                                       "--flip does not allow.")
                                .arg(block));
    }
    table = TBlockTable(settings.BlockWidth, settings.BlockHeight);
    std::vector<TBlockCell> cells(size);
    for (int32_t n = 0; n < read.BlockCount; ++n) {
        for (size_t i = 0; i < size; ++i) {
            const size_t at = size_t(n) * size + i;
            cells[i] = {read.BlockChips[at],
                        read.BlockOrientations.empty() ? uint8_t(0) : read.BlockOrientations[at],
                        read.BlockPalettes.empty() ? uint8_t(0) : read.BlockPalettes[at]};
        }
        table.Append(cells);
    }
    return ExitSuccess;
}

int Run(const QStringList &arguments)
{
    TCliOptions options;
    QString error;
    if (!ParseCliOptions(arguments, &options, &error))
        return UsageError(error);
    if (options.Help) {
        std::fputs(CliHelpText().toUtf8().constData(), stdout);
        return FinishOutput();
    }
    if (options.Version) {
        std::printf("tessellor-cli %s\n", TESSELLOR_VERSION);
        return FinishOutput();
    }
    // The conversion reads the process-wide settings; everything else is given the options'.
    const TAppSettings &settings = options.Settings;
    AppSettings = settings;

    // Every file this command writes, checked before any picture is even read: none may be a
    // picture it reads, no two may be one file, and only regular files are replaced.
    QStringList roles;
    const QStringList targets = CliOutputTargets(options, &roles);
    const QString refusal =
        OutputTargetsError(targets, options.Pictures, options.BaseSheet.value_or(QString()), roles,
                           BaseTableFiles(options));
    if (!refusal.isEmpty()) {
        PrintError(refusal);
        return ExitFileError;
    }

    if (options.BaseSheet) {
        switch (LoadChipSheet(*options.BaseSheet, options.BaseCount, &error)) {
        case SheetLoadResult::Loaded:
            break;
        case SheetLoadResult::Unusable:
            return UsageError(error);
        case SheetLoadResult::Failed:
            PrintError(error);
            return ExitFileError;
        }
        if (settings.BlankChip && ChipCount > 0 &&
            !SlotIsBlank(0, settings.BlankColour & 0xFFFFFFu))
            return UsageError(
                QCoreApplication::translate("Cli", "the base sheet \"%1\" cannot be used with "
                                                   "--blank: %2")
                    .arg(*options.BaseSheet, NoBlankChipReason(settings.BlankColour)));
    }

    // Blocks are numbered over all pictures in one table, after those of a base table.
    TBlockTable blocks(settings.BlockWidth, settings.BlockHeight);
    if (options.BaseBlocks) {
        if (const int loaded = LoadBaseBlocks(options, blocks); loaded != ExitSuccess)
            return loaded;
    }

    // A chip number an output cannot hold refuses the command where it is first needed.
    const TChipLimit limit = RequestedChipLimit(options);
    if (limit.First >= 0 && ChipCount > limit.First) {
        PrintError(BaseSheetLimitRefusal(options, limit, ChipCount));
        return ExitFileError;
    }

    // Several pictures of console tiles start from a fresh sheet whose palette holds them all, and
    // every run goes on with it.
    const bool sharedPalette = ConsoleTilesOn(settings) && options.Several();
    if (sharedPalette) {
        ResetChipSheet();
        if (const int code = PrepareSharedPalette(options); code != ExitSuccess)
            return code;
    }

    const bool quietly = options.Quiet;
    CliHost host(!quietly && isatty(STDERR_FILENO), settings.CheckChipOverflow);
    host.SetChipLimit(limit.First);
    // One bar over the cells of all pictures.
    int64_t totalCells = 0;
    if (options.Several()) {
        for (const QString &picture : std::as_const(options.Pictures))
            totalCells += HeaderCells(picture);
    }

    // The pictures are converted one by one in the order given; only their decoding runs ahead,
    // so the chips, the files and every message are those of one picture after another.
    PictureQueue pictures(options.Pictures, options.Jobs);
    const auto showDecoded = [&] { host.SetPicturesDecoded(pictures.Decoded(), pictures.Count()); };
    // Whatever is printed to standard error waits until no picture is read any more.
    const auto stopReading = [&] {
        pictures.Stop();
        host.EndProgress();
    };
    std::vector<TConvertedMap> maps;
    TBlockMap singleBlocks;
    TBlankCells blankCells;
    int64_t cellsDone = 0;
    if (options.Several())
        host.SetProgressSpan(0, totalCells);
    for (qsizetype i = 0; i < options.Pictures.size(); ++i) {
        const QString &picturePath = options.Pictures[i];
        if (pictures.TakeNext(SourceImage, &error, showDecoded, &SourceIndices) !=
            LoadResult::Loaded) {
            stopReading();
            PrintError(error);
            return ExitFileError;
        }
        showDecoded();
        SourceFileName = picturePath;
        if (BlocksOn(settings)) {
            // Refused before the conversion: the picture's grid is known from its size.
            const QString refusal = BlockGridRefusal(
                GridColumnsFor(SourceImage.width()), GridRowsFor(SourceImage.height()),
                settings.BlockWidth, settings.BlockHeight, settings.BlankChip);
            if (!refusal.isEmpty()) {
                stopReading();
                return UsageError(QCoreApplication::translate(
                                      "Cli",
                                      "\"%1\": %2 Give --blank RRGGBB, whose cells then fill the "
                                      "blocks on the right and bottom, or another --meta.")
                                      .arg(picturePath, refusal));
            }
        }
        if (options.Several())
            host.SetProgressSpan(cellsDone, totalCells);

        // The first picture starts from an empty sheet unless a base sheet was given; every
        // later one goes on with the chips found so far.
        const bool keep = i > 0 || options.BaseSheet || sharedPalette;
        const bool converted = RunFlaggedConversion(host, keep);
        if (!converted) {
            stopReading();
            if (host.Refused) {
                PrintError(ChipLimitRefusal(options, limit, picturePath,
                                            host.RefusedCell % GridColumns,
                                            host.RefusedCell / GridColumns, host.RefusedChip));
                return ExitFileError;
            }
            if (host.Overflowed) {
                // The slots are taken by what came before this picture too: name only what did.
                QString takenBy;
                if (options.BaseSheet && i > 0)
                    takenBy = QCoreApplication::translate(
                        "Cli",
                        " by the chips of the base sheet and of the pictures up to this one");
                else if (options.BaseSheet)
                    takenBy = QCoreApplication::translate(
                        "Cli", " by the chips of the base sheet and of this picture");
                else if (i > 0)
                    takenBy = QCoreApplication::translate(
                        "Cli", " by the chips of the pictures up to this one");
                PrintError(QCoreApplication::translate(
                               "Cli",
                               "stopped: the chip sheet is full. Cell %1, %2 (column, row) of "
                               "\"%3\" needs a new chip, but all %4 slots (%5x%6) are taken%7; "
                               "nothing was written. Use --allow-overflow to go on past a full "
                               "sheet, or --slots for a larger one.")
                               .arg(host.OverflowCell % GridColumns)
                               .arg(host.OverflowCell / GridColumns)
                               .arg(picturePath)
                               .arg(SheetCapacity)
                               .arg(settings.ChipsAcross)
                               .arg(settings.ChipsDown)
                               .arg(takenBy));
                return ExitSheetFull;
            }
            // Geometry was checked above; what is left is memory, a picture too big to count, or
            // colours that do not fit the console's palettes.
            const QString reason =
                host.Errors.isEmpty()
                    ? QCoreApplication::translate("Cli", "the conversion did not finish.")
                    : host.Errors.join(QLatin1Char(' '));
            PrintError(sharedPalette ? QStringLiteral("\"%1\": %2").arg(picturePath, reason)
                                     : reason);
            return ExitFileError;
        }
        cellsDone += int64_t(GridColumns) * GridRows;
        blankCells.Note(settings);
        TBlockMap blockMap;
        if (BlocksOn(settings))
            blockMap = CutIntoBlocks(CurrentMap(), blocks);
        if (!options.Several())
            singleBlocks = std::move(blockMap);
        if (options.Several()) {
            maps.push_back({picturePath, GridColumns, GridRows, std::move(MapArray),
                            std::move(MapAttr), MapFlipMode, MapBlankChip, MapConsoleTiles,
                            std::move(MapPalette), std::move(blockMap)});
            MapArray.clear();
            MapAttr.clear();
            MapPalette.clear();
            SourceImage = QImage(); // the next picture needs the memory more
            SourceIndices = QImage();
        }
    }
    stopReading();
    if (const QString warning = blankCells.Warning(settings); !warning.isEmpty())
        PrintError(warning);
    if (settings.BlankChip && BlankColourChips > 0)
        PrintError(QCoreApplication::translate(
                       "Cli", "warning: the blank colour %1 also occurs inside other chips (%2 of "
                              "them); only cells wholly of it are blank.")
                       .arg(QLatin1Char('#') + BlankColourText(settings.BlankColour))
                       .arg(BlankColourChips));

    if (targets.isEmpty()) {
        if (!quietly) {
            if (options.Several()) {
                for (const TConvertedMap &map : maps)
                    PrintLine(QCoreApplication::translate("Cli", "Grid of \"%1\": %2x%3 cells")
                                  .arg(map.Picture)
                                  .arg(map.Columns)
                                  .arg(map.Rows));
            } else {
                PrintLine(QCoreApplication::translate("Cli", "Grid: %1x%2 cells")
                              .arg(GridColumns)
                              .arg(GridRows));
            }
            PrintLine(QCoreApplication::translate("Cli", "Chips: %1 of %2 slots")
                          .arg(ChipCount)
                          .arg(SheetCapacity));
            if (BlocksOn(settings))
                PrintLine(QCoreApplication::translate("Cli", "Blocks: %1 of %2x%3 chips")
                              .arg(blocks.Count())
                              .arg(settings.BlockWidth)
                              .arg(settings.BlockHeight));
        }
        return FinishOutput();
    }

    const int written = options.Several() ? WriteShared(options, maps, blocks)
                                          : WriteSingle(options, blocks, singleBlocks);
    if (written != ExitSuccess)
        return written;
    for (const QString &warning : StaleAttributeWarnings(options))
        PrintError(warning);
    return FinishOutput();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessellor-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSELLOR_VERSION));
    // English, or the user's language where we have it, as a command-line tool should.
    InstallTranslations(MessagesLocale());
    AllowLargePictures();
    try {
        // Taken from argv as bytes: Qt's arguments() turns a name that is not UTF-8 into one
        // that leads nowhere.
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << FileNameFromBytes(QByteArray(argv[i]));
        return Run(arguments);
    } catch (const std::bad_alloc &) {
        PrintError(QCoreApplication::translate("Cli", "not enough memory for this map."));
        return ExitFileError;
    }
}
