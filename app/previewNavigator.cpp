/*
 * Ties the two preview controls (index 0 the map, 1 the chip sheet) to their views, the pointer
 * and the highlight. Its event filter turns mouse moves into hovering or panning, clicks into
 * pins, Ctrl+wheel into zooming and right clicks into a menu. Input changes only wanted[];
 * ShowWantedViews copies it to views[], throttled during a run, and ViewChanged asks for a
 * repaint. DrawMap and DrawSheet then draw through DrawZoomedPreview or DrawPreview and record the
 * picture sizes and fit rects that ViewMap combines with the view. The paint callback adds the
 * grid, outlines and a cached overlay, and the status panel shows the highlight's text.
 */
#include "app/previewNavigator.h"

#include "app/errorBox.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/sheetLayout.h"
#include "settings/appSettings.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tessellor {

namespace {

// angleDelta is 120 per notch, so one notch zooms by 1.25, two in one event by 1.5625, and one
// back by 0.8.
constexpr double WheelFactor = 1.25;    // per notch of the wheel
constexpr qint64 RefreshInterval = 250; // milliseconds between outline updates during a run
constexpr qint64 RunViewInterval = 100; // milliseconds between view changes shown during a run

} // namespace

PreviewNavigator::PreviewNavigator(TImage *map, TImage *sheet, QStatusBar *statusBar,
                                   QWidget *window)
    : QObject(window)
    , controls{map, sheet}
    , window(window)
{
    setObjectName(QStringLiteral("PreviewNavigator"));
    // The index p is the preview number used everywhere else; the destructor clears these
    // callbacks so a control cannot call back into a destroyed navigator.
    for (int p = 0; p < 2; ++p) {
        controls[p]->setMouseTracking(true);
        controls[p]->installEventFilter(this);
        controls[p]->OnPaintOverlay = [this, p](QPainter &painter) { PaintOverlay(p, painter); };
    }
    // A panel like the others, over the kept sheet's label only while something is highlighted.
    panel = new QLabel(statusBar);
    panel->setObjectName(QStringLiteral("StatusBar1HoverPanel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setIndent(2);
    panel->setAutoFillBackground(true);
    panel->hide();
    // Placed at DefaultPanelLeft until PlaceStatusPanel is called again.
    PlaceStatusPanel(DefaultPanelLeft);

    auto *fit = new QAction(window);
    fit->setObjectName(QStringLiteral("FitPreviews"));
    fit->setText(QCoreApplication::translate("PreviewNavigator", "Fit to the window"));
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    window->addAction(fit);
    connect(fit, &QAction::triggered, this, &PreviewNavigator::FitBoth);
    // Space held with the pointer over a preview makes a left drag pan. A shortcut sees only the
    // press; the release comes to the window as a key no widget there takes.
    spaceAction = new QAction(window);
    spaceAction->setObjectName(QStringLiteral("PanWithSpace"));
    spaceAction->setShortcut(QKeySequence(Qt::Key_Space));
    spaceAction->setAutoRepeat(false);
    // Disabled until the pointer enters a preview (SetPointerIn), so Space elsewhere reaches the
    // focused widget; without auto-repeat a held key triggers it once.
    spaceAction->setEnabled(false);
    window->addAction(spaceAction);
    connect(spaceAction, &QAction::triggered, this, [this] { HoldSpace(true); });
    // Watches the window for the Space release that the shortcut never sees.
    window->installEventFilter(this);
    // Single-shot: ShowWantedViews starts it for the rest of a throttle interval and runs again
    // when it fires.
    viewTimer.setSingleShot(true);
    connect(&viewTimer, &QTimer::timeout, this, &PreviewNavigator::ShowWantedViews);
}

PreviewNavigator::~PreviewNavigator()
{
    window->removeEventFilter(this);
    for (TImage *control : controls) {
        control->removeEventFilter(this);
        control->OnPaintOverlay = nullptr;
    }
}

// Without a laid-out copy the sheet is plain, as the settings describe it; otherwise the layout
// the copy was made with, which SheetAsWritten keeps until it lays the sheet out again.
TSheetLayout PreviewNavigator::ShownSheetLayout() const
{
    if (laidOut.isNull()) {
        TSheetLayout plain;
        plain.ChipWidth = AppSettings.ChipWidth;
        plain.ChipHeight = AppSettings.ChipHeight;
        plain.Across = AppSettings.ChipsAcross;
        return plain;
    }
    return laidOutFor;
}

TViewMap PreviewNavigator::ViewMap(int preview) const
{
    return {views[preview], pictureSizes[preview].width(), pictureSizes[preview].height(),
            fits[preview]};
}

// A picture of another size resets both the shown and the wanted view to the default view, the one
// FitBoth also sets.
void PreviewNavigator::CheckView(int preview, const QImage &picture)
{
    if (picture.size() != pictureSizes[preview]) {
        pictureSizes[preview] = picture.size();
        views[preview] = wanted[preview] = {};
        overlayStale = true;
    }
}

bool PreviewNavigator::DrawMap(const QImage &picture, TRect &fit, DrawnPreview &cache)
{
    CheckView(0, picture);
    if (views[0].Fitted || picture.height() <= 0 || controls[0]->height() <= 0) {
        // Leaving the zoomed drawing empties the cache, so that a false Zoomed keeps meaning the
        // cache holds a fitted drawing or nothing.
        if (zoomed[0].Zoomed)
            cache = {};
        zoomed[0].Zoomed = false;
        const bool kept = DrawPreview(*controls[0], picture, fit, cache);
        fits[0] = fit;
        return kept;
    }
    // The fit rect is still worked out while zoomed: ViewMap needs it, and so does the caller
    // through fit.
    fit = FitPictureRect(controls[0]->width(), controls[0]->height(), picture.width(),
                         picture.height());
    fits[0] = fit;
    return DrawZoomed(0, picture, cache);
}

// Returns a reference either to the laid-out member or to the sheet passed in, so the caller's
// sheet must outlive its use.
const QImage &PreviewNavigator::SheetAsWritten(const QImage &sheet)
{
    const TSheetLayout layout = SheetLayout(AppSettings);
    // A sheet of other chips (the settings changed since the conversion) is shown as it is.
    if (layout.Plain() || sheet.isNull() ||
        int64_t(sheet.width()) != int64_t(layout.ChipWidth) * layout.Across ||
        int64_t(sheet.height()) != int64_t(AppSettings.ChipHeight) * AppSettings.ChipsDown) {
        laidOut = QImage();
        return sheet;
    }
    const bool sameLayout = laidOutFor == layout && !laidOut.isNull();
    if (sameLayout && laidOutKey == sheet.cacheKey())
        return laidOut;
    // During a run the sheet changes with every new chip: laid out again a few times a second,
    // and once more when the run has ended.
    if (sameLayout && ConversionRunning && laidOutAge.isValid() &&
        laidOutAge.elapsed() < RefreshInterval)
        return laidOut;
    const QImage made = LayOutSheet(sheet, layout, AppSettings.ChipsDown);
    if (made.isNull()) {
        laidOut = QImage();
        return sheet; // no memory for the copy: the chips at least
    }
    laidOut = made;
    laidOutFor = layout;
    laidOutKey = sheet.cacheKey();
    laidOutAge.start();
    return laidOut;
}

bool PreviewNavigator::DrawSheet(const QImage &sheet, DrawnPreview &cache)
{
    const QImage &picture = SheetAsWritten(sheet);
    CheckView(1, picture);
    if (views[1].Fitted || picture.height() <= 0 || controls[1]->height() <= 0) {
        if (zoomed[1].Zoomed)
            cache = {};
        zoomed[1].Zoomed = false;
        return DrawPreview(*controls[1], picture, fits[1], cache);
    }
    fits[1] = FitPictureRect(controls[1]->width(), controls[1]->height(), picture.width(),
                             picture.height());
    return DrawZoomed(1, picture, cache);
}

// A view that no longer zooms past the fit is dropped, and the clamp may itself return a fitted
// view, in which case the bitmap is drawn fitted and the rect is thrown away.
bool PreviewNavigator::DrawZoomed(int preview, const QImage &picture, DrawnPreview &cache)
{
    // A resize can make the fitted view the larger one, or leave the picture off its place.
    if (!LargerThanFit(views[preview], ViewMap(preview)))
        views[preview] = wanted[preview] = {};
    views[preview] = ClampedView(views[preview], pictureSizes[preview], controls[preview]->size());
    if (views[preview].Fitted) {
        cache = {};
        zoomed[preview].Zoomed = false;
        TRect rect;
        return DrawPreview(*controls[preview], picture, rect, cache);
    }
    return DrawZoomedPreview(*controls[preview], picture, ViewMap(preview), cache, zoomed[preview]);
}

QLine PreviewNavigator::MapLine(const QLine &fitted) const
{
    return ShownLine(ViewMap(0), fitted);
}

void PreviewNavigator::ResultsChanged()
{
    // More chips can need more sheet rows, so the used-rows view is followed before anything else.
    FollowUsedRows();
    highlight.ResultsChanged();
    // With nothing highlighted no outline or count depends on the results.
    if (Shown().What == THighlight::None)
        return;
    // A run changes the results after every cell; the outlines and counts follow a few times a
    // second, and at once when it ends (the window redraws then with the flag cleared).
    if (ConversionRunning && resultsAge.isValid() && resultsAge.elapsed() < RefreshInterval)
        return;
    // During a run the outlines and counts follow at most every RefreshInterval.
    resultsAge.start();
    overlayStale = true;
    UpdateStatus();
    for (TImage *control : controls)
        control->update();
}

THighlight PreviewNavigator::CellAt(QPoint point) const
{
    const std::optional<QPoint> cell =
        CellUnder(ViewMap(0), point, AppSettings.ChipWidth, AppSettings.ChipHeight);
    if (!cell)
        return {};
    return {THighlight::Cell, cell->x(), cell->y(),
            TPreviewHighlight::CellChip(cell->x(), cell->y())};
}

// A slot's number goes in Chip; Column and Row stay 0.
THighlight PreviewNavigator::SlotAt(QPoint point) const
{
    const std::optional<int64_t> slot = SlotUnder(ViewMap(1), point, ShownSheetLayout());
    if (!slot)
        return {};
    return {THighlight::Slot, 0, 0, int32_t(*slot)};
}

void PreviewNavigator::Pin(const THighlight &pin)
{
    if (highlight.Pin(pin))
        PinChanged();
}

void PreviewNavigator::Unpin()
{
    if (highlight.Unpin())
        PinChanged();
}

void PreviewNavigator::PinChanged()
{
    // The outside callback runs only after the outlines and status are redrawn.
    HighlightChanged();
    if (OnPinChanged)
        OnPinChanged();
}

void PreviewNavigator::SetHovered(const THighlight &hovered)
{
    if (highlight.SetHovered(hovered))
        HighlightChanged();
}

// Both previews repaint: a cell highlight outlines its chip's slot on the sheet, and a slot
// highlight tints the cells using it on the map.
void PreviewNavigator::HighlightChanged()
{
    overlayStale = true;
    UpdateStatus();
    for (TImage *control : controls)
        control->update();
}

void PreviewNavigator::PlaceStatusPanel(int left)
{
    panel->setGeometry(TStatusBarLayout::HoverPanel(left));
}

void PreviewNavigator::UpdateStatus()
{
    const QString text = StatusText();
    // An unchanged text and visibility leave the panel alone; raise() puts it over the label it
    // covers.
    if (text == panel->text() && panel->isVisible() == !text.isEmpty())
        return;
    panel->setText(text);
    panel->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        panel->raise();
}

void PreviewNavigator::ZoomAt(int preview, QPoint at, double factor)
{
    TViewMap map = ViewMap(preview);
    // Zooming from wanted rather than views makes quick wheel steps compound while throttled views
    // lag behind.
    map.View = wanted[preview]; // wheel steps add up even before the view shows them
    const std::optional<TPreviewView> view = ZoomedView(map, controls[preview]->size(), at, factor);
    if (!view)
        return;
    if (preview == 1)
        usedRowsOnly = false;
    wanted[preview] = *view;
    ShowWantedViews();
}

void PreviewNavigator::PanBy(int preview, QPoint delta)
{
    // Any pan on the sheet turns the used-rows view off, even when the view is fitted and nothing
    // pans.
    if (preview == 1)
        usedRowsOnly = false;
    if (wanted[preview].Fitted)
        return;
    wanted[preview] =
        PannedView(wanted[preview], delta, pictureSizes[preview], controls[preview]->size());
    ShowWantedViews();
}

void PreviewNavigator::FitBoth()
{
    usedRowsOnly = false;
    wanted[0] = {};
    wanted[1] = {};
    // Invalidating the timer lets the throttle in ShowWantedViews pass, so the fit shows at once
    // even during a run.
    viewsShown.invalidate();
    ShowWantedViews();
}

void PreviewNavigator::SetUsedRowsOnly(bool on)
{
    usedRowsOnly = on;
    if (!on) {
        wanted[1] = {};
        ShowWantedViews();
        return;
    }
    FollowUsedRows();
}

TPreviewView PreviewNavigator::UsedRowsView() const
{
    // Zero chips or a zero chip size give the default view instead of a view of no rows.
    if (ChipCount <= 0 || AppSettings.ChipHeight <= 0 || AppSettings.ChipsAcross <= 0)
        return {};
    return TopRowsView(pictureSizes[1], controls[1]->size(),
                       ShownSheetLayout().Height(UsedRowsFor(ChipCount)));
}

void PreviewNavigator::FollowUsedRows()
{
    if (!usedRowsOnly)
        return;
    const TPreviewView view = UsedRowsView();
    // Unchanged, the view is not set again, so results arriving after every cell do not redraw the
    // sheet.
    if (wanted[1] == view)
        return;
    wanted[1] = view;
    ShowWantedViews();
}

void PreviewNavigator::ShowWantedViews()
{
    // A new zoom redraws a whole preview from the picture, milliseconds for a big map: during a
    // run the views follow the wheel and the drag a few times a second, so the run keeps its pace.
    if (ConversionRunning && viewsShown.isValid() && viewsShown.elapsed() < RunViewInterval) {
        // The timer covers what is left of the interval: 30 ms after the last shown view it fires
        // in 70 ms and shows whatever is wanted by then.
        if (!viewTimer.isActive())
            viewTimer.start(int(RunViewInterval - viewsShown.elapsed()));
        return;
    }
    viewTimer.stop();
    viewsShown.start();
    for (int p = 0; p < 2; ++p) {
        // Only a preview whose view changed is redrawn.
        if (!(views[p] == wanted[p])) {
            views[p] = wanted[p];
            ViewChanged(p);
        }
    }
}

void PreviewNavigator::ViewChanged(int preview)
{
    overlayStale = true;
    if (OnViewChanged)
        OnViewChanged();
    // What lies under the pointer has moved.
    if (pointerIn >= 0) {
        // The pointer may not have moved, but the picture under it has, so the hover is worked out
        // again.
        const QPoint at = controls[pointerIn]->mapFromGlobal(QCursor::pos());
        SetHovered(pointerIn == 0 ? CellAt(at) : SlotAt(at));
    }
    controls[preview]->update();
}

const QImage &PreviewNavigator::MapOverlay()
{
    const THighlight shown = Shown();
    const QSize client = controls[0]->size();
    // The overlay is rebuilt only when marked stale, when the shown highlight changed or when the
    // control was resized.
    if (!overlayStale && overlayFor == shown && overlay.size() == client)
        return overlay;
    overlayStale = false;
    overlayFor = shown;
    if (overlay.size() != client)
        overlay = QImage(client, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    // Only a slot with a chip is tinted on the map; an empty slot at or past ChipCount leaves the
    // overlay clear, and a cell highlight is outlined directly in PaintOverlay.
    if (shown.What == THighlight::Slot && shown.Chip < ChipCount && AppSettings.ChipWidth > 0 &&
        AppSettings.ChipHeight > 0)
        DrawUsingCells(overlay, ViewMap(0), MapArray, uint32_t(shown.Chip), AppSettings.ChipWidth,
                       AppSettings.ChipHeight);
    return overlay;
}

void PreviewNavigator::PaintOverlay(int preview, QPainter &painter)
{
    const TViewMap map = ViewMap(preview);
    const int cw = AppSettings.ChipWidth, ch = AppSettings.ChipHeight;
    if (map.Width <= 0 || map.Height <= 0 || cw <= 0 || ch <= 0)
        return;
    // With no clip the whole control is painted; otherwise only the clip's bounding rect within
    // the control.
    const QRect visible =
        painter.clipBoundingRect().isEmpty()
            ? controls[preview]->rect()
            : painter.clipBoundingRect().toAlignedRect() & controls[preview]->rect();
    // The gaps of a sheet laid out for engines part its chips; a grid would cross them.
    const TSheetLayout layout = ShownSheetLayout();
    // The map always gets the grid, the sheet only when laid out plain.
    if (preview == 0 || layout.Plain())
        PaintChipGrid(painter, map, visible, cw, ch);
    const THighlight shown = Shown();
    if (shown.What == THighlight::None)
        return;
    if (preview == 0) {
        if (shown.What == THighlight::Cell)
            PaintOutline(painter, map, int64_t(shown.Column) * cw, int64_t(shown.Row) * ch,
                         int64_t(shown.Column + 1) * cw, int64_t(shown.Row + 1) * ch);
        else // only the part being painted: during a run that is mostly the progress line
            painter.drawImage(visible, MapOverlay(), visible);
        return;
    }
    // For a cell this is its chip, so the slot the cell uses is outlined on the sheet.
    const int32_t slot = shown.Chip; // the slot itself, or the chip of the cell
    if (slot < 0 || AppSettings.ChipsAcross <= 0)
        return;
    const int64_t sx = layout.SlotX(uint32_t(slot));
    const int64_t sy = layout.SlotY(uint32_t(slot));
    // A slot lying below the picture's rows is not outlined.
    if (sy < map.Height)
        PaintOutline(painter, map, sx, sy, sx + cw, sy + ch);
}

void PreviewNavigator::ShowNearMisses()
{
    TProgramBox box(QMessageBox::Information, NearMissText(), QMessageBox::Ok, window);
    box.setObjectName(QStringLiteral("NearMissBox"));
    box.exec();
}

void PreviewNavigator::ContextMenu(int preview, QPoint global)
{
    QMenu menu(window);
    menu.setObjectName(QStringLiteral("PreviewMenu"));
    QAction *fit =
        menu.addAction(QCoreApplication::translate("PreviewNavigator", "Fit to the window"));
    // Enabled while either preview is zoomed.
    fit->setEnabled(!views[0].Fitted || !views[1].Fitted);
    QAction *near = menu.addAction(
        QCoreApplication::translate("PreviewNavigator", "Chips close to the pinned cell..."));
    // Disabled during a run, and unless the pinned cell has been converted.
    near->setEnabled(Pinned().What == THighlight::Cell && Shown().Chip >= 0 && !ConversionRunning);
    QAction *usedRows = nullptr;
    if (preview == 1) {
        usedRows = menu.addAction(
            QCoreApplication::translate("PreviewNavigator", "Show only the used rows"));
        usedRows->setObjectName(QStringLiteral("UsedRowsOnly"));
        usedRows->setCheckable(true);
        usedRows->setChecked(usedRowsOnly);
    }
    QAction *chosen = menu.exec(global);
    if (chosen == fit)
        FitBoth();
    else if (chosen == near)
        ShowNearMisses();
    else if (chosen && chosen == usedRows)
        SetUsedRowsOnly(usedRows->isChecked());
}

void PreviewNavigator::SetPointerIn(int preview)
{
    pointerIn = preview;
    // The action also stays enabled while Space is held, even after the pointer has left the
    // previews.
    spaceAction->setEnabled(pointerIn >= 0 || spaceHeld);
}

void PreviewNavigator::HoldSpace(bool held)
{
    spaceHeld = held;
    spaceAction->setEnabled(pointerIn >= 0 || spaceHeld);
    for (TImage *control : controls) {
        if (spaceHeld)
            control->setCursor(Qt::OpenHandCursor);
        else
            control->unsetCursor();
    }
}

bool PreviewNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window) {
        // Only a Space release while held is taken from the window; every other window event
        // passes on.
        if (event->type() != QEvent::KeyRelease || !spaceHeld)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Space)
            return false;
        // The releases of a held key's repeats are no release.
        if (!key->isAutoRepeat())
            HoldSpace(false);
        // A repeat's release is still consumed, so it reaches no widget.
        return true;
    }
    // Events of anything other than the two controls are never taken.
    const int preview = watched == controls[0] ? 0 : watched == controls[1] ? 1 : -1;
    return preview >= 0 && PreviewEvent(preview, event);
}

