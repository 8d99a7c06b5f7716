#pragma once

#include <QString>

namespace tessellor {

// Writes NAME.tmx, NAME.tsx and NAME.png for the Tiled map editor from the last conversion.
bool ExportTiledMap(const QString &tmxPath, QString *error = nullptr);

} // namespace tessellor
