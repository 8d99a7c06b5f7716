#pragma once

#include <QString>

namespace tessellor {

// Opens the help page beside the executable (exeDir ends in "/") with the desktop's viewer, and
// returns an empty text. When the page is missing, or no program can open it (no xdg-open, from
// xdg-utils, nor a known browser), it returns what the window tells the user instead, naming the
// page's path.
[[nodiscard]] QString OpenHelpFile(const QString &exeDir);

} // namespace tessellor
