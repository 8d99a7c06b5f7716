/*
 * Turns the command line into TCliOptions. It defines every option on a QCommandLineParser, reads
 * each given option into the app settings or the list of requested outputs, and refuses any
 * combination the writers could not carry out. A refusal returns a message before anything is
 * converted. The checks run in a fixed order, so later ones can rely on earlier results: the
 * console-tiles flag, for instance, is derived from the outputs before the console settings are
 * checked. The path helpers after it work out where each output and each picture's files go, and
 * CliOutputTargets lists every file a run writes, with the phrase a refusal uses for each.
 */
#include "cli/cliOptions.h"

#include "output/consoleTiles.h"
#include "output/mapArrayFile.h"
#include "output/mapEntries.h"
#include "output/mapVerify.h"
#include "output/outputForms.h"
#include "output/saveAllData.h"
#include "output/tiledExport.h"
#include "settings/consoleForms.h"
#include "settings/fileNames.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <iterator>
#include <optional>
#include <utility>

namespace tessellor {

namespace {

// "WxH" as two numbers; false when the text has another shape or a number is out of range.
bool ParsePair(const QString &text, int64_t &first, int64_t &second)
{
    // Both numbers must be plain digits, so no sign is accepted. " 16x16 " matches once trimmed,
    // while "16x", "16*16" and "-1x8" do not; the x may be either case.
    static const QRegularExpression shape(QStringLiteral("^(\\d+)[xX](\\d+)$"));
    const QRegularExpressionMatch match = shape.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    // toLongLong fails on digit runs too long for 64 bits. Whether the numbers make sense as sizes
    // is left to the callers.
    bool ok1 = false, ok2 = false;
    first = match.captured(1).toLongLong(&ok1);
    second = match.captured(2).toLongLong(&ok2);
    // On failure first and second may already be overwritten, but every caller stops at once on
    // false, so the changed values are never used.
    return ok1 && ok2;
}

// More threads than this would not decode faster on any machine, and could exhaust the system's.
constexpr int MaxJobs = 256;

// Writes text to error when the caller passed somewhere to put it, and returns false, so each
// check can end with return Refuse(...).
bool Refuse(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Holds the parser and every option. CliHelpText and ParseCliOptions each build their own TParser,
// so the help shows the same options the parser accepts.
struct TParser
{
    QCommandLineParser parser;
    QCommandLineOption chip{
        QStringLiteral("chip"),
        QCoreApplication::translate("Cli", "Chip size in pixels (default 8x8)."),
        QStringLiteral("WxH")};
    QCommandLineOption slotCount{
        QStringLiteral("slots"),
        QCoreApplication::translate("Cli", "Chip slots across x down (default 32x64)."),
        QStringLiteral("AxD")};
    QCommandLineOption allowOverflow{
        QStringLiteral("allow-overflow"),
        QCoreApplication::translate("Cli", "Go on past a full sheet (default: stop, exit 3).")};
    QCommandLineOption minSize{
        QStringLiteral("min-size"),
        QCoreApplication::translate(
            "Cli", "Write the sheet cut to its used rows (never taller than its slots).")};
    QCommandLineOption format{
        QStringLiteral("format"),
        QCoreApplication::translate("Cli",
                                    "Picture type used by -o with a map-array name (default bmp)."),
        QStringLiteral("bmp|jpg|png")};
    // Clears OneByteMapData, so entries are two bytes even when every chip number would fit in
    // one.
    QCommandLineOption word{QStringLiteral("word"),
                            QCoreApplication::translate("Cli", "Always two-byte entries.")};
    QCommandLineOption columns{
        QStringLiteral("columns"),
        QCoreApplication::translate("Cli", "Column-major map array ([横][縦]).")};
    // Sets MapOutputKind to C source; without it the map array is written as binary.
    QCommandLineOption cSource{
        QStringLiteral("c-source"),
        QCoreApplication::translate("Cli",
                                    "Map array form used by -o with a picture name, and by --map "
                                    "with several pictures.")};
    QCommandLineOption baseSheet{
        QStringLiteral("base-sheet"),
        QCoreApplication::translate("Cli",
                                    "Start from this chip sheet (PNG or BMP): its chips keep "
                                    "their numbers, new chips take the next ones."),
        QStringLiteral("SHEET")};
    // Read only together with --base-sheet, and limited to the sheet's slot count.
    QCommandLineOption baseCount{
        QStringLiteral("base-count"),
        QCoreApplication::translate("Cli",
                                    "The number of chips on the base sheet (default: the slots "
                                    "up to the last one that is not all silver)."),
        QStringLiteral("N")};
    QCommandLineOption verify{
        QStringLiteral("verify"),
        QCoreApplication::translate("Cli",
                                    "After writing, rebuild each map from the written chip sheet "
                                    "and map array (with --tiles: the written tiles, palette and "
                                    "map array, in the hardware's colours) and compare it with its "
                                    "picture (exit 4 on a difference).")};
    // FlipAll is checked again against the chip geometry, and --entry refuses it.
    QCommandLineOption flip{
        QStringLiteral("flip"),
        QCoreApplication::translate("Cli",
                                    "Let a cell reuse a chip mirrored (mirror: left-right, "
                                    "top-bottom or both) or also turned by 90, 180 or 270 degrees "
                                    "(all: square chips only); the orientations go with the map "
                                    "array (default none)."),
        QStringLiteral("none|mirror|all")};
    // The value list is built from PackedEntries, so the help names exactly the forms the parse
    // accepts.
    QCommandLineOption entry{
        QStringLiteral("entry"),
        QCoreApplication::translate("Cli", "Write the tile map entries of a game console, the chip "
                                           "number and mirror flags (with console tiles also the "
                                           "sub-palette) in its own bits, instead of chip numbers; "
                                           "gbc's are two byte arrays, tile numbers then "
                                           "attributes."),
        PackedEntryNames(QStringLiteral("|"))};
    QCommandLineOption bpp{
        QStringLiteral("bpp"),
        QCoreApplication::translate("Cli", "Bits a pixel of the console tiles (default: the form's "
                                           "usual 4, for gbc 2; gba also 8, snes 2 and 8)."),
        QStringLiteral("2|4|8")};
    QCommandLineOption palettes{
        QStringLiteral("palettes"),
        QCoreApplication::translate("Cli",
                                    "Sub-palettes the tiles' colours may take at most (default: "
                                    "the hardware's, gba 16, snes 8, md 4, sms 2, gbc 8; one at "
                                    "8 bits a pixel)."),
        QStringLiteral("N")};
    QCommandLineOption colourZero{
        QStringLiteral("color-zero"),
        QCoreApplication::translate("Cli",
                                    "Colour 0 of every sub-palette, the backdrop (hexadecimal; "
                                    "default: the --blank colour, else the picture's top-left "
                                    "pixel)."),
        QStringLiteral("RRGGBB")};
    QCommandLineOption blank{
        QStringLiteral("blank"),
        QCoreApplication::translate("Cli",
                                    "Cells wholly of this colour (hexadecimal) are blank: they "
                                    "take chip 0, a slot of that colour, and are empty in Tiled."),
        QStringLiteral("RRGGBB")};
    QCommandLineOption meta{
        QStringLiteral("meta"),
        QCoreApplication::translate(
            "Cli", "Cut the grid into blocks of W x H chips (metatiles), each distinct block kept "
                   "once: the map array holds block numbers, and the block table goes with it "
                   "(NAME.blk beside a binary map array, NAME.blkatt with flips; metaTiles after "
                   "mapData in C source)."),
        QStringLiteral("WxH")};
    QCommandLineOption baseBlocks{
        QStringLiteral("base-blocks"),
        QCoreApplication::translate("Cli",
                                    "Start from this block table (a .blk file, or a map array in "
                                    "C source), written with the base sheet: its blocks keep "
                                    "their numbers, new blocks take the next ones."),
        QStringLiteral("FILE")};
    // Limited to 1 to MaxJobs; left out, it defaults to the processor count.
    QCommandLineOption jobs{
        QStringLiteral("jobs"),
        QCoreApplication::translate("Cli",
                                    "Decode up to N pictures at once, ahead of their conversion, "
                                    "which still takes them one by one in the order given "
                                    "(default: as many as the machine has processors; 1 decodes "
                                    "each picture only when its turn comes)."),
        QStringLiteral("N")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")},
                             QCoreApplication::translate("Cli", "No progress, no report.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QCoreApplication::translate("Cli", "Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"),
                               QCoreApplication::translate("Cli", "Show the version and exit.")};

    QCommandLineOption margin{
        QStringLiteral("margin"),
        QCoreApplication::translate("Cli",
                                    "Pixels of border around the chips of the written sheet "
                                    "(default 0); chip numbers do not change, the Tiled tileset "
                                    "carries it. Give it again with --base-sheet to read that "
                                    "sheet back."),
        QStringLiteral("N")};
    QCommandLineOption spacing{
        QStringLiteral("spacing"),
        QCoreApplication::translate("Cli", "Pixels of gap between the chips of the written sheet "
                                           "(default 0), as --margin."),
        QStringLiteral("N")};
    QCommandLineOption extrude{
        QStringLiteral("extrude"),
        QCoreApplication::translate("Cli",
                                    "Repeat each chip's edge pixels N times outward on the written "
                                    "sheet, so that engines draw no seams (default 0); the margin "
                                    "and spacing grow by N and 2N."),
        QStringLiteral("N")};
    QCommandLineOption tileset{
        QStringLiteral("tileset"),
        QCoreApplication::translate("Cli",
                                    "How a Tiled JSON map holds its tileset: embedded in the map "
                                    "(default), or external, a .tsj file beside the chip sheet "
                                    "that the maps of several pictures share."),
        QStringLiteral("embedded|external")};

    // The option of each output form that has one, with the rows that share it.
    struct TFormOption
    {
        // Every form sharing the option, first row first, as FormsSharingOption gives them;
        // FormForName and the folder word choose among them.
        std::vector<const TOutputForm *> Forms;
        QCommandLineOption Option;
        // Which of them a folder for several pictures takes, when they are several.
        std::optional<QCommandLineOption> FolderOption;
    };
    // One entry per output option, in OutputForms order, which puts the outputs first in the help.
    std::vector<TFormOption> outputs;

    TParser()
    {
        parser.setApplicationDescription(QCoreApplication::translate(
            "Cli",
            "Cuts map pictures (BMP, JPEG or PNG) into equal chips, keeps each distinct chip "
            "once on a chip sheet and writes the sheet picture and the map array of chip "
            "indices. Several pictures share one chip sheet, their chips numbered in the "
            "order the pictures are given."));
        // The outputs first, as their table lists them; then how the maps are cut and written.
        for (const TOutputForm *form : OutputForms()) {
            // A form without an option cannot be asked for on the command line.
            if (!form->Option)
                continue;
            const std::vector<const TOutputForm *> rows = FormsSharingOption(*form);
            // Rows that share an option register it once, from their first row, so
            // QCommandLineParser never sees the same name twice.
            if (rows.front() != form)
                continue; // the first row of them gives the option
            QStringList names;
            if (form->ShortOption)
                names << QString(QLatin1Char(form->ShortOption));
            names << QLatin1String(form->Option);
            outputs.push_back(
                {rows,
                 QCommandLineOption(names, QCoreApplication::translate("Cli", form->Description),
                                    QLatin1String(form->ValueName)),
                 std::nullopt});
            parser.addOption(outputs.back().Option);
            // A folder-word option exists only where one option covers several rows. Its value,
            // one of the rows' FolderWords, says which row a folder of several pictures takes,
            // since a folder has no extension to choose by.
            if (rows.size() > 1 && form->FolderOption) {
                QStringList words;
                for (const TOutputForm *row : rows)
                    words << QLatin1String(row->FolderWord);
                outputs.back().FolderOption.emplace(
                    QLatin1String(form->FolderOption),
                    QCoreApplication::translate("Cli", form->FolderOptionDescription),
                    words.join(QLatin1Char('|')));
                parser.addOption(*outputs.back().FolderOption);
            }
        }
        // The help lists these options in this order, after the output options.
        parser.addOptions({chip,      slotCount,  allowOverflow, minSize, format,     word,
                           columns,   cSource,    margin,        spacing, extrude,    tileset,
                           baseSheet, baseCount,  verify,        flip,    entry,      bpp,
                           palettes,  colourZero, blank,         meta,    baseBlocks, jobs,
                           quiet,     help,       version});
        parser.addPositionalArgument(
            QStringLiteral("MAP_PICTURE..."),
            QCoreApplication::translate("Cli", "The map pictures (.bmp, .jpg, .jpeg or .png)."));
    }

    // Returns nullopt when the option was not given, so an option given with an empty value can
    // still be told apart and refused later.
    std::optional<QString> Value(const QCommandLineOption &option) const
    {
        if (!parser.isSet(option))
            return std::nullopt;
        return parser.value(option);
    }
};

bool IsFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

QString ExtensionsText()
{
    return PictureExtensions.join(QStringLiteral(", "));
}

} // namespace

QString CliHelpText()
{
    TParser p;
    // The usage line names the program as it was called; show its plain name instead.
    QString text = p.parser.helpText();
    // The first line is the usage; it is replaced up to, but not including, its newline.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    text.replace(
        0, lineEnd,
        QCoreApplication::translate("Cli", "Usage: tessellor-cli [options] MAP_PICTURE..."));
    text += QLatin1Char('\n') +
            QCoreApplication::translate(
                "Cli", "Exit codes: 0 success, 1 a file cannot be read or written, 2 usage error, "
                       "3 stopped because the chip sheet is full, 4 --verify found a difference.") +
            QLatin1Char('\n');
    return text;
}

bool ParseCliOptions(const QStringList &arguments, TCliOptions *options, QString *error)
{
    TParser p;
    TCliOptions o;
    // Unknown options and missing values fail here, with the parser's own message.
    if (!p.parser.parse(arguments))
        return Refuse(error, p.parser.errorText());
    o.Help = p.parser.isSet(p.help);
    o.Version = p.parser.isSet(p.version);
    // Help and version skip every other check, even the missing picture, and return the options
    // with only those flags set.
    if (o.Help || o.Version) {
        *options = o;
        return true;
    }
    o.Pictures = p.parser.positionalArguments();
    if (o.Pictures.isEmpty())
        return Refuse(error, QCoreApplication::translate("Cli", "no map picture given."));

    // Settings start from the defaults; each option below overrides only its own fields.
    o.Settings = DefaultAppSettings();
    TAppSettings &s = o.Settings;
    // The sizes are held in 64 bits so that GeometryError sees values too large for int32 before
    // they are narrowed below.
    int64_t chipWidth = s.ChipWidth, chipHeight = s.ChipHeight;
    int64_t chipsAcross = s.ChipsAcross, chipsDown = s.ChipsDown;
    if (p.parser.isSet(p.chip) && !ParsePair(p.parser.value(p.chip), chipWidth, chipHeight))
        return Refuse(error,
                      QCoreApplication::translate(
                          "Cli", "--chip wants WIDTHxHEIGHT in pixels, such as 16x16, not \"%1\".")
                          .arg(p.parser.value(p.chip)));
    if (p.parser.isSet(p.slotCount) &&
        !ParsePair(p.parser.value(p.slotCount), chipsAcross, chipsDown))
        return Refuse(error, QCoreApplication::translate(
                                 "Cli", "--slots wants ACROSSxDOWN, such as 32x64, not \"%1\".")
                                 .arg(p.parser.value(p.slotCount)));
    const QString geometryError = GeometryError(chipWidth, chipHeight, chipsAcross, chipsDown);
    if (!geometryError.isEmpty())
        return Refuse(
            error,
            QCoreApplication::translate("Cli", "impossible chip geometry: %1.").arg(geometryError));
    s.ChipWidth = int32_t(chipWidth);
    s.ChipHeight = int32_t(chipHeight);
    s.ChipsAcross = int32_t(chipsAcross);
    s.ChipsDown = int32_t(chipsDown);
    // Overflow checking is on unless --allow-overflow is given; RequestedChipLimit and the host
    // rely on this flag.
    s.CheckChipOverflow = !p.parser.isSet(p.allowOverflow);
    s.MinimumSizeOutput = p.parser.isSet(p.minSize);
    s.OneByteMapData = !p.parser.isSet(p.word);
    s.MapOutputKind = p.parser.isSet(p.cSource) ? MapOutputCSource : MapOutputBinary;
    s.MapArrayOrder = p.parser.isSet(p.columns) ? MapOrderColumnsFirst : MapOrderRowsFirst;
    if (p.parser.isSet(p.format)) {
        const QString name = p.parser.value(p.format).toLower();
        // "jpeg" is an alias of jpg. Any other name is compared case-insensitively with
        // ImageFormatNames, and the match's index becomes the TImageFormat value.
        int index = name == QLatin1String("jpeg") ? ImageFormatJpg : -1;
        for (int i = 0; i < int(std::size(ImageFormatNames)) && index < 0; ++i) {
            if (name == QString::fromLatin1(ImageFormatNames[i]).toLower())
                index = i;
        }
        if (index < 0)
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--format wants bmp, jpg or png, not \"%1\".")
                                     .arg(p.parser.value(p.format)));
        // The value is converted only after a match, so index is never negative here.
        s.DefaultImageFormat = TImageFormat(index);
    }

