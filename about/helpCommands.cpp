#include "about/helpCommands.h"

#include "about/supportLinks.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <mutex>

namespace tessellor {

namespace {

// Qt says on standard error that it found no program to open a page with; the window says so
// in a box instead. Set on the thread that asks while it asks.
thread_local bool QuietOpening = false;
QtMessageHandler PreviousHandler = nullptr;
std::once_flag HandlerInstalled;

void DropOpeningWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (QuietOpening && type == QtWarningMsg)
        return;
    if (PreviousHandler)
        PreviousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n",
                     qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

QString OpenHelpFile(const QString &exeDir)
{
    // Hands the page to the desktop's viewer and returns at once. A missing page is not passed
    // on, so that no viewer opens on an error page of its own.
    const QString path = HelpFilePath(exeDir);
    if (!QFileInfo(path).isFile())
        return QCoreApplication::translate("HelpCommands",
                                           "The help page cannot be shown: %1 is missing.")
            .arg(QDir::toNativeSeparators(path));
    std::call_once(HandlerInstalled,
                   [] { PreviousHandler = qInstallMessageHandler(DropOpeningWarnings); });
    QuietOpening = true;
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    QuietOpening = false;
    if (opened)
        return QString();
    return QCoreApplication::translate(
               "HelpCommands",
               "No program to show the help page was found (the desktop's opener, xdg-open, "
               "comes with the package xdg-utils). Open the page in a web browser:\n\n%1")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace tessellor
