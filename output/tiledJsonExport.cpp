/*
 * Writes a Tiled map as JSON (.tmj), with its tileset either in a separate .tsj file or embedded
 * in the map, beside a PNG chip sheet, and stages the files into a TOutputBatch. Each stage
 * function first refuses a name not ending in .tmj and any map or sheet TiledRefusal rejects. It
 * then renders every file into memory through Render, staging only once all of them are made.
 * WriteTmj and WriteTsj build their text with JsonObject, which sorts member names and indents by
 * two spaces per depth. TiledJsonForm plugs these functions into the output forms, both for one
 * picture and for several pictures sharing one sheet and tileset.
 */
#include "output/tiledJsonExport.h"

#include "conversion/chipSheet.h"
#include "output/chipSheetExport.h"
#include "output/fail.h"
#include "output/outputBatch.h"
#include "output/outputForms.h"
#include "output/tiledExport.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace tessellor {

namespace {

// The format the files follow, as Tiled 1.8 writes it; "tiledversion" names the first Tiled of
// that format, so that no Tiled since warns of a file from a newer one.
constexpr const char *JsonFormatVersion = "1.8";
// The version strings are written through JsonString, so they come out as quoted JSON strings.
constexpr const char *JsonTiledVersion = "1.8.0";

// The reason both map stage functions give when the name's extension is not ".tmj". It uses the
// "TiledExport" translation context.
QString MustEndInTmj()
{
    return QCoreApplication::translate("TiledExport", "the name must end in .tmj.");
}

QByteArray JsonString(const QString &text)
{
    QByteArray out = "\"";
    // char may be signed, so bytes of 0x80 and up can be negative here. The uint8_t cast below
    // keeps them from being taken for control characters.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (uint8_t(c) < 0x20)
                out +=
                    QByteArray("\\u00") + QByteArray::number(uint8_t(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

// The cast to qlonglong lets QByteArray::number pick its 64-bit overload, whatever type int64_t is
// defined as.
QByteArray Number(int64_t value)
{
    return QByteArray::number(qlonglong(value));
}

// An object of members written as Tiled writes them, in the order of their names; each value
// is already written for the depth of the object's members.
using TMembers = std::vector<std::pair<QByteArray, QByteArray>>;
// members is taken by value, so sorting it leaves the caller's list alone. Sorting compares raw
// name bytes. Members sit at 2*(depth+1) spaces and the closing brace at 2*depth: at depth 2 that
// is 6 and 4. The opening brace is not indented, since it follows a key or an array's indent. The
// last member gets no comma.
QByteArray JsonObject(TMembers members, int depth)
{
    std::sort(members.begin(), members.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    const QByteArray indent(2 * (depth + 1), ' ');
    QByteArray out = "{\n";
    for (size_t i = 0; i < members.size(); ++i) {
        out += indent + '"' + members[i].first + "\": " + members[i].second;
        out += i + 1 < members.size() ? ",\n" : "\n";
    }
    return out + QByteArray(2 * depth, ' ') + '}';
}

// The element is placed on its own line at depth+1. Because of that, the element's own lines must
// already be indented for depth+1. This is why WriteTmj builds the layer and tileset objects at
// depth 2 and wraps them at depth 1.
QByteArray JsonArrayOfOne(const QByteArray &element, int depth)
{
    const QByteArray indent(2 * (depth + 1), ' ');
    return "[\n" + indent + element + '\n' + QByteArray(2 * depth, ' ') + ']';
}

// How many tiles an image of extent pixels holds in that direction, by Tiled's own rule, which
// it writes as "columns" and uses for "tilecount" whatever a tileset file says.
int64_t TilesIn(int64_t extent, int64_t tileSize, int64_t margin, int64_t spacing)
{
    // Example: extent 100, tile 16, margin 1, spacing 2 gives (100-2+2)/18 = 5. Five tiles fill
    // 1+80+8 = 89 pixels, while six would need 107. The max clamps a negative count to 0 when the
    // margins exceed the image: extent 0 with margin 20 gives -40/16 = -2, written as 0.
    return std::max<int64_t>(0, (extent - 2 * margin + spacing) / (tileSize + spacing));
}

// The members of a tileset that describes image (imageSize pixels, laid out as settings say).
TMembers TilesetMembers(const QString &name, const QString &image, QSize imageSize,
                        const TAppSettings &settings)
{
    // Columns and tilecount come from the image's pixel size, not from the sheet, so they match
    // what Tiled itself works out from that picture. Example: a 128×40 image of 16×16 chips with
    // no margin or spacing gives 8 columns, 2 rows and a tilecount of 16.
    const TSheetLayout layout = SheetLayout(settings);
    const int64_t columns =
        TilesIn(imageSize.width(), settings.ChipWidth, layout.Margin, layout.Spacing);
    const int64_t rows =
        TilesIn(imageSize.height(), settings.ChipHeight, layout.Margin, layout.Spacing);
    return {
        {"columns", Number(columns)},
        {"image", JsonString(image)},
        {"imageheight", Number(imageSize.height())},
        {"imagewidth", Number(imageSize.width())},
        {"margin", Number(layout.Margin)},
        {"name", JsonString(name)},
        {"spacing", Number(layout.Spacing)},
        {"tilecount", Number(columns * rows)},
        {"tileheight", Number(settings.ChipHeight)},
        {"tilewidth", Number(settings.ChipWidth)},
    };
}

// The layer's tile ids, one grid row to a line.
QByteArray LayerData(const TMapToWrite &map, int depth)
{
    const QByteArray indent(2 * (depth + 1), ' ');
    QByteArray out = "[\n";
    // Each row line ends in a comma except the last. Every map.Map row must hold map.Columns
    // cells; TiledRefusal refuses a map lacking a grid cell, so callers must run it first.
    for (int32_t r = 0; r < map.Rows; ++r) {
        out += indent;
        const MapRow &row = map.Map[size_t(r)];
        for (int32_t c = 0; c < map.Columns; ++c) {
            if (c > 0)
                out += ", ";
            // Ids are printed as unsigned, so a flag shows up in the number. Chip 0 flipped
            // horizontally is 0x80000000 + 1 = 2147483649.
            out += QByteArray::number(TiledGid(map, row[size_t(c)], c, r));
        }
        out += r + 1 < map.Rows ? ",\n" : "\n";
    }
    return out + QByteArray(2 * depth, ' ') + ']';
}

// The writers below take map and sheet as their callers have allowed them.

bool WriteBytes(QIODevice &device, const QByteArray &bytes, QString *reason)
{
    // WriteFailureReason is asked for only when WriteAll fails, so it describes that failure.
    return WriteAll(device, bytes.constData(), bytes.size()) ||
           Fail(reason, WriteFailureReason(device));
}

bool WriteTmj(QIODevice &device, const TTiledJsonTileset &tileset, const QString &layerName,
              const TMapToWrite &map, const TAppSettings &settings, QString *reason)
{
    // The layer lies inside the "layers" array of the document, hence depth 2 for its members and
    // depth 3 for its data rows. Its fixed id of 1 is why "nextlayerid" is 2; with no objects,
    // "nextobjectid" stays 1.
    const QByteArray layer = JsonObject(
        {
            {"data", LayerData(map, 3)},
            {"height", Number(map.Rows)},
            {"id", "1"},
            {"name", JsonString(layerName)},
            {"opacity", "1"},
            {"type", "\"tilelayer\""},
            {"visible", "true"},
            {"width", Number(map.Columns)},
            {"x", "0"},
            {"y", "0"},
        },
        2);
    // A firstgid of 1 matches TiledGid's index + 1, so chip 0 is tile 1 and 0 stays a blank cell.
    TMembers tilesetMembers = {{"firstgid", "1"}};
    // A non-empty Source writes only a reference to an external tileset. Otherwise the whole
    // tileset is embedded in the map. Member order does not matter, since JsonObject sorts them.
    if (!tileset.Source.isEmpty()) {
        tilesetMembers.push_back({"source", JsonString(tileset.Source)});
    } else {
        for (auto &member :
             TilesetMembers(tileset.Name, tileset.Image, tileset.ImageSize, settings))
            tilesetMembers.push_back(std::move(member));
    }
    const QByteArray document =
        JsonObject(
            {
                {"compressionlevel", "-1"},
                {"height", Number(map.Rows)},
                {"infinite", "false"},
                {"layers", JsonArrayOfOne(layer, 1)},
                {"nextlayerid", "2"},
                {"nextobjectid", "1"},
                {"orientation", "\"orthogonal\""},
                {"renderorder", "\"right-down\""},
                {"tiledversion", JsonString(QLatin1String(JsonTiledVersion))},
                {"tileheight", Number(settings.ChipHeight)},
                {"tilesets", JsonArrayOfOne(JsonObject(tilesetMembers, 2), 1)},
                {"tilewidth", Number(settings.ChipWidth)},
                {"type", "\"map\""},
                {"version", JsonString(QLatin1String(JsonFormatVersion))},
                {"width", Number(map.Columns)},
            },
            0) +
        '\n';
    return WriteBytes(device, document, reason);
}

// To the tileset members it adds those that only a tileset file carries. JsonObject sorts them
// into place among the others.
bool WriteTsj(QIODevice &device, const QString &name, const QString &imageName, QSize imageSize,
              const TAppSettings &settings, QString *reason)
{
    TMembers members = TilesetMembers(name, imageName, imageSize, settings);
    members.push_back({"tiledversion", JsonString(QLatin1String(JsonTiledVersion))});
    members.push_back({"type", "\"tileset\""});
    members.push_back({"version", JsonString(QLatin1String(JsonFormatVersion))});
    return WriteBytes(device, JsonObject(std::move(members), 0) + '\n', reason);
}

// The bytes one of the writers gives, or false with its reason.
template <typename Write> bool Render(QByteArray &bytes, QString *reason, Write write)
{
    // The buffer writes straight into bytes. It lives only for this call, so bytes holds the whole
    // output once write returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return write(buffer, reason);
}

} // namespace

// TsjPath is left empty when the tileset is embedded; callers test that emptiness to decide
// whether to write, stage and report a .tsj. The other paths replace the map name's extension, so
// "town.tmj" gives "town.tsj" and "town.png".
TTiledJsonPaths TiledJsonMapPaths(const QString &tmjPath, const TAppSettings &settings)
{
    return {tmjPath,
            settings.TiledTileset == TiledTilesetExternal
                ? ReplaceExtension(tmjPath, QStringLiteral(".tsj"))
                : QString(),
            ReplaceExtension(tmjPath, QStringLiteral(".png"))};
}

bool WriteTiledJsonMap(QIODevice &device, const TTiledJsonTileset &tileset,
                       const QString &layerName, const TMapToWrite &map, const TSheetToWrite &sheet,
                       const TAppSettings &settings, QString *reason)
{
    // The refusal is checked before anything reaches the device, so a refused map writes nothing.
    const QString refusal = TiledRefusal(map, sheet, settings);
    if (!refusal.isEmpty())
        return Fail(reason, refusal);
    return WriteTmj(device, tileset, layerName, map, settings, reason);
}

bool WriteTiledJsonTileset(QIODevice &device, const QString &name, const QString &imageName,
                           QSize imageSize, const TSheetToWrite &sheet,
                           const TAppSettings &settings, QString *reason)
{
    const QString refusal = TiledSheetRefusal(sheet, settings);
    if (!refusal.isEmpty())
        return Fail(reason, refusal);
    return WriteTsj(device, name, imageName, imageSize, settings, reason);
}

bool StageTiledJsonMap(TOutputBatch &batch, const QString &tmjPath, const QString &layerName,
                       const TMapToWrite &map, const TSheetToWrite &sheet,
                       const TAppSettings &settings, QString *error)
{
    if (FileExtension(tmjPath) != QLatin1String(".tmj"))
        return Fail(error, TiledCannotWrite(tmjPath, MustEndInTmj()));
    const QString refusal = TiledRefusal(map, sheet, settings);
    if (!refusal.isEmpty())
        return Fail(error, TiledCannotWrite(tmjPath, refusal));

    const TTiledJsonPaths paths = TiledJsonMapPaths(tmjPath, settings);
    // The files name each other by bare file name, so the three can be moved together.
    const QString baseName = QFileInfo(tmjPath).completeBaseName();
    const QString pngName = QFileInfo(paths.PngPath).fileName();
    const QSize imageSize = TiledSheetSize(sheet, settings);

    // All made in memory, then written; the map last, so that a map is never put in place
    // referring to a tileset or picture that was not.
    QByteArray png, tsj, tmj;
    QString reason;
    if (!Render(png, &reason, [&](QIODevice &device, QString *why) {
            return WriteTiledSheet(device, sheet, settings, why);
        }))
        return Fail(error, TiledCannotWrite(paths.PngPath, reason));
    // With an external tileset, the map refers only to the .tsj file name. Otherwise it embeds a
    // tileset named after the map file, with the PNG as its image.
    TTiledJsonTileset tileset;
    if (!paths.TsjPath.isEmpty()) {
        if (!Render(tsj, &reason, [&](QIODevice &device, QString *why) {
                return WriteTsj(device, baseName, pngName, imageSize, settings, why);
            }))
            return Fail(error, TiledCannotWrite(paths.TsjPath, reason));
        tileset.Source = QFileInfo(paths.TsjPath).fileName();
    } else {
        tileset = {QString(), baseName, pngName, imageSize};
    }
    if (!Render(tmj, &reason, [&](QIODevice &device, QString *why) {
            // An empty layerName falls back to the map file's base name.
            return WriteTmj(device, tileset, layerName.isEmpty() ? baseName : layerName, map,
                            settings, why);
        }))
        return Fail(error, TiledCannotWrite(tmjPath, reason));

    // Staging goes sheet, tileset, then map. The first failure stops the rest, leaving error set
    // by StageTiledBytes.
    if (!StageTiledBytes(batch, paths.PngPath, png, error) ||
        (!paths.TsjPath.isEmpty() && !StageTiledBytes(batch, paths.TsjPath, tsj, error)) ||
        !StageTiledBytes(batch, tmjPath, tmj, error))
        return false;
    // The report lists the map, then the tileset if one was written, then the sheet.
    QStringList names = {tmjPath};
    if (!paths.TsjPath.isEmpty())
        names << paths.TsjPath;
    names << paths.PngPath;
    AppendTiledReport(batch, names, map.Columns, map.Rows, settings);
    return true;
}

// The shared tileset sits beside the sheet picture and takes its base name, with the extension
// replaced by .tsj.
QString SharedJsonTilesetPath(const QString &sheetPath)
{
    return ReplaceExtension(sheetPath, QStringLiteral(".tsj"));
}

bool StageSharedJsonTileset(TOutputBatch &batch, const QString &sheetPath,
                            const TSheetToWrite &sheet, const TAppSettings &settings,
                            QString *error)
{
    const QString tsjPath = SharedJsonTilesetPath(sheetPath);
    // A sheet written as JPEG is refused before anything is rendered.
    const QString refusal = SharedTilesetRefusal(sheetPath);
    if (!refusal.isEmpty())
        return Fail(error, TiledCannotWrite(tsjPath, refusal));
    QByteArray tsj;
    QString reason;
    if (!Render(tsj, &reason, [&](QIODevice &device, QString *why) {
            // Going through WriteTiledJsonTileset applies TiledSheetRefusal as well. The image
            // size is ExportedSheetSize rather than TiledSheetSize, because the image here is the
            // shared sheet as StageChipSheet writes it.
            return WriteTiledJsonTileset(device, QFileInfo(sheetPath).completeBaseName(),
                                         QFileInfo(sheetPath).fileName(),
                                         ExportedSheetSize(sheet, settings), sheet, settings, why);
        }))
        return Fail(error, TiledCannotWrite(tsjPath, reason));
    return StageTiledBytes(batch, tsjPath, tsj, error);
}

bool StageTiledJsonMapOfSheet(TOutputBatch &batch, const QString &tmjPath, const QString &sheetPath,
                              const QString &layerName, const TMapToWrite &map,
                              const TSheetToWrite &sheet, const TAppSettings &settings,
                              QString *error)
{
    if (FileExtension(tmjPath) != QLatin1String(".tmj"))
        return Fail(error, TiledCannotWrite(tmjPath, MustEndInTmj()));
    const QString refusal = TiledRefusal(map, sheet, settings);
    if (!refusal.isEmpty())
        return Fail(error, TiledCannotWrite(tmjPath, refusal));

    // Only the map is written here. The shared tileset and sheet are staged elsewhere, so the map
    // refers to them by the way between their folders from TiledWayBetween.
    const bool external = settings.TiledTileset == TiledTilesetExternal;
    const QString tsjPath = SharedJsonTilesetPath(sheetPath);
    TTiledJsonTileset tileset;
    if (external)
        tileset.Source = TiledWayBetween(tmjPath, tsjPath);
    else
        tileset = {QString(), QFileInfo(sheetPath).completeBaseName(),
                   TiledWayBetween(tmjPath, sheetPath), ExportedSheetSize(sheet, settings)};
    QByteArray tmj;
    QString reason;
    if (!Render(tmj, &reason, [&](QIODevice &device, QString *why) {
            return WriteTmj(device, tileset,
                            layerName.isEmpty() ? QFileInfo(tmjPath).completeBaseName() : layerName,
                            map, settings, why);
        }))
        return Fail(error, TiledCannotWrite(tmjPath, reason));
    // Only the map is staged, so the report still names the shared tileset, if external, and the
    // sheet, without writing them.
    if (!StageTiledBytes(batch, tmjPath, tmj, error))
        return false;
    QStringList names = {tmjPath};
    if (external)
        names << tsjPath;
    names << sheetPath;
    AppendTiledReport(batch, names, map.Columns, map.Rows, settings);
    return true;
}

namespace {

// A name without .tmj has no files to check; the stage refuses it.
TOutputTargets JsonTargets(const QString &tmjPath, const TAppSettings &settings, TFlipMode)
{
    // The targets are listed in the order StageTiledJsonMap stages them, and the tileset is listed
    // only when it is external. The flip mode is not used.
    if (FileExtension(tmjPath) != QLatin1String(".tmj"))
        return {};
    const TTiledJsonPaths paths = TiledJsonMapPaths(tmjPath, settings);
    TOutputTargets targets = {{paths.PngPath, QT_TRANSLATE_NOOP("OutputForms", "chip sheet")}};
    if (!paths.TsjPath.isEmpty())
        targets.push_back({paths.TsjPath, QT_TRANSLATE_NOOP("OutputForms", "tileset")});
    targets.push_back({paths.TmjPath, QT_TRANSLATE_NOOP("OutputForms", "Tiled map")});
    return targets;
}

bool StageJsonOf(TOutputBatch &batch, const QString &tmjPath, const TOutputSource &source,
                 QString *error)
{
    // Adapts the form's source to StageTiledJsonMap, taking the layer name from source.MapName.
    return StageTiledJsonMap(batch, tmjPath, source.MapName, source.Map, source.Sheet,
                             source.Settings, error);
}

QString JsonMapFileOf(const QString &baseName, const TAppSettings &)
{
    // Each picture's map is named after its base name with .tmj.
    return baseName + QStringLiteral(".tmj");
}

TOutputTargets JsonMapOfPictureTargets(const QString &tmjPath, const TAppSettings &, TFlipMode)
{
    // Only the map is a per-picture target. The shared tileset is given by
    // SharedJsonTilesetTargets, and the sheet's target lies outside this file.
    return {{tmjPath, QT_TRANSLATE_NOOP("OutputForms", "Tiled map")}};
}

TOutputTargets SharedJsonTilesetTargets(const QString &sheetPath, const TAppSettings &settings)
{
    // With an embedded tileset, each map carries its own tileset, so there is no shared file to
    // check.
    if (settings.TiledTileset != TiledTilesetExternal)
        return {};
    return {{SharedJsonTilesetPath(sheetPath), QT_TRANSLATE_NOOP("OutputForms", "tileset")}};
}

bool StageSharedJsonTilesetOf(TOutputBatch &batch, const QString &sheetPath,
                              const TOutputSource &source, QString *error)
{
    if (source.Settings.TiledTileset != TiledTilesetExternal)
        return true; // each map holds its own
    return StageSharedJsonTileset(batch, sheetPath, source.Sheet, source.Settings, error);
}

bool StageJsonMapOfPicture(TOutputBatch &batch, const QString &tmjPath, const QString &sheetPath,
                           const TOutputSource &source, QString *error)
{
    // Adapts the source to StageTiledJsonMapOfSheet, which refers to the shared sheet rather than
    // writing its own.
    return StageTiledJsonMapOfSheet(batch, tmjPath, sheetPath, source.MapName, source.Map,
                                    source.Sheet, source.Settings, error);
}

} // namespace

// Reached through --tiled and the Tiled map's save command by a name ending in .tmj.
const TOutputForm TiledJsonForm = {
    .Name = "tiled-json",
    .ActionName = nullptr,
    .NeedsChips = true,
    .NeedsMap = true,
    .Targets = JsonTargets,
    .Stage = StageJsonOf,
    .Option = "tiled",
    .OptionExtension = ".tmj",
    .FolderWord = "json",
    .Several = TSeveralMaps::PerPicture,
    .PictureFile = JsonMapFileOf,
    .PictureTargets = JsonMapOfPictureTargets,
    .SeveralRefusal = TiledSeveralMapsRefusal,
    .SharedTargets = SharedJsonTilesetTargets,
    .StageShared = StageSharedJsonTilesetOf,
    .StagePerPicture = StageJsonMapOfPicture,
};

} // namespace tessellor
