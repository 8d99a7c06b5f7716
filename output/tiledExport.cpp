/*
 * Exports a converted map as a Tiled map: a TMX map whose layer lists tile ids, a TSX tileset
 * describing the chip sheet, and a PNG of the sheet's used rows. SheetRefusal and MapRefusal,
 * joined in TiledRefusal, check that the sheet and the map can be described before any writer
 * runs, and the writers assume those checks passed. Every file is first built in a memory buffer
 * and then added to a TOutputBatch, which the caller commits, while AppendTiledReport adds the
 * report block. With one picture StageTiledMap stages all three files beside the .tmx; with
 * several, each map is staged alone and refers by a relative way to one tileset written beside the
 * shared chip sheet. TiledMapForm registers both modes for the window and the command line.
 */
#include "output/tiledExport.h"

#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "conversion/sheetLayout.h"
#include "output/chipSheetExport.h"
#include "output/dialogFilters.h"
#include "output/fail.h"
#include "output/mapArrayFile.h"
#include "output/outputBatch.h"
#include "output/outputForms.h"
#include "output/outputTargets.h"
#include "settings/appSettings.h"
#include "settings/fileNames.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>

namespace tessellor {

namespace {

// The version of the TMX format the files follow; every Tiled since 1.8 reads it.
const QString TmxFormatVersion = QStringLiteral("1.8");

// Tiled keeps flip and rotation flags in the top four bits of a tile id.
constexpr uint32_t FirstFlaggedGid = 0x10000000u;

// A .tmj name is the Tiled JSON map's (TiledJsonForm).
QString MustEndInTmx()
{
    return QCoreApplication::translate("TiledExport",
                                       "the name must end in .tmx (or .tmj for a Tiled JSON map).");
}

QString InQuotes(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// The format is UTF-8 text with %1 and %2, as in the Japanese report lines; "出力サイズ：%1×%2" with 40
// and 30 gives "出力サイズ：40×30".
QString ReportLine(const char *format, int32_t a, int32_t b)
{
    return QString::fromUtf8(format).arg(a).arg(b);
}

// The reason the chip sheet cannot be shown as a Tiled tileset, or an empty text.
QString SheetRefusal(const TSheetToWrite &sheet, const TAppSettings &settings)
{
    // The checks run in order and the first failure is returned, so a sheet with no chips is
    // reported as nothing converted, before any settings check.
    const int32_t chipCount = sheet.ChipCount;
    if (chipCount <= 0)
        return QCoreApplication::translate("TiledExport",
                                           "nothing has been converted; convert the map first.");
    // A console tile is one chip in every sub-palette; the sheet shows it in one of them.
    if (sheet.Tiles && !sheet.Tiles->isNull())
        return QCoreApplication::translate(
            "TiledExport", "the chips were converted as console tiles, which the chip sheet shows "
                           "in the colours of their first use only; convert the map without "
                           "console tiles for a Tiled map.");

    // The settings' geometry is checked first and the sheet layout only when the geometry passes,
    // so a single reason is given.
    QString geometry = GeometryError(settings);
    if (geometry.isEmpty())
        geometry = SheetLayoutError(settings);
    if (!geometry.isEmpty())
        return QCoreApplication::translate("TiledExport",
                                           "the settings cannot describe a tileset: %1.")
            .arg(geometry);
    // The tileset describes the sheet by the given settings; a sheet laid out by others would
    // show the wrong chips.
    if (sheet.Picture.width() != settings.ChipWidth * settings.ChipsAcross ||
        sheet.Picture.height() != settings.ChipHeight * settings.ChipsDown)
        return QCoreApplication::translate(
            "TiledExport", "the chip size or the sheet size was changed after the last "
                           "conversion; convert the map again.");

    const int32_t capacity = sheet.Capacity;
    // Chips beyond the sheet's capacity were never drawn, so the tileset could not show them.
    if (chipCount > capacity)
        return QCoreApplication::translate(
                   "TiledExport",
                   "the last conversion found %1 chips, but the chip sheet holds only "
                   "%2: the chips beyond a full sheet are on no picture Tiled could "
                   "show; enlarge the sheet or the chips and convert the map again.")
            .arg(chipCount)
            .arg(capacity);
    // A gid is the chip index plus 1, so the largest gid equals chipCount; keeping chipCount under
    // 0x10000000 keeps every gid clear of the top four flag bits.
    if (uint32_t(chipCount) >= FirstFlaggedGid)
        return QCoreApplication::translate(
                   "TiledExport", "the last conversion found %1 chips; Tiled's tile ids end at %2.")
            .arg(chipCount)
            .arg(FirstFlaggedGid - 1);
    return {};
}

// The reason map cannot be exported as a map of tiles of chipCount chips, or an empty text.
QString MapRefusal(const TMapToWrite &map, int32_t chipCount)
{
    const int32_t columns = map.Columns;
    const int32_t rows = map.Rows;
    // The columns and rows must be positive before MapGridGap and the loop below index the map by
    // them.
    if (map.Map.empty() || columns <= 0 || rows <= 0)
        return QCoreApplication::translate("TiledExport",
                                           "nothing has been converted; convert the map first.");
    // A text from MapGridGap is passed on unchanged; the loop below indexes every row and column,
    // so it runs only after this check is empty.
    const QString gap = MapGridGap(map.Map, columns, rows);
    if (!gap.isEmpty())
        return gap;
    for (int32_t r = 0; r < rows; ++r) {
        const MapRow *row = &map.Map[size_t(r)];
        for (int32_t c = 0; c < columns; ++c) {
            const uint32_t index = (*row)[size_t(c)];
            // An index at or past chipCount would give a gid above the tileset's tilecount; the
            // first such cell is named with its column, row and chip.
            if (index >= uint32_t(chipCount))
                return QCoreApplication::translate(
                           "TiledExport", "cell (%1, %2) holds chip %3, but the chip sheet holds "
                                          "chips 0 to %4 only; convert the map again.")
                    .arg(c)
                    .arg(r)
                    .arg(index)
                    .arg(chipCount - 1);
        }
    }
    return {};
}

} // namespace

QString TiledRefusal(const TMapToWrite &map, const TSheetToWrite &sheet,
                     const TAppSettings &settings)
{
    // The same emptiness the two checks test, tried first so that an empty map is reported as
    // nothing converted instead of as a gap.
    if (sheet.ChipCount <= 0 || map.Map.empty() || map.Columns <= 0 || map.Rows <= 0)
        return QCoreApplication::translate("TiledExport",
                                           "nothing has been converted; convert the map first.");
    const QString refusal = SheetRefusal(sheet, settings);
    // The map is checked against sheet.ChipCount only once the sheet passes.
    return refusal.isEmpty() ? MapRefusal(map, sheet.ChipCount) : refusal;
}

QString TiledCannotWrite(const QString &path, const QString &reason)
{
    // The path is made absolute so the message names the file however it was typed.
    return QCoreApplication::translate("TiledExport", "Cannot write the Tiled map file \"%1\": %2")
        .arg(QFileInfo(path).absoluteFilePath(), reason);
}

QString TiledSheetRefusal(const TSheetToWrite &sheet, const TAppSettings &settings)
{
    return SheetRefusal(sheet, settings);
}

// With a blank chip, index 0 becomes gid 0, an empty cell in Tiled. Any other index is shifted by
// one for firstgid 1, and the orientation sets Tiled's flip bits: horizontal 0x80000000, vertical
// 0x40000000, diagonal 0x20000000. For example, chip 5 flipped horizontally gives 6 | 0x80000000 =
// 0x80000006.
uint32_t TiledGid(const TMapToWrite &map, uint32_t index, int32_t c, int32_t r)
{
    if (map.BlankChip && index == 0)
        return 0;
    const uint8_t o = map.Orientation(c, r);
    return (index + 1u) | ((o & OrientH) ? 0x80000000u : 0u) | ((o & OrientV) ? 0x40000000u : 0u) |
           ((o & OrientD) ? 0x20000000u : 0u);
}

namespace {

// The writers below take map and sheet as their callers have allowed them.

bool WriteTmx(QIODevice &device, const QString &tsxName, const QString &layerName,
              const TMapToWrite &map, const TAppSettings &settings, QString *reason)
{
    const int32_t columns = map.Columns;
    const int32_t rows = map.Rows;
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("map"));
    xml.writeAttribute(QStringLiteral("version"), TmxFormatVersion);
    xml.writeAttribute(QStringLiteral("orientation"), QStringLiteral("orthogonal"));
    xml.writeAttribute(QStringLiteral("renderorder"), QStringLiteral("right-down"));
    xml.writeAttribute(QStringLiteral("width"), QString::number(columns));
    xml.writeAttribute(QStringLiteral("height"), QString::number(rows));
    xml.writeAttribute(QStringLiteral("tilewidth"), QString::number(settings.ChipWidth));
    xml.writeAttribute(QStringLiteral("tileheight"), QString::number(settings.ChipHeight));
    xml.writeAttribute(QStringLiteral("infinite"), QStringLiteral("0"));
    // There is one layer, with id 1, and no objects, so the next free ids are 2 and 1.
    xml.writeAttribute(QStringLiteral("nextlayerid"), QStringLiteral("2"));
    xml.writeAttribute(QStringLiteral("nextobjectid"), QStringLiteral("1"));

