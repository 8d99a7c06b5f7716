#include "app/previewNavigator.h"

#include "app/saveCommands.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/nearMiss.h"
#include "settings/appSettings.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessellor {

namespace {

constexpr double MaxScale = 32;      // screen pixels per picture pixel
constexpr double WheelFactor = 1.25; // per notch of the wheel
constexpr int GridFrom = 8;          // screen pixels a chip needs before the grid is drawn
constexpr int PanelWidth = 380;
constexpr int StatusBarHeight = 19;
constexpr qint64 CountsInterval = 500;  // milliseconds between recounts while a run goes on
constexpr qint64 RefreshInterval = 250; // milliseconds between outline updates during a run
constexpr qint64 RunViewInterval = 100; // milliseconds between view changes shown during a run
const QRgb OutlineColour = qRgb(255, 0, 255);
const QColor FillColour(255, 0, 255, 72);
const QColor GridColour(0, 0, 0, 96);

// Orientations by name, as a user of a map editor knows them.
QString OrientationName(uint8_t o)
{
    static const char *const Names[8] = {
        QT_TRANSLATE_NOOP("PreviewNavigator", "as stored"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "mirrored left to right"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "mirrored top to bottom"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "turned 180 degrees"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "mirrored along the diagonal"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "turned 90 degrees clockwise"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "turned 90 degrees anticlockwise"),
        QT_TRANSLATE_NOOP("PreviewNavigator", "mirrored along the other diagonal")};
    return QCoreApplication::translate("PreviewNavigator", Names[o & 7]);
}

} // namespace

int64_t TViewMap::ColumnAt(int x) const
{
    if (!View.Fitted)
        return int64_t(std::floor((double(x + View.OffsetX) + 0.5) / View.Scale));
    if (x < 0 || Fit.Right <= 0)
        return -1;
    return (2 * int64_t(x) + 1) * Width / (2 * int64_t(Fit.Right));
}

int64_t TViewMap::RowAt(int y) const
{
    if (!View.Fitted)
        return int64_t(std::floor((double(y + View.OffsetY) + 0.5) / View.Scale));
    if (y < 0 || Fit.Bottom <= 0)
        return -1;
    return (2 * int64_t(y) + 1) * Height / (2 * int64_t(Fit.Bottom));
}

double TViewMap::ScreenScale() const
{
    if (!View.Fitted)
        return View.Scale;
    return Width > 0 ? double(Fit.Right) / double(Width) : 1;
}

namespace {

// The first x with at(x) >= p, from an estimate: at() never decreases.
template <typename At> int FirstAtLeast(int64_t p, double estimate, At at)
{
    int x = int(std::clamp(std::ceil(estimate), -1e9, 1e9));
    while (at(x - 1) >= p)
        --x;
    while (at(x) < p)
        ++x;
    return x;
}

} // namespace

int TViewMap::EdgeX(int64_t p) const
{
    const double offset = View.Fitted ? 0 : double(View.OffsetX);
    return FirstAtLeast(p, double(p) * ScreenScale() - offset - 0.5,
                        [this](int x) { return ColumnAt(x); });
}

int TViewMap::EdgeY(int64_t p) const
{
    const double offset = View.Fitted ? 0 : double(View.OffsetY);
    return FirstAtLeast(p, double(p) * ScreenScale() - offset - 0.5,
                        [this](int y) { return RowAt(y); });
}

PreviewNavigator::PreviewNavigator(TImage *map, TImage *sheet, QStatusBar *statusBar,
                                   QWidget *window)
    : QObject(window)
    , controls{map, sheet}
    , window(window)
{
    setObjectName(QStringLiteral("PreviewNavigator"));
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
    PlaceStatusPanel(DefaultPanelLeft);

    auto *fit = new QAction(window);
    fit->setObjectName(QStringLiteral("FitPreviews"));
    fit->setText(QCoreApplication::translate("PreviewNavigator", "Fit to the window"));
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    window->addAction(fit);
    connect(fit, &QAction::triggered, this, &PreviewNavigator::FitBoth);
    viewTimer.setSingleShot(true);
    connect(&viewTimer, &QTimer::timeout, this, &PreviewNavigator::ShowWantedViews);
    qApp->installEventFilter(this);
}

