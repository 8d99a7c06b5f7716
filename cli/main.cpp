#include "cli/cliHost.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/mapPicture.h"
#include "output/chipSheetExport.h"
#include "settings/fileNames.h"
#include "output/mapArrayFile.h"
#include "output/mapVerify.h"
#include "output/outputBatch.h"
#include "output/outputTargets.h"
#include "output/saveAllData.h"
#include "output/tiledExport.h"
#include "settings/appSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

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

void PrintError(const QString &text)
{
    std::fprintf(stderr, "tessellor-cli: %s\n", text.toUtf8().constData());
}

int UsageError(const QString &text)
{
    PrintError(text);
    std::fputs("Try 'tessellor-cli --help' for more information.\n", stderr);
    return ExitUsage;
}

// What was printed must have reached its reader: a full disk or a closed pipe behind standard
// output is a failure, not a success.
int FinishOutput()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int reason = errno;
        PrintError(QStringLiteral("cannot write to standard output: %1.")
                       .arg(QString::fromLocal8Bit(std::strerror(reason))));
        return ExitFileError;
    }
    return ExitSuccess;
}

// "WxH" as two numbers; false when the text has another shape or a number is out of range.
bool ParsePair(const QString &text, int64_t &first, int64_t &second)
{
    static const QRegularExpression shape(QStringLiteral("^(\\d+)[xX](\\d+)$"));
    const QRegularExpressionMatch match = shape.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    bool ok1 = false, ok2 = false;
    first = match.captured(1).toLongLong(&ok1);
    second = match.captured(2).toLongLong(&ok2);
    return ok1 && ok2;
}

