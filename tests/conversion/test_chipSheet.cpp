/*
 * Tests the chip sheet's geometry helpers: the default settings and the blank sheet they produce,
 * grid counts for a picture, slot positions, used rows, bounds-checked pixel reads, clipped
 * rectangle copies, map resizing and the geometry rule. The tests share global state (AppSettings,
 * ChipSheet, ChipCount, MapArray), and init rebuilds it before each slot. After init, each test
 * starts from a 256x512 silver sheet of 8x8 slots, 32 across.
 */
#include "conversion/chipSheet.h"
#include "settings/appSettings.h"
#include "testMain.h"

#include <QTest>

using namespace tessellor;

class TestChipSheet : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SetDefaultSettings();
        // ResetChipSheet sizes the sheet from the settings just set, so it must come after
        // SetDefaultSettings. It leaves MapArray alone, as resetKeepsMapArray checks, so the map
        // is cleared separately.
        ResetChipSheet();
        MapArray.clear();
    }

    void defaults()
    {
        // Emptying AppSettings first shows that SetDefaultSettings writes every checked field
        // itself, instead of the values surviving from an earlier test.
        AppSettings = {};
        SetDefaultSettings();
        QCOMPARE(AppSettings.ChipWidth, 8);
        QCOMPARE(AppSettings.ChipHeight, 8);
        QCOMPARE(AppSettings.ChipsAcross, 32);
        QCOMPARE(AppSettings.ChipsDown, 64);
        QCOMPARE(AppSettings.CheckChipOverflow, true);
        QCOMPARE(AppSettings.MinimumSizeOutput, false);
        QCOMPARE(AppSettings.DefaultImageFormat, 0);
        QCOMPARE(AppSettings.OneByteMapData, true);
        QCOMPARE(AppSettings.MapOutputKind, 0);
        QCOMPARE(AppSettings.MapArrayOrder, 0);
        ResetChipSheet();
        // 32 slots of 8 pixels across and 64 down give 256x512.
        QCOMPARE(ChipSheet.size(), QSize(256, 512));
        QCOMPARE(ChipSheet.format(), QImage::Format_RGB32);
        QCOMPARE(ChipSheet.pixel(255, 511), SilverColour);
        QCOMPARE(ChipCount, 0);
    }

    void grid_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("256x512 no edge cells") << 256 << 512 << 32 << 64;
        // Columns round up: 100 / 8 is 12.5, so 13 cells, and the last one reaches 4 pixels past
        // the edge.
        QTest::newRow("100x100 edge cells") << 100 << 100 << 13 << 13;
        QTest::newRow("1x1 one edge cell") << 1 << 1 << 1 << 1;
        QTest::newRow("no picture") << 0 << 0 << 0 << 0;
        // 17 pixels wide gives two whole cells plus a one-pixel edge cell, so 3 columns; 8 high is
        // exactly one row.
        QTest::newRow("wide strip") << 17 << 8 << 3 << 1;
    }
    void grid()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QCOMPARE(GridColumnsFor(width), columns);
        QCOMPARE(GridRowsFor(height), rows);
    }

    void slotPositions_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("0") << 0 << QPoint(0, 0);
        // Slot 31 is the last of 32 across, at x = 31 * 8 = 248.
        QTest::newRow("31 end of first row") << 31 << QPoint(248, 0);
        QTest::newRow("32 next row") << 32 << QPoint(0, 8);
        QTest::newRow("2047 last on sheet") << 2047 << QPoint(248, 504);
        // Positions are not clamped to the sheet: slot 2048 follows 64 full rows, so it lands at y
        // = 64 * 8 = 512.
        QTest::newRow("2048 below the sheet") << 2048 << QPoint(0, 512);
    }
    void slotPositions()
    {
        QFETCH(int, slot);
        QFETCH(QPoint, position);
        QCOMPARE(SlotPosition(slot), position);
    }

    void usedRows_data()
    {
        QTest::addColumn<int>("chips");
        QTest::addColumn<int>("rows");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("32") << 32 << 1;
        QTest::newRow("33") << 33 << 2;
        // Rows are chips over 32 rounded up: 2049 / 32 is just over 64, so 65, again not clamped
        // to the sheet's 64 rows.
        QTest::newRow("2049 beyond the sheet") << 2049 << 65;
    }
    void usedRows()
    {
        QFETCH(int, chips);
        QFETCH(int, rows);
        QCOMPARE(UsedRowsFor(chips), rows);
    }

    void pixelRead()
    {
        QImage picture = SolidPicture(100, 100);
        picture.setPixel(99, 99, qRgb(1, 2, 3));
        // The read drops alpha: qRgb(1, 2, 3) comes back as 0x00010203.
        QCOMPARE(ReadPixel(picture, 99, 99), 0x00010203u);
        QCOMPARE(ReadPixel(picture, 100, 0), InvalidColour);
        QCOMPARE(ReadPixel(picture, 0, 100), InvalidColour);
        QCOMPARE(ReadPixel(picture, -1, 0), InvalidColour);
        QCOMPARE(ReadPixel(picture, 0, -1), InvalidColour);
        // An empty image reads as out of bounds too.
        QCOMPARE(ReadPixel(QImage(), 0, 0), InvalidColour);
        QCOMPARE(ReadPixel(ChipSheet, 256, 0), InvalidColour);
        QCOMPARE(ReadPixel(ChipSheet, 255, 511), 0x00C0C0C0u);
    }

    void rectangleCopyAtEdges()
    {
        // Cell (12, 0) of a 100x100 picture reaches 4 pixels beyond its right edge.
        const QImage picture = SolidPicture(100, 100);
        // Source columns 96 to 103 of a 100-wide picture: only the 4 inside are copied, and the
        // rest of the slot keeps its silver fill.
        CopyRect(picture, 96, 0, ChipSheet, 0, 0, 8, 8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                QCOMPARE(ChipSheet.pixel(x, y), x < 4 ? qRgb(10, 20, 30) : SilverColour);
        }
        // A slot below the sheet receives nothing, and nothing else changes.
        const QImage before = ChipSheet.copy();
        CopyRect(picture, 0, 0, ChipSheet, 0, 512, 8, 8);
        // At (252, 508) only a 4x4 corner lies on the 256x512 sheet, so only that corner changes.
        // The pixels at columns 251 and rows 507 stay silver.
        CopyRect(picture, 0, 0, ChipSheet, 252, 508, 8, 8);
        QCOMPARE(ChipSheet.copy(0, 0, 252, 512), before.copy(0, 0, 252, 512));
        QCOMPARE(ChipSheet.pixel(255, 511), qRgb(10, 20, 30));
        QCOMPARE(ChipSheet.pixel(251, 511), SilverColour);
        QCOMPARE(ChipSheet.pixel(255, 507), SilverColour);
    }

    void resizing()
    {
        MapArray = {{1, 2, 3}, {4}, {5}, {6}};
        // Growing pads the row with zeros; shrinking cuts from the end.
        ResizeMapRow(0, 5);
        QCOMPARE(MapArray[0], (MapRow{1, 2, 3, 0, 0}));
        ResizeMapRow(0, 2);
        QCOMPARE(MapArray[0], (MapRow{1, 2}));
        ResizeMapArray(2);
        QCOMPARE(MapArray.size(), size_t(2));
        QCOMPARE(MapArray[1], (MapRow{4}));
        // Growing the outer vector adds empty rows and leaves the existing ones as they were.
        ResizeMapArray(4);
        QCOMPARE(MapArray.size(), size_t(4));
        QVERIFY(MapArray[2].empty() && MapArray[3].empty());
        QCOMPARE(MapArray[0], (MapRow{1, 2}));
    }

    void resetKeepsMapArray()
    {
        MapArray = {{7}};
        ChipCount = 5;
        AppSettings.ChipsAcross = 16;
        ResetChipSheet();
        // The sheet width follows ChipsAcross: 16 * 8 = 128.
        QCOMPARE(ChipSheet.size(), QSize(128, 512));
        QCOMPARE(ChipCount, 0);
        QCOMPARE(MapArray, (std::vector<MapRow>{{7}}));
    }

    void geometryRule_data()
    {
        QTest::addColumn<qint64>("w");
        QTest::addColumn<qint64>("h");
        QTest::addColumn<qint64>("across");
        QTest::addColumn<qint64>("down");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("defaults") << 8LL << 8LL << 32LL << 64LL << true;
        QTest::newRow("1x1 chips, one slot") << 1LL << 1LL << 1LL << 1LL << true;
        QTest::newRow("zero width") << 0LL << 8LL << 32LL << 64LL << false;
        QTest::newRow("negative height") << 8LL << -8LL << 32LL << 64LL << false;
        QTest::newRow("zero slots across") << 8LL << 8LL << 0LL << 64LL << false;
        QTest::newRow("zero slots down") << 8LL << 8LL << 32LL << 0LL << false;
        QTest::newRow("widest sheet") << 1LL << 1LL << 32767LL << 1LL << true;
        // 2 * 16384 = 32768 pixels wide, one past the 32767 allowed in the row above.
        QTest::newRow("sheet too wide") << 2LL << 1LL << 16384LL << 1LL << false;
        QTest::newRow("sheet too tall") << 1LL << 32768LL << 1LL << 1LL << false;
        // 65536 * 65536 does not fit in 32 bits. The 64-bit columns let such values reach the rule
        // unchanged.
        QTest::newRow("product beyond 32 bits") << 65536LL << 1LL << 65536LL << 1LL << false;
        QTest::newRow("int32 max") << 2147483647LL << 2147483647LL << 2147483647LL << 1LL << false;
        // Each side of 32767 is within limits, but the total pixel count is refused, while a 16384
        // square passes.
        QTest::newRow("too many pixels") << 32767LL << 32767LL << 1LL << 1LL << false;
        QTest::newRow("16384 square sheet") << 16384LL << 16384LL << 1LL << 1LL << true;
    }
    void geometryRule()
    {
        QFETCH(qint64, w);
        QFETCH(qint64, h);
        QFETCH(qint64, across);
        QFETCH(qint64, down);
        QFETCH(bool, allowed);
        QCOMPARE(GeometryAllowed(w, h, across, down), allowed);
        // GeometryError must be empty exactly when GeometryAllowed accepts, so the two agree on
        // every row.
        QCOMPARE(GeometryError(w, h, across, down).isEmpty(), allowed);
    }

private:
    static QImage SolidPicture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        // This fill differs from silver, so a copy shows which pixels it reached.
        image.fill(qRgb(10, 20, 30));
        return image;
    }
};

TESSELLOR_TEST_APPLESS_MAIN(TestChipSheet)
#include "test_chipSheet.moc"
