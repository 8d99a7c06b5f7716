#include "output/saveAllData.h"

namespace tessellor {

bool SaveAllData(const QString &, QString *) // placeholder until the writers land
{
    return false;
}

} // namespace tessellor
