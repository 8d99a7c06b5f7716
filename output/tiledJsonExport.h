#pragma once

#include <QSize>
#include <QString>

class QIODevice;

namespace tessellor {

class TOutputBatch;
struct TAppSettings;
struct TMapToWrite;
struct TSheetToWrite;

// The tileset a Tiled JSON map holds: embedded (Name, the sheet picture Image of ImageSize pixels,
// as the map refers to it) when Source is empty, else a reference to the tileset file Source.
struct TTiledJsonTileset
{
    QString Source;
    QString Name;
    QString Image;
    QSize ImageSize;
};

// The files an export to tmjPath writes under settings: the map, the tileset file beside it
// (NAME.tsj, only with TiledTilesetExternal; empty otherwise) and the sheet picture (NAME.png).
struct TTiledJsonPaths
{
    QString TmjPath;
    QString TsjPath;
    QString PngPath;
};
TTiledJsonPaths TiledJsonMapPaths(const QString &tmjPath, const TAppSettings &settings);

// A Tiled JSON map's bytes, written to device: the content of the TMX map (orthogonal, one tile
// layer named layerName, the same tile ids with Tiled's flip flags, 0 for a blank cell), its layer
// data a plain array of numbers, with tileset embedded or referred to, every field as Tiled
// writes it. False with the reason when map or sheet cannot be shown as they stand under
// settings (nothing is written then) or the device fails.
bool WriteTiledJsonMap(QIODevice &device, const TTiledJsonTileset &tileset,
                       const QString &layerName, const TMapToWrite &map, const TSheetToWrite &sheet,
                       const TAppSettings &settings, QString *reason);
// A Tiled JSON tileset file (.tsj) named name for the sheet picture imageName of imageSize
// pixels, laid out as settings say.
bool WriteTiledJsonTileset(QIODevice &device, const QString &name, const QString &imageName,
                           QSize imageSize, const TSheetToWrite &sheet,
                           const TAppSettings &settings, QString *reason);

// The map for engines that read Tiled's JSON maps (TiledJsonForm), written into batch: NAME.tmj
// with its tileset embedded, or referring to NAME.tsj beside it (TiledTilesetExternal), and
// NAME.png, the sheet as the Tiled map's (its used rows, laid out as settings say). tmjPath must
// end in ".tmj" (any case); the files refer to each other by file name alone. Its report block
// is the Tiled map's. False with the reason, as StageTiledMap; the caller checks the targets and
// commits.
bool StageTiledJsonMap(TOutputBatch &batch, const QString &tmjPath, const QString &layerName,
                       const TMapToWrite &map, const TSheetToWrite &sheet,
                       const TAppSettings &settings, QString *error);

// Several maps sharing one chip sheet (PNG or BMP): each map embeds a tileset whose image is that
// sheet, or, with TiledTilesetExternal, refers to the one tileset <sheet's base name>.tsj beside
// it, as the way between the real folders.
QString SharedJsonTilesetPath(const QString &sheetPath);
bool StageSharedJsonTileset(TOutputBatch &batch, const QString &sheetPath,
                            const TSheetToWrite &sheet, const TAppSettings &settings,
                            QString *error);
bool StageTiledJsonMapOfSheet(TOutputBatch &batch, const QString &tmjPath, const QString &sheetPath,
                              const QString &layerName, const TMapToWrite &map,
                              const TSheetToWrite &sheet, const TAppSettings &settings,
                              QString *error);

} // namespace tessellor