PreviewNavigator::~PreviewNavigator()
{
    qApp->removeEventFilter(this);
    for (TImage *control : controls) {
        control->removeEventFilter(this);
        control->OnPaintOverlay = nullptr;
    }
}

TViewMap PreviewNavigator::ViewMap(int preview) const
{
    return {views[preview], pictureSizes[preview].width(), pictureSizes[preview].height(),
            fits[preview]};
}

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
        if (cacheZoomed[0])
            cache = {};
        cacheZoomed[0] = false;
        const bool kept = DrawPreview(*controls[0], picture, fit, cache);
        fits[0] = fit;
        return kept;
    }
    fit = FitPictureRect(controls[0]->width(), controls[0]->height(), picture.width(),
                         picture.height());
    fits[0] = fit;
    return DrawZoomed(0, picture, cache);
}

bool PreviewNavigator::DrawSheet(const QImage &picture, DrawnPreview &cache)
{
    CheckView(1, picture);
    if (views[1].Fitted || picture.height() <= 0 || controls[1]->height() <= 0) {
        if (cacheZoomed[1])
            cache = {};
        cacheZoomed[1] = false;
        return DrawPreview(*controls[1], picture, fits[1], cache);
    }
    fits[1] = FitPictureRect(controls[1]->width(), controls[1]->height(), picture.width(),
                             picture.height());
    return DrawZoomed(1, picture, cache);
}

bool PreviewNavigator::DrawZoomed(int preview, const QImage &picture, DrawnPreview &cache)
{
    // A resize can make the fitted view the larger one, or leave the picture off its place.
    if (views[preview].Scale <= ViewMap(preview).Fit.Right / double(picture.width()))
        views[preview] = wanted[preview] = {};
    ClampView(preview, views[preview]);
    TImage &control = *controls[preview];
    if (views[preview].Fitted) {
        cache = {};
        cacheZoomed[preview] = false;
        TRect rect;
        return DrawPreview(control, picture, rect, cache);
    }
    const QSize client = control.size();
    const TPreviewView &view = views[preview];
    const bool sameDrawing = cacheZoomed[preview] && !cache.Picture.isNull() &&
                             cache.PictureKey == picture.cacheKey() && cache.Client == client;
    if (sameDrawing && cachedViews[preview] == view) {
        control.Picture = cache.Picture;
        return true;
    }
    const QImage source =
        picture.depth() == 32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const int64_t dx = view.OffsetX - cachedViews[preview].OffsetX;
    const int64_t dy = view.OffsetY - cachedViews[preview].OffsetY;
    QImage drawn(client, QImage::Format_RGB32);
    if (sameDrawing && cachedViews[preview].Scale == view.Scale && std::abs(dx) < client.width() &&
        std::abs(dy) < client.height()) {
        // A pan: what stays in view moves as it is, and only the strips it uncovers are drawn.
        const int w = client.width(), h = client.height();
        const int x0 = int(std::max<int64_t>(0, -dx)), x1 = int(std::min<int64_t>(w, w - dx));
        const int y0 = int(std::max<int64_t>(0, -dy)), y1 = int(std::min<int64_t>(h, h - dy));
        for (int y = y0; y < y1; ++y)
            std::memcpy(reinterpret_cast<QRgb *>(drawn.scanLine(y)) + x0,
                        reinterpret_cast<const QRgb *>(cache.Picture.constScanLine(int(y + dy))) +
                            x0 + dx,
                        size_t(x1 - x0) * sizeof(QRgb));
        Sample(preview, source, drawn, QRect(0, 0, w, y0));
        Sample(preview, source, drawn, QRect(0, y1, w, h - y1));
        Sample(preview, source, drawn, QRect(0, y0, x0, y1 - y0));
        Sample(preview, source, drawn, QRect(x1, y0, w - x1, y1 - y0));
    } else {
        Sample(preview, source, drawn, drawn.rect());
    }
    control.Picture = drawn;
    cache = {picture.cacheKey(), client, control.Picture, fits[preview]};
    cacheZoomed[preview] = true;
    cachedViews[preview] = views[preview];
    return false;
}

