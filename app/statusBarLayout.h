#pragma once

#include <QRect>

#include <array>

namespace tessellor {

// Where everything in the main window's status bar stands. From the left: three panels of fixed
// widths (the progress bar over panel 1), then the name of a kept chip sheet, then the preview
// navigator's panel, which moves along to stay clear of that name. Every widget in the status
// bar is placed from here.
struct TStatusBarLayout
{
    static constexpr int Height = 19;
    static constexpr int PanelCount = 3;
    static constexpr std::array<int, PanelCount> PanelWidths = {100, 200, 150};
    // Where the three panels end: the kept sheet's name starts there, and so does the
    // navigator's panel while no name stands in the bar.
    static constexpr int PanelsRight = PanelWidths[0] + PanelWidths[1] + PanelWidths[2];
    static constexpr int SheetPanelWidth = 400; // until its text sets its width
    static constexpr int HoverPanelWidth = 380;
    // The gap between the kept sheet's name and the navigator's panel.
    static constexpr int HoverPanelGap = 4;

    static QRect Panel(int panel);
    // Over panel 1, which shows no text of its own.
    static QRect ProgressBar() { return Panel(1); }
    static QRect SheetPanel(int width) { return Row(PanelsRight, width); }
    // Where the navigator's panel starts: after a kept sheet's name that ends at sheetRight, or
    // after the three panels while there is none (0).
    static int HoverPanelLeft(int sheetRight)
    {
        return sheetRight > 0 ? sheetRight + HoverPanelGap : PanelsRight;
    }
    static QRect HoverPanel(int left) { return Row(left, HoverPanelWidth); }

private:
    // A widget from left, as wide as width: two pixels below the bar's top edge, to its bottom.
    static QRect Row(int left, int width) { return QRect(left, 2, width, Height - 2); }
};

} // namespace tessellor