    xml.writeEmptyElement(QStringLiteral("tileset"));
    // firstgid 1 matches the +1 in TiledGid.
    xml.writeAttribute(QStringLiteral("firstgid"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("source"), tsxName);

    xml.writeStartElement(QStringLiteral("layer"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("name"), layerName);
    xml.writeAttribute(QStringLiteral("width"), QString::number(columns));
    xml.writeAttribute(QStringLiteral("height"), QString::number(rows));
    xml.writeStartElement(QStringLiteral("data"));
    xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("csv"));
    // One line of tile ids per grid row, as Tiled writes it; a row at a time keeps big maps cheap.
    QString line;
    // Each row starts a new line and every row but the last ends in a comma, so a 3 x 2 map of
    // chips 0 to 5 gives "\n1,2,3,\n4,5,6\n".
    for (int32_t r = 0; r < rows; ++r) {
        line.clear();
        line += QLatin1Char('\n');
        const MapRow &row = map.Map[size_t(r)];
        for (int32_t c = 0; c < columns; ++c) {
            if (c > 0)
                line += QLatin1Char(',');
            line += QString::number(TiledGid(map, row[size_t(c)], c, r));
        }
        if (r + 1 < rows)
            line += QLatin1Char(',');
        else
            line += QLatin1Char('\n');
        xml.writeCharacters(line);
    }
    xml.writeEndElement(); // data
    xml.writeEndElement(); // layer
    xml.writeEndElement(); // map
    xml.writeEndDocument();
    // The writer reports only that it failed; the reason is taken from the device.
    return !xml.hasError() || Fail(reason, WriteFailureReason(device));
}

bool WriteTsx(QIODevice &device, const QString &name, const QString &pngName, QSize imageSize,
              int32_t chipCount, const TAppSettings &settings, QString *reason)
{
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("tileset"));
    xml.writeAttribute(QStringLiteral("version"), TmxFormatVersion);
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeAttribute(QStringLiteral("tilewidth"), QString::number(settings.ChipWidth));
    xml.writeAttribute(QStringLiteral("tileheight"), QString::number(settings.ChipHeight));
    // Where Tiled writes them, and as it does, only when they are not 0.
    const TSheetLayout layout = SheetLayout(settings);
    // Spacing and margin come from the sheet layout, not from the map settings.
    if (layout.Spacing != 0)
        xml.writeAttribute(QStringLiteral("spacing"), QString::number(layout.Spacing));
    if (layout.Margin != 0)
        xml.writeAttribute(QStringLiteral("margin"), QString::number(layout.Margin));
    // tilecount is the chip count, not the sheet's capacity, so the empty slots of the last row
    // are not tiles.
    xml.writeAttribute(QStringLiteral("tilecount"), QString::number(chipCount));
    xml.writeAttribute(QStringLiteral("columns"), QString::number(settings.ChipsAcross));
    xml.writeEmptyElement(QStringLiteral("image"));
    xml.writeAttribute(QStringLiteral("source"), pngName);
    xml.writeAttribute(QStringLiteral("width"), QString::number(imageSize.width()));
    xml.writeAttribute(QStringLiteral("height"), QString::number(imageSize.height()));
    xml.writeEndElement(); // tileset
    xml.writeEndDocument();
    return !xml.hasError() || Fail(reason, WriteFailureReason(device));
}

// Only the used rows of slots: Tiled shows every cell of the image as a tile.
int32_t UsedSheetRows(const TSheetToWrite &sheet, const TAppSettings &settings)
{
    return CellsCovering(sheet.ChipCount, settings.ChipsAcross);
}

} // namespace

QSize TiledSheetSize(const TSheetToWrite &sheet, const TAppSettings &settings)
{
    // A plain layout keeps the sheet's full width and cuts it to the used rows; for example a
    // 128-pixel-wide sheet with 16-pixel chips and 3 used rows gives 128 x 48. Any other layout
    // takes its width and its height for those rows from the layout.
    const TSheetLayout layout = SheetLayout(settings);
    const int32_t rows = UsedSheetRows(sheet, settings);
    if (!layout.Plain())
        return QSize(int(layout.Width()), int(layout.Height(rows)));
    return QSize(sheet.Picture.width(), rows * settings.ChipHeight);
}

namespace {

bool WriteUsedSheet(QIODevice &device, const TSheetToWrite &sheet, const TAppSettings &settings,
                    QString *reason)
{
    const TSheetLayout layout = SheetLayout(settings);
    // This must give the same size as TiledSheetSize, because the tileset states that size for the
    // image.
    QImage used = layout.Plain()
                      ? sheet.Picture.copy(QRect(QPoint(), TiledSheetSize(sheet, settings)))
                      : LayOutSheet(sheet.Picture, layout, UsedSheetRows(sheet, settings));
    MarkWrittenResolution(used);
    // A null image after the copy or the layout is reported as a lack of memory.
    if (used.isNull())
        return Fail(reason, QCoreApplication::translate(
                                "TiledExport", "there is not enough memory for the picture."));
    // Encoded in memory first, as the chip sheet is, so that a failing device gives its reason.
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        // The tileset and the map always name a .png file, so the format is fixed here and not
        // taken from the settings.
        QImageWriter writer(&buffer, "png");
        if (!writer.write(used))
            return Fail(reason, writer.errorString());
    }
    // The whole encoded picture goes to the device in one call, and a short write gives the
    // device's own reason.
    return WriteAll(device, encoded.constData(), encoded.size()) ||
           Fail(reason, WriteFailureReason(device));
}

} // namespace