    if (p.parser.isSet(p.flip)) {
        const QString name = p.parser.value(p.flip).toLower();
        if (name == QLatin1String("none"))
            s.FlipMode = FlipNone;
        else if (name == QLatin1String("mirror"))
            s.FlipMode = FlipMirror;
        else if (name == QLatin1String("all"))
            s.FlipMode = FlipAll;
        else
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--flip wants none, mirror or all, not \"%1\".")
                                     .arg(p.parser.value(p.flip)));
        // Checked again with the flip mode now in the settings, because the all mode turns chips;
        // the refusal is worded for all, the mode the help limits to square chips.
        const QString refusal = GeometryError(s);
        if (!refusal.isEmpty())
            return Refuse(error,
                          QCoreApplication::translate("Cli", "--flip all: %1.").arg(refusal));
    }
    if (p.parser.isSet(p.entry)) {
        const QString name = p.parser.value(p.entry).toLower();
        // A name matching no form leaves MapEntryForm at its default, which the check below takes
        // as the refusal signal.
        for (const TPackedEntry &form : PackedEntries) {
            if (name == QLatin1String(form.Name))
                s.MapEntryForm = form.Form;
        }
        if (s.MapEntryForm == MapEntryPlain)
            return Refuse(
                error, QCoreApplication::translate("Cli", "--entry wants one of %1, not \"%2\".")
                           .arg(PackedEntryNames(QStringLiteral(", ")), p.parser.value(p.entry)));
        // --flip has already been parsed, so the flip mode is known here whatever order the
        // options were given in.
        if (s.FlipMode == FlipAll)
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--entry %1 cannot say that a chip is turned; use "
                                            "--flip mirror or none with it.")
                                     .arg(name));
    }
    // Accepts an optional leading # before six hexadecimal digits: "#FF8000" and "ff8000" both
    // give 0xFF8000.
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    // A colour option's value as 0xRRGGBB.
    const auto colourOf = [&](const QCommandLineOption &option, const char *name,
                              uint32_t *rgb) -> bool {
        // A trimmed value such as " 000000 " is accepted.
        const QRegularExpressionMatch match = hex.match(p.parser.value(option).trimmed());
        if (!match.hasMatch())
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--%1 wants a colour as six hexadecimal digits RRGGBB, "
                                            "such as 000000, not \"%2\".")
                                     .arg(QLatin1String(name), p.parser.value(option)));
        *rgb = match.captured(1).toUInt(nullptr, 16);
        return true;
    };
    // BlankChip is set only after the colour parsed, so a refused colour leaves it clear.
    if (p.parser.isSet(p.blank)) {
        if (!colourOf(p.blank, "blank", &s.BlankColour))
            return false;
        s.BlankChip = true;
    }

    if (p.parser.isSet(p.meta)) {
        int64_t width = 0, height = 0;
        if (!ParsePair(p.parser.value(p.meta), width, height))
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--meta wants WIDTHxHEIGHT in chips, such as 2x2, not "
                                            "\"%1\".")
                                     .arg(p.parser.value(p.meta)));
        // The block size is checked by BlockSizeError before being narrowed to int32.
        if (const QString refusal = BlockSizeError(width, height); !refusal.isEmpty())
            return Refuse(error, QCoreApplication::translate("Cli", "--meta: %1.").arg(refusal));
        s.BlockWidth = int32_t(width);
        s.BlockHeight = int32_t(height);
    }

    // For each output option, any folder word is matched against the option's rows first; then the
    // option's value picks the row.
    for (const TParser::TFormOption &output : p.outputs) {
        const std::optional<QString> word =
            output.FolderOption ? p.Value(*output.FolderOption) : std::nullopt;
        const QString folderOption =
            output.FolderOption ? QStringLiteral("--") + output.FolderOption->names().first()
                                : QString();
        // byWord stays null when no folder word is given, and the extension alone decides.
        const TOutputForm *byWord = nullptr;
        if (word) {
            QStringList words;
            for (const TOutputForm *row : output.Forms) {
                words << QLatin1String(row->FolderWord);
                // The folder word is compared in lowercase, so "JSON" and "json" match the same
                // row.
                if (word->toLower() == QLatin1String(row->FolderWord))
                    byWord = row;
            }
            // Words is built from every row before the refusal, so the message lists all choices
            // joined with "or".
            if (!byWord)
                return Refuse(error,
                              QCoreApplication::translate("Cli", "%1 wants %2, not \"%3\".")
                                  .arg(folderOption, words.join(QStringLiteral(" or ")), *word));
        }
        // A folder word without its output option is refused; without either, this output simply
        // is not requested.
        if (!p.parser.isSet(output.Option)) {
            if (word)
                return Refuse(error,
                              QCoreApplication::translate("Cli", "%1 needs --%2.")
                                  .arg(folderOption, QLatin1String(output.Forms.front()->Option)));
            continue;
        }
        // A folder for several pictures takes the row named for it; a file, the row its
        // extension names, and that must be the one named, if any.
        const QString value = p.parser.value(output.Option);
        // FormForName picks, among the option's rows, the one the value's extension names.
        const TOutputForm *form = &FormForName(*output.Forms.front(), value);
        // With several pictures the value is a folder, so a given word chooses the row; without
        // one, the row from the name stays.
        if (o.Several()) {
            if (byWord)
                form = byWord;
        } else if (byWord && byWord != form) {
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "%1 %2 does not fit \"%3\": one picture's map takes "
                                            "the form its name's extension gives.")
                                     .arg(folderOption, *word, value));
        }
        // Outputs keep the order of the options' table, not the order typed on the command line.
        o.Outputs.push_back({form, value});
    }
    // The written sheet's layout for engines.
    for (const auto &[option, field] : {std::pair{&p.margin, &TAppSettings::SheetMargin},
                                        std::pair{&p.spacing, &TAppSettings::SheetSpacing},
                                        std::pair{&p.extrude, &TAppSettings::SheetExtrusion}}) {
        // An unset layout option keeps its default, 0 according to the help.
        if (!p.parser.isSet(*option))
            continue;
        bool ok = false;
        const int value = p.parser.value(*option).trimmed().toInt(&ok);
        // Only whole numbers of 0 or more pass; "-1", "2px" and "" are refused.
        if (!ok || value < 0)
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--%1 wants a number of pixels, 0 or more, not \"%2\".")
                                     .arg(option->names().first(), p.parser.value(*option)));
        // Writes through a pointer to member, so --spacing 2 sets SheetSpacing to 2.
        s.*field = value;
    }
    // The three values are checked together, after all of them are set.
    if (const QString refusal = SheetLayoutError(s); !refusal.isEmpty())
        return Refuse(
            error, QCoreApplication::translate("Cli", "impossible sheet layout: %1.").arg(refusal));
    if (p.parser.isSet(p.tileset)) {
        const QString name = p.parser.value(p.tileset).toLower();
        if (name == QLatin1String("embedded"))
            s.TiledTileset = TiledTilesetEmbedded;
        else if (name == QLatin1String("external"))
            s.TiledTileset = TiledTilesetExternal;
        else
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--tileset wants embedded or external, not \"%1\".")
                                     .arg(p.parser.value(p.tileset)));
        // Checked after the outputs are read, because it depends on the Tiled JSON output having
        // been chosen, by name or by folder word.
        if (!o.Path(TiledJsonForm))
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--tileset says how a Tiled JSON map holds its "
                                            "tileset: use it with --tiled PATH.tmj, or with "
                                            "--tiled DIR --tiled-format json for several "
                                            "pictures."));
    }

    // Console tiles: asked for by the tiles or the palette, of the form --entry names.
    s.ConsoleTiles = o.Path(TilesForm) || o.Path(PaletteForm);
    // Names the option to blame in messages: --tiles when given, else --palette.
    const QString consoleOption =
        o.Path(TilesForm) ? QStringLiteral("--tiles") : QStringLiteral("--palette");
    // Each of these options is refused without console tiles, instead of being silently ignored.
    for (const QCommandLineOption *option : {&p.bpp, &p.palettes, &p.colourZero}) {
        if (p.parser.isSet(*option) && !s.ConsoleTiles)
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--%1 is a setting of console tiles: use it with "
                                            "--tiles or --palette.")
                                     .arg(option->names().constLast()));
    }
    // Console tiles need a console entry form, so an --entry value must have been parsed above.
    if (s.ConsoleTiles && s.MapEntryForm == MapEntryPlain)
        return Refuse(error, QCoreApplication::translate(
                                 "Cli", "%1 writes a console's tiles and palette: name its form "
                                        "with --entry (%2).")
                                 .arg(consoleOption, PackedEntryNames(QStringLiteral(", "))));
    // Like colourOf, it writes the value only on success; names().constLast() is the option's long
    // name.
    const auto positive = [&](const QCommandLineOption &option, int32_t *value) -> bool {
        bool ok = false;
        const int v = p.parser.value(option).trimmed().toInt(&ok);
        if (!ok || v < 1)
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--%1 wants a number from 1 on, not \"%2\".")
                                     .arg(option.names().constLast(), p.parser.value(option)));
        *value = v;
        return true;
    };
    // Parsed before ConsoleSettingsRefusal, which checks them against the chosen console form.
    if (p.parser.isSet(p.bpp) && !positive(p.bpp, &s.TileBits))
        return false;
    if (p.parser.isSet(p.palettes) && !positive(p.palettes, &s.SubPalettes))
        return false;
    if (p.parser.isSet(p.colourZero)) {
        if (!colourOf(p.colourZero, "color-zero", &s.ColourZero))
            return false;
        s.ColourZeroGiven = true;
    }
    // The field that the console check blames is mapped back to the option that set it; anything
    // else falls back to the tiles or palette option.
    if (const TConsoleRefusal refusal = ConsoleSettingsRefusal(s); !refusal.Reason.isEmpty()) {
        const QString option =
            refusal.Field == TConsoleField::Bits         ? QStringLiteral("--bpp")
            : refusal.Field == TConsoleField::Palettes   ? QStringLiteral("--palettes")
            : refusal.Field == TConsoleField::ColourZero ? QStringLiteral("--color-zero")
            : refusal.Field == TConsoleField::ChipSize   ? QStringLiteral("--chip")
                                                         : consoleOption;
        return Refuse(error, QStringLiteral("%1: %2.").arg(option, refusal.Reason));
    }
    // Console tiles rule out the Tiled TMX map; the message explains why.
    if (s.ConsoleTiles && o.Path(TiledMapForm))
        return Refuse(error, QCoreApplication::translate(
                                 "Cli", "--tiled shows the chips of the chip sheet, and console "
                                        "tiles are one chip in every sub-palette: a Tiled map "
                                        "cannot go with %1.")
                                 .arg(consoleOption));
    o.BaseSheet = p.Value(p.baseSheet);
    o.BaseBlocks = p.Value(p.baseBlocks);
    o.Verify = p.parser.isSet(p.verify);
    o.Quiet = p.parser.isSet(p.quiet);
    // idealThreadCount is raised to at least 1, so the default is never 0 jobs.
    o.Jobs = std::max(1, QThread::idealThreadCount());
    if (p.parser.isSet(p.jobs)) {
        bool ok = false;
        const int jobs = p.parser.value(p.jobs).trimmed().toInt(&ok);
        // MaxJobs caps the threads: 0, 257 and "four" are all refused.
        if (!ok || jobs < 1 || jobs > MaxJobs)
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--jobs wants a number of pictures from 1 to %1 to "
                                            "decode at once, not \"%2\".")
                                     .arg(MaxJobs)
                                     .arg(p.parser.value(p.jobs)));
        o.Jobs = jobs;
    }

    // Refused names are found before the conversion, not after the wait.
    for (const TRequestedOutput &output : o.Outputs) {
        // Checked here, before any picture is decoded, so a missing name fails at once instead of
        // after the conversion.
        if (output.Path.isEmpty())
            return Refuse(error, QCoreApplication::translate("Cli", "--%1 wants a file name.")
                                     .arg(QLatin1String(output.Form->Option)));
    }
    // A given but empty --base-sheet is refused; Value gives nullopt only when the option is
    // absent.
    if (o.BaseSheet && o.BaseSheet->isEmpty())
        return Refuse(error, QCoreApplication::translate("Cli", "--%1 wants a file name.")
                                 .arg(QStringLiteral("base-sheet")));
    // Blocks need one array of entries, so an entry form writing two byte arrays cannot carry
    // block numbers.
    if (const TPackedEntry *packed = PackedEntryFor(s.MapEntryForm);
        BlocksOn(s) && packed && packed->TwoArrays)
        return Refuse(error, QCoreApplication::translate(
                                 "Cli", "--meta cannot be used with --entry %1, whose entries are "
                                        "two byte arrays; choose another --entry.")
                                 .arg(QLatin1String(packed->Name)));
    // --base-blocks needs both --meta and --base-sheet; each is checked separately, so the message
    // names the one that is missing.
    if (o.BaseBlocks) {
        if (o.BaseBlocks->isEmpty())
            return Refuse(error, QCoreApplication::translate("Cli", "--%1 wants a file name.")
                                     .arg(QStringLiteral("base-blocks")));
        if (!BlocksOn(s))
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--base-blocks needs --meta with the size of its "
                                            "blocks."));
        // The table's cells are chip numbers of the sheet it was written with.
        if (!o.BaseSheet)
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--base-blocks needs --base-sheet: the blocks are "
                                            "made of the chips of the sheet written with them."));
    }
    // Each form may refuse its own path, knowing whether there are several pictures.
    for (const TRequestedOutput &output : o.Outputs) {
        if (!output.Form->OptionRefusal)
            continue;
        if (const QString refusal = output.Form->OptionRefusal(output.Path, o.Several());
            !refusal.isEmpty())
            return Refuse(error, refusal);
    }

    // Every picture's extension is checked before any is opened.
    for (const QString &picture : std::as_const(o.Pictures)) {
        if (!IsPictureExtension(FileExtension(picture)))
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "the map picture must end in %1, not \"%2\".")
                                     .arg(ExtensionsText(), picture));
    }

    // Several pictures bring extra rules: no refused forms, distinct base names, existing folders
    // for outputs written per picture, and each form's own check.
    if (o.Several()) {
        const QString *sheet = o.Path(ChipSheetForm);
        bool perPicture = false;
        for (const TRequestedOutput &output : o.Outputs) {
            // A form that cannot serve several pictures ends the parse with its own wording, or an
            // empty message if it has none.
            if (output.Form->Several == TSeveralMaps::Refused)
                return Refuse(error, output.Form->SeveralRefusal
                                         ? output.Form->SeveralRefusal(QString())
                                         : QString());
            // Remembers whether any output is named after its picture, which makes an empty base
            // name fatal.
            perPicture = perPicture || output.Form->Several == TSeveralMaps::PerPicture;
        }
        // Each picture's files are named after it.
        QHash<QString, QString> byName;
        // completeBaseName drops only the last extension, so "level.1.png" gives "level.1".
        for (const QString &picture : std::as_const(o.Pictures)) {
            const QString name = QFileInfo(picture).completeBaseName();
            if (name.isEmpty() && perPicture)
                return Refuse(error,
                              QCoreApplication::translate(
                                  "Cli", "the picture \"%1\" has no base name to name its map "
                                         "array and Tiled map after (they would be hidden files "
                                         "such as \".bin\"): rename the picture.")
                                  .arg(picture));
            // Duplicate base names are refused even without outputs written per picture.
            if (byName.contains(name))
                return Refuse(error,
                              QCoreApplication::translate(
                                  "Cli", "the pictures \"%1\" and \"%2\" have the same base name "
                                         "\"%3\", which names their map array and Tiled map: "
                                         "each base name must belong to exactly one picture.")
                                  .arg(byName.value(name), picture, name));
            // Maps each base name to the first picture that had it, so the message can name both
            // pictures.
            byName.insert(name, picture);
        }
        for (const TRequestedOutput &output : o.Outputs) {
            // With several pictures, a per-picture output path must be an existing folder.
            if (output.Form->Several == TSeveralMaps::PerPicture && !IsFolder(output.Path))
                return Refuse(error,
                              QCoreApplication::translate(
                                  "Cli", "with several pictures %1 wants an existing folder, and "
                                         "\"%2\" is none.")
                                  .arg(QStringLiteral("--") + QLatin1String(output.Form->Option),
                                       output.Path));
        }
        // SeveralRefusal gets the shared sheet's path, or an empty string when no sheet is
        // requested.
        for (const TRequestedOutput &output : o.Outputs) {
            if (!output.Form->SeveralRefusal)
                continue;
            if (const QString refusal = output.Form->SeveralRefusal(sheet ? *sheet : QString());
                !refusal.isEmpty())
                return Refuse(error, refusal);
        }
    }

    // Read even when unset, so the message below can quote the raw text.
    const QString baseCount = p.parser.value(p.baseCount);
    if (p.parser.isSet(p.baseCount)) {
        if (!o.BaseSheet)
            return Refuse(error,
                          QCoreApplication::translate("Cli", "--base-count needs --base-sheet."));
        bool ok = false;
        const qlonglong count = baseCount.trimmed().toLongLong(&ok);
        const int64_t capacity = int64_t(s.ChipsAcross) * s.ChipsDown;
        // The count is compared in 64 bits against the slot count; with 32x64 slots, 0 to 2048
        // pass.
        if (!ok || count < 0 || count > capacity)
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--base-count wants a number of chips from 0 to the %1 "
                                            "slots of the sheet, not \"%2\".")
                                     .arg(capacity)
                                     .arg(baseCount));
        // The range check above makes narrowing to int32 lossless.
        o.BaseCount = int32_t(count);
    }
    // A base sheet picture holds no console tiles, so the two are refused together.
    if (o.BaseSheet && s.ConsoleTiles)
        return Refuse(error, QCoreApplication::translate(
                                 "Cli", "--base-sheet starts from a chip sheet picture, which "
                                        "holds no console tiles: it cannot go with %1.")
                                 .arg(consoleOption));
    if (o.BaseSheet) {
        const QString extension = FileExtension(*o.BaseSheet);
        // Only PNG and BMP are accepted, compared as FileExtension gives them; JPEG is refused
        // because its chips would not come back exactly.
        if (extension != QLatin1String(".png") && extension != QLatin1String(".bmp"))
            return Refuse(error,
                          QCoreApplication::translate(
                              "Cli", "--base-sheet wants a chip sheet written as PNG or BMP, not "
                                     "\"%1\": only a lossless sheet keeps its chips exactly.")
                              .arg(*o.BaseSheet));
    }

    // Verifying console tiles reads back tiles, palette and map array; all three must be
    // requested.
    if (o.Verify && s.ConsoleTiles) {
        // Console tiles are verified from what the console reads: tiles, palette and entries.
        const TVerifyPaths paths = o.Several() ? TVerifyPaths{} : SinglePictureVerifyPaths(o);
        const bool haveAll = o.Several()
                                 ? o.Path(TilesForm) && o.Path(PaletteForm) && o.Path(MapArrayForm)
                                 : !paths.TilesPath.isEmpty() && !paths.PalettePath.isEmpty() &&
                                       !paths.MapPath.isEmpty();
        if (!haveAll)
            return Refuse(error, QCoreApplication::translate(
                                     "Cli", "--verify rebuilds console tiles from the tiles, the "
                                            "palette and the map array it reads back: use "
                                            "--tiles, --palette and --map (or -o)."));
    } else if (o.Verify) {
        // Verifying a chip sheet needs both the sheet and the map array.
        QString verifySheet, verifyMap;
        if (o.Several()) {
            verifySheet = o.Path(ChipSheetForm) ? *o.Path(ChipSheetForm) : QString();
            verifyMap = o.Path(MapArrayForm) ? *o.Path(MapArrayForm) : QString();
            if (verifySheet.isEmpty() || verifyMap.isEmpty())
                return Refuse(error, QCoreApplication::translate(
                                         "Cli", "--verify needs the shared chip sheet and the map "
                                                "arrays to read back: use --sheet with --map."));
        } else {
            const TVerifyPaths paths = SinglePictureVerifyPaths(o);
            verifySheet = paths.SheetPath;
            verifyMap = paths.MapPath;
            if (verifySheet.isEmpty() || verifyMap.isEmpty())
                return Refuse(error,
                              QCoreApplication::translate(
                                  "Cli", "--verify needs both a chip sheet and a map array to "
                                         "read back: use -o, or --sheet with --map."));
        }
        // VerifyRefusal may still refuse the sheet path that would be read back.
        const QString refusal = VerifyRefusal(verifySheet);
        if (!refusal.isEmpty())
            return Refuse(error, refusal);
    }
    *options = o;
    return true;
}

