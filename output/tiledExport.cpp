#include "output/tiledExport.h"

namespace tessellor {

bool ExportTiledMap(const QString &, QString *) // placeholder until the Tiled export lands
{
    return false;
}

} // namespace tessellor
