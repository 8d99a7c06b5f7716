#pragma once

#include <QStringList>

namespace tessellor {

// The lines the output operations append and the report dialog shows.
extern QStringList OutputReport;

} // namespace tessellor