void PreviewNavigator::Sample(int preview, const QImage &picture, QImage &target,
                              const QRect &rect) const
{
    if (rect.isEmpty())
        return;
    const TViewMap map = ViewMap(preview);
    std::vector<int> columns(size_t(rect.width()));
    for (int x = 0; x < rect.width(); ++x) {
        const int64_t c = map.ColumnAt(rect.left() + x);
        columns[size_t(x)] = c >= 0 && c < map.Width ? int(c) : -1;
    }
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto *to = reinterpret_cast<QRgb *>(target.scanLine(y)) + rect.left();
        const int64_t r = map.RowAt(y);
        if (r < 0 || r >= map.Height) {
            std::fill(to, to + rect.width(), SilverColour);
            continue;
        }
        const auto *from = reinterpret_cast<const QRgb *>(picture.constScanLine(int(r)));
        for (int x = 0; x < rect.width(); ++x)
            to[x] = columns[size_t(x)] >= 0 ? from[columns[size_t(x)]] | 0xFF000000u : SilverColour;
    }
}

QLine PreviewNavigator::MapLine(const QLine &fitted) const
{
    const TViewMap map = ViewMap(0);
    if (views[0].Fitted || map.Fit.Bottom <= 0)
        return fitted;
    const int y = map.EdgeY(int64_t(fitted.y1()) * map.Height / map.Fit.Bottom);
    return QLine(fitted.x1(), y, fitted.x2(), y);
}

void PreviewNavigator::ResultsChanged()
{
    FollowUsedRows();
    countsStale = true;
    if (Shown().What == THighlight::None)
        return;
    // A run changes the results after every cell; the outlines and counts follow a few times a
    // second, and at once when it ends (the window redraws then with the flag cleared).
    if (ConversionRunning && resultsAge.isValid() && resultsAge.elapsed() < RefreshInterval)
        return;
    resultsAge.start();
    overlayStale = true;
    UpdateStatus();
    for (TImage *control : controls)
        control->update();
}

int32_t PreviewNavigator::CellChip(int32_t c, int32_t r) const
{
    if (r < 0 || size_t(r) >= MapArray.size() || c < 0 || size_t(c) >= MapArray[size_t(r)].size())
        return -1;
    return int32_t(MapArray[size_t(r)][size_t(c)]);
}

THighlight PreviewNavigator::CellAt(QPoint point) const
{
    const TViewMap map = ViewMap(0);
    const int64_t x = map.ColumnAt(point.x()), y = map.RowAt(point.y());
    if (x < 0 || y < 0 || x >= map.Width || y >= map.Height || AppSettings.ChipWidth <= 0 ||
        AppSettings.ChipHeight <= 0)
        return {};
    const auto c = int32_t(x / AppSettings.ChipWidth), r = int32_t(y / AppSettings.ChipHeight);
    return {THighlight::Cell, c, r, CellChip(c, r)};
}

THighlight PreviewNavigator::SlotAt(QPoint point) const
{
    const TViewMap map = ViewMap(1);
    const int64_t x = map.ColumnAt(point.x()), y = map.RowAt(point.y());
    if (x < 0 || y < 0 || x >= map.Width || y >= map.Height || AppSettings.ChipWidth <= 0 ||
        AppSettings.ChipHeight <= 0 || AppSettings.ChipsAcross <= 0)
        return {};
    const int64_t column = x / AppSettings.ChipWidth;
    if (column >= AppSettings.ChipsAcross)
        return {};
    const int64_t slot = y / AppSettings.ChipHeight * AppSettings.ChipsAcross + column;
    return {THighlight::Slot, 0, 0, int32_t(slot)};
}

THighlight PreviewNavigator::Shown() const
{
    THighlight shown = pinned.What != THighlight::None ? pinned : hovered;
    if (shown.What == THighlight::Cell)
        shown.Chip = CellChip(shown.Column, shown.Row);
    return shown;
}

void PreviewNavigator::Pin(const THighlight &highlight)
{
    pinned = highlight;
    HighlightChanged();
}

void PreviewNavigator::Unpin()
{
    if (pinned.What == THighlight::None)
        return;
    pinned = {};
    HighlightChanged();
}

void PreviewNavigator::SetHovered(const THighlight &highlight)
{
    if (highlight == hovered)
        return;
    hovered = highlight;
    if (pinned.What == THighlight::None)
        HighlightChanged();
}

void PreviewNavigator::HighlightChanged()
{
    overlayStale = true;
    UpdateStatus();
    for (TImage *control : controls)
        control->update();
}

