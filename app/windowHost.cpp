/*
 * Buffers what a conversion run reports after each cell and hands it to a TRunScreen at the frame
 * rate. The setters only store the latest text, progress, preview state and line and mark them
 * dirty. Flush passes on each dirty item once and restarts the frame timer. ProcessEvents, called
 * after every cell, looks at the clock only every ClockStride calls, pumps at most once per
 * PumpInterval, and flushes first when a frame interval has passed. BeginRun must come before a
 * run so that its first cell pumps and paints at once.
 */
#include "app/windowHost.h"

#include "conversion/chipSheet.h"

#include <algorithm>

namespace tessellor {

TRunScreen::~TRunScreen() = default;

TWindowHost::TWindowHost(TRunScreen &screen)
    : screen(screen)
{}

void TWindowHost::BeginRun(double refreshRate)
{
    lastFrame.invalidate();
    lastPump.invalidate();
    // Decrementing 0 gives -1, which is not above 0, so the first ProcessEvents of a run looks at
    // the clock.
    cellsUntilClock = 0;
    if (refreshRate >= 1)
        frameInterval = qint64(1e9 / std::clamp(refreshRate, 24.0, 240.0));
    refused = false;
}

void TWindowHost::Flush()
{
    for (int panel = 0; panel < PanelCount; ++panel) {
        PendingText &text = texts[size_t(panel)];
        // A panel whose format is null is never passed to the screen.
        if (text.Dirty && text.Format) {
            screen.ShowStatusText(panel, text.Format, text.Values[0], text.Values[1]);
            text.Dirty = false;
        }
    }
    if (progressDirty) {
        screen.ShowProgress(progressMaximum, progressPosition);
        progressDirty = false;
    }
    if (previewsDirty) {
        screen.ShowPreviews();
        previewsDirty = false;
    }
    lastFrame.start();
}

void TWindowHost::ClearProgress()
{
    progressMaximum = 0;
    progressPosition = 0;
}

std::optional<QLine> TWindowHost::ProgressLine() const
{
    if (!lineShown)
        return std::nullopt;
    return line;
}

const QImage &TWindowHost::MapPicture()
{
    return SourceImage;
}

const QImage &TWindowHost::MapIndices()
{
    return SourceIndices;
}

void TWindowHost::SetStatusText(int panel, const char *format, std::span<const int32_t> values)
{
    if (panel < 0 || panel >= PanelCount)
        return;
    PendingText &text = texts[size_t(panel)];
    text.Format = format;
    text.Values[0] = values.size() > 0 ? values[0] : 0;
    text.Values[1] = values.size() > 1 ? values[1] : 0;
    text.Dirty = true;
}

void TWindowHost::SetProgressMaximum(int32_t maximum)
{
    progressMaximum = maximum;
    progressDirty = true;
}

void TWindowHost::SetProgressPosition(int32_t position)
{
    progressPosition = position;
    progressDirty = true;
}

void TWindowHost::RedrawPreviews()
{
    // Only the rectangle now; the pictures are scaled when the next frame is painted. The
    // rectangle is worked out again only when a size has changed.
    const QSize client = screen.PreviewClientSize();
    const QSize picture = SourceImage.size();
    // While either size has no height, nothing can be fitted and SourcePreviewRect keeps its old
    // value.
    if (picture.height() > 0 && client.height() > 0) {
        if (client != fitClient || picture != fitPicture) {
            fitRect =
                FitPictureRect(client.width(), client.height(), picture.width(), picture.height());
            fitClient = client;
            fitPicture = picture;
        }
        SourcePreviewRect = fitRect;
    }
    // Every redraw hides the red line until DrawLine sets it again.
    lineShown = false;
    previewsDirty = true;
}

int32_t TWindowHost::PreviewBottom()
{
    return SourcePreviewRect.Bottom;
}

int32_t TWindowHost::PreviewClientWidth()
{
    return screen.PreviewClientSize().width();
}

void TWindowHost::SetPenColour(QRgb colour)
{
    penColour = colour;
}

void TWindowHost::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    line = QLine(x0, y0, x1, y1);
    lineColour = penColour;
    lineShown = true;
    previewsDirty = true;
}

void TWindowHost::ProcessEvents()
{
    // With ClockStride 8, seven calls out of eight return here, and only the counter changes.
    if (--cellsUntilClock > 0)
        return;
    cellsUntilClock = ClockStride;
    // Less than a millisecond since the last pump: neither pump nor flush, even if a frame is due.
    if (lastPump.isValid() && lastPump.nsecsElapsed() < PumpInterval)
        return;
    if (!lastFrame.isValid() || lastFrame.nsecsElapsed() >= frameInterval)
        Flush();
    screen.PumpEvents();
    lastPump.start();
}

bool TWindowHost::AskYesNo(const QString &title, const QString &text)
{
    Flush(); // the question is about what the window shows
    return screen.AskYesNo(title, text);
}

void TWindowHost::ShowError(const QString &text)
{
    // Any error shown through the host marks the run as refused until the next BeginRun.
    refused = true;
    screen.ShowError(text);
}

} // namespace tessellor
