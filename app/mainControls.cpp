#include "app/mainControls.h"

#include "conversion/chipSheet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>

namespace tessellor {

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    // Every pixel comes from the bitmap or the silver fill; the layout must not follow the bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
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
}

void TImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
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
        const QPoint inSplitter = owner->mapFromGlobal(event->globalPosition().toPoint());
        int position = pick(inSplitter) - grabOffset;
        const int extent = orientation() == Qt::Horizontal ? owner->width() : owner->height();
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
    connect(this, &QSplitter::splitterMoved, this, [this] {
        if (count() > 0)
            FirstWidth = sizes().value(0);
    });
}

void TSplitter::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    if (FirstWidth < 0 || count() != 2)
        return;
    const int extent = orientation() == Qt::Horizontal ? width() : height();
    setSizes({FirstWidth, std::max(extent - handleWidth() - FirstWidth, 0)});
}

QSplitterHandle *TSplitter::createHandle()
{
    return new TSplitterHandle(orientation(), this);
}

} // namespace tessellor
