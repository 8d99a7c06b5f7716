// The previews' view arithmetic on plain values: zoom about a point, pan within the picture, the
// view of a sheet's used rows, and which pixel, cell or slot lies under a control pixel.
#include "app/previewView.h"
#include "testMain.h"

#include <QTest>

#include <cmath>

using namespace tessellor;

namespace {

// The fitted view of a width x height picture in a client-sized control.
TViewMap Fitted(QSize picture, QSize client)
{
    return {{},
            picture.width(),
            picture.height(),
            FitPictureRect(client.width(), client.height(), picture.width(), picture.height())};
}

} // namespace

class TestPreviewView : public QObject
{
    Q_OBJECT

private slots:
    // Zoom steps keep the picture pixel under the pointer under it, stay within the fit and 32,
    // and a zoom back below the fit is the fitted view.
    void zoomAboutAPoint_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("wide map, middle") << QSize(400, 300) << QSize(400, 300) << QPoint(123, 87);
        QTest::newRow("shrunk map, corner")
            << QSize(1000, 700) << QSize(331, 277) << QPoint(330, 232);
        QTest::newRow("tall sheet, top left") << QSize(256, 512) << QSize(300, 400) << QPoint(0, 0);
        QTest::newRow("tiny picture") << QSize(3, 2) << QSize(200, 180) << QPoint(150, 90);
    }
    void zoomAboutAPoint()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, client);
        QFETCH(QPoint, at);
        TViewMap map = Fitted(picture, client);
        // The picture point under the pointer's pixel, in picture pixels.
        const auto pointUnder = [&at](const TViewMap &m) {
            const bool zoomed = !m.View.Fitted;
            return QPointF((at.x() + (zoomed ? double(m.View.OffsetX) : 0) + 0.5) / m.ScreenScale(),
                           (at.y() + (zoomed ? double(m.View.OffsetY) : 0) + 0.5) /
                               m.ScreenScale());
        };
        // Where the view keeps to the picture's edge, the point under the pointer moves.
        const auto atBound = [&client](int64_t offset, int pictureSide, int clientSide,
                                       double scale) {
            return offset == 0 || offset == int64_t(std::ceil(pictureSide * scale)) - clientSide;
        };
        QPointF before = pointUnder(map);
        int steps = 0;
        while (const std::optional<TPreviewView> view = ZoomedView(map, client, at, 1.25)) {
            map.View = *view;
            QVERIFY(!map.View.Fitted);
            QVERIFY(map.ScreenScale() <= MaxPreviewScale);
            // Offsets are whole screen pixels: the point stays within half of one.
            const QPointF now = pointUnder(map);
            const double slack = 0.5 / map.ScreenScale() + 1e-9;
            if (!atBound(map.View.OffsetX, picture.width(), client.width(), map.View.Scale))
                QVERIFY2(std::abs(now.x() - before.x()) <= slack,
                         qPrintable(QStringLiteral("%1 -> %2").arg(before.x()).arg(now.x())));
            if (!atBound(map.View.OffsetY, picture.height(), client.height(), map.View.Scale))
                QVERIFY2(std::abs(now.y() - before.y()) <= slack,
                         qPrintable(QStringLiteral("%1 -> %2").arg(before.y()).arg(now.y())));
            before = now;
            QVERIFY(++steps < 100);
        }
        QCOMPARE(map.ScreenScale(), std::max(MaxPreviewScale, map.FitScale()));
        // Out again: the fitted view, not a zoom a hair above it.
        while (const std::optional<TPreviewView> view = ZoomedView(map, client, at, 0.8))
            map.View = *view;
        QVERIFY(map.View.Fitted);
        QCOMPARE(ZoomedView(map, client, at, 0.5), std::nullopt);
    }

    // A pan moves by whole screen pixels and stops where the picture's far corner meets the
    // control's; a fitted view does not pan.
    void panStaysOnThePicture()
    {
        const QSize picture(400, 300), client(200, 150);
        TViewMap map = Fitted(picture, client);
        QCOMPARE(PannedView(map.View, QPoint(-50, -50), picture, client), map.View);
        map.View = *ZoomedView(map, client, QPoint(0, 0), 4);
        QCOMPARE(map.View.Scale, 2.0);
        const TPreviewView moved = PannedView(map.View, QPoint(-40, -7), picture, client);
        QCOMPARE(moved.OffsetX - map.View.OffsetX, 40);
        QCOMPARE(moved.OffsetY - map.View.OffsetY, 7);
        map.View = PannedView(map.View, QPoint(-100000, -100000), picture, client);
        QCOMPARE(map.ColumnAt(client.width() - 1), picture.width() - 1);
        QCOMPARE(map.RowAt(client.height() - 1), picture.height() - 1);
        map.View = PannedView(map.View, QPoint(100000, 100000), picture, client);
        QCOMPARE(map.View.OffsetX, 0);
        QCOMPARE(map.View.OffsetY, 0);
        // A resize that makes the fit as large as the zoom ends the zoom.
        QVERIFY(LargerThanFit(map.View, map));
        map.Fit = FitPictureRect(4000, 3000, picture.width(), picture.height());
        QVERIFY(!LargerThanFit(map.View, map));
    }

    // Edges and pixels agree in every view: the edge of picture column p is the first control
    // column that shows p or beyond.
    void edgesMatchThePixelsShown_data()
    {
        QTest::addColumn<double>("factor"); // 1: fitted
        QTest::newRow("fitted") << 1.0;
        QTest::newRow("zoomed 1.7") << 1.7;
        QTest::newRow("zoomed 7") << 7.0;
    }
    void edgesMatchThePixelsShown()
    {
        QFETCH(double, factor);
        const QSize picture(203, 130), client(240, 200);
        TViewMap map = Fitted(picture, client);
        if (factor != 1)
            map.View = *ZoomedView(map, client, QPoint(37, 51), factor);
        for (int64_t p = 1; p < picture.width(); ++p) {
            const int x = map.EdgeX(p);
            QVERIFY(map.ColumnAt(x) >= p);
            QVERIFY(map.ColumnAt(x - 1) < p);
        }
        for (int64_t p = 1; p < picture.height(); ++p) {
            const int y = map.EdgeY(p);
            QVERIFY(map.RowAt(y) >= p);
            QVERIFY(map.RowAt(y - 1) < p);
        }
    }

    // The sheet's used rows as large as the preview allows, over the sheet's whole width.
    void topRows_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("usedHeight");
        QTest::addColumn<double>("scale"); // 0: the fitted view
        QTest::newRow("width-bound") << QSize(300, 400) << 16 << 300.0 / 256;
        QTest::newRow("height-bound") << QSize(2000, 100) << 16 << 100.0 / 16;
        QTest::newRow("at most 32") << QSize(20000, 1000) << 8 << 32.0;
        QTest::newRow("all rows used") << QSize(300, 400) << 512 << 0.0;
        QTest::newRow("fitted as wide already") << QSize(100, 1000) << 16 << 0.0;
        QTest::newRow("nothing used") << QSize(300, 400) << 0 << 0.0;
    }
    void topRows()
    {
        QFETCH(QSize, client);
        QFETCH(int, usedHeight);
        QFETCH(double, scale);
        const TPreviewView view = TopRowsView(QSize(256, 512), client, usedHeight);
        QCOMPARE(view.Fitted, scale == 0);
        if (scale != 0) {
            QCOMPARE(view.Scale, scale);
            QCOMPARE(view.OffsetX, 0);
            QCOMPARE(view.OffsetY, 0);
        }
    }

    // A point names the cell or slot drawn under it: edge cells too, nothing beside the picture
    // or past the sheet's slots a row.
    void cellsAndSlots_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("cell"); // (-1, -1): none
        QTest::addColumn<qint64>("slot"); // -1: none
        // 101 x 99 pixels of 6 x 4 chips, drawn one to one: 17 x 25 cells, the last ones short.
        QTest::newRow("first cell") << QPoint(0, 0) << QPoint(0, 0) << qint64(0);
        QTest::newRow("last edge cell") << QPoint(100, 98) << QPoint(16, 24) << qint64(-1);
        QTest::newRow("beside the picture") << QPoint(101, 5) << QPoint(-1, -1) << qint64(-1);
        QTest::newRow("below it") << QPoint(5, 99) << QPoint(-1, -1) << qint64(-1);
        QTest::newRow("slot of the second row") << QPoint(13, 4) << QPoint(2, 1) << qint64(12);
        QTest::newRow("past the slots a row") << QPoint(60, 4) << QPoint(10, 1) << qint64(-1);
    }
    void cellsAndSlots()
    {
        QFETCH(QPoint, point);
        QFETCH(QPoint, cell);
        QFETCH(qint64, slot);
        const TViewMap map = Fitted(QSize(101, 99), QSize(101, 99));
        const std::optional<QPoint> under = CellUnder(map, point, 6, 4);
        QCOMPARE(under.value_or(QPoint(-1, -1)), cell);
        QCOMPARE(SlotUnder(map, point, 6, 4, 10).value_or(-1), slot);
        QCOMPARE(CellUnder(map, point, 0, 4), std::nullopt); // no chip size, no cell
    }
};

TESSELLOR_TEST_MAIN(TestPreviewView)
#include "test_previewView.moc"
