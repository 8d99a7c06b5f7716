#include "output/mapArrayFile.h"

namespace tessellor {

bool WriteMapArrayFile(const QString &, QString *) // placeholder until the writers land
{
    return false;
}

} // namespace tessellor
