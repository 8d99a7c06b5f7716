#include "about/helpCommands.h"

#include "about/supportLinks.h"
#include "conversion/warningCapture.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tessellor {

QString OpenHelpFile(const QString &exeDir)
{
    // Hands the page to the desktop's viewer and returns at once. A missing page is not passed
    // on, so that no viewer opens on an error page of its own.
    const QString path = HelpFilePath(exeDir);
    if (!QFileInfo(path).isFile())
        return QCoreApplication::translate("HelpCommands",
                                           "The help page cannot be shown: %1 is missing.")
            .arg(QDir::toNativeSeparators(path));
    bool opened = false;
    {
        // Qt says on standard error that it found no program to open the page with; the window
        // says so in a box instead.
        TWarningCapture quiet(nullptr);
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    if (opened)
        return QString();
    return QCoreApplication::translate(
               "HelpCommands",
               "No program to show the help page was found (the desktop's opener, xdg-open, "
               "comes with the package xdg-utils). Open the page in a web browser:\n\n%1")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace tessellor
