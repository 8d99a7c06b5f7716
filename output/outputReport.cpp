#include "output/outputReport.h"

namespace tessellor {

QStringList OutputReport;

} // namespace tessellor
