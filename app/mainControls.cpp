/*
 * Preview and window helpers for the main window. TImage paints a bitmap it holds, fills any
 * uncovered part with silver and hands the painter to an overlay callback. DrawPreview scales a
 * picture into that bitmap by nearest neighbour inside the rectangle FitPictureRect gives, caching
 * the result by the picture's cache key and the client size. TSplitter keeps its first pane's
 * dragged width across resizes, and its handles clamp drags to MinSize at either end. FitToScreen
 * and ScreenFitter keep windows and dialogs inside the screen's available area.
 */
#include "app/mainControls.h"

#include "conversion/chipSheet.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace tessellor {

TRect SourcePreviewRect;

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    // Every pixel comes from the bitmap or the silver fill; the layout must not follow the bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Ignored size policies keep the bitmap's size from driving the layout.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Picture);
    // Between a resize and the owner's redraw the bitmap may be smaller than the control.
    const QRegion rest = QRegion(rect()).subtracted(QRect(QPoint(0, 0), Picture.size()));
    for (const QRect &part : rest)
        painter.fillRect(part, QColor::fromRgb(SilverColour));
    if (OnPaintOverlay)
        OnPaintOverlay(painter);
}

void TImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The owner is told only when bitmap and control sizes differ, so it can redraw at the new
    // size.
    if (Picture.size() != size() && OnSizeChanged)
        OnSizeChanged();
}

namespace {

class TSplitterHandle : public QSplitterHandle
{
public:
    TSplitterHandle(Qt::Orientation orientation, TSplitter *parent)
        : QSplitterHandle(orientation, parent)
        , owner(parent)
    {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            grabOffset = pick(event->position().toPoint());
        QSplitterHandle::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton)) {
            QSplitterHandle::mouseMoveEvent(event);
            return;
        }
        // Mapped from global coordinates because the handle itself moves during the drag.
        const QPoint inSplitter = owner->mapFromGlobal(event->globalPosition().toPoint());
        int position = pick(inSplitter) - grabOffset;
        const int extent = orientation() == Qt::Horizontal ? owner->width() : owner->height();
        // A 500-wide splitter with a 5-pixel handle and MinSize 50 allows positions 50 to 445; a
        // splitter too small for both makes the max below win, giving MinSize.
        const int last = extent - owner->handleWidth() - owner->MinSize;
        position = std::min(position, last);
        position = std::max(position, owner->MinSize);
        moveSplitter(position);
    }

private:
    int pick(QPoint point) const { return orientation() == Qt::Horizontal ? point.x() : point.y(); }

    TSplitter *owner;
    int grabOffset = 0;
};

} // namespace

TSplitter::TSplitter(QWidget *parent)
    : QSplitter(parent)
{
    // FirstWidth follows only moves of the splitter.
    connect(this, &QSplitter::splitterMoved, this, [this] {
        if (count() > 0)
            FirstWidth = sizes().value(0);
    });
}

void TSplitter::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    // While FirstWidth is negative, QSplitter's own resizing stands.
    if (FirstWidth < 0 || count() != 2)
        return;
    const int extent = orientation() == Qt::Horizontal ? width() : height();
    // The first pane keeps its width; the second takes the rest, never less than zero.
    setSizes({FirstWidth, std::max(extent - handleWidth() - FirstWidth, 0)});
}

QSplitterHandle *TSplitter::createHandle()
{
    return new TSplitterHandle(orientation(), this);
}

// The ratios are compared in single precision, the sizes divided exactly.
TRect FitPictureRect(int32_t cw, int32_t ch, int32_t w, int32_t h)
{
    const float pictureRatio = float(double(w) / double(h));
    const float previewRatio = float(double(cw) / double(ch));
    TRect rect;
    // Client 400 x 300 and picture 800 x 400: 2.0 > 1.333, so the width fills, Right = 400 and
    // Bottom = 400 * 400 / 800 = 200; the caller keeps h and ch above zero.
    if (pictureRatio > previewRatio) {
        rect.Right = cw;
        rect.Bottom = int32_t(int64_t(cw) * h / w);
    } else {
        rect.Right = int32_t(int64_t(ch) * w / h);
        rect.Bottom = ch;
    }
    return rect;
}

// Each target pixel takes the source pixel under its centre, no smoothing.
void DrawScaledNearest(QImage &target, int width, int height, const QImage &picture)
{
    width = std::min(width, target.width());
    height = std::min(height, target.height());
    if (width <= 0 || height <= 0 || picture.isNull())
        return;
    // Pictures of another depth are converted so that each scan line reads as QRgb values.
    const QImage source =
        picture.depth() == 32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const int64_t w = source.width();
    const int64_t h = source.height();
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[size_t(x)] = int((2 * int64_t(x) + 1) * w / (2 * int64_t(width)));
    for (int y = 0; y < height; ++y) {
        const int sy = int((2 * int64_t(y) + 1) * h / (2 * int64_t(height)));
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        auto *to = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = from[columns[size_t(x)]] | 0xFF000000u;
    }
}

bool DrawPreview(TImage &control, const QImage &picture, TRect &rect, DrawnPreview &cache)
{
    const QSize client(std::max(control.width(), 0), std::max(control.height(), 0));
    // True means the cached bitmap and rectangle were reused.
    if (!cache.Picture.isNull() && cache.PictureKey == picture.cacheKey() &&
        cache.Client == client) {
        control.Picture = cache.Picture; // shared until the progress line is drawn on it
        rect = cache.Rect;
        return true;
    }
    // The cache is cleared first so that an early return leaves no stale entry.
    cache = {};
    if (control.Picture.size() != client)
        control.Picture = QImage(client, QImage::Format_RGB32);
    control.Picture.fill(SilverColour);
    // An empty picture or client leaves the silver fill only, and nothing is cached.
    if (picture.height() <= 0 || client.height() <= 0)
        return false;
    rect = FitPictureRect(client.width(), client.height(), picture.width(), picture.height());
    DrawScaledNearest(control.Picture, rect.Right, rect.Bottom, picture);
    cache = {picture.cacheKey(), client, control.Picture, rect};
    return false;
}

void FitToScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame of a shown window adds to its size; before it is shown the frame is unknown.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    // The room never drops below 1 x 1.
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    if (!window->isVisible())
        return;
    QRect placed = window->frameGeometry();
    // Right and bottom are pulled in before left and top, so a window larger than the screen keeps
    // its top-left corner on it.
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
    if (placed.topLeft() != window->frameGeometry().topLeft())
        window->move(placed.topLeft());
}

bool ScreenFitter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) ||
        !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    const Qt::WindowType kind = widget->windowType();
    // Only top-level windows and dialogs are fitted; popups and tool tips pass through.
    if (!widget->isWindow() || (kind != Qt::Window && kind != Qt::Dialog))
        return false;
    if (type == QEvent::Show) {
        FitToScreen(widget);
        return false;
    }
    // A window manager's frame is known only once it has framed the shown window (a title bar
    // above it): the window fits once more then, frame and all, so that its bottom (the main
    // window's status bar) is not left below the screen.
    static const char *const FittedWithFrame = "tessellorFittedWithFrame";
    // The property makes this refit happen once per window, so later moves by the user are left
    // alone.
    if (widget->isVisible() && widget->frameGeometry() != widget->geometry() &&
        !widget->property(FittedWithFrame).toBool()) {
        widget->setProperty(FittedWithFrame, true);
        FitToScreen(widget);
    }
    return false;
}

} // namespace tessellor
