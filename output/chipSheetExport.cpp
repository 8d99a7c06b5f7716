#include "output/chipSheetExport.h"

namespace tessellor {

bool ExportChipSheet(const QString &, QString *) // placeholder until the writers land
{
    return false;
}

} // namespace tessellor