// Matches the form by address and returns the first requested output of it, or nullptr when it is
// not asked for. The pointer stays valid only while Outputs is not changed.
const QString *TCliOptions::Path(const TOutputForm &form) const
{
    for (const TRequestedOutput &output : Outputs) {
        if (output.Form == &form)
            return &output.Path;
    }
    return nullptr;
}

// Joins the form's requested folder with the file name the form derives from the picture's base
// name and the settings; "maps/a.png" gives a name built from "a".
QString PicturePath(const TCliOptions &options, const TOutputForm &form, const QString &picture)
{
    const QString *folder = options.Path(form);
    return QDir(folder ? *folder : QString())
        .filePath(form.PictureFile(QFileInfo(picture).completeBaseName(), options.Settings));
}

QString SharedMapPath(const TCliOptions &options, const QString &picture)
{
    // A picture's map array name inside the --map folder.
    return PicturePath(options, MapArrayForm, picture);
}

QString SharedTmxPath(const TCliOptions &options, const QString &picture)
{
    return PicturePath(options, TiledMapForm, picture);
}

// Starts from the paths the all-data output derives, then lets each separately requested output
// replace its own. For example, -o with --sheet verifies the --sheet file with -o's map array.
TVerifyPaths SinglePictureVerifyPaths(const TCliOptions &options)
{
    TVerifyPaths paths;
    if (const QString *all = options.Path(AllDataForm)) {
        const TSaveAllPaths both = SaveAllDataPaths(*all, options.Settings);
        paths.SheetPath = both.SheetPath;
        paths.MapPath = both.MapPath;
        paths.TilesPath = both.TilesPath;
        paths.PalettePath = both.PalettePath;
    }
    if (const QString *sheet = options.Path(ChipSheetForm))
        paths.SheetPath = *sheet;
    if (const QString *map = options.Path(MapArrayForm))
        paths.MapPath = *map;
    if (const QString *tiles = options.Path(TilesForm))
        paths.TilesPath = *tiles;
    if (const QString *palette = options.Path(PaletteForm))
        paths.PalettePath = *palette;
    return paths;
}

