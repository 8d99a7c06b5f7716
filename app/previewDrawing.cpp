/*
 * Renders the zoomed previews and what is painted over them, moving between control pixels and
 * picture pixels through a TViewMap (ColumnAt and RowAt one way, EdgeX and EdgeY the other).
 * DrawZoomedPreview fills a 32-bit bitmap by nearest-neighbour sampling and records it in the
 * caller's DrawnPreview and TZoomedDrawing, which the next call compares against. An unchanged
 * view reuses the bitmap, and a pan shifts it so that only the uncovered strips are sampled. The
 * painting functions add the chip grid, one outlined box, or a per-pixel overlay of the cells that
 * use a chip.
 */
#include "app/previewDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace tessellor {

namespace {

// Compared with ScreenScale() times the smaller chip side: at a scale of 2, chips 4 pixels high
// get a grid and chips 3 high do not.
constexpr int GridFrom = 8; // screen pixels a chip needs before the grid is drawn
const QColor GridColour(0, 0, 0, 96);

// Draws the picture into the part of target in rect, over silver.
void Sample(const TViewMap &map, const QImage &picture, QImage &target, const QRect &rect)
{
    if (rect.isEmpty())
        return;
    // Each target column's picture column is looked up once for the whole rect, -1 beside the
    // picture, so the pixel loop only indexes; rows are mapped once per scanline.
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
        // Source rows are read as QRgb, which is why DrawZoomedPreview converts other depths
        // first; the alpha byte is forced to 0xFF so every pixel comes out opaque.
        const auto *from = reinterpret_cast<const QRgb *>(picture.constScanLine(int(r)));
        for (int x = 0; x < rect.width(); ++x)
            to[x] = columns[size_t(x)] >= 0 ? from[columns[size_t(x)]] | 0xFF000000u : SilverColour;
    }
}

} // namespace

bool DrawZoomedPreview(TImage &control, const QImage &picture, const TViewMap &map,
                       DrawnPreview &cache, TZoomedDrawing &drawn)
{
    const QSize client = control.size();
    const TPreviewView &view = map.View;
    // The cached bitmap can serve only if the last draw was zoomed, of this same picture (by
    // cacheKey), at this client size.
    const bool sameDrawing = drawn.Zoomed && !cache.Picture.isNull() &&
                             cache.PictureKey == picture.cacheKey() && cache.Client == client;
    if (sameDrawing && drawn.View == view) {
        control.Picture = cache.Picture;
        return true;
    }
    const QImage source =
        picture.depth() == 32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const int64_t dx = view.OffsetX - drawn.View.OffsetX;
    const int64_t dy = view.OffsetY - drawn.View.OffsetY;
    QImage target(client, QImage::Format_RGB32);
    // Pixels are reused only for a pan at the same scale that leaves some overlap both ways;
    // anything else is sampled whole.
    if (sameDrawing && drawn.View.Scale == view.Scale && std::abs(dx) < client.width() &&
        std::abs(dy) < client.height()) {
        // A pan: what stays in view moves as it is, and only the strips it uncovers are drawn.
        const int w = client.width(), h = client.height();
        // Target column x takes cached column x + dx: with w = 400 and dx = 30 the overlap is
        // 0..370 and the right 30 columns are new; with dx = -30 it is 30..400 and the left 30 are
        // new.
        const int x0 = int(std::max<int64_t>(0, -dx)), x1 = int(std::min<int64_t>(w, w - dx));
        const int y0 = int(std::max<int64_t>(0, -dy)), y1 = int(std::min<int64_t>(h, h - dy));
        for (int y = y0; y < y1; ++y)
            std::memcpy(reinterpret_cast<QRgb *>(target.scanLine(y)) + x0,
                        reinterpret_cast<const QRgb *>(cache.Picture.constScanLine(int(y + dy))) +
                            x0 + dx,
                        size_t(x1 - x0) * sizeof(QRgb));
        // Above and below the overlap across the full width, then left and right of it within the
        // overlap rows; an empty strip returns at once in Sample.
        Sample(map, source, target, QRect(0, 0, w, y0));
        Sample(map, source, target, QRect(0, y1, w, h - y1));
        Sample(map, source, target, QRect(0, y0, x0, y1 - y0));
        Sample(map, source, target, QRect(x1, y0, w - x1, y1 - y0));
    } else {
        Sample(map, source, target, target.rect());
    }
    control.Picture = target;
    // Recorded for the next call's comparison; false tells the caller the bitmap is new.
    cache = {picture.cacheKey(), client, control.Picture, map.Fit};
    drawn = {true, view};
    return false;
}

