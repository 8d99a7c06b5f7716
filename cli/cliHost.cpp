#include "cli/cliHost.h"

#include <QCoreApplication>
#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tessellor {

namespace {

// Short maps finish before a bar would be worth seeing; the bar is redrawn at most this often.
constexpr qint64 ProgressDelayMs = 500;
constexpr qint64 ProgressIntervalMs = 100;
constexpr int ProgressWidth = 40;

void WriteTerminal(int fd, const QByteArray &text)
{
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // a bar that cannot be drawn is no reason to stop
        done += n;
    }
}

} // namespace

CliHost::CliHost(bool showProgress, bool stopAtOverflow)
    : showProgress(showProgress)
    , stopAtOverflow(stopAtOverflow)
{
    if (showProgress) {
        std::fflush(stderr);
        terminal = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        this->showProgress = terminal >= 0;
    }
    // One clock for the whole command: the bar's delay counts from its start.
    sinceStart.start();
    sinceDraw.start();
}

CliHost::~CliHost()
{
    EndProgress();
    if (terminal >= 0)
        ::close(terminal);
}

void CliHost::SetProgressSpan(int64_t offset, int64_t total)
{
    spanOffset = offset;
    spanTotal = total;
    if (total > 0)
        maximum = total;
    position = offset;
}

void CliHost::SetProgressMaximum(int32_t value)
{
    maximum = spanTotal > 0 ? spanTotal : value;
}

void CliHost::SetProgressPosition(int32_t value)
{
    // Over several pictures the bar only rises: each run puts its bar back to 0 at its end.
    position = spanTotal > 0 ? std::max(position, spanOffset + value) : spanOffset + value;
    // Looking at the clock once every 4096 cells keeps the bar's cost out of the run.
    if ((value & 0xFFF) == 0 && DrawDue())
        DrawProgress();
}

void CliHost::SetPicturesDecoded(int count, int of)
{
    decoded = count;
    pictures = of;
    if (DrawDue())
        DrawProgress();
}

bool CliHost::DrawDue() const
{
    return showProgress && sinceStart.elapsed() >= ProgressDelayMs &&
           sinceDraw.elapsed() >= ProgressIntervalMs;
}

void CliHost::DrawProgress()
{
    if (maximum <= 0)
        return;
    const int percent = int(std::min<int64_t>(position * 100 / maximum, 100));
    sinceDraw.restart();
    // With one picture its decoding is not counted: the bar waits for the cells.
    const int shownDecoded = pictures > 1 ? decoded : -1;
    if (percent == lastPercent && shownDecoded == lastDecoded)
        return;
    lastPercent = percent;
    lastDecoded = shownDecoded;
    const int filled = percent * ProgressWidth / 100;
    char bar[ProgressWidth + 1];
    for (int i = 0; i < ProgressWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[ProgressWidth] = '\0';
    QByteArray line = '\r' + QCoreApplication::translate("Cli", "converting").toUtf8() + " [" +
                      bar + "] " + QByteArray::number(percent).rightJustified(3) + '%';
    if (shownDecoded >= 0)
        line += ", " + QCoreApplication::translate("Cli", "%1 of %2 pictures decoded")
                           .arg(shownDecoded)
                           .arg(pictures)
                           .toUtf8();
    WriteTerminal(terminal, line);
    progressShown = true;
}

void CliHost::EndProgress()
{
    if (progressShown) {
        WriteTerminal(terminal, "\r\033[K");
        progressShown = false;
    }
}

TOverflowAnswer CliHost::ChipBeyondSheet(int32_t cell)
{
    if (!stopAtOverflow)
        return TOverflowAnswer::GoOn;
    Overflowed = true;
    OverflowCell = cell;
    return TOverflowAnswer::StopAtThisCell;
}

TOverflowAnswer CliHost::ChipBeyondLimit(int32_t cell, int32_t chip)
{
    Refused = true;
    RefusedCell = cell;
    RefusedChip = chip;
    return TOverflowAnswer::StopAtThisCell;
}

} // namespace tessellor
