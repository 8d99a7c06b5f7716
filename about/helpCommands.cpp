#include "about/helpCommands.h"

#include "about/supportLinks.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tessellor {

void OpenHelpFile(const QString &exeDir)
{
    // Hands the page to the desktop's viewer and returns at once. A missing page is skipped
    // rather than passed on, so that no viewer opens on an error page of its own.
    const QString path = HelpFilePath(exeDir);
    if (QFileInfo(path).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace tessellor
