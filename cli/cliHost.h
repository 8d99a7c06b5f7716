#pragma once

#include "conversion/quietHost.h"

#include <QElapsedTimer>
#include <QString>

namespace tessellor {

// The conversion host of the command-line tool: no previews, no status bar, a text progress bar
// on standard error when asked for, and the overflow question answered "stop" on the spot.
class CliHost : public QuietHost
{
public:
    explicit CliHost(bool showProgress);

    void SetProgressMaximum(int32_t maximum) override;
    void SetProgressPosition(int32_t position) override;
    bool AskYesNo(const QString &title, const QString &text) override;

    // Clears the progress bar from the terminal, if one was drawn.
    void EndProgress();

    // Set when the run stopped at the overflow question: the cell (in scan order) that filled
    // the last slot of the sheet.
    bool Overflowed = false;
    int32_t OverflowCell = 0;

private:
    void DrawProgress();

    bool showProgress;
    bool progressShown = false;
    int32_t maximum = 0;
    int32_t position = 0;
    int lastPercent = -1;
    QElapsedTimer sinceStart;
    QElapsedTimer sinceDraw;
};

} // namespace tessellor