int64_t PreviewNavigator::UseCount(int32_t chip)
{
    // While a run goes on the counts lag a little behind; each recount reads every cell.
    if (countsStale && (!ConversionRunning || !countsAge.isValid() ||
                        countsAge.elapsed() >= CountsInterval || useCounts.empty())) {
        useCounts.assign(size_t(std::max(ChipCount, 0)), 0);
        for (const MapRow &row : MapArray) {
            for (uint32_t k : row) {
                if (k < useCounts.size())
                    ++useCounts[k];
            }
        }
        countsStale = false;
        countsAge.start();
    }
    return chip >= 0 && size_t(chip) < useCounts.size() ? useCounts[size_t(chip)] : 0;
}

QString PreviewNavigator::StatusText()
{
    const THighlight shown = Shown();
    QString text;
    if (shown.What == THighlight::Cell) {
        if (shown.Chip < 0)
            text = QCoreApplication::translate("PreviewNavigator", "Cell (%1, %2): not converted")
                       .arg(shown.Column)
                       .arg(shown.Row);
        else if (shown.Chip == 0 && MapBlankChip) // blank cells take chip 0 as it is
            text = QCoreApplication::translate("PreviewNavigator",
                                               "Cell (%1, %2): chip 0, the blank chip")
                       .arg(shown.Column)
                       .arg(shown.Row);
        else if (MapFlipMode != 0)
            text = QCoreApplication::translate("PreviewNavigator", "Cell (%1, %2): chip %3, %4")
                       .arg(shown.Column)
                       .arg(shown.Row)
                       .arg(shown.Chip)
                       .arg(OrientationName(CellOrientation(shown.Column, shown.Row)));
        else
            text = QCoreApplication::translate("PreviewNavigator", "Cell (%1, %2): chip %3")
                       .arg(shown.Column)
                       .arg(shown.Row)
                       .arg(shown.Chip);
    } else if (shown.What == THighlight::Slot) {
        if (shown.Chip >= ChipCount)
            text = QCoreApplication::translate("PreviewNavigator", "Chip %1: empty slot")
                       .arg(shown.Chip);
        else if (shown.Chip == 0 && MapBlankChip)
            text = QCoreApplication::translate("PreviewNavigator",
                                               "Chip 0: the blank chip, used by %1 cells")
                       .arg(UseCount(0));
        else
            text = QCoreApplication::translate("PreviewNavigator", "Chip %1: used by %2 cells")
                       .arg(shown.Chip)
                       .arg(UseCount(shown.Chip));
    }
    if (!text.isEmpty() && pinned.What != THighlight::None)
        text = QCoreApplication::translate("PreviewNavigator", "%1 (pinned)").arg(text);
    return text;
}

void PreviewNavigator::PlaceStatusPanel(int left)
{
    panel->setGeometry(left, 2, PanelWidth, StatusBarHeight - 2);
}

void PreviewNavigator::UpdateStatus()
{
    const QString text = StatusText();
    if (text == panel->text() && panel->isVisible() == !text.isEmpty())
        return;
    panel->setText(text);
    panel->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        panel->raise();
}

void PreviewNavigator::ClampView(int preview, TPreviewView &view) const
{
    if (view.Fitted)
        return;
    const QSize client = controls[preview]->size();
    const QSize picture = pictureSizes[preview];
    // The picture keeps to the top-left corner and does not leave the control's far side.
    const auto extent = [&view](int pictureSide, int clientSide) {
        return std::max<int64_t>(0, int64_t(std::ceil(pictureSide * view.Scale)) - clientSide);
    };
    view.OffsetX = std::clamp<int64_t>(view.OffsetX, 0, extent(picture.width(), client.width()));
    view.OffsetY = std::clamp<int64_t>(view.OffsetY, 0, extent(picture.height(), client.height()));
}

