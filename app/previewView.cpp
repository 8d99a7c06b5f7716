/*
 * Maps control pixels to picture pixels for a preview that is fitted or zoomed and scrolled, and
 * builds the zoomed, panned and top-rows views. ColumnAt and RowAt are the one mapping from
 * control to picture. EdgeX and EdgeY invert it by searching with those same functions, so an
 * outline edge lands on the pixel that draws it. The slot hit tests build on the same pixel
 * lookup.
 */
#include "app/previewView.h"

#include <algorithm>
#include <cmath>

namespace tessellor {

namespace {

// A zoom this close to the fit is the fit: the two would draw alike.
constexpr double FitTolerance = 1.0001;

// The first x with at(x) >= p, from an estimate: at() never decreases.
template <typename At> int FirstAtLeast(int64_t p, double estimate, At at)
{
    // The estimate is clamped before the cast so a huge value cannot overflow int; the two walks
    // then correct it either way, relying on at() never decreasing.
    int x = int(std::clamp(std::ceil(estimate), -1e9, 1e9));
    while (at(x - 1) >= p)
        --x;
    while (at(x) < p)
        ++x;
    return x;
}

// The picture pixel under the centre of control pixel x along one axis, of a picture size pixels
// long, scrolled by offset when zoomed and drawn fitSize long when fitted.
int64_t PixelAt(const TPreviewView &view, int x, int64_t offset, int64_t size, int32_t fitSize)
{
    // Zoomed: the centre of control pixel x lies x + offset + 0.5 screen pixels from the picture's
    // corner; e.g. scale 4, offset 10, x 5 gives floor(15.5 / 4) = 3.
    if (!view.Fitted)
        return int64_t(std::floor((double(x + offset) + 0.5) / view.Scale));
    if (x < 0 || fitSize <= 0)
        return -1;
    // Fitted: Fit.Right is the drawn length from control pixel 0, and the pixel centre is scaled
    // in integers; e.g. size 100, fitSize 50, x 3 gives 7 * 100 / 100 = 7, and x from fitSize on
    // gives size or more, outside the picture.
    return (2 * int64_t(x) + 1) * size / (2 * int64_t(fitSize));
}

} // namespace

int64_t TViewMap::ColumnAt(int x) const
{
    return PixelAt(View, x, View.OffsetX, Width, Fit.Right);
}

int64_t TViewMap::RowAt(int y) const
{
    return PixelAt(View, y, View.OffsetY, Height, Fit.Bottom);
}

double TViewMap::ScreenScale() const
{
    return View.Fitted ? FitScale() : View.Scale;
}

double TViewMap::FitScale() const
{
    return Width > 0 ? double(Fit.Right) / double(Width) : 1;
}

int TViewMap::EdgeX(int64_t p) const
{
    const double offset = View.Fitted ? 0 : double(View.OffsetX);
    // The estimate is where p's edge falls on screen, less half a pixel for centre sampling;
    // ColumnAt itself then settles the exact column.
    return FirstAtLeast(p, double(p) * ScreenScale() - offset - 0.5,
                        [this](int x) { return ColumnAt(x); });
}

int TViewMap::EdgeY(int64_t p) const
{
    const double offset = View.Fitted ? 0 : double(View.OffsetY);
    return FirstAtLeast(p, double(p) * ScreenScale() - offset - 0.5,
                        [this](int y) { return RowAt(y); });
}

TPreviewView ClampedView(TPreviewView view, QSize picture, QSize client)
{
    if (view.Fitted)
        return view;
    const auto extent = [&view](int pictureSide, int clientSide) {
        // How far the view may scroll, never negative; e.g. 100 pixels at scale 4 in a 300-pixel
        // client allow offsets 0 to 100.
        return std::max<int64_t>(0, int64_t(std::ceil(pictureSide * view.Scale)) - clientSide);
    };
    view.OffsetX = std::clamp<int64_t>(view.OffsetX, 0, extent(picture.width(), client.width()));
    view.OffsetY = std::clamp<int64_t>(view.OffsetY, 0, extent(picture.height(), client.height()));
    return view;
}

std::optional<TPreviewView> ZoomedView(const TViewMap &map, QSize client, QPoint at, double factor)
{
    if (map.Width <= 0 || map.Height <= 0 || map.Fit.Right <= 0)
        return std::nullopt;
    const double fitScale = map.FitScale();
    const double from = map.ScreenScale();
    // When the fit already exceeds MaxPreviewScale the upper bound becomes the fit, so a tiny
    // picture is never shown below its fit.
    const double to = std::clamp(from * factor, fitScale, std::max(fitScale, MaxPreviewScale));
    if (to == from)
        return std::nullopt;
    if (to <= fitScale * FitTolerance)
        return TPreviewView();
    // The picture point under the pointer stays under it.
    const TPreviewView &view = map.View;
    // The picture point under the pointer's pixel centre at the old scale; the new offsets put it
    // back there. E.g. fitted at 0.5 with the pointer at x 100: px = 201, and zooming to 2 gives
    // llround(402 - 100.5) = 302 before clamping.
    const double px = (at.x() + (view.Fitted ? 0 : view.OffsetX) + 0.5) / from;
    const double py = (at.y() + (view.Fitted ? 0 : view.OffsetY) + 0.5) / from;
    return ClampedView(
        {false, to, std::llround(px * to - at.x() - 0.5), std::llround(py * to - at.y() - 0.5)},
        QSize(int(map.Width), int(map.Height)), client);
}

TPreviewView PannedView(TPreviewView view, QPoint delta, QSize picture, QSize client)
{
    if (view.Fitted)
        return view;
    view.OffsetX -= delta.x();
    view.OffsetY -= delta.y();
    return ClampedView(view, picture, client);
}

bool LargerThanFit(const TPreviewView &view, const TViewMap &map)
{
    return view.Scale > map.Fit.Right / double(map.Width);
}

TPreviewView TopRowsView(QSize picture, QSize client, int64_t usedHeight)
{
    if (picture.isEmpty() || client.isEmpty() || usedHeight <= 0)
        return {};
    usedHeight = std::min<int64_t>(picture.height(), usedHeight);
    const TRect fit =
        FitPictureRect(client.width(), client.height(), picture.width(), picture.height());
    const double fitScale = double(fit.Right) / double(picture.width());
    // The width term keeps every column visible; e.g. a 512 x 4096 sheet with 64 used rows in a
    // 400 x 300 client gives min(0.78, 4.69, 32) = 0.78, with offsets 0 showing the top rows.
    const double scale = std::min({double(client.width()) / double(picture.width()),
                                   double(client.height()) / double(usedHeight), MaxPreviewScale});
    // All rows used, or a sheet already as wide as the preview: the fitted view shows them.
    if (scale <= fitScale * FitTolerance)
        return {};
    return {false, scale, 0, 0};
}

std::optional<QPoint> CellUnder(const TViewMap &map, QPoint point, int cw, int ch)
{
    const int64_t x = map.ColumnAt(point.x()), y = map.RowAt(point.y());
    if (x < 0 || y < 0 || x >= map.Width || y >= map.Height || cw <= 0 || ch <= 0)
        return std::nullopt;
    // E.g. picture pixel (37, 20) in 16 x 16 cells is cell (2, 1).
    return QPoint(int(x / cw), int(y / ch));
}

std::optional<int64_t> SlotUnder(const TViewMap &map, QPoint point, int cw, int ch, int across)
{
    const std::optional<QPoint> cell = CellUnder(map, point, cw, ch);
    // The sheet picture can be wider than across slots, so cells right of the last slot column are
    // none.
    if (!cell || across <= 0 || cell->x() >= across)
        return std::nullopt;
    return int64_t(cell->y()) * across + cell->x();
}

std::optional<int64_t> SlotUnder(const TViewMap &map, QPoint point, const TSheetLayout &layout)
{
    if (layout.Plain())
        return SlotUnder(map, point, layout.ChipWidth, layout.ChipHeight, layout.Across);
    const int64_t x = map.ColumnAt(point.x()), y = map.RowAt(point.y());
    if (x < 0 || y < 0 || x >= map.Width || y >= map.Height || layout.ChipWidth <= 0 ||
        layout.ChipHeight <= 0 || layout.Across <= 0 || x < layout.Margin || y < layout.Margin)
        return std::nullopt;
    const int64_t stepX = layout.ChipWidth + layout.Spacing;
    const int64_t stepY = layout.ChipHeight + layout.Spacing;
    // With margin 1, spacing 2 and 16-pixel chips the step is 18: x 20 is column 1 at offset 1,
    // inside its chip, while x 36 is at offset 17, in the gap, and so no slot.
    const int64_t column = (x - layout.Margin) / stepX, row = (y - layout.Margin) / stepY;
    if ((x - layout.Margin) % stepX >= layout.ChipWidth ||
        (y - layout.Margin) % stepY >= layout.ChipHeight || column >= layout.Across ||
        2 * layout.Margin + row * stepY + layout.ChipHeight > map.Height) // the bottom margin
        return std::nullopt;
    return row * layout.Across + column;
}

} // namespace tessellor
