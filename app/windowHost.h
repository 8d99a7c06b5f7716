#pragma once

#include "app/mainControls.h"
#include "app/statusBarLayout.h"
#include "conversion/conversionRun.h"

#include <QElapsedTimer>
#include <QLine>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

namespace tessellor {

// The screen of a run as the window host sees it. The main window is the real one; a test gives
// a recording one and needs no window.
class TRunScreen
{
public:
    virtual ~TRunScreen();

    // Puts a printf-style text (UTF-8 format, %d fields) into a panel of the status bar.
    virtual void ShowStatusText(int panel, const char *format, int32_t first, int32_t second) = 0;
    virtual void ShowProgress(int32_t maximum, int32_t position) = 0;
    // Draws both previews again, the host's ProgressLine on the left one.
    virtual void ShowPreviews() = 0;
    // The client size of the left preview, where the map picture is shown.
    virtual QSize PreviewClientSize() = 0;
    // Lets the pending user-interface events run once: a stop, a drop, a menu, a resize.
    virtual void PumpEvents() = 0;
    virtual bool AskYesNo(const QString &title, const QString &text) = 0;
    virtual void ShowError(const QString &text) = 0;
};

// The window's conversion host. The run sets texts, progress, previews and its red line after
// every cell; the host keeps the latest of each and puts them on the screen at the display's
// frame rate (Flush), and always at the end of a run. It pumps events at most about once a
// millisecond: a pump costs many times a cell's conversion, and a millisecond is still far
// quicker than a stop, a drop or a menu can tell.
class TWindowHost : public ConversionHost
{
public:
    static constexpr int PanelCount = TStatusBarLayout::PanelCount;
    static constexpr qint64 PumpInterval = 1000000; // nanoseconds
    // Cells between two looks at the clock: even slow cells (big chips, a full sheet) come well
    // under a millisecond in eight, and the clock itself costs a fair share of a cell.
    static constexpr int ClockStride = 8;

    explicit TWindowHost(TRunScreen &screen);

    // Before a run: the first cell pumps and paints at once; later frames follow refreshRate (in
    // Hz, kept within 24..240; 0 keeps the last rate).
    void BeginRun(double refreshRate);
    // Puts what the run last set on the screen.
    void Flush();
    // The previews were drawn (by Flush or by the window itself): nothing is pending for them.
    void PreviewsShown() { previewsDirty = false; }
    // Something else changed what the previews show (a zoom during a run): the next frame draws
    // them.
    void PreviewsChanged() { previewsDirty = true; }

    // The progress bar's values as last set, for the window to show them again after a load.
    int32_t ProgressMaximum() const { return progressMaximum; }
    int32_t ProgressPosition() const { return progressPosition; }
    void ClearProgress();
    // The run's red line on the left preview, while it shows one, and its colour.
    std::optional<QLine> ProgressLine() const;
    QRgb LineColour() const { return lineColour; }
    // The run refused to start (ShowError): the results are the old ones.
    bool RunRefused() const { return refused; }

    // ConversionHost
    const QImage &MapPicture() override;
    const QImage &MapIndices() override;
    void SetStatusText(int panel, const char *format, std::span<const int32_t> values) override;
    void SetProgressMaximum(int32_t maximum) override;
    void SetProgressPosition(int32_t position) override;
    void RedrawPreviews() override;
    int32_t PreviewBottom() override;
    int32_t PreviewClientWidth() override;
    void SetPenColour(QRgb colour) override;
    void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
    void ProcessEvents() override;
    bool AskYesNo(const QString &title, const QString &text) override;
    void ShowError(const QString &text) override;

private:
    struct PendingText
    {
        const char *Format = nullptr; // the run passes string literals
        int32_t Values[2] = {0, 0};
        bool Dirty = false;
    };

    TRunScreen &screen;
    std::array<PendingText, PanelCount> texts;
    int32_t progressMaximum = 0;
    int32_t progressPosition = 0;
    bool progressDirty = false;
    bool previewsDirty = false;
    QRgb penColour = qRgb(0, 0, 0);
    bool lineShown = false;
    QRgb lineColour = qRgb(255, 0, 0);
    QLine line;
    bool refused = false;

    QElapsedTimer lastFrame;
    qint64 frameInterval = 1000000000 / 60; // nanoseconds
    // Invalid: the next request pumps.
    QElapsedTimer lastPump;
    int cellsUntilClock = 0;
    // The sizes fitRect was worked out for: the run asks after every cell.
    QSize fitClient;
    QSize fitPicture;
    TRect fitRect;
};

} // namespace tessellor