int Run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cuts a map picture (BMP, JPEG or PNG) into equal chips, keeps each distinct chip once on "
        "a chip sheet and writes the sheet picture and the map array of chip indices."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Save all data to PATH, as the window's \"save "
                                                   "all data\" does."),
                                    QStringLiteral("PATH"));
    const QCommandLineOption sheet(QStringLiteral("sheet"),
                                   QStringLiteral("Write the chip sheet picture only."),
                                   QStringLiteral("PATH"));
    const QCommandLineOption map(QStringLiteral("map"),
                                 QStringLiteral("Write the map array file only."),
                                 QStringLiteral("PATH"));
    const QCommandLineOption chip(QStringLiteral("chip"),
                                  QStringLiteral("Chip size in pixels (default 8x8)."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption slotCount(QStringLiteral("slots"),
                                       QStringLiteral("Chip slots across x down (default 32x64)."),
                                       QStringLiteral("AxD"));
    const QCommandLineOption allowOverflow(
        QStringLiteral("allow-overflow"),
        QStringLiteral("Go on past a full sheet (default: stop, exit 3)."));
    const QCommandLineOption minSize(QStringLiteral("min-size"),
                                     QStringLiteral("Write the sheet cut to its used rows."));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("Picture type used by -o with a map-array "
                                                   "name (default bmp)."),
                                    QStringLiteral("bmp|jpg|png"));
    const QCommandLineOption word(QStringLiteral("word"),
                                  QStringLiteral("Always two-byte entries."));
    const QCommandLineOption columns(QStringLiteral("columns"),
                                     QStringLiteral("Column-major map array ([横][縦])."));
    const QCommandLineOption cSource(QStringLiteral("c-source"),
                                     QStringLiteral("Map array form used by -o with a picture "
                                                    "name."));
    const QCommandLineOption tiled(QStringLiteral("tiled"),
                                   QStringLiteral("Also write a Tiled map PATH.tmx with its tileset "
                                                  "(.tsx) and chip sheet (.png) beside it."),
                                   QStringLiteral("PATH.tmx"));
    const QCommandLineOption verify(
        QStringLiteral("verify"),
        QStringLiteral("After writing, rebuild the map from the written chip sheet and map array "
                       "and compare it with the picture (exit 4 on a difference)."));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("No progress, no report."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and exit."));
    parser.addOptions({output, sheet, map, chip, slotCount, allowOverflow, minSize, format, word,
                       columns, cSource, tiled, verify, quiet, help, version});
    parser.addPositionalArgument(QStringLiteral("MAP_PICTURE"),
                                 QStringLiteral("The map picture (.bmp, .jpg, .jpeg or .png)."));

    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    if (parser.isSet(help)) {
        // The usage line names the program as it was called; show its plain name instead.
        QString text = parser.helpText();
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
        text.replace(0, lineEnd, QStringLiteral("Usage: tessellor-cli [options] MAP_PICTURE"));
        std::fputs(text.toUtf8().constData(), stdout);
        std::fputs("\nExit codes: 0 success, 1 a file cannot be read or written, 2 usage error, "
                   "3 stopped because the chip sheet is full, 4 --verify found a difference.\n",
                   stdout);
        return FinishOutput();
    }
    if (parser.isSet(version)) {
        std::printf("tessellor-cli %s\n", TESSELLOR_VERSION);
        return FinishOutput();
    }
    const QStringList pictures = parser.positionalArguments();
    if (pictures.size() != 1)
        return UsageError(pictures.isEmpty() ? QStringLiteral("no map picture given.")
                                             : QStringLiteral("give exactly one map picture."));
    const QString picturePath = pictures.first();

    SetDefaultSettings();
    int64_t chipWidth = AppSettings.ChipWidth, chipHeight = AppSettings.ChipHeight;
    int64_t chipsAcross = AppSettings.ChipsAcross, chipsDown = AppSettings.ChipsDown;
    if (parser.isSet(chip) && !ParsePair(parser.value(chip), chipWidth, chipHeight))
        return UsageError(QStringLiteral("--chip wants WIDTHxHEIGHT in pixels, such as 16x16, "
                                         "not \"%1\".")
                              .arg(parser.value(chip)));
    if (parser.isSet(slotCount) && !ParsePair(parser.value(slotCount), chipsAcross, chipsDown))
        return UsageError(QStringLiteral("--slots wants ACROSSxDOWN, such as 32x64, not \"%1\".")
                              .arg(parser.value(slotCount)));
    const QString geometryError = GeometryError(chipWidth, chipHeight, chipsAcross, chipsDown);
    if (!geometryError.isEmpty())
        return UsageError(QStringLiteral("impossible chip geometry: %1.").arg(geometryError));
    AppSettings.ChipWidth = int32_t(chipWidth);
    AppSettings.ChipHeight = int32_t(chipHeight);
    AppSettings.ChipsAcross = int32_t(chipsAcross);
    AppSettings.ChipsDown = int32_t(chipsDown);
    AppSettings.CheckChipOverflow = !parser.isSet(allowOverflow);
    AppSettings.MinimumSizeOutput = parser.isSet(minSize);
    AppSettings.OneByteMapData = !parser.isSet(word);
    AppSettings.MapOutputKind = parser.isSet(cSource) ? 1 : 0;
    AppSettings.MapArrayOrder = parser.isSet(columns) ? 1 : 0;
    if (parser.isSet(format)) {
        const QString name = parser.value(format).toLower();
        const int index =
            name == QLatin1String("jpeg")
                ? 1
                : QStringList{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png")}
                      .indexOf(name);
        if (index < 0)
            return UsageError(QStringLiteral("--format wants bmp, jpg or png, not \"%1\".")
                                  .arg(parser.value(format)));
        AppSettings.DefaultImageFormat = index;
    }
    // Refused names are found before the conversion, not after the wait.
    for (const QCommandLineOption *option : {&output, &sheet, &map}) {
        if (parser.isSet(*option) && parser.value(*option).isEmpty())
            return UsageError(
                QStringLiteral("--%1 wants a file name.").arg(option->names().last()));
    }
    if (parser.isSet(sheet) && !IsPictureExtension(FileExtension(parser.value(sheet))))
        return UsageError(QStringLiteral("--sheet wants a picture name ending in .bmp, .jpg, "
                                         ".jpeg or .png, not \"%1\".")
                              .arg(parser.value(sheet)));

    if (parser.isSet(tiled) && FileExtension(parser.value(tiled)) != QLatin1String(".tmx"))
        return UsageError(QStringLiteral("--tiled wants a name ending in .tmx, not \"%1\".")
                              .arg(parser.value(tiled)));
    // What --verify reads back: the pair -o writes, or --sheet with --map.
    QString verifySheet, verifyMap;
    if (parser.isSet(verify)) {
        if (parser.isSet(output)) {
            const TSaveAllPaths paths = SaveAllDataPaths(parser.value(output));
            verifySheet = paths.SheetPath;
            verifyMap = paths.MapPath;
        }
        if (parser.isSet(sheet))
            verifySheet = parser.value(sheet);
        if (parser.isSet(map))
            verifyMap = parser.value(map);
        if (verifySheet.isEmpty() || verifyMap.isEmpty())
            return UsageError(QStringLiteral("--verify needs both a chip sheet and a map array "
                                             "to read back: use -o, or --sheet with --map."));
        const QString refusal = VerifyRefusal(verifySheet);
        if (!refusal.isEmpty())
            return UsageError(refusal);
    }

    // Every file this command writes, checked before the picture is even read: none may be the
    // picture, no two may be one file, and only regular files are replaced.
    QStringList targets;
    if (parser.isSet(output)) {
        const TSaveAllPaths paths = SaveAllDataPaths(parser.value(output));
        targets << paths.SheetPath << paths.MapPath;
    }
    if (parser.isSet(sheet))
        targets << parser.value(sheet);
    if (parser.isSet(map))
        targets << parser.value(map);
    if (parser.isSet(tiled)) {
        const TTiledPaths paths = TiledMapPaths(parser.value(tiled));
        targets << paths.PngPath << paths.TsxPath << paths.TmxPath;
    }

    if (!IsPictureExtension(FileExtension(picturePath)))
        return UsageError(QStringLiteral("the map picture must end in .bmp, .jpg, .jpeg or .png, "
                                         "not \"%1\".")
                              .arg(picturePath));
    const QString refusal = OutputTargetsError(targets, picturePath);
    if (!refusal.isEmpty()) {
        PrintError(refusal);
        return ExitFileError;
    }

    const bool quietly = parser.isSet(quiet);
    QString error;
    if (LoadMapPicture(SourceImage, picturePath, &error) != LoadResult::Loaded) {
        PrintError(error);
        return ExitFileError;
    }
    SourceFileName = picturePath;

    CliHost host(!quietly && isatty(STDERR_FILENO), AppSettings.CheckChipOverflow);
    ConversionRunning = true;
    const bool converted = RunConversion(host);
    ConversionRunning = false;
    host.EndProgress();
    if (!converted) {
        if (host.Overflowed) {
            PrintError(QStringLiteral("stopped: the chip sheet is full. Cell %1, %2 (column, row) "
                                      "needs a new chip, but all %3 slots (%4x%5) are taken; "
                                      "nothing was written. Use --allow-overflow to go on past "
                                      "a full sheet, or --slots for a larger one.")
                           .arg(host.OverflowCell % GridColumns)
                           .arg(host.OverflowCell / GridColumns)
                           .arg(SheetCapacity)
                           .arg(AppSettings.ChipsAcross)
                           .arg(AppSettings.ChipsDown));
            return ExitSheetFull;
        }
        // Geometry was checked above; what is left is memory or a picture too big to count.
        PrintError(host.Errors.isEmpty() ? QStringLiteral("the conversion did not finish.")
                                         : host.Errors.join(QLatin1Char(' ')));
        return ExitFileError;
    }

    if (targets.isEmpty()) {
        if (!quietly)
            std::printf("Grid: %dx%d cells\nChips: %d of %d slots\n", GridColumns, GridRows,
                        ChipCount, SheetCapacity);
        return FinishOutput();
    }

    // The same writers as the window's save commands, so the files are the same; all files of
    // the command are put in place together, or none.
    TOutputBatch batch;
    const bool staged =
        (!parser.isSet(output) || StageAllData(batch, parser.value(output), &error)) &&
        (!parser.isSet(sheet) || StageChipSheet(batch, parser.value(sheet), &error)) &&
        (!parser.isSet(map) || StageMapArrayFile(batch, parser.value(map), &error)) &&
        (!parser.isSet(tiled) || StageTiledMap(batch, parser.value(tiled),
                                               QFileInfo(picturePath).completeBaseName(), &error));
    if (!staged || !batch.Commit(&error)) {
        PrintError(error.isEmpty() ? QStringLiteral("cannot save the files.") : error);
        return ExitFileError;
    }
    if (!quietly) {
        QByteArray text;
        for (const QString &line : std::as_const(batch.Report)) {
            text += line.toUtf8();
            // The picture block's last line is a lone line feed: it is the blank separator.
            if (!line.endsWith(QLatin1Char('\n')))
                text += '\n';
        }
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    }
    if (parser.isSet(verify)) {
        const TRebuildResult result = VerifySavedFiles(verifySheet, verifyMap);
        if (!result.Ok()) {
            PrintError(result.Message);
            return ExitVerifyFailed;
        }
        if (!quietly)
            std::printf("%s\n", result.Message.toUtf8().constData());
    }
    return FinishOutput();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessellor-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSELLOR_VERSION));
    AllowLargePictures();
    try {
        return Run(QCoreApplication::arguments());
    } catch (const std::bad_alloc &) {
        PrintError(QStringLiteral("not enough memory for this map."));
        return ExitFileError;
    }
}
