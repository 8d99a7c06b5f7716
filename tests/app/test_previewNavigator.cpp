#include "app/mainControls.h"
#include "app/mainWindow.h"
#include "app/previewNavigator.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "settings/appSettings.h"
#include "testMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>
#include <set>

using namespace tessellor;

namespace {

// Every cell of cw x ch pixels has a colour of its own that names it: red the column, green the
// row. So what the preview shows at a point says which cell is drawn there.
QImage NamedCells(int width, int height, int cw, int ch)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x / cw, y / ch, 77));
    return image;
}

// Cells of four colours in a fixed pattern, so that chips are shared by many cells.
QImage SharedCells(int columns, int rows, int cw, int ch)
{
    QImage image(columns * cw, rows * ch, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int c = x / cw, r = y / ch;
            image.setPixel(x, y, qRgb((c * 7 + r * 3) % 4 * 60, 30, 30));
        }
    return image;
}

} // namespace

class TestPreviewNavigator : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> window;
    TImage *map = nullptr;
    TImage *sheet = nullptr;
    PreviewNavigator *navigator = nullptr;
    QLabel *panel = nullptr;

    // The window with the picture loaded (as a load puts it in place) and converted, the map
    // preview sized to `client`.
    void Prepare(const QImage &picture, int cw, int ch, QSize client, bool convert = true)
    {
        AppSettings.ChipWidth = cw;
        AppSettings.ChipHeight = ch;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Space and Esc are the window's shortcuts, which act in the active window.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        map->setFixedSize(client);
        QTRY_COMPARE(map->size(), client);
        SourceImage = picture;
        if (convert)
            window->N8Click();
        window->FormResize();
    }
    QPoint Centre(const TViewMap &m, int64_t x, int64_t y) const
    {
        return {(m.EdgeX(x) + m.EdgeX(x + 1) - 1) / 2, (m.EdgeY(y) + m.EdgeY(y + 1) - 1) / 2};
    }
    void Wheel(TImage *control, QPoint at, int notches)
    {
        QWheelEvent event(QPointF(at), QPointF(control->mapToGlobal(at)), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &event);
    }