bool PreviewNavigator::PreviewEvent(int preview, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        SetPointerIn(preview);
        // Each move pans by the distance from the last move, and panFrom follows, so the picture
        // stays under the pointer.
        if (panning == preview) {
            PanBy(preview, at - panFrom);
            panFrom = at;
            return true;
        }
        SetHovered(preview == 0 ? CellAt(at) : SlotAt(at));
        return false;
    }
    case QEvent::Enter:
        SetPointerIn(preview);
        return false;
    case QEvent::Leave:
        SetPointerIn(-1);
        // During a pan the hover is kept, although the pointer has left.
        if (panning < 0)
            SetHovered({});
        return false;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        // The middle button, or the left with Space held, starts a pan on this preview.
        if (mouse->button() == Qt::MiddleButton ||
            (mouse->button() == Qt::LeftButton && spaceHeld)) {
            panning = preview;
            panFrom = at;
            controls[preview]->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A click pins what is under it; the next click lets go, or pins something else.
        if (highlight.Click(preview == 0 ? CellAt(at) : SlotAt(at)))
            PinChanged();
        // A left click is consumed even when nothing was pinned or let go.
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The release of any button ends the pan; the cursor returns to the open hand while Space
        // is still held.
        if (panning == preview) {
            panning = -1;
            if (spaceHeld)
                controls[preview]->setCursor(Qt::OpenHandCursor);
            else
                controls[preview]->unsetCursor();
            return true;
        }
        return false;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Without Ctrl, or with only a horizontal turn, the wheel is left to the control.
        if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0)
            return false;
        ZoomAt(preview, wheel->position().toPoint(),
               std::pow(WheelFactor, wheel->angleDelta().y() / 120.0));
        return true;
    }
    case QEvent::ContextMenu:
        // The menu's global position comes from the event, so it also opens from the keyboard.
        ContextMenu(preview, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    default:
        return false;
    }
}

} // namespace tessellor
