#pragma once

#include <QImage>
#include <QSplitter>
#include <QSplitterHandle>
#include <QWidget>

#include <cstdint>
#include <functional>

class QPainter;

namespace tessellor {

// Left, Top, Right, Bottom in pixels of the left preview; Left and Top are always 0.
struct TRect
{
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

// Where the map picture was last drawn in the left preview when fitted; the run's progress line
// is measured in it.
extern TRect SourcePreviewRect;

// An image control: shows its own bitmap one to one at the top-left corner. The main window sizes
// and fills the bitmap (FormResize); the control only paints it.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);

    // The control's own bitmap, drawn by the main window.
    QImage Picture;

    // Called when the control's size no longer matches its bitmap, so the owner redraws it.
    std::function<void()> OnSizeChanged;
    // Draws over the bitmap at each paint (outlines, the chip grid), leaving the bitmap alone.
    std::function<void(QPainter &)> OnPaintOverlay;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// A horizontal splitter of two panes whose handle, when dragged, leaves at least MinSize pixels on
// either side. Only the drag is limited: resizing the window changes the second pane alone, which
// may then shrink below MinSize.
class TSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit TSplitter(QWidget *parent = nullptr);

    int MinSize = 160;
    // The width the first pane keeps while the splitter itself is resized; follows each drag.
    int FirstWidth = -1;

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;
};

// Where a picture of w x h goes in a cw x ch preview: scaled to fit with its proportions, at the
// top-left corner.
TRect FitPictureRect(int32_t cw, int32_t ch, int32_t w, int32_t h);

// Nearest-pixel scaling of a 32-bit picture into the top-left width x height of target.
void DrawScaledNearest(QImage &target, int width, int height, const QImage &picture);

// A preview as last drawn. Scaling a big map reads one pixel from each kept row and column, a
// cache miss apiece: milliseconds at every frame of a run, for a picture that only a load changes.
struct DrawnPreview
{
    qint64 PictureKey = 0;
    QSize Client;
    QImage Picture;
    TRect Rect;
};

// Sizes the control's bitmap to its client area, fills it silver and draws the picture into the
// rectangle that fits; rect is left alone while there is no picture or no room to fit it in. With
// a cache, the same picture in the same client area is copied from the last drawing, and the
// result is true: the bitmap is what the last call drew.
bool DrawPreview(TImage &control, const QImage &picture, TRect &rect, DrawnPreview &cache);

// Shrinks a window to the available area of the screen it opens on, and moves it inside that area.
void FitToScreen(QWidget *window);

// Fits every window of the program (dialogs and message boxes too) to its screen as it is shown,
// and once more when a window manager has put its frame around it: at a high scaling a window's
// natural size can be taller than the screen.
class ScreenFitter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tessellor