private slots:
    void init()
    {
        window = std::make_unique<TMainForm>();
        map = window->findChild<TImage *>(QStringLiteral("Image1"));
        sheet = window->findChild<TImage *>(QStringLiteral("Image2"));
        navigator = window->findChild<PreviewNavigator *>(QStringLiteral("PreviewNavigator"));
        panel = window->findChild<QLabel *>(QStringLiteral("StatusBar1HoverPanel"));
        QVERIFY(map && sheet && navigator && panel);
    }
    void cleanup()
    {
        window.reset();
        SetDefaultSettings();
    }

    // Whatever the zoom, the cell a point names is the cell drawn under it, edge cells included,
    // and a point beside the picture names none.
    void pointToCell_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("cw");
        QTest::addColumn<int>("ch");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("notches");
        QTest::newRow("fit, wide") << QSize(100, 60) << 8 << 8 << QSize(300, 300) << 0;
        QTest::newRow("fit, shrunk") << QSize(1000, 700) << 8 << 8 << QSize(331, 277) << 0;
        QTest::newRow("fit, 6x4 edge cells") << QSize(101, 99) << 6 << 4 << QSize(250, 400) << 0;
        QTest::newRow("zoom 2, 6x4") << QSize(101, 99) << 6 << 4 << QSize(250, 400) << 2;
        QTest::newRow("zoom 7, 5x9") << QSize(203, 130) << 5 << 9 << QSize(240, 200) << 7;
        QTest::newRow("zoom to 32") << QSize(64, 40) << 3 << 5 << QSize(200, 180) << 30;
    }
    void pointToCell()
    {
        QFETCH(QSize, picture);
        QFETCH(int, cw);
        QFETCH(int, ch);
        QFETCH(QSize, client);
        QFETCH(int, notches);
        Prepare(NamedCells(picture.width(), picture.height(), cw, ch), cw, ch, client, false);
        // Zoomed towards the bottom-right corner, so the edge cells stay in view.
        Wheel(map, QPoint(client.width() - 3, client.height() - 3), notches);
        const TViewMap m = navigator->ViewMap(0);
        QCOMPARE(m.View.Fitted, notches == 0);
        QVERIFY(m.ScreenScale() <= 32.0 + 1e-9);
        if (notches == 30)
            QCOMPARE(m.ScreenScale(), 32.0);
        int cells = 0, silver = 0;
        for (int y = 0; y < client.height(); y += 3) {
            for (int x = 0; x < client.width(); x += 3) {
                const THighlight h = navigator->CellAt(QPoint(x, y));
                const QRgb shown = map->Picture.pixel(x, y);
                if (shown == SilverColour) {
                    QCOMPARE(h.What, THighlight::None);
                    ++silver;
                    continue;
                }
                QCOMPARE(h.What, THighlight::Cell);
                QCOMPARE(h.Column, qRed(shown));
                QCOMPARE(h.Row, qGreen(shown));
                ++cells;
            }
        }
        QVERIFY(cells > 0);
        // The last cell, an edge cell where the picture does not fill the grid, is named too.
        const int lastColumn = (picture.width() - 1) / cw, lastRow = (picture.height() - 1) / ch;
        const QPoint corner(m.EdgeX(picture.width()) - 1, m.EdgeY(picture.height()) - 1);
        const THighlight last = navigator->CellAt(corner);
        QCOMPARE(last.Column, lastColumn);
        QCOMPARE(last.Row, lastRow);
        QCOMPARE(navigator->CellAt(corner + QPoint(1, 1)).What, THighlight::None);
    }

    // A slot of the sheet preview names the chip drawn in it; its use count is the map array's.
    void pointToSlotAndCounts_data()
    {
        QTest::addColumn<int>("cw");
        QTest::addColumn<int>("ch");
        QTest::addColumn<int>("notches");
        QTest::addColumn<QList<int>>("layout"); // margin, spacing, extrusion
        QTest::newRow("8x8 fit") << 8 << 8 << 0 << QList<int>{0, 0, 0};
        QTest::newRow("8x8 zoomed") << 8 << 8 << 4 << QList<int>{0, 0, 0};
        QTest::newRow("6x4 zoomed") << 6 << 4 << 6 << QList<int>{0, 0, 0};
        // The sheet as it is written for engines: no slot in its margin and gaps.
        QTest::newRow("8x8 zoomed, laid out") << 8 << 8 << 4 << QList<int>{2, 3, 1};
        QTest::newRow("6x4 fit, extruded") << 6 << 4 << 0 << QList<int>{0, 1, 2};
    }
    void pointToSlotAndCounts()
    {
        QFETCH(int, cw);
        QFETCH(int, ch);
        QFETCH(int, notches);
        QFETCH(QList<int>, layout);
        AppSettings.SheetMargin = layout[0];
        AppSettings.SheetSpacing = layout[1];
        AppSettings.SheetExtrusion = layout[2];
        Prepare(NamedCells(cw * 20, ch * 12, cw, ch), cw, ch, QSize(300, 300));
        QCOMPARE(ChipCount, 240);
        const int margin = layout[0] + layout[2], spacing = layout[1] + 2 * layout[2];
        QCOMPARE(navigator->ViewMap(1).Width, 2 * margin + 32 * cw + 31 * spacing);
        QCOMPARE(navigator->ViewMap(1).Height, 2 * margin + 64 * ch + 63 * spacing);
        Wheel(sheet, QPoint(5, 5), notches);
        std::set<int> seen;
        int gaps = 0;
        const TViewMap m = navigator->ViewMap(1);
        for (int y = 0; y < sheet->height(); y += 2) {
            for (int x = 0; x < sheet->width(); x += 2) {
                const THighlight h = navigator->SlotAt(QPoint(x, y));
                const QRgb shown = sheet->Picture.pixel(x, y);
                if (h.What == THighlight::None) {
                    const int64_t px = m.ColumnAt(x), py = m.RowAt(y);
                    gaps += px >= 0 && py >= 0 && px < m.Width && py < m.Height;
                    continue;
                }
                QCOMPARE(h.What, THighlight::Slot);
                if (h.Chip >= ChipCount)
                    continue;
                // The slot holds the chip of the cell its colour names.
                QCOMPARE(int(MapArray[size_t(qGreen(shown))][size_t(qRed(shown))]), h.Chip);
                seen.insert(h.Chip);
            }
        }
        QVERIFY(seen.size() > 20);
        QCOMPARE(gaps > 0, margin + spacing > 0);
        // Use counts of a map whose chips are shared.
        window->N8Click(); // same picture: 1 use each
        QCOMPARE(navigator->UseCount(7), 1);
        SourceImage = SharedCells(23, 17, cw, ch);
        window->N8Click();
        QCOMPARE(ChipCount, 4);
        for (int k = 0; k < 4; ++k) {
            int64_t plain = 0;
            for (const MapRow &row : MapArray)
                plain += std::count(row.begin(), row.end(), uint32_t(k));
            QCOMPARE(navigator->UseCount(k), plain);
        }
        QCOMPARE(navigator->UseCount(4), 0);
    }

    // Hovering a slot outlines every cell that uses its chip and no other; hovering a cell
    // outlines the slot of its chip. The status panel says which, and a click pins it.
    void highlightsAndPinning()
    {
        const int cw = 8, ch = 8;
        Prepare(SharedCells(23, 17, cw, ch), cw, ch, QSize(23 * 8 * 2, 17 * 8 * 2));
        QVERIFY(!panel->isVisible());
        const TViewMap s = navigator->ViewMap(1);
        const QPoint slot2 = Centre(s, 2 * cw + 3, 3);
        QTest::mouseMove(sheet, slot2);
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(navigator->Shown().Chip, 2);
        QCOMPARE(panel->text(),
                 QCoreApplication::translate("PreviewNavigator", "Chip %1: used by %2 cells")
                     .arg(2)
                     .arg(navigator->UseCount(2)));
        // The map preview as painted: a cell's centre is tinted exactly when it uses chip 2.
        const TViewMap m = navigator->ViewMap(0);
        const QImage painted = map->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int r = 0; r < 17; ++r) {
            for (int c = 0; c < 23; ++c) {
                const QPoint at = Centre(m, c * cw + 4, r * ch + 4);
                const bool tinted = painted.pixel(at) != map->Picture.pixel(at);
                QCOMPARE(tinted, MapArray[size_t(r)][size_t(c)] == 2);
            }
        }
        // A click pins; moving to a cell changes nothing; Esc lets go.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, slot2);
        QCOMPARE(navigator->Pinned().What, THighlight::Slot);
        const QPoint cell = Centre(m, 5 * cw + 1, 6 * ch + 1);
        QTest::mouseMove(map, cell);
        QCOMPARE(navigator->Shown().Chip, 2);
        QVERIFY(panel->text().endsWith(
            QCoreApplication::translate("PreviewNavigator", "%1 (pinned)").arg(QString())));
        QTest::keyClick(map, Qt::Key_Escape);
        QCOMPARE(navigator->Pinned().What, THighlight::None);
        // Now the cell under the pointer: its chip's slot is outlined on the sheet.
        QTest::mouseMove(map, cell + QPoint(1, 0));
        QTRY_COMPARE(navigator->Shown().What, THighlight::Cell);
        const int chip = int(MapArray[6][5]);
        QCOMPARE(panel->text(),
                 QCoreApplication::translate("PreviewNavigator", "Cell (%1, %2): chip %3")
                     .arg(5)
                     .arg(6)
                     .arg(chip));
        const QImage sheetPainted = sheet->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint slotCentre = Centre(s, chip * cw + 4, 4);
        QVERIFY(sheetPainted.pixel(slotCentre) != sheet->Picture.pixel(slotCentre));
        // Click pins the cell, a second click on it lets go.
        QTest::mouseClick(map, Qt::LeftButton, {}, cell);
        QCOMPARE(navigator->Pinned().What, THighlight::Cell);
        QCOMPARE(navigator->Pinned().Column, 5);
        QTest::mouseClick(map, Qt::LeftButton, {}, cell);
        QCOMPARE(navigator->Pinned().What, THighlight::None);
        // With the pointer gone the window is as it was: no panel, no outline.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(map, &leave);
        QVERIFY(!panel->isVisible());
        QCOMPARE(map->grab().toImage().convertToFormat(QImage::Format_RGB32), map->Picture);
    }

    // Orientations show when the map was converted with flips.
    // On a sheet shown laid out for engines, the slot of the hovered cell's chip is outlined where
    // it is drawn, past the margin and the gaps.
    void outlineOnLaidOutSheet()
    {
        AppSettings.SheetMargin = 3;
        AppSettings.SheetSpacing = 2;
        AppSettings.SheetExtrusion = 1; // margin 4, gaps of 4
        Prepare(SharedCells(23, 17, 8, 8), 8, 8, QSize(23 * 8 * 2, 17 * 8 * 2));
        const TViewMap m = navigator->ViewMap(0), s = navigator->ViewMap(1);
        QTest::mouseMove(map, Centre(m, 5 * 8 + 1, 6 * 8 + 1));
        QTRY_COMPARE(navigator->Shown().What, THighlight::Cell);
        const int chip = int(MapArray[6][5]);
        QVERIFY(chip > 0);
        const QImage painted = sheet->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint slot = Centre(s, 4 + chip * 12 + 4, 4 + 4);
        const QPoint plain = Centre(s, chip * 8 + 4, 4);
        QVERIFY(painted.pixel(slot) != sheet->Picture.pixel(slot));
        QCOMPARE(painted.pixel(plain), sheet->Picture.pixel(plain));
    }

    void orientationInStatus()
    {
        AppSettings.FlipMode = FlipMirror;
        QImage picture(16, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                picture.setPixel(x, y, qRgb(x * 30, y * 30, 0));
                picture.setPixel(15 - x, y, qRgb(x * 30, y * 30, 0));
            }
        Prepare(picture, 8, 8, QSize(320, 160));
        QCOMPARE(ChipCount, 1);
        navigator->Pin(navigator->CellAt(QPoint(250, 50)));
        QCOMPARE(panel->text(), QCoreApplication::translate("PreviewNavigator", "%1 (pinned)")
                                    .arg(QCoreApplication::translate("PreviewNavigator",
                                                                     "Cell (%1, %2): chip %3, %4")
                                             .arg(1)
                                             .arg(0)
                                             .arg(0)
                                             .arg(QCoreApplication::translate(
                                                 "PreviewNavigator", "mirrored left to right"))));
    }

    // With a blank chip, hovering a blank cell or slot 0 says it is the blank chip.
    void blankChipNamed()
    {
        AppSettings.BlankChip = true;
        AppSettings.BlankColour = 0x000000;
        QImage picture(24, 8, QImage::Format_RGB32);
        picture.fill(qRgb(0, 0, 0));
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 16; ++x)
                picture.setPixel(x, y, qRgb(200, 0, 0));
        Prepare(picture, 8, 8, QSize(240, 80));
        QCOMPARE(ChipCount, 2);
        const QString blankCell = QCoreApplication::translate(
            "PreviewNavigator", "Cell (%1, %2): chip 0, the blank chip");
        const TViewMap m = navigator->ViewMap(0);
        navigator->Pin(navigator->CellAt(Centre(m, 20, 4))); // cell (2, 0), blank
        QCOMPARE(panel->text(), QCoreApplication::translate("PreviewNavigator", "%1 (pinned)")
                                    .arg(blankCell.arg(2).arg(0)));
        navigator->Pin(navigator->CellAt(Centre(m, 12, 4))); // cell (1, 0), chip 1
        QCOMPARE(panel->text(),
                 QCoreApplication::translate("PreviewNavigator", "%1 (pinned)")
                     .arg(QCoreApplication::translate("PreviewNavigator", "Cell (%1, %2): chip %3")
                              .arg(1)
                              .arg(0)
                              .arg(1)));
        navigator->Pin({THighlight::Slot, 0, 0, 0});
        QCOMPARE(panel->text(),
                 QCoreApplication::translate("PreviewNavigator", "%1 (pinned)")
                     .arg(QCoreApplication::translate("PreviewNavigator",
                                                      "Chip 0: the blank chip, used by %1 cells")
                              .arg(2)));
    }

    // With blocks on, a cell also names its block, numbered as a save numbers them, and how many
    // blocks of the map are that block; where the grid is not whole blocks (no blank chip to fill
    // them) nothing is added.
    void blockInStatus()
    {
        AppSettings.BlockWidth = 2;
        AppSettings.BlockHeight = 2;
        QImage picture(48, 16, QImage::Format_RGB32); // 6 x 2 cells, 3 blocks
        picture.fill(qRgb(0, 0, 90));
        for (int y = 0; y < 16; ++y)
            for (int x = 40; x < 48; ++x)
                picture.setPixel(x, y, qRgb(200, 0, 0));
        Prepare(picture, 8, 8, QSize(480, 160));
        QCOMPARE(ChipCount, 2);
        const auto cellText = [](int c, int r, int chip) {
            return QCoreApplication::translate("PreviewNavigator", "Cell (%1, %2): chip %3")
                .arg(c)
                .arg(r)
                .arg(chip);
        };
        const auto pinned = [](const QString &text) {
            return QCoreApplication::translate("PreviewNavigator", "%1 (pinned)").arg(text);
        };
        const auto withBlock = [](const QString &text, int block, int uses) {
            return QCoreApplication::translate("PreviewNavigator", "%1; block %2, used %3 times")
                .arg(text)
                .arg(block)
                .arg(uses);
        };
        const TViewMap m = navigator->ViewMap(0);
        // Cell (2, 1): its block equals the first.
        navigator->Pin(navigator->CellAt(Centre(m, 20, 12)));
        QCOMPARE(panel->text(), pinned(withBlock(cellText(2, 1, 0), 0, 2)));
        // Cell (4, 0): the third block, a new one.
        navigator->Pin(navigator->CellAt(Centre(m, 36, 4)));
        QCOMPARE(panel->text(), pinned(withBlock(cellText(4, 0, 0), 1, 1)));
        AppSettings.BlockWidth = 4;
        navigator->Pin(navigator->CellAt(Centre(m, 44, 4))); // cell (5, 0)
        QCOMPARE(panel->text(), pinned(cellText(5, 0, 1)));
    }

    // A pin belongs to the results it was made on: a new conversion drops it.
    void pinDroppedByNewConversion()
    {
        Prepare(SharedCells(10, 8, 8, 8), 8, 8, QSize(160, 128));
        navigator->Pin(navigator->CellAt(QPoint(20, 20)));
        QCOMPARE(navigator->Pinned().What, THighlight::Cell);
        window->N8Click();
        QCOMPARE(navigator->Pinned().What, THighlight::None);
        QVERIFY(!panel->isVisible());
    }

    // While a kept sheet's name stands in the status bar, what a pin says stands beside it.
    void sheetNameStaysBesidePin()
    {
        Prepare(SharedCells(10, 8, 8, 8), 8, 8, QSize(160, 128));
        auto *sheetName = window->findChild<QLabel *>(QStringLiteral("StatusBar1SheetPanel"));
        QVERIFY(sheetName);
        window->N13Click(); // convert again, keeping the sheet: its state is shown
        QVERIFY(!sheetName->text().isEmpty());
        navigator->Pin(navigator->CellAt(QPoint(20, 20)));
        QVERIFY(panel->isVisible());
        QVERIFY(sheetName->isVisible());
        const int textRight = sheetName->x() + sheetName->contentsMargins().left() +
                              sheetName->indent() +
                              sheetName->fontMetrics().horizontalAdvance(sheetName->text());
        QVERIFY2(panel->x() >= textRight,
                 qPrintable(QStringLiteral("%1 < %2").arg(panel->x()).arg(textRight)));
        // Back to a plain conversion ("New" to the question about the kept sheet): the panel
        // takes its place beside the three panels again.
        QTimer answering;
        connect(&answering, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                answering.stop();
                box->button(QMessageBox::No)->click();
            }
        });
        answering.start(5);
        window->N8Click();
        answering.stop();
        navigator->Pin(navigator->CellAt(QPoint(20, 20)));
        QVERIFY(sheetName->text().isEmpty());
        QCOMPARE(panel->x(), PreviewNavigator::DefaultPanelLeft);
    }

    // The sheet preview can show just the rows of slots that hold chips, and follows them as a run
    // adds rows; a zoom or a fit of the sheet ends it.
    void usedRowsOnly()
    {
        // 40 distinct chips: two rows of the 32 x 64 slots.
        Prepare(NamedCells(40 * 8, 8, 8, 8), 8, 8, QSize(320, 80));
        sheet->setFixedSize(300, 400);
        QTRY_COMPARE(sheet->size(), QSize(300, 400));
        window->FormResize();
        QCOMPARE(ChipCount, 40);
        QVERIFY(navigator->SheetView().Fitted);
        navigator->SetUsedRowsOnly(true);
        TViewMap s = navigator->ViewMap(1);
        QVERIFY(!s.View.Fitted);
        // As wide as the preview: the 256-pixel sheet at 300 / 256, its 16 used pixel rows on top.
        QCOMPARE(s.ScreenScale(), 300.0 / 256.0);
        QCOMPARE(s.EdgeX(256), 300);
        QCOMPARE(sheet->Picture.pixel(Centre(s, 39 * 8 - 8 * 32 + 4, 12)),
                 ChipSheet.pixel(7 * 8 + 4, 12));
        // Taller than wide: the used rows fill the height.
        sheet->setFixedSize(2000, 100);
        QTRY_COMPARE(sheet->size(), QSize(2000, 100));
        window->FormResize();
        s = navigator->ViewMap(1);
        QCOMPARE(s.ScreenScale(), 100.0 / 16.0);
        QCOMPARE(s.EdgeY(16), 100);
        // Fewer chips after the next run: one row, followed.
        SourceImage = NamedCells(10 * 8, 8, 8, 8);
        window->N8Click();
        QCOMPARE(ChipCount, 10);
        QTRY_COMPARE(navigator->ViewMap(1).ScreenScale(), 2000.0 / 256.0); // now as wide as it is
        QVERIFY(navigator->UsedRowsOnly());
        navigator->FitBoth();
        QVERIFY(!navigator->UsedRowsOnly());
        QVERIFY(navigator->SheetView().Fitted);
    }

    // Zoom keeps the point under the pointer, pans within the picture, draws a grid from 8
    // screen pixels a chip, and the fit command brings the designed view back.
    void zoomPanGridAndFit()
    {
        Prepare(NamedCells(400, 300, 8, 8), 8, 8, QSize(400, 300), false);
        const QImage fitted = map->Picture;
        const QPoint at(123, 87);
        const QRgb before = map->Picture.pixel(at);
        Wheel(map, at, 1);
        QCOMPARE(map->Picture.pixel(at), before);
        QVERIFY(!navigator->MapView().Fitted);
        // Chips are 10 screen pixels now: the grid lies over cell borders, not inside cells.
        const TViewMap m = navigator->ViewMap(0);
        QVERIFY(m.ScreenScale() * 8 >= 8);
        const QImage painted = map->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int border = m.EdgeX(8 * 20), y = m.EdgeY(8 * 10 + 4);
        QVERIFY(painted.pixel(border, y) != map->Picture.pixel(border, y));
        QCOMPARE(painted.pixel(border + 3, y), map->Picture.pixel(border + 3, y));
        // Nearest neighbour: only the picture's own colours.
        for (int x = 0; x < 400; x += 7)
            QCOMPARE(qBlue(map->Picture.pixel(x, 150)), 77);
        // Pan right by 40 screen pixels, then far beyond: the picture's corner stops at the edge.
        const QRgb under = map->Picture.pixel(200, 150);
        QTest::mousePress(map, Qt::MiddleButton, {}, QPoint(200, 150));
        QTest::mouseMove(map, QPoint(160, 150));
        QTest::mouseRelease(map, Qt::MiddleButton, {}, QPoint(160, 150));
        QCOMPARE(map->Picture.pixel(160, 150), under);
        navigator->PanBy(0, QPoint(-100000, -100000));
        QCOMPARE(navigator->ViewMap(0).ColumnAt(399), 399);
        QCOMPARE(navigator->ViewMap(0).RowAt(299), 299);
        // Zooming out below the fit is the fit; so is the fit command, for both previews.
        Wheel(map, at, -3);
        QVERIFY(navigator->MapView().Fitted);
        QCOMPARE(map->Picture, fitted);
        Wheel(map, at, 2);
        Wheel(sheet, QPoint(3, 3), 2);
        window->findChild<QAction *>(QStringLiteral("FitPreviews"))->trigger();
        QVERIFY(navigator->MapView().Fitted && navigator->SheetView().Fitted);
        QCOMPARE(map->Picture, fitted);
        // With the pointer gone, no outline of the cell it was over.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(map, &leave);
        QCOMPARE(map->grab().toImage().convertToFormat(QImage::Format_RGB32), fitted);
    }

    // The run's line follows the zoom: it lies at the picture row the fitted line stands for.
    void progressLineWhenZoomed()
    {
        Prepare(NamedCells(100, 100, 8, 8), 8, 8, QSize(500, 500), false);
        Wheel(map, QPoint(0, 0), 3);
        const TViewMap m = navigator->ViewMap(0);
        const QLine line = navigator->MapLine(QLine(0, 95, 500, 95));
        QCOMPARE(line.y1(), m.EdgeY(95 * 100 / 500));
        QCOMPARE(line.x2(), 500);
        // Drawn through the window as the run draws it.
        window->Host().SetPenColour(qRgb(255, 0, 0));
        window->Host().RedrawPreviews();
        window->Host().DrawLine(0, 95, 500, 95);
        window->FormResize();
        QCOMPARE(map->Picture.pixel(250, line.y1()), qRgb(255, 0, 0));
    }

    // Space and a left drag pan as the middle button does.
    void spaceDragPans()
    {
        Prepare(NamedCells(400, 300, 8, 8), 8, 8, QSize(400, 300), false);
        Wheel(map, QPoint(200, 150), 3);
        const QRgb under = map->Picture.pixel(200, 150);
        QTest::mouseMove(map, QPoint(200, 150));
        QTest::keyPress(map, Qt::Key_Space);
        QTest::mousePress(map, Qt::LeftButton, {}, QPoint(200, 150));
        QTest::mouseMove(map, QPoint(170, 130));
        QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(170, 130));
        QTest::keyRelease(map, Qt::Key_Space);
        QCOMPARE(map->Picture.pixel(170, 130), under);
        QCOMPARE(navigator->Pinned().What, THighlight::None); // a pan, not a click
    }

    // Zooming, panning and outlining during a run leave its results as they are without.
    void lookingDuringRunChangesNothing()
    {
        Prepare(SharedCells(40, 30, 8, 8), 8, 8, QSize(320, 240));
        const std::vector<MapRow> plainMap = MapArray;
        const QImage plainSheet = ChipSheet;
        Wheel(map, QPoint(100, 100), 4);
        QTimer looking;
        int step = 0;
        connect(&looking, &QTimer::timeout, [&] {
            // Pinned during the run: a pin made before it is dropped as it starts.
            if (step == 0)
                navigator->Pin({THighlight::Slot, 0, 0, 1});
            navigator->ZoomAt(step % 2, QPoint(50, 50), step % 4 < 2 ? 1.25 : 0.8);
            navigator->PanBy(step % 2, QPoint(3, 2));
            ++step;
        });
        looking.start(0);
        window->N8Click();
        looking.stop();
        QVERIFY(step > 0);
        QVERIFY(MapArray == plainMap);
        QCOMPARE(ChipSheet, plainSheet);
        QVERIFY(!navigator->MapView().Fitted);
        QCOMPARE(panel->text(), QCoreApplication::translate("PreviewNavigator", "%1 (pinned)")
                                    .arg(QCoreApplication::translate("PreviewNavigator",
                                                                     "Chip %1: used by %2 cells")
                                             .arg(1)
                                             .arg(navigator->UseCount(1))));
        // No line is left after the run, and the view drawn is the one pointer positions read.
        for (int y = 0; y < map->height(); ++y)
            QVERIFY(map->Picture.pixel(5, y) != qRgb(255, 0, 0));
        const THighlight h = navigator->CellAt(QPoint(30, 30));
        const int64_t px = navigator->ViewMap(0).ColumnAt(30);
        QCOMPARE(h.Column, int(px / 8));
    }

    void nearMissCommand()
    {
        Prepare(NamedCells(32, 8, 8, 8), 8, 8, QSize(320, 80));
        QVERIFY(navigator->NearMissText().contains(QCoreApplication::translate(
            "PreviewNavigator", "Click a converted cell of the map first, to pin it.")));
        navigator->Pin(navigator->CellAt(QPoint(100, 20))); // cell (1, 0), chip 1
        const QString text = navigator->NearMissText();
        const QStringList lines = text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 4);
        // Each other cell differs in every one of its 64 pixels.
        for (int k : {0, 2, 3})
            QVERIFY(lines.contains(
                QCoreApplication::translate("PreviewNavigator", "Chip %1: %2 pixels differ")
                    .arg(k)
                    .arg(64)));
    }
};

TESSELLOR_TEST_MAIN(TestPreviewNavigator)
#include "test_previewNavigator.moc"