// The block is the title, one name line per path in the given order, the map size in cells and the
// chip size, then a lone line feed that ends the block; the result window shows that line feed as
// one blank line.
void AppendTiledReport(TOutputBatch &batch, const QStringList &paths, int32_t columns, int32_t rows,
                       const TAppSettings &settings)
{
    const QString nameLine = QString::fromUtf8("ファイル名：");
    batch.Report.append(QString::fromUtf8("Tiledマップ出力結果"));
    for (const QString &path : paths)
        batch.Report.append(nameLine + InQuotes(path));
    batch.Report.append(ReportLine("出力サイズ：%1×%2", columns, rows));
    batch.Report.append(ReportLine("チップサイズ：%1×%2", settings.ChipWidth, settings.ChipHeight));
    batch.Report.append(QStringLiteral("\n"));
}

namespace {

// Where the file written for path really lies: links to the file followed as the save follows
// them, its folder resolved through links, so that a way from one file to another holds when
// they are opened from where they are.
QString RealLocation(const QString &path)
{
    // Output links are followed first, so the location is where the bytes land.
    const QFileInfo followed(FollowedOutputPath(path));
    // canonicalFilePath is empty when the folder does not exist yet, and then the absolute folder
    // is used as it is.
    const QString folder = QFileInfo(followed.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? followed.absolutePath() : folder) + QLatin1Char('/') +
           followed.fileName();
}

} // namespace

