#pragma once

#include <QImage>
#include <QSplitter>
#include <QSplitterHandle>
#include <QWidget>

#include <functional>

namespace tessellor {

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

} // namespace tessellor
