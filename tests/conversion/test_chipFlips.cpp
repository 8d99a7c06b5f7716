#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "memcheck.h"
#include "recordingHost.h"
#include "referenceScan.h"
#include "settings/appSettings.h"
#include "testMain.h"
#include "testPictures.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tessellor;

class TestChipFlips : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SetDefaultSettings();
        MapArray.clear();
        MapAttr.clear();
    }
    void cleanup() { SetDefaultSettings(); }

    void matchesThePlainRule_data()
    {
        QTest::addColumn<int>("cw");
        QTest::addColumn<int>("ch");
        QTest::addColumn<int>("flipMode");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<int>("seed");
        // Under valgrind every shape once, with the first seed.
        const int seeds = UnderMemcheck() ? 1 : 3;
        for (int seed = 1; seed <= seeds; ++seed) {
            QTest::addRow("8x8 all %d", seed) << 8 << 8 << int(FlipAll) << false << seed;
            QTest::addRow("8x8 mirror %d", seed) << 8 << 8 << int(FlipMirror) << false << seed;
            QTest::addRow("8x8 all blank %d", seed) << 8 << 8 << int(FlipAll) << true << seed;
            QTest::addRow("2x2 all %d", seed) << 2 << 2 << int(FlipAll) << false << seed;
            QTest::addRow("5x5 all blank %d", seed) << 5 << 5 << int(FlipAll) << true << seed;
            QTest::addRow("16x16 all %d", seed) << 16 << 16 << int(FlipAll) << false << seed;
            QTest::addRow("6x4 mirror %d", seed) << 6 << 4 << int(FlipMirror) << false << seed;
            QTest::addRow("3x7 mirror blank %d", seed) << 3 << 7 << int(FlipMirror) << true << seed;
            QTest::addRow("8x8 none blank %d", seed) << 8 << 8 << int(FlipNone) << true << seed;
        }
        QTest::addRow("1x1 all") << 1 << 1 << int(FlipAll) << true << 4;
        // Chips above 2^16 pixels take the index's path without tables.
        QTest::addRow("260x260 all") << 260 << 260 << int(FlipAll) << false << 6;
    }
    void matchesThePlainRule()
    {
        QFETCH(int, cw);
        QFETCH(int, ch);
        QFETCH(int, flipMode);
        QFETCH(bool, blank);
        QFETCH(int, seed);
        QRandomGenerator random{uint32_t(seed)};
        const QRgb blankColour = qRgb(80, 7, 90); // also one colour of the random chips
        AppSettings.ChipWidth = cw;
        AppSettings.ChipHeight = ch;
        AppSettings.ChipsAcross = 16;
        AppSettings.ChipsDown = 64;
        AppSettings.FlipMode = TFlipMode(flipMode);
        AppSettings.BlankChip = blank;
        AppSettings.BlankColour = blankColour & 0xFFFFFF;
        RecordingHost host;
        const bool large = cw * ch > 4096;
        host.picture =
            FlippedMap(random, large ? 4 : 23, large ? 3 : 17, cw, ch, flipMode, blankColour);

        const TScanResult ref = ReferenceScan(ScanRuleOf(AppSettings), {host.picture});
        QVERIFY(Convert(host));
        QVERIFY(host.errors.isEmpty());
        QCOMPARE(ChipCount, ref.Count);
        QCOMPARE(MapArray, ref.MapRows(0));
        QCOMPARE(MapAttr, ref.OrientationRows(0));
        QCOMPARE(ChipSheet, ref.Sheet);
        QCOMPARE(MapFlipMode, flipMode);
        QCOMPARE(MapBlankChip, blank);
        // The rule earns its keep: fewer chips than matching them only as they are (a chip of
        // one pixel looks the same every way).
        if (flipMode != FlipNone) {
            AppSettings.FlipMode = FlipNone;
            QVERIFY(Convert(host));
            QVERIFY(cw * ch == 1 ? ChipCount == ref.Count : ChipCount > ref.Count);
        }
    }

    // Chips whose pixels are rearranged among the places a mirror takes each pixel to, each its
    // own way, are no mirrors of one another: each is a chip of its own, while their real mirrors
    // and turns, drawn among them, still find them.
    void rearrangedChipsStayApart_data()
    {
        QTest::addColumn<int>("flipMode");
        QTest::newRow("mirror") << int(FlipMirror);
        QTest::newRow("all") << int(FlipAll);
    }
    void rearrangedChipsStayApart()
    {
        QFETCH(int, flipMode);
        AppSettings.FlipMode = TFlipMode(flipMode);
        AppSettings.ChipsAcross = AppSettings.ChipsDown = 16;
        QRandomGenerator random(31);
        const QImage base = RandomChip(random, 8, 8, 6);
        const std::span<const uint8_t> orientations = AllowedOrientations(TFlipMode(flipMode));
        QImage picture(8 * 16, 8 * 8, QImage::Format_RGB32);
        int n = 0, made = 0;
        const auto place = [&](const QImage &cell) {
            CopyRect(cell, 0, 0, picture, n % 16 * 8, n / 16 * 8, 8, 8);
            ++n;
        };
        while (n < 16 * 8) {
            QImage chip = base.copy();
            ++made;
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const QPoint orbit[4] = {{x, y}, {7 - x, y}, {x, 7 - y}, {7 - x, 7 - y}};
                    const int shift = int(random.bounded(4));
                    for (int i = 0; i < 4; ++i)
                        chip.setPixel(orbit[(i + shift) % 4], base.pixel(orbit[i]));
                }
            }
            place(DrawnChip(chip, orientations[size_t(random.bounded(int(orientations.size())))]));
            // Now and then right after it, a real mirror or turn of it.
            if (n % 3 == 1 && n < 16 * 8)
                place(DrawnChip(chip, orientations[size_t(n) % orientations.size()]));
        }
        RecordingHost host;
        host.picture = picture;
        const TScanResult ref = ReferenceScan(ScanRuleOf(AppSettings), {picture});
        QVERIFY(Convert(host));
        QCOMPARE(ChipCount, ref.Count);
        QCOMPARE(MapArray, ref.MapRows(0));
        QCOMPARE(MapAttr, ref.OrientationRows(0));
        QCOMPARE(ChipCount, made);
    }

    // Several orientations of one chip match a symmetric cell: the first in the preferred order
    // wins, and a lower chip beats a better orientation of a higher one.
    void prefersLowestChipThenOrientationOrder()
    {
        AppSettings.FlipMode = FlipAll;
        AppSettings.ChipWidth = AppSettings.ChipHeight = 2;
        // Chip 0 is [a b / b a] (equal to its own transpose and half turn); chip 1 [c d / e f];
        // then chip 1 turned 90 degrees clockwise (D|H), and chip 0 mirrored (H).
        const QRgb a = qRgb(1, 0, 0), b = qRgb(2, 0, 0), c = qRgb(3, 0, 0), d = qRgb(4, 0, 0),
                   e = qRgb(5, 0, 0), f = qRgb(6, 0, 0);
        QImage picture(8, 2, QImage::Format_RGB32);
        const QRgb pixels[2][8] = {{a, b, c, d, e, c, b, a}, {b, a, e, f, f, d, a, b}};
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 8; ++x)
                picture.setPixel(x, y, pixels[y][x]);
        }
        RecordingHost host;
        host.picture = picture;
        QVERIFY(Convert(host));
        QCOMPARE(ChipCount, 2);
        QCOMPARE(MapArray[0], (MapRow{0, 1, 1, 0}));
        QCOMPARE(MapAttr[0], (MapAttrRow{0, 0, OrientD | OrientH, OrientH}));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("cw");
        QTest::addColumn<int>("ch");
        QTest::addColumn<int>("flipMode");
        QTest::addColumn<bool>("keepSheetWithoutBlank");
        QTest::newRow("turning 8x16 chips") << 8 << 16 << int(FlipAll) << false;
        QTest::newRow("turning 3x2 chips") << 3 << 2 << int(FlipAll) << false;
        QTest::newRow("a sheet without the blank chip") << 8 << 8 << int(FlipNone) << true;
    }
    void refusals()
    {
        QFETCH(int, cw);
        QFETCH(int, ch);
        QFETCH(int, flipMode);
        QFETCH(bool, keepSheetWithoutBlank);
        // What an earlier run left must stay.
        RecordingHost host;
        host.picture = PatternPicture(40, 40, 8, 8, 9);
        QVERIFY(Convert(host));
        const std::vector<MapRow> map = MapArray;
        const int32_t count = ChipCount;
        const QImage sheet = ChipSheet;

        AppSettings.ChipWidth = cw;
        AppSettings.ChipHeight = ch;
        AppSettings.FlipMode = TFlipMode(flipMode);
        AppSettings.BlankChip = keepSheetWithoutBlank;
        AppSettings.BlankColour = 0x000000;
        QVERIFY(!GeometryError(AppSettings).isEmpty() || keepSheetWithoutBlank);
        QVERIFY(!RunFlaggedConversion(host, keepSheetWithoutBlank));
        QCOMPARE(host.errors.size(), 1);
        QCOMPARE(MapArray, map);
        QCOMPARE(ChipCount, count);
        QCOMPARE(ChipSheet, sheet);
    }

    // With a blank chip, a sheet gone on with keeps its blank chip 0; a fresh sheet of another run
    // counts anew the chips that hold the blank colour.
    void blankChipAcrossRuns()
    {
        AppSettings.BlankChip = true;
        AppSettings.BlankColour = 0x102030;
        QImage picture = PatternPicture(64, 16, 8, 8, 5);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                picture.setPixel(x, y, qRgb(0x10, 0x20, 0x30)); // cell (0, 0) blank
        }
        picture.setPixel(20, 3, qRgb(0x10, 0x20, 0x30)); // and inside the chip of cell (2, 0)
        RecordingHost host;
        host.picture = picture;
        QVERIFY(Convert(host));
        QCOMPARE(MapArray[0][0], 0u);
        QVERIFY(MapArray[0][1] >= 1u);
        QCOMPARE(BlankColourChips, 1);
        QVERIFY(SlotIsBlank(0, 0x102030));
        const int32_t count = ChipCount;
        QVERIFY(RunFlaggedConversion(host, true));
        QCOMPARE(ChipCount, count);
        QCOMPARE(BlankColourChips, 1);
        QCOMPARE(MapArray[0][0], 0u);
    }
};

TESSELLOR_TEST_GUILESS_MAIN(TestChipFlips)
#include "test_chipFlips.moc"