QString TiledWayBetween(const QString &fromPath, const QString &toPath)
{
    // The way goes from the map's folder to the target; for a map at /p/maps/a.tmx and a tileset
    // at /p/sheet.tsx it is "../sheet.tsx".
    return QDir(QFileInfo(RealLocation(fromPath)).absolutePath())
        .relativeFilePath(RealLocation(toPath));
}

bool StageTiledBytes(TOutputBatch &batch, const QString &path, const QByteArray &bytes,
                     QString *error)
{
    QString reason;
    // A refused add is reported with the path and the batch's reason.
    return batch.Add(path, bytes, &reason) || Fail(error, TiledCannotWrite(path, reason));
}

int64_t TiledChipLimit(int32_t capacity)
{
    // For example, a capacity of 256 gives 256; only a sheet of 0x10000000 slots or more meets the
    // gid limit.
    return std::min<int64_t>(capacity, FirstFlaggedGid - 1);
}

TTiledPaths TiledMapPaths(const QString &tmxPath)
{
    // The three files lie side by side and share the base name: "maps/level.tmx" gives
    // "maps/level.tsx" and "maps/level.png".
    return {tmxPath, ReplaceExtension(tmxPath, QStringLiteral(".tsx")),
            ReplaceExtension(tmxPath, QStringLiteral(".png"))};
}