// Lists each map array path the run writes: the all-data one, then --map's single file or one file
// per picture.
QStringList CliMapArrayPaths(const TCliOptions &options)
{
    QStringList paths;
    if (const QString *all = options.Path(AllDataForm))
        paths << SaveAllDataPaths(*all, options.Settings).MapPath;
    if (const QString *map = options.Path(MapArrayForm)) {
        if (options.Several()) {
            for (const QString &picture : options.Pictures)
                paths << SharedMapPath(options, picture);
        } else {
            paths << *map;
        }
    }
    return paths;
}

namespace {

// What a file is, as a refusal names it: "the chip sheet of --sheet", "the orientations of -o's
// map array", "the map array of "a.png" (--map)".
QString Role(const TOutputTarget &target, const TOutputForm &form, const QString &picture)
{
    // The target's What is translated in the OutputForms context, where its text is kept.
    const QString what = QCoreApplication::translate("OutputForms", target.What);
    const QString option = form.ShortOption ? QStringLiteral("-") + QLatin1Char(form.ShortOption)
                                            : QStringLiteral("--") + QLatin1String(form.Option);
    // arg fills placeholders by number, so the picture lands in %3 though the text shows it before
    // %2.
    if (!picture.isEmpty())
        return QCoreApplication::translate("Cli", "the %1 of \"%3\" (%2)")
            .arg(what, option, picture);
    if (target.OfMapArray)
        return QCoreApplication::translate("Cli", "the %1 of %2's map array").arg(what, option);
    return QCoreApplication::translate("Cli", "the %1 of %2").arg(what, option);
}

} // namespace

