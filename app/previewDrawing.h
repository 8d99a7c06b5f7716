#pragma once

#include "app/mainControls.h"
#include "app/previewView.h"
#include "conversion/chipSheet.h"

#include <QColor>
#include <QImage>
#include <QLine>
#include <QRect>

#include <cstdint>
#include <vector>

class QPainter;

namespace tessellor {

// What the previews draw for a view: the zoomed picture, the chip grid, the outlines of a cell or
// slot and of the cells that use a chip, and where the run's progress line lies.

// The outlines' colour, and the tint inside them.
inline const QRgb OutlineColour = qRgb(255, 0, 255);
inline const QColor FillColour(255, 0, 255, 72);

// What a zoomed preview drew last, so that a pan draws only the strips it uncovers.
struct TZoomedDrawing
{
    bool Zoomed = false; // false: the cache holds a fitted drawing, or nothing
    TPreviewView View;
};

// Draws picture into the control's bitmap as the zoomed map.View shows it (nearest neighbour,
// silver beside the picture). True when the bitmap is what the last call drew.
bool DrawZoomedPreview(TImage &control, const QImage &picture, const TViewMap &map,
                       DrawnPreview &cache, TZoomedDrawing &drawn);
// Where a line the run drew in the fitted scale lies in the map preview as map shows it.
QLine ShownLine(const TViewMap &map, const QLine &fitted);

// Draws the borders of the cw x ch cells within visible, when a cell is big enough on the
// screen to tell them apart.
void PaintChipGrid(QPainter &painter, const TViewMap &map, const QRect &visible, int cw, int ch);
// Tints picture pixels x0..x1, y0..y1 as map shows them and outlines them.
void PaintOutline(QPainter &painter, const TViewMap &map, int64_t x0, int64_t y0, int64_t x1,
                  int64_t y1);
// Draws into overlay (transparent elsewhere) the cw x ch cells of mapArray that use chip, tinted,
// their borders outlined, as map shows the map.
void DrawUsingCells(QImage &overlay, const TViewMap &map, const std::vector<MapRow> &mapArray,
                    uint32_t chip, int cw, int ch);

} // namespace tessellor