void PreviewNavigator::ZoomAt(int preview, QPoint at, double factor)
{
    TViewMap map = ViewMap(preview);
    map.View = wanted[preview]; // wheel steps add up even before the view shows them
    if (map.Width <= 0 || map.Height <= 0 || map.Fit.Right <= 0)
        return;
    const double fitScale = double(map.Fit.Right) / double(map.Width);
    const double from = map.ScreenScale();
    const double to = std::clamp(from * factor, fitScale, std::max(fitScale, MaxScale));
    if (to == from)
        return;
    if (preview == 1)
        usedRowsOnly = false;
    TPreviewView &view = wanted[preview];
    if (to <= fitScale * 1.0001) {
        view = {};
    } else {
        // The picture point under the pointer stays under it.
        const double px = (at.x() + (view.Fitted ? 0 : view.OffsetX) + 0.5) / from;
        const double py = (at.y() + (view.Fitted ? 0 : view.OffsetY) + 0.5) / from;
        view = {false, to, std::llround(px * to - at.x() - 0.5),
                std::llround(py * to - at.y() - 0.5)};
        ClampView(preview, view);
    }
    ShowWantedViews();
}

void PreviewNavigator::PanBy(int preview, QPoint delta)
{
    if (preview == 1)
        usedRowsOnly = false;
    TPreviewView &view = wanted[preview];
    if (view.Fitted)
        return;
    view.OffsetX -= delta.x();
    view.OffsetY -= delta.y();
    ClampView(preview, view);
    ShowWantedViews();
}

void PreviewNavigator::FitBoth()
{
    usedRowsOnly = false;
    wanted[0] = {};
    wanted[1] = {};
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
    const QSize client = controls[1]->size();
    const QSize picture = pictureSizes[1];
    if (ChipCount <= 0 || picture.isEmpty() || client.isEmpty() || AppSettings.ChipHeight <= 0 ||
        AppSettings.ChipsAcross <= 0)
        return {};
    const int64_t usedHeight = std::min<int64_t>(picture.height(), int64_t(UsedRowsFor(ChipCount)) *
                                                                       AppSettings.ChipHeight);
    const TRect fit =
        FitPictureRect(client.width(), client.height(), picture.width(), picture.height());
    const double fitScale = double(fit.Right) / double(picture.width());
    const double scale = std::min({double(client.width()) / double(picture.width()),
                                   double(client.height()) / double(usedHeight), MaxScale});
    // All rows used, or a sheet already as wide as the preview: the fitted view shows them.
    if (scale <= fitScale * 1.0001)
        return {};
    return {false, scale, 0, 0};
}

void PreviewNavigator::FollowUsedRows()
{
    if (!usedRowsOnly)
        return;
    const TPreviewView view = UsedRowsView();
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
        if (!viewTimer.isActive())
            viewTimer.start(int(RunViewInterval - viewsShown.elapsed()));
        return;
    }
    viewTimer.stop();
    viewsShown.start();
    for (int p = 0; p < 2; ++p) {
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
        const QPoint at = controls[pointerIn]->mapFromGlobal(QCursor::pos());
        SetHovered(pointerIn == 0 ? CellAt(at) : SlotAt(at));
    }
    controls[preview]->update();
}