bool WriteTiledMap(QIODevice &device, const QString &tsxReference, const QString &layerName,
                   const TMapToWrite &map, const TSheetToWrite &sheet, const TAppSettings &settings,
                   QString *reason)
{
    // The whole check runs here, because WriteTmx itself assumes the map and sheet are valid.
    const QString refusal = TiledRefusal(map, sheet, settings);
    if (!refusal.isEmpty())
        return Fail(reason, refusal);
    return WriteTmx(device, tsxReference, layerName, map, settings, reason);
}

bool WriteTiledTileset(QIODevice &device, const QString &name, const QString &imageName,
                       QSize imageSize, const TSheetToWrite &sheet, const TAppSettings &settings,
                       QString *reason)
{
    // Only the sheet is checked: a tileset needs no map.
    const QString refusal = SheetRefusal(sheet, settings);
    if (!refusal.isEmpty())
        return Fail(reason, refusal);
    return WriteTsx(device, name, imageName, imageSize, sheet.ChipCount, settings, reason);
}

bool WriteTiledSheet(QIODevice &device, const TSheetToWrite &sheet, const TAppSettings &settings,
                     QString *reason)
{
    const QString refusal = SheetRefusal(sheet, settings);
    if (!refusal.isEmpty())
        return Fail(reason, refusal);
    return WriteUsedSheet(device, sheet, settings, reason);
}

