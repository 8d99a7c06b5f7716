#pragma once

#include "conversion/quietHost.h"

#include <QElapsedTimer>
#include <QString>

namespace tessellor {

// The conversion host of the command-line tool: no previews, no status bar, a text progress bar
// on standard error when asked for, counting the cells converted and, with several pictures, the
// pictures decoded. A full sheet alone is no reason to stop: with stopAtOverflow the run ends at
// the first cell whose chip finds no slot left on the sheet.
class CliHost : public QuietHost
{
public:
    CliHost(bool showProgress, bool stopAtOverflow);
    ~CliHost() override;
    CliHost(const CliHost &) = delete;
    CliHost &operator=(const CliHost &) = delete;

    void SetProgressMaximum(int32_t maximum) override;
    void SetProgressPosition(int32_t position) override;
    TOverflowAnswer ChipBeyondSheet(int32_t cell) override;
    int64_t ChipLimit() override { return chipLimit; }
    TOverflowAnswer ChipBeyondLimit(int32_t cell, int32_t chip) override;

    // Chip numbers from first on are refused (-1: none): the run stops at the first cell that
    // needs one.
    void SetChipLimit(int64_t first) { chipLimit = first; }

    // Clears the progress bar from the terminal, if one was drawn.
    void EndProgress();

    // For several pictures in a row: the bar covers total cells, and the next run's cells come
    // after the first offset of them.
    void SetProgressSpan(int64_t offset, int64_t total);

    // How many of the pictures are decoded; called while the run waits for one too.
    void SetPicturesDecoded(int decoded, int pictures);

    // Set when the run stopped at overflow: the cell (in the run's scan order) whose chip did not
    // fit.
    bool Overflowed = false;
    int32_t OverflowCell = 0;
    // Set when the run stopped at the chip limit: the cell and the chip number it needed.
    bool Refused = false;
    int32_t RefusedCell = 0;
    int32_t RefusedChip = 0;

private:
    void DrawProgress();
    bool DrawDue() const;

    // The terminal, apart from standard error: a picture being decoded takes standard error in
    // for the decoder's messages meanwhile.
    int terminal = -1;
    bool showProgress;
    bool stopAtOverflow;
    int64_t chipLimit = -1;
    bool progressShown = false;
    int64_t maximum = 0;
    int64_t position = 0;
    int64_t spanOffset = 0;
    int64_t spanTotal = 0;
    int decoded = 0;
    int pictures = 0;
    int lastPercent = -1;
    int lastDecoded = -1;
    QElapsedTimer sinceStart;
    QElapsedTimer sinceDraw;
};

} // namespace tessellor