const QImage &PreviewNavigator::MapOverlay()
{
    const THighlight shown = Shown();
    const QSize client = controls[0]->size();
    if (!overlayStale && overlayFor == shown && overlay.size() == client)
        return overlay;
    overlayStale = false;
    overlayFor = shown;
    if (overlay.size() != client)
        overlay = QImage(client, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    if (shown.What != THighlight::Slot || shown.Chip >= ChipCount || AppSettings.ChipWidth <= 0 ||
        AppSettings.ChipHeight <= 0)
        return overlay;
    // One pass over the control's pixels, whatever the number of cells: each pixel looks up the
    // cell it shows, and a pixel on the border of a using cell is the outline.
    const TViewMap map = ViewMap(0);
    const int w = client.width(), h = client.height();
    std::vector<int64_t> cellOfColumn(size_t(w) + 2, -1), cellOfRow(size_t(h) + 2, -1);
    for (int x = -1; x <= w; ++x) {
        const int64_t px = map.ColumnAt(x);
        cellOfColumn[size_t(x + 1)] = px >= 0 && px < map.Width ? px / AppSettings.ChipWidth : -1;
    }
    for (int y = -1; y <= h; ++y) {
        const int64_t py = map.RowAt(y);
        cellOfRow[size_t(y + 1)] = py >= 0 && py < map.Height ? py / AppSettings.ChipHeight : -1;
    }
    const auto chip = uint32_t(shown.Chip);
    const QRgb fill = qPremultiply(FillColour.rgba());
    const QRgb outline = OutlineColour | 0xFF000000u;
    for (int y = 0; y < h; ++y) {
        const int64_t r = cellOfRow[size_t(y + 1)];
        if (r < 0 || size_t(r) >= MapArray.size())
            continue;
        const MapRow &row = MapArray[size_t(r)];
        const bool rowEdge = cellOfRow[size_t(y)] != r || cellOfRow[size_t(y + 2)] != r;
        auto *to = reinterpret_cast<QRgb *>(overlay.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int64_t c = cellOfColumn[size_t(x + 1)];
            if (c < 0 || size_t(c) >= row.size() || row[size_t(c)] != chip)
                continue;
            const bool edge =
                rowEdge || cellOfColumn[size_t(x)] != c || cellOfColumn[size_t(x + 2)] != c;
            to[x] = edge ? outline : fill;
        }
    }
    return overlay;
}

void PreviewNavigator::PaintOverlay(int preview, QPainter &painter)
{
    const TViewMap map = ViewMap(preview);
    const int cw = AppSettings.ChipWidth, ch = AppSettings.ChipHeight;
    if (map.Width <= 0 || map.Height <= 0 || cw <= 0 || ch <= 0)
        return;
    const int right = map.EdgeX(map.Width), bottom = map.EdgeY(map.Height);
    const QRect visible =
        painter.clipBoundingRect().isEmpty()
            ? controls[preview]->rect()
            : painter.clipBoundingRect().toAlignedRect() & controls[preview]->rect();
    if (!views[preview].Fitted && map.ScreenScale() * std::min(cw, ch) >= GridFrom) {
        // Thin rectangles rather than lines: a translucent line takes the rasteriser's slow path.
        const int64_t c0 = std::max<int64_t>(map.ColumnAt(visible.left()) / cw, 1);
        const int64_t r0 = std::max<int64_t>(map.RowAt(visible.top()) / ch, 1);
        for (int64_t c = c0; c * cw < map.Width; ++c) {
            const int x = map.EdgeX(c * cw);
            if (x > visible.right())
                break;
            const int y0 = std::max(0, visible.top()), y1 = std::min(bottom - 1, visible.bottom());
            painter.fillRect(QRect(x, y0, 1, y1 - y0 + 1), GridColour);
        }
        for (int64_t r = r0; r * ch < map.Height; ++r) {
            const int y = map.EdgeY(r * ch);
            if (y > visible.bottom())
                break;
            const int x0 = std::max(0, visible.left()), x1 = std::min(right - 1, visible.right());
            painter.fillRect(QRect(x0, y, x1 - x0 + 1, 1), GridColour);
        }
    }
    const THighlight shown = Shown();
    if (shown.What == THighlight::None)
        return;
    // The outlined cell or slot: pixels x0..x1, y0..y1 of the picture.
    auto outline = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        const int left = map.EdgeX(x0), top = map.EdgeY(y0);
        const int r = map.EdgeX(std::min(x1, map.Width)), b = map.EdgeY(std::min(y1, map.Height));
        const QRect box(left, top, std::max(r - left, 1), std::max(b - top, 1));
        painter.fillRect(box, FillColour);
        painter.setPen(QColor::fromRgb(OutlineColour));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    };
    if (preview == 0) {
        if (shown.What == THighlight::Cell)
            outline(int64_t(shown.Column) * cw, int64_t(shown.Row) * ch,
                    int64_t(shown.Column + 1) * cw, int64_t(shown.Row + 1) * ch);
        else // only the part being painted: during a run that is mostly the progress line
            painter.drawImage(visible, MapOverlay(), visible);
        return;
    }
    const int32_t slot = shown.Chip; // the slot itself, or the chip of the cell
    if (slot < 0 || AppSettings.ChipsAcross <= 0)
        return;
    const int64_t sx = int64_t(slot % AppSettings.ChipsAcross) * cw;
    const int64_t sy = int64_t(slot / AppSettings.ChipsAcross) * ch;
    if (sy < map.Height)
        outline(sx, sy, sx + cw, sy + ch);
}

