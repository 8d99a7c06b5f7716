#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

class QIODevice;

namespace tessellor {

class TOutputBatch;
struct TAppSettings;
struct TMapToWrite;
struct TSheetToWrite;

// The three files an export to tmxPath writes.
struct TTiledPaths
{
    QString TmxPath;
    QString TsxPath;
    QString PngPath;
};
TTiledPaths TiledMapPaths(const QString &tmxPath);

// The three files' bytes, each written to a device; each gives false with the reason when map
// or sheet cannot be shown as they stand under settings (nothing is written then) or the device
// fails. The map refers to its tileset as tsxReference; the tileset describes sheet under settings
// with imageName, of imageSize pixels, as its image; the picture is sheet cut to its used rows, as
// PNG, laid out for engines as settings say (the tileset then gives Tiled its margin and spacing).
bool WriteTiledMap(QIODevice &device, const QString &tsxReference, const QString &layerName,
                   const TMapToWrite &map, const TSheetToWrite &sheet, const TAppSettings &settings,
                   QString *reason);
bool WriteTiledTileset(QIODevice &device, const QString &name, const QString &imageName,
                       QSize imageSize, const TSheetToWrite &sheet, const TAppSettings &settings,
                       QString *reason);
bool WriteTiledSheet(QIODevice &device, const TSheetToWrite &sheet, const TAppSettings &settings,
                     QString *reason);

// The map and sheet for the Tiled map editor (TiledMapForm), written into batch: NAME.tmx (an
// orthogonal map of its grid in tiles of the chip size, one tile layer in CSV, tile id = chip
// index + 1, Tiled's flip flags, 0 for a blank cell), NAME.tsx (an external tileset of ChipsAcross
// columns and the sheet's chips) and NAME.png (the chip sheet cut to its used rows, always PNG so
// that no chip changes colour). tmxPath must end in ".tmx" (any case); the other two names replace
// that extension, and the files refer to each other by file name alone, so the three can be moved
// together. The layer is named layerName (meant to be the map picture's name without folder and
// extension), or after the .tmx file when it is empty. Its report block ("Tiledマップ出力結果",
// the three file names, the map size and the chip size, a blank line) goes to batch.Report.
// False with the reason: a name not ending in ".tmx", a map that lacks a cell of its grid or holds
// an index the sheet does not, chip or sheet settings changed since the conversion, a run that
// went on past a full sheet (such chips are on no sheet Tiled could show), or a failed write. The
// caller checks the targets and commits.
bool StageTiledMap(TOutputBatch &batch, const QString &tmxPath, const QString &layerName,
                   const TMapToWrite &map, const TSheetToWrite &sheet, const TAppSettings &settings,
                   QString *error);

// What the Tiled map forms (TMX and JSON) share. Why map and sheet cannot be exported as they stand
// under settings, or an empty text; the error naming path and reason.
QString TiledRefusal(const TMapToWrite &map, const TSheetToWrite &sheet,
                     const TAppSettings &settings);
QString TiledCannotWrite(const QString &path, const QString &reason);
// The same for the sheet alone, as a tileset shows it.
QString TiledSheetRefusal(const TSheetToWrite &sheet, const TAppSettings &settings);
// The tile id of cell (c, r) holding chip index: index + 1 with Tiled's flags for its orientation
// (0x80000000 H, 0x40000000 V, 0x20000000 D), or 0 (no tile) for a blank cell.
uint32_t TiledGid(const TMapToWrite &map, uint32_t index, int32_t c, int32_t r);
// The size of the sheet WriteTiledSheet writes: its used rows, laid out as settings say.
QSize TiledSheetSize(const TSheetToWrite &sheet, const TAppSettings &settings);
// The report block of a Tiled map: its files (map, tileset, sheet), the map size, the chip size.
void AppendTiledReport(TOutputBatch &batch, const QStringList &paths, int32_t columns, int32_t rows,
                       const TAppSettings &settings);
// The way from the folder where fromPath really lies to where toPath really lies, links resolved,
// as one file refers to another so that both folders can move together.
QString TiledWayBetween(const QString &fromPath, const QString &toPath);
// bytes staged for path, or false with the error naming it.
bool StageTiledBytes(TOutputBatch &batch, const QString &path, const QByteArray &bytes,
                     QString *error);
// Why maps of several pictures cannot share the chip sheet at sheetPath (empty: none written).
QString TiledSeveralMapsRefusal(const QString &sheetPath);

// The chips a Tiled map of a sheet of capacity slots can number: the chips beyond a full sheet
// are on no picture Tiled could show (and Tiled's tile ids end at 2^28 - 1).
int64_t TiledChipLimit(int32_t capacity);

// Several maps sharing one chip sheet: one tileset beside the sheet picture, named after it
// (<sheet's base name>.tsx), whose image is that picture as StageChipSheet writes it, and a map per
// picture referring to that tileset. The sheet must be PNG or BMP, so Tiled shows the chips as
// they are.
QString SharedTilesetPath(const QString &sheetPath);
// Why a sheet written to sheetPath cannot be a shared tileset's image (JPEG), or an empty text.
QString SharedTilesetRefusal(const QString &sheetPath);
// Stages the tileset for sheet under settings; the caller stages the sheet itself.
bool StageSharedTileset(TOutputBatch &batch, const QString &sheetPath, const TSheetToWrite &sheet,
                        const TAppSettings &settings, QString *error);
// Stages tmxPath for map, using the tileset of sheetPath, with its report block. The caller
// checks the targets.
bool StageTiledMapWithTileset(TOutputBatch &batch, const QString &tmxPath, const QString &sheetPath,
                              const QString &layerName, const TMapToWrite &map,
                              const TSheetToWrite &sheet, const TAppSettings &settings,
                              QString *error);

} // namespace tessellor
