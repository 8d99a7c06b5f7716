#pragma once

#include "app/mainControls.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLine>
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QMenu;
class QStatusBar;

namespace tessellor {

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
};

// What the pointer points at, or what a click pinned: a grid cell of the map or a slot of the
// chip sheet.
struct THighlight
{
    enum Kind { None, Cell, Slot };
    Kind What = None;
    int32_t Column = 0; // of a cell
    int32_t Row = 0;
    int32_t Chip = -1; // the cell's chip or the slot's number; -1 for a cell not converted yet

    bool operator==(const THighlight &) const = default;
};

// The looking tools over the two previews: which chip a cell uses and where a chip is used (in a
// status bar panel and as outlines), clicking to pin that, zoom and pan with a chip grid, and the
// chips that come closest to a pinned cell. It only reads the conversion's results; the window
// draws through it (DrawMap, DrawSheet, MapLine) and redraws when OnViewChanged says so.
class PreviewNavigator : public QObject
{
    Q_OBJECT

public:
    // The window deletes it before its previews and status bar.
    PreviewNavigator(TImage *map, TImage *sheet, QStatusBar *statusBar, QWidget *window);
    ~PreviewNavigator() override;

    // The previews as the window's redraw draws them: fitted through DrawPreview, which also sets
    // fit (always the fitted rectangle, which the run's progress line is measured in), or zoomed.
    bool DrawMap(const QImage &picture, TRect &fit, DrawnPreview &cache);
    bool DrawSheet(const QImage &picture, DrawnPreview &cache);
    // Where a line the run drew in the fitted scale lies in the map preview as shown.
    QLine MapLine(const QLine &fitted) const;

    // Called after every redraw of the window: the results may have changed.
    void ResultsChanged();

    // Pointer positions in control pixels: the cell under a point of the map preview and the slot
    // under a point of the sheet preview (None where there is none).
    THighlight CellAt(QPoint point) const;
    THighlight SlotAt(QPoint point) const;
    // The highlight shown: the pinned one, else the one under the pointer.
    THighlight Shown() const;
    THighlight Pinned() const { return pinned; }
    void Pin(const THighlight &highlight);
    void Unpin();
    // Cells of the map array that use the chip.
    int64_t UseCount(int32_t chip);
    // The text of the status panel (empty while nothing is highlighted).
    QString StatusText();
    // Where the status panel starts in the status bar: beside the three panels, or beside the
    // kept sheet's name, which it must not hide.
    static constexpr int DefaultPanelLeft = 450;
    void PlaceStatusPanel(int left);

    TPreviewView MapView() const { return views[0]; }
    TPreviewView SheetView() const { return views[1]; }
    // Zooms preview 0 (map) or 1 (sheet) by factor around control point at, within fit .. 32.
    void ZoomAt(int preview, QPoint at, double factor);
    void PanBy(int preview, QPoint delta);
    void FitBoth();
    // The sheet preview zoomed so that the rows of slots that hold chips fill it (a few chips on a
    // big sheet are otherwise a thin strip), following them as a run adds rows. A zoom, a pan or
    // a fit of the sheet ends it.
    void SetUsedRowsOnly(bool on);
    bool UsedRowsOnly() const { return usedRowsOnly; }
    TViewMap ViewMap(int preview) const;

    // The text the near-miss command shows for the pinned cell.
    QString NearMissText() const;
    void ShowNearMisses();

    std::function<void()> OnViewChanged;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int PreviewOf(const QObject *watched) const;
    void SetHovered(const THighlight &highlight);
    void HighlightChanged();
    void UpdateStatus();
    void ClampView(int preview, TPreviewView &view) const;
    // Shows the views the user asked for: at once, or during a run at the next due time.
    void ShowWantedViews();
    void ViewChanged(int preview);
    // The sheet's view that shows its used rows, and keeping to it while that is asked for.
    TPreviewView UsedRowsView() const;
    void FollowUsedRows();
    bool DrawZoomed(int preview, const QImage &picture, DrawnPreview &cache);
    // Draws the picture into the part of the control's bitmap in rect, over silver.
    void Sample(int preview, const QImage &picture, QImage &target, const QRect &rect) const;
    // Refits a preview whose picture changed size or that no longer needs zooming.
    void CheckView(int preview, const QImage &picture);
    int32_t CellChip(int32_t c, int32_t r) const;
    void PaintOverlay(int preview, QPainter &painter);
    const QImage &MapOverlay();
    void ContextMenu(int preview, QPoint global);

    TImage *controls[2];
    QWidget *window;
    QLabel *panel;
    TPreviewView views[2];  // as drawn, and as pointer positions are read
    TPreviewView wanted[2]; // as the wheel and drags left them
    QElapsedTimer viewsShown;
    QTimer viewTimer;
    QSize pictureSizes[2]; // the pictures last drawn; another size shows the new one fitted
    TRect fits[2];
    bool cacheZoomed[2] = {false, false};
    TPreviewView cachedViews[2];
    THighlight hovered;
    THighlight pinned;
    int panning = -1; // the preview being dragged
    QPoint panFrom;
    bool spaceHeld = false;
    bool usedRowsOnly = false;
    int pointerIn = -1; // the preview under the pointer

    // Use counts of every chip, worked out again once the results changed; during a run at most
    // a few times a second, as a count walks the whole map array.
    std::vector<int64_t> useCounts;
    bool countsStale = true;
    QElapsedTimer countsAge;
    QElapsedTimer resultsAge; // since the outlines last followed a run

    // The cells that use the highlighted chip, drawn for the map preview as it is shown.
    QImage overlay;
    bool overlayStale = true;
    THighlight overlayFor;
};

} // namespace tessellor