bool StageTiledMap(TOutputBatch &batch, const QString &tmxPath, const QString &layerName,
                   const TMapToWrite &map, const TSheetToWrite &sheet, const TAppSettings &settings,
                   QString *error)
{
    // The extension is checked first, so a wrong name is refused even when nothing is converted.
    if (FileExtension(tmxPath) != QLatin1String(".tmx"))
        return Fail(error, TiledCannotWrite(tmxPath, MustEndInTmx()));

    const QString refusal = TiledRefusal(map, sheet, settings);
    if (!refusal.isEmpty())
        return Fail(error, TiledCannotWrite(tmxPath, refusal));

    const TTiledPaths paths = TiledMapPaths(tmxPath);
    // The complete base name keeps inner dots: "level.v2.tmx" gives "level.v2", used as the
    // tileset's name and as the layer's name when none is given.
    const QString baseName = QFileInfo(tmxPath).completeBaseName();

    // All three are made in memory, then written; the map last, so that a map is never put in
    // place referring to a tileset that was not.
    std::array<QByteArray, 3> contents;
    QString reason;
    {
        QBuffer buffer(&contents[0]);
        buffer.open(QIODevice::WriteOnly);
        if (!WriteUsedSheet(buffer, sheet, settings, &reason))
            return Fail(error, TiledCannotWrite(paths.PngPath, reason));
    }
    {
        QBuffer buffer(&contents[1]);
        buffer.open(QIODevice::WriteOnly);
        // The tileset names the picture by its file name alone, which works because TiledMapPaths
        // puts it in the same folder; the size comes from TiledSheetSize, matching what
        // WriteUsedSheet produced.
        if (!WriteTsx(buffer, baseName, QFileInfo(paths.PngPath).fileName(),
                      TiledSheetSize(sheet, settings), sheet.ChipCount, settings, &reason))
            return Fail(error, TiledCannotWrite(paths.TsxPath, reason));
    }
    {
        QBuffer buffer(&contents[2]);
        buffer.open(QIODevice::WriteOnly);
        if (!WriteTmx(buffer, QFileInfo(paths.TsxPath).fileName(),
                      layerName.isEmpty() ? baseName : layerName, map, settings, &reason))
            return Fail(error, TiledCannotWrite(paths.TmxPath, reason));
    }
    // The contents are added in their build order, picture, tileset, map; a failed add returns at
    // once with the error already set.
    const std::array<QString, 3> names = {paths.PngPath, paths.TsxPath, paths.TmxPath};
    for (size_t i = 0; i < names.size(); ++i) {
        if (!StageTiledBytes(batch, names[i], contents[i], error))
            return false;
    }

    // The report lists the map first, as the file the user named.
    AppendTiledReport(batch, {paths.TmxPath, paths.TsxPath, paths.PngPath}, map.Columns, map.Rows,
                      settings);
    return true;
}

QString SharedTilesetPath(const QString &sheetPath)
{
    // The shared tileset lies beside the chip sheet: "out/chips.png" gives "out/chips.tsx".
    return ReplaceExtension(sheetPath, QStringLiteral(".tsx"));
}

QString SharedTilesetRefusal(const QString &sheetPath)
{
    const QString extension = FileExtension(sheetPath);
    // The comparison is on the extension as FileExtension returns it; any other extension, JPEG
    // included, is refused.
    if (extension != QLatin1String(".png") && extension != QLatin1String(".bmp"))
        return QCoreApplication::translate(
                   "TiledExport",
                   "A shared Tiled tileset needs the chip sheet as PNG or BMP, not \"%1\": Tiled "
                   "would show the chips of a JPEG with their compression's changes.")
            .arg(sheetPath);
    return {};
}