// Only y1 is scaled, from the fit's height to picture rows and then to the screen, and the line
// stays level: with Fit.Bottom 200, Height 1000 and y1 50 it lands on picture row 250. A fit with
// no height would divide by zero, so it keeps the line as given.
QLine ShownLine(const TViewMap &map, const QLine &fitted)
{
    if (map.View.Fitted || map.Fit.Bottom <= 0)
        return fitted;
    const int y = map.EdgeY(int64_t(fitted.y1()) * map.Height / map.Fit.Bottom);
    return QLine(fitted.x1(), y, fitted.x2(), y);
}

void PaintChipGrid(QPainter &painter, const TViewMap &map, const QRect &visible, int cw, int ch)
{
    if (map.View.Fitted || map.ScreenScale() * std::min(cw, ch) < GridFrom)
        return;
    const int right = map.EdgeX(map.Width), bottom = map.EdgeY(map.Height);
    // Thin rectangles rather than lines: a translucent line takes the rasteriser's slow path.
    const int64_t c0 = std::max<int64_t>(map.ColumnAt(visible.left()) / cw, 1);
    // Lines start at index 1, so the picture's own left and top edges get none, and at the picture
    // pixel under the visible area's edge, so lines scrolled off are not tried.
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

// x1 and y1 are exclusive and clipped to the picture; the box is at least 1 by 1 so a cell smaller
// than a screen pixel still shows, and the -1 adjustment keeps the pen inside it.
void PaintOutline(QPainter &painter, const TViewMap &map, int64_t x0, int64_t y0, int64_t x1,
                  int64_t y1)
{
    const int left = map.EdgeX(x0), top = map.EdgeY(y0);
    const int r = map.EdgeX(std::min(x1, map.Width)), b = map.EdgeY(std::min(y1, map.Height));
    const QRect box(left, top, std::max(r - left, 1), std::max(b - top, 1));
    painter.fillRect(box, FillColour);
    painter.setPen(QColor::fromRgb(OutlineColour));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
}

void DrawUsingCells(QImage &overlay, const TViewMap &map, const std::vector<MapRow> &mapArray,
                    uint32_t chip, int cw, int ch)
{
    // One pass over the control's pixels, whatever the number of cells: each pixel looks up the
    // cell it shows, and a pixel on the border of a using cell is the outline.
    const int w = overlay.width(), h = overlay.height();
    // One extra entry on each side (x = -1 and x = w, stored at x + 1), so an edge pixel's
    // neighbour is looked up like any other; a neighbour beside the picture is -1 and so marks a
    // border.
    std::vector<int64_t> cellOfColumn(size_t(w) + 2, -1), cellOfRow(size_t(h) + 2, -1);
    for (int x = -1; x <= w; ++x) {
        const int64_t px = map.ColumnAt(x);
        cellOfColumn[size_t(x + 1)] = px >= 0 && px < map.Width ? px / cw : -1;
    }
    for (int y = -1; y <= h; ++y) {
        const int64_t py = map.RowAt(y);
        cellOfRow[size_t(y + 1)] = py >= 0 && py < map.Height ? py / ch : -1;
    }
    // Written straight into premultiplied ARGB (as MapOverlay creates it), so the tint is
    // premultiplied; rows past the array, other chips and pixels beside the picture stay
    // untouched.
    const QRgb fill = qPremultiply(FillColour.rgba());
    const QRgb outline = OutlineColour | 0xFF000000u;
    for (int y = 0; y < h; ++y) {
        const int64_t r = cellOfRow[size_t(y + 1)];
        if (r < 0 || size_t(r) >= mapArray.size())
            continue;
        const MapRow &row = mapArray[size_t(r)];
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
}

} // namespace tessellor
