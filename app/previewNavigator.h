#pragma once

#include "app/mainControls.h"
#include "app/previewDrawing.h"
#include "app/previewHighlight.h"
#include "app/previewView.h"
#include "app/statusBarLayout.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLine>
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QStatusBar;

namespace tessellor {

// The looking tools over the two previews: which chip a cell uses and where a chip is used (in a
// status bar panel and as outlines), clicking to pin that, zoom and pan with a chip grid, and the
// chips that come closest to a pinned cell. It only reads the conversion's results; the window
// draws through it (DrawMap, DrawSheet, MapLine) and redraws when OnViewChanged says so. It ties
// the pointer and the keys to the views' arithmetic (previewView), the highlight state
// (previewHighlight) and the drawing (previewDrawing).
class PreviewNavigator : public QObject
{
    Q_OBJECT

public:
    // The window deletes it before its previews and status bar. The keys it takes (Space to pan,
    // Ctrl+0 to fit) are shortcuts of the window.
    PreviewNavigator(TImage *map, TImage *sheet, QStatusBar *statusBar, QWidget *window);
    ~PreviewNavigator() override;

    // The previews as the window's redraw draws them: fitted through DrawPreview, which also sets
    // fit (always the fitted rectangle, which the run's progress line is measured in), or zoomed.
    // The sheet is shown as it is written (laid out for engines as the settings say).
    bool DrawMap(const QImage &picture, TRect &fit, DrawnPreview &cache);
    bool DrawSheet(const QImage &sheet, DrawnPreview &cache);
    // Where a line the run drew in the fitted scale lies in the map preview as shown.
    QLine MapLine(const QLine &fitted) const;

    // Called after every redraw of the window: the results may have changed.
    void ResultsChanged();

    // Pointer positions in control pixels: the cell under a point of the map preview and the slot
    // under a point of the sheet preview (None where there is none).
    THighlight CellAt(QPoint point) const;
    THighlight SlotAt(QPoint point) const;
    // The highlight shown: the pinned one, else the one under the pointer.
    THighlight Shown() const { return highlight.Shown(); }
    THighlight Pinned() const { return highlight.Pinned(); }
    void Pin(const THighlight &pin);
    void Unpin();
    // Cells of the map array that use the chip.
    int64_t UseCount(int32_t chip) { return highlight.UseCount(chip); }
    // The text of the status panel (empty while nothing is highlighted).
    QString StatusText() { return highlight.StatusText(); }
    // Where the status panel starts in the status bar: beside the three panels, or beside the
    // kept sheet's name, which it must not hide.
    static constexpr int DefaultPanelLeft = TStatusBarLayout::PanelsRight;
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
    QString NearMissText() const { return highlight.NearMissText(); }
    void ShowNearMisses();

    std::function<void()> OnViewChanged;
    // Something was pinned or let go (Esc lets go of a pin).
    std::function<void()> OnPinChanged;

protected:
    // The previews' pointer events, and the release of the Space key in the window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool PreviewEvent(int preview, QEvent *event);
    void SetPointerIn(int preview);
    void HoldSpace(bool held);
    void SetHovered(const THighlight &hovered);
    void HighlightChanged();
    void PinChanged();
    void UpdateStatus();
    // Shows the views the user asked for: at once, or during a run at the next due time.
    void ShowWantedViews();
    void ViewChanged(int preview);
    // The sheet's view that shows its used rows, and keeping to it while that is asked for.
    TPreviewView UsedRowsView() const;
    void FollowUsedRows();
    bool DrawZoomed(int preview, const QImage &picture, DrawnPreview &cache);
    // sheet laid out as it is written, kept while neither it nor the layout changes; sheet itself
    // when the layout is the plain one. Where its slots lie as shown.
    const QImage &SheetAsWritten(const QImage &sheet);
    TSheetLayout ShownSheetLayout() const;
    // Refits a preview whose picture changed size or that no longer needs zooming.
    void CheckView(int preview, const QImage &picture);
    void PaintOverlay(int preview, QPainter &painter);
    const QImage &MapOverlay();
    void ContextMenu(int preview, QPoint global);

    TImage *controls[2];
    QWidget *window;
    QLabel *panel;
    QAction *spaceAction;
    TPreviewView views[2];  // as drawn, and as pointer positions are read
    TPreviewView wanted[2]; // as the wheel and drags left them
    QElapsedTimer viewsShown;
    QTimer viewTimer;
    QSize pictureSizes[2]; // the pictures last drawn; another size shows the new one fitted
    TRect fits[2];
    TZoomedDrawing zoomed[2];
    TPreviewHighlight highlight;
    QImage laidOut; // the sheet as written, when it is laid out for engines
    TSheetLayout laidOutFor;
    qint64 laidOutKey = 0;
    QElapsedTimer laidOutAge;
    int panning = -1; // the preview being dragged
    QPoint panFrom;
    bool spaceHeld = false;
    bool usedRowsOnly = false;
    int pointerIn = -1; // the preview under the pointer

    QElapsedTimer resultsAge; // since the outlines last followed a run

    // The cells that use the highlighted chip, drawn for the map preview as it is shown.
    QImage overlay;
    bool overlayStale = true;
    THighlight overlayFor;
};

} // namespace tessellor