bool StageSharedTileset(TOutputBatch &batch, const QString &sheetPath, const TSheetToWrite &sheet,
                        const TAppSettings &settings, QString *error)
{
    const QString tsxPath = SharedTilesetPath(sheetPath);
    const QString refusal = SharedTilesetRefusal(sheetPath);
    if (!refusal.isEmpty())
        return Fail(error, TiledCannotWrite(tsxPath, refusal));
    QByteArray contents;
    QBuffer buffer(&contents);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    // The tileset names the sheet by its file name alone, valid because tsxPath is in the sheet's
    // folder.
    if (!WriteTiledTileset(buffer, QFileInfo(sheetPath).completeBaseName(),
                           QFileInfo(sheetPath).fileName(), ExportedSheetSize(sheet, settings),
                           sheet, settings, &reason))
        return Fail(error, TiledCannotWrite(tsxPath, reason));
    return StageTiledBytes(batch, tsxPath, contents, error);
}

bool StageTiledMapWithTileset(TOutputBatch &batch, const QString &tmxPath, const QString &sheetPath,
                              const QString &layerName, const TMapToWrite &map,
                              const TSheetToWrite &sheet, const TAppSettings &settings,
                              QString *error)
{
    if (FileExtension(tmxPath) != QLatin1String(".tmx"))
        return Fail(error, TiledCannotWrite(tmxPath, MustEndInTmx()));
    const QString refusal = TiledRefusal(map, sheet, settings);
    if (!refusal.isEmpty())
        return Fail(error, TiledCannotWrite(tmxPath, refusal));

    // Only the map is staged here; the tileset and the sheet it names come from the shared
    // staging, yet the report lists all three.
    const QString tsxPath = SharedTilesetPath(sheetPath);
    // Written as the way from the map's real folder to the tileset's, so the folders move
    // together and a folder reached through a link leads to the same tileset.
    const QString tsxReference = TiledWayBetween(tmxPath, tsxPath);
    QByteArray contents;
    QBuffer buffer(&contents);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    if (!WriteTmx(buffer, tsxReference,
                  layerName.isEmpty() ? QFileInfo(tmxPath).completeBaseName() : layerName, map,
                  settings, &reason))
        return Fail(error, TiledCannotWrite(tmxPath, reason));
    if (!StageTiledBytes(batch, tmxPath, contents, error))
        return false;
    AppendTiledReport(batch, {tmxPath, tsxPath, sheetPath}, map.Columns, map.Rows, settings);
    return true;
}

namespace {

QString TiledOptionRefusal(const QString &value, bool several)
{
    // With several pictures the value is a folder, so no extension is asked for.
    if (several || FileExtension(value) == QLatin1String(".tmx"))
        return {};
    return QCoreApplication::translate(
               "Cli",
               "--tiled wants a name ending in .tmx, or .tmj for a Tiled JSON map, not \"%1\".")
        .arg(value);
}

// A name without .tmx has no three files to check; the stage refuses it.
TOutputTargets TiledTargets(const QString &tmxPath, const TAppSettings &, TFlipMode)
{
    // An empty list leaves nothing to check, and StageTiledMap then refuses the name.
    if (FileExtension(tmxPath) != QLatin1String(".tmx"))
        return {};
    const TTiledPaths paths = TiledMapPaths(tmxPath);
    return {{paths.PngPath, QT_TRANSLATE_NOOP("OutputForms", "chip sheet")},
            {paths.TsxPath, QT_TRANSLATE_NOOP("OutputForms", "tileset")},
            {paths.TmxPath, QT_TRANSLATE_NOOP("OutputForms", "Tiled map")}};
}

bool StageTiledMapOf(TOutputBatch &batch, const QString &tmxPath, const TOutputSource &source,
                     QString *error)
{
    // source.MapName becomes the layer name, and StageTiledMap falls back to the file's base name
    // when it is empty.
    return StageTiledMap(batch, tmxPath, source.MapName, source.Map, source.Sheet, source.Settings,
                         error);
}

QString TmxDefaultSuffix(const TAppSettings &)
{
    return QStringLiteral("tmx");
}

QString TiledMapFileOf(const QString &baseName, const TAppSettings &)
{
    // Each picture's map in the folder is its base name plus ".tmx": "cave" gives "cave.tmx".
    return baseName + QStringLiteral(".tmx");
}

} // namespace

