#include "cli/cliHost.h"

#include <QCoreApplication>
#include <algorithm>

#include <cstdio>

namespace tessellor {

namespace {

// Short maps finish before a bar would be worth seeing; the bar is redrawn at most this often.
constexpr qint64 ProgressDelayMs = 500;
constexpr qint64 ProgressIntervalMs = 100;
constexpr int ProgressWidth = 40;

} // namespace

CliHost::CliHost(bool showProgress, bool stopAtOverflow)
    : showProgress(showProgress)
    , stopAtOverflow(stopAtOverflow)
{}

void CliHost::SetProgressSpan(int64_t offset, int64_t total)
{
    spanOffset = offset;
    spanTotal = total;
}

void CliHost::SetProgressMaximum(int32_t value)
{
    maximum = spanTotal > 0 ? spanTotal : value;
    // One clock for all pictures of a command: the bar's delay counts from the first.
    if (!sinceStart.isValid()) {
        sinceStart.start();
        sinceDraw.start();
    }
}

void CliHost::SetProgressPosition(int32_t value)
{
    position = spanOffset + value;
    // Looking at the clock once every 4096 cells keeps the bar's cost out of the run.
    if (showProgress && (value & 0xFFF) == 0 && sinceStart.isValid() &&
        sinceStart.elapsed() >= ProgressDelayMs && sinceDraw.elapsed() >= ProgressIntervalMs)
        DrawProgress();
}

void CliHost::DrawProgress()
{
    if (maximum <= 0)
        return;
    const int percent = int(std::min<int64_t>(position * 100 / maximum, 100));
    sinceDraw.restart();
    if (percent == lastPercent)
        return;
    lastPercent = percent;
    const int filled = percent * ProgressWidth / 100;
    char bar[ProgressWidth + 1];
    for (int i = 0; i < ProgressWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[ProgressWidth] = '\0';
    std::fprintf(stderr, "\r%s [%s] %3d%%",
                 QCoreApplication::translate("Cli", "converting").toUtf8().constData(), bar,
                 percent);
    std::fflush(stderr);
    progressShown = true;
}

void CliHost::EndProgress()
{
    if (progressShown) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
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
