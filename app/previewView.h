#pragma once

#include "app/mainControls.h"
#include "settings/appSettings.h"

#include <QPoint>
#include <QSize>

#include <cstdint>
#include <optional>

namespace tessellor {

// The arithmetic of the previews' views: zoom, pan, fit, and which picture pixel, cell or slot
// lies under a control pixel. Plain values in and out, no widget.

// The most screen pixels a picture pixel is zoomed to.
inline constexpr double MaxPreviewScale = 32;

// How a preview shows its picture: fitted as the window always drew it, or zoomed, Scale screen
// pixels to a picture pixel and scrolled by (OffsetX, OffsetY) screen pixels. The offsets are whole
// pixels, so a pan moves what is shown by exactly as much and only the uncovered strip is drawn.
struct TPreviewView
{
    bool Fitted = true;
    double Scale = 1;
    int64_t OffsetX = 0;
    int64_t OffsetY = 0;

    bool operator==(const TPreviewView &) const = default;
};

// Which picture pixel each control pixel shows, for one view of a picture of Width x Height drawn
// fitted into Fit. Drawing, hit tests and outlines all go through it, so what is outlined is what
// is drawn under it.
struct TViewMap
{
    TPreviewView View;
    int64_t Width = 0;
    int64_t Height = 0;
    TRect Fit;

    // The picture column (row) under the centre of control column x (row y): outside 0..Width-1
    // (0..Height-1) where the control shows no picture.
    int64_t ColumnAt(int x) const;
    int64_t RowAt(int y) const;
    // The first control column (row) that shows picture column (row) p or one beyond it.
    int EdgeX(int64_t p) const;
    int EdgeY(int64_t p) const;
    // Screen pixels per picture pixel.
    double ScreenScale() const;
    // Screen pixels per picture pixel of the fitted view.
    double FitScale() const;
};

// The view moved so that the picture keeps to the top-left corner of a client-sized control and
// does not leave its far side.
TPreviewView ClampedView(TPreviewView view, QSize picture, QSize client);
// The view of map zoomed by factor around control point at, within the fit and MaxPreviewScale,
// keeping the picture point under at where it is; the fitted view at or below the fit. Nothing
// when the scale stays as it is (or there is no picture).
std::optional<TPreviewView> ZoomedView(const TViewMap &map, QSize client, QPoint at, double factor);
// A zoomed view panned by delta screen pixels; a fitted view does not pan.
TPreviewView PannedView(TPreviewView view, QPoint delta, QSize picture, QSize client);
// Whether a zoomed view still shows the picture larger than the fit, which a resize can change.
bool LargerThanFit(const TPreviewView &view, const TViewMap &map);
// The view that shows the top usedHeight pixel rows of the picture as large as the control and
// MaxPreviewScale allow, over its whole width: the fitted view when that shows them as large.
TPreviewView TopRowsView(QSize picture, QSize client, int64_t usedHeight);

// The grid cell (column, row) of cw x ch pixels under control point, where the picture is shown.
std::optional<QPoint> CellUnder(const TViewMap &map, QPoint point, int cw, int ch);
// The slot of a sheet of across slots a row under control point, where the sheet is shown.
std::optional<int64_t> SlotUnder(const TViewMap &map, QPoint point, int cw, int ch, int across);
// The same on a sheet laid out for engines: none in its margin and gaps.
std::optional<int64_t> SlotUnder(const TViewMap &map, QPoint point, const TSheetLayout &layout);

} // namespace tessellor