QString TiledSeveralMapsRefusal(const QString &sheetPath)
{
    // Several maps cannot each carry a tileset of their own here; they need --sheet, and its
    // extension is then checked as for a shared tileset.
    if (sheetPath.isEmpty())
        return QCoreApplication::translate(
            "Cli", "with several pictures --tiled needs --sheet: the Tiled maps share the tileset "
                   "of that chip sheet.");
    return SharedTilesetRefusal(sheetPath);
}

namespace {

TOutputTargets TiledMapOfPictureTargets(const QString &tmxPath, const TAppSettings &, TFlipMode)
{
    // Each picture's only target is its map; the tileset is checked through SharedTargets.
    return {{tmxPath, QT_TRANSLATE_NOOP("OutputForms", "Tiled map")}};
}

TOutputTargets SharedTilesetTargets(const QString &sheetPath, const TAppSettings &)
{
    return {{SharedTilesetPath(sheetPath), QT_TRANSLATE_NOOP("OutputForms", "tileset")}};
}

bool StageSharedTilesetOf(TOutputBatch &batch, const QString &sheetPath,
                          const TOutputSource &source, QString *error)
{
    return StageSharedTileset(batch, sheetPath, source.Sheet, source.Settings, error);
}

bool StageTiledMapOfPicture(TOutputBatch &batch, const QString &tmxPath, const QString &sheetPath,
                            const TOutputSource &source, QString *error)
{
    return StageTiledMapWithTileset(batch, tmxPath, sheetPath, source.MapName, source.Map,
                                    source.Sheet, source.Settings, error);
}

} // namespace

// One picture uses Targets and Stage, which write all three files beside the .tmx. With several
// pictures, PerPicture gives each one a PictureFile name checked by PictureTargets and staged by
// StagePerPicture, while SharedTargets and StageShared handle the tileset beside the sheet;
// SeveralRefusal rejects a run without --sheet or with a sheet that is not PNG or BMP.
const TOutputForm TiledMapForm = {
    .Name = "tiled",
    .ActionName = "N12",
    .DialogTitle = "Tiledマップ保存",
    .FilterText = TiledFilterText,
    .DefaultSuffix = TmxDefaultSuffix,
    .NeedsChips = true,
    .NeedsMap = true,
    .NameRefusal = nullptr,
    .Targets = TiledTargets,
    .Stage = StageTiledMapOf,
    .Option = "tiled",
    .ShortOption = 0,
    .ValueName = "PATH.tmx|PATH.tmj|DIR",
    .Description = QT_TRANSLATE_NOOP(
        "Cli", "Also write a Tiled map PATH.tmx with its tileset (.tsx) and chip sheet (.png) "
               "beside it, or a Tiled JSON map PATH.tmj with the sheet beside it (see --tileset); "
               "with several pictures DIR gets one <picture's base name>.tmx (or .tmj, see "
               "--tiled-format) each, sharing the sheet and its tileset <sheet's base name>.tsx "
               "written beside --sheet."),
    .OptionRefusal = TiledOptionRefusal,
    .OptionExtension = ".tmx",
    .FolderOption = "tiled-format",
    .FolderOptionDescription = QT_TRANSLATE_NOOP(
        "Cli", "The form of the Tiled maps --tiled DIR gets with several pictures: tmx, or json "
               "for Tiled JSON maps (default tmx); one picture's map takes the form of its "
               "name."),
    .FolderWord = "tmx",
    .Several = TSeveralMaps::PerPicture,
    .PictureFile = TiledMapFileOf,
    .PictureTargets = TiledMapOfPictureTargets,
    .SeveralRefusal = TiledSeveralMapsRefusal,
    .SharedTargets = SharedTilesetTargets,
    .StageShared = StageSharedTilesetOf,
    .StagePerPicture = StageTiledMapOfPicture,
};

} // namespace tessellor
