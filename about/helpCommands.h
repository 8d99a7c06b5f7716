#pragma once

#include <QString>

namespace tessellor {

// Opens the help page beside the executable (exeDir ends in "/") with the desktop's viewer.
void OpenHelpFile(const QString &exeDir);

} // namespace tessellor
