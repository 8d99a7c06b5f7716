#pragma once

#include <QString>

class QWidget;

namespace tessellor {

// Opens the help page beside the executable (exeDir ends in "/") with the desktop's viewer. When
// the page is missing, or no program can open it (no xdg-open, from xdg-utils, nor a known
// browser), a box over parent says so and names the page's path.
void OpenHelpFile(QWidget *parent, const QString &exeDir);

} // namespace tessellor