// Returns every path the run writes; when roles is given, it receives the matching phrases, in the
// same order, for messages about those files.
QStringList CliOutputTargets(const TCliOptions &options, QStringList *roles)
{
    // The orientations go beside every binary map array, as the writer will find after the run.
    const TFlipMode flips = options.Settings.FlipMode;
    QStringList targets, named;
    const auto add = [&](const TOutputTargets &files, const TOutputForm &form,
                         const QString &picture = QString()) {
        for (const TOutputTarget &file : files) {
            targets << file.Path;
            named << Role(file, form, picture);
        }
    };
    // One picture: every output's own targets, each from its given path.
    if (!options.Several()) {
        for (const TRequestedOutput &output : options.Outputs)
            add(output.Form->Targets(output.Path, options.Settings, flips), *output.Form);
    } else {
        const QString *sheet = options.Path(ChipSheetForm);
        for (const TRequestedOutput &output : options.Outputs) {
            // Shared outputs are written once. Any other form with SharedTargets adds the files it
            // shares, named after the chip sheet, and only when a sheet is requested.
            if (output.Form->Several == TSeveralMaps::Shared)
                add(output.Form->Targets(output.Path, options.Settings, flips), *output.Form);
            else if (output.Form->SharedTargets && sheet)
                add(output.Form->SharedTargets(*sheet, options.Settings), *output.Form);
        }
        // The per-picture files come after all the shared ones, picture by picture, in the order
        // the pictures were given.
        for (const QString &picture : options.Pictures) {
            for (const TRequestedOutput &output : options.Outputs) {
                const TOutputForm &form = *output.Form;
                if (form.Several != TSeveralMaps::PerPicture)
                    continue;
                // PictureTargets, where a form has it, gives a picture's files; otherwise the
                // ordinary Targets are used with the picture's path.
                const auto targetsOf = form.PictureTargets ? form.PictureTargets : form.Targets;
                add(targetsOf(PicturePath(options, form, picture), options.Settings, flips), form,
                    picture);
            }
        }
    }
    // roles gets one phrase per target path, in the same order.
    if (roles)
        *roles = named;
    return targets;
}

} // namespace tessellor