QString PreviewNavigator::NearMissText() const
{
    const THighlight cell = Shown();
    if (pinned.What != THighlight::Cell || cell.Chip < 0)
        return QCoreApplication::translate("PreviewNavigator",
                                           "Click a converted cell of the map first, to pin it.");
    const TFlipMode flips = MapFlipMode;
    const std::vector<TNearMiss> found =
        NearestChips(SourceImage, cell.Column, cell.Row, flips, cell.Chip, 5);
    QString text =
        QCoreApplication::translate(
            "PreviewNavigator", "Cell (%1, %2) uses chip %3. The other stored chips closest to it:")
            .arg(cell.Column)
            .arg(cell.Row)
            .arg(cell.Chip);
    if (found.empty())
        return text + QLatin1Char('\n') +
               QCoreApplication::translate("PreviewNavigator", "There is no other chip.");
    for (const TNearMiss &miss : found) {
        QString line = QCoreApplication::translate("PreviewNavigator", "Chip %1: %2 pixels differ")
                           .arg(miss.Chip)
                           .arg(miss.Differing);
        if (flips != 0)
            line = QCoreApplication::translate("PreviewNavigator", "%1 (%2)")
                       .arg(line, OrientationName(miss.Orientation));
        text += QLatin1Char('\n') + line;
    }
    return text;
}

void PreviewNavigator::ShowNearMisses()
{
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(ProgramTitle), NearMissText(),
                    QMessageBox::Ok, window);
    box.setObjectName(QStringLiteral("NearMissBox"));
    box.exec();
}

void PreviewNavigator::ContextMenu(int preview, QPoint global)
{
    QMenu menu(window);
    menu.setObjectName(QStringLiteral("PreviewMenu"));
    QAction *fit =
        menu.addAction(QCoreApplication::translate("PreviewNavigator", "Fit to the window"));
    fit->setEnabled(!views[0].Fitted || !views[1].Fitted);
    QAction *near = menu.addAction(
        QCoreApplication::translate("PreviewNavigator", "Chips close to the pinned cell..."));
    near->setEnabled(pinned.What == THighlight::Cell && Shown().Chip >= 0 && !ConversionRunning);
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

int PreviewNavigator::PreviewOf(const QObject *watched) const
{
    return watched == controls[0] ? 0 : watched == controls[1] ? 1 : -1;
}

bool PreviewNavigator::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (!widget || widget->window() != window)
            return false;
        if (key->key() == Qt::Key_Space && (pointerIn >= 0 || spaceHeld)) {
            if (!key->isAutoRepeat()) {
                spaceHeld = type == QEvent::KeyPress;
                for (TImage *control : controls) {
                    if (spaceHeld)
                        control->setCursor(Qt::OpenHandCursor);
                    else
                        control->unsetCursor();
                }
            }
            return true;
        }
        if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape &&
            pinned.What != THighlight::None) {
            Unpin();
            return true;
        }
        return false;
    }
    const int preview = PreviewOf(watched);
    if (preview < 0)
        return false;
    switch (type) {
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        pointerIn = preview;
        if (panning == preview) {
            PanBy(preview, at - panFrom);
            panFrom = at;
            return true;
        }
        SetHovered(preview == 0 ? CellAt(at) : SlotAt(at));
        return false;
    }
    case QEvent::Enter:
        pointerIn = preview;
        return false;
    case QEvent::Leave:
        pointerIn = -1;
        if (panning < 0)
            SetHovered({});
        return false;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        if (mouse->button() == Qt::MiddleButton ||
            (mouse->button() == Qt::LeftButton && spaceHeld)) {
            panning = preview;
            panFrom = at;
            controls[preview]->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        if (mouse->button() != Qt::LeftButton)
            return false;
        const THighlight under = preview == 0 ? CellAt(at) : SlotAt(at);
        // A click pins what is under it; the next click lets go, or pins something else.
        THighlight old = pinned;
        old.Chip = under.Chip;
        if (pinned.What != THighlight::None && (under == old || under.What == THighlight::None))
            Unpin();
        else if (under.What != THighlight::None)
            Pin(under);
        return true;
    }
    case QEvent::MouseButtonRelease:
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
        if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0)
            return false;
        ZoomAt(preview, wheel->position().toPoint(),
               std::pow(WheelFactor, wheel->angleDelta().y() / 120.0));
        return true;
    }
    case QEvent::ContextMenu:
        ContextMenu(preview, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    default:
        return false;
    }
}

} // namespace tessellor
