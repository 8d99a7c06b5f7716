/*
 * Sends Qt warning and critical messages on a thread to the innermost live TWarningCapture through
 * one process-wide handler, installed once. Every other message goes to the handler that was
 * replaced, or to standard error. Innermost is thread-local and each capture restores its outer
 * one, so captures must end in reverse order.
 */
#include "conversion/warningCapture.h"

#include <cstdio>
#include <mutex>

namespace tessellor {

namespace {

thread_local TWarningCapture *Innermost = nullptr;
QtMessageHandler PreviousHandler = nullptr;
std::once_flag HandlerInstalled;

} // namespace

struct TWarningCaptures
{
    static void Handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (Innermost && (type == QtWarningMsg || type == QtCriticalMsg)) {
            if (Innermost->warnings)
                Innermost->warnings->append(message);
            return;
        }
        if (PreviousHandler)
            PreviousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n",
                         qFormatLogMessage(type, context, message).toLocal8Bit().constData());
    }
};

TWarningCapture::TWarningCapture(QStringList *warnings)
    : outer(Innermost)
    , warnings(warnings)
{
    std::call_once(HandlerInstalled,
                   [] { PreviousHandler = qInstallMessageHandler(TWarningCaptures::Handle); });
    Innermost = this;
}

TWarningCapture::~TWarningCapture()
{
    Innermost = outer;
}

} // namespace tessellor
