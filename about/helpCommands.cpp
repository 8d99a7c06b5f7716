#include "about/supportLinks.h"
#include "about/versionWindow.h"
#include "app/mainWindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tessellor {

void TMainForm::N9Click()
{
    // Hands the page to the desktop's viewer and returns at once. A missing page is skipped
    // rather than passed on, so that no viewer opens on an error page of its own.
    const QString path = HelpFilePath(ExeDir);
    if (QFileInfo(path).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TMainForm::N10Click()
{
    if (VersionForm)
        VersionForm->exec();
}

} // namespace tessellor
