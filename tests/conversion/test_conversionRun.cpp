#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "memcheck.h"
#include "recordingHost.h"
#include "referenceScan.h"
#include "settings/appSettings.h"
#include "testMain.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

using namespace tessellor;

namespace {

std::vector<uint32_t> Flatten(const std::vector<MapRow> &map, size_t cells)
{
    std::vector<uint32_t> entries;
    for (const MapRow &row : map)
        entries.insert(entries.end(), row.begin(), row.end());
    entries.resize(std::min(entries.size(), cells));
    return entries;
}

QImage RandomPicture(QRandomGenerator &random, int width, int height, int colours)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, ScanTestColours[random.bounded(colours)]);
    }
    return image;
}

} // namespace

class TestConversionRun : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SetDefaultSettings();
        ResetChipSheet();
        MapArray.clear();
        ConversionRunning = false;
    }

    void oneColourPicture()
    {
        RecordingHost host;
        host.picture = SolidPicture(64, 64, qRgb(0, 128, 0));
        QVERIFY(Convert(host));
        QCOMPARE(ChipCount, 1);
        QCOMPARE(MapArray, std::vector<MapRow>(8, MapRow(8, 0)));
        QCOMPARE(host.panel2.last(), QString::fromUtf8("チップ数:1/2048"));
        QCOMPARE(host.panel0,
                 (QStringList{QString::fromUtf8("変換中"), QString::fromUtf8("変換終了")}));
        QVERIFY(host.questionsAfterCell.empty());
    }

    void edgeCellsNeverMerge()
    {
        RecordingHost host;
        host.picture = SolidPicture(100, 100, qRgb(0, 128, 0));
        QVERIFY(Convert(host));
        QCOMPARE(ChipCount, 26);
        QCOMPARE(MapArray.size(), size_t(13));
        for (int r = 0; r < 12; ++r) {
            MapRow expected(13, 0);
            expected[12] = uint32_t(r + 1);
            QCOMPARE(MapArray[size_t(r)], expected);
        }
        for (int c = 0; c < 13; ++c)
            QCOMPARE(MapArray[12][size_t(c)], uint32_t(13 + c));
        // Slot 1 holds the edge cell (12, 0): colour on its left half, silver beyond the edge.
        QCOMPARE(ChipSheet.pixel(8 + 3, 0), qRgb(0, 128, 0));
        QCOMPARE(ChipSheet.pixel(8 + 4, 0), SilverColour);
    }

    void firstAppearanceIndices()
    {
        QImage picture = SolidPicture(48, 32, qRgb(0, 0, 0));
        // Cells (0, 0) and (5, 3) get the same pattern; (1, 0) differs from it in one pixel only.
        for (QPoint cell : {QPoint(0, 0), QPoint(5, 3), QPoint(1, 0)}) {
            for (int i = 0; i < 8; ++i)
                picture.setPixel(cell.x() * 8 + i, cell.y() * 8 + i, qRgb(255, 255, 0));
        }
        picture.setPixel(1 * 8 + 7, 7, qRgb(0, 0, 0));
        RecordingHost host;
        host.picture = picture;
        QVERIFY(Convert(host));
        QCOMPARE(MapArray[0][0], 0u);
        QCOMPARE(MapArray[0][1], 1u);
        QCOMPARE(MapArray[0][2], 2u); // the first plain black cell
        QCOMPARE(MapArray[3][5], 0u);
        QCOMPARE(MapArray[3][4], 2u);
        QCOMPARE(ChipCount, 3);
    }

    void progressAndStatus()
    {
        RecordingHost host;
        host.picture = QImage(24, 16, QImage::Format_RGB32); // six distinct chips, 3 x 2 grid
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 24; ++x)
                host.picture.setPixel(x, y, qRgb((x / 8) * 40, (y / 8) * 40, 0));
        }
        QVERIFY(Convert(host));
        QCOMPARE(host.maximums, std::vector<int32_t>{6});
        QCOMPARE(host.positions, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 0}));
        QCOMPARE(host.panel2.size(), 6);
        QCOMPARE(host.panel2.first(), QString::fromUtf8("チップ数:1/2048"));
        QCOMPARE(host.panel2.last(), QString::fromUtf8("チップ数:6/2048"));
        QCOMPARE(host.redraws, 7);
    }

    void progressLine()
    {
        // 8x8 chips, 13 columns, a 100-pixel-high picture drawn 500 pixels high, after cell (6, 2).
        GridColumns = 13;
        QCOMPARE(ProgressLineY(6, 2, 500, 100), 95);
        QCOMPARE(ProgressLineY(0, 0, 500, 100), 0);
        QCOMPARE(ProgressLineY(3, 1, 0, 100), 0);

        RecordingHost host;
        host.picture = SolidPicture(100, 100, qRgb(1, 1, 1));
        host.previewBottom = 500;
        QVERIFY(Convert(host));
        QCOMPARE(host.lineYs.size(), size_t(169));
        QCOMPARE(host.lineYs[2 * 13 + 6], 95);
    }

    void overflowQuestion_data()
    {
        QTest::addColumn<int>("distinct");
        QTest::addColumn<bool>("check");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("chips");
        QTest::newRow("exactly full, Yes") << 8 << true << true << false << 1 << 8;
        QTest::newRow("exactly full, No") << 8 << true << false << true << 1 << 8;
        QTest::newRow("past full, No") << 11 << true << false << true << 1 << 11;
        QTest::newRow("past full, Yes stops at the capacity")
            << 11 << true << true << false << 1 << 8;
        QTest::newRow("one short") << 7 << true << true << true << 0 << 7;
        QTest::newRow("switched off") << 11 << false << true << true << 0 << 11;
    }
    void overflowQuestion()
    {
        QFETCH(int, distinct);
        QFETCH(bool, check);
        QFETCH(bool, answerYes);
        QFETCH(bool, result);
        QFETCH(int, questions);
        QFETCH(int, chips);
        AppSettings.ChipsAcross = 4;
        AppSettings.ChipsDown = 2;
        AppSettings.CheckChipOverflow = check;
        // One row of distinct cells followed by repeats of the first.
        RecordingHost host;
        host.answerYes = answerYes;
        host.picture = QImage(8 * 12, 8, QImage::Format_RGB32);
        for (int x = 0; x < 8 * 12; ++x) {
            for (int y = 0; y < 8; ++y)
                host.picture.setPixel(x, y, qRgb(x / 8 < distinct ? (x / 8) * 20 : 0, 0, 0));
        }
        QCOMPARE(Convert(host), result);
        QCOMPARE(int(host.questionsAfterCell.size()), questions);
        if (questions)
            QCOMPARE(host.questionsAfterCell.front(), 8); // right after the cell that filled slot 7
        QCOMPARE(ChipCount, chips);
        QCOMPARE(host.panel0.last(), QString::fromUtf8(result ? "変換終了" : "変換中断"));
        QVERIFY(AppSettings.CheckChipOverflow == check); // the run's copy changes, the setting not
        if (chips > 8) {
            // Indices past the sheet are recorded, nothing drawn for them.
            QCOMPARE(MapArray[0][10], 10u);
            QCOMPARE(ChipSheet.size(), QSize(32, 16));
        }
    }

    // A host's chip limit: the first cell whose new chip reaches it is named, before the chip is
    // stored, once a run; the run ends there when told so.
    void chipLimit_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stops at the cell") << true;
        QTest::newRow("goes on when told") << false;
    }
    void chipLimit()
    {
        QFETCH(bool, stop);
        // Cells A B A C D E: with a limit of 3 chips, D at cell 4 is the first beyond it.
        RecordingHost host;
        host.chipLimit = 3;
        host.limitAnswer = stop ? TOverflowAnswer::StopAtThisCell : TOverflowAnswer::GoOn;
        host.picture = QImage(8 * 6, 8, QImage::Format_RGB32);
        const int colours[] = {1, 2, 1, 3, 4, 5};
        for (int c = 0; c < 6; ++c)
            QPainter(&host.picture).fillRect(c * 8, 0, 8, 8, QColor(colours[c] * 30, 0, 0));
        QCOMPARE(Convert(host), !stop);
        QCOMPARE(host.limitReached, (std::vector<std::pair<int32_t, int32_t>>{{4, 3}}));
        QCOMPARE(ChipCount, stop ? 3 : 5);
        QCOMPARE(host.panel0.last(), QString::fromUtf8(stop ? "変換中断" : "変換終了"));
        // Nothing of D was drawn when the run stopped there.
        QCOMPARE(ChipSheet.copy(24, 0, 8, 8) == SolidPicture(8, 8, SilverColour), stop);
    }

    void questionAgainNextRun()
    {
        AppSettings.ChipsAcross = 1;
        AppSettings.ChipsDown = 1;
        RecordingHost host;
        host.answerYes = false;
        host.picture = SolidPicture(16, 8, qRgb(1, 2, 3));
        host.picture.setPixel(8, 0, qRgb(9, 9, 9));
        QVERIFY(Convert(host));
        QVERIFY(Convert(host));
        QCOMPARE(host.questionsAfterCell, (std::vector<int>{1, 3}));
        QCOMPARE(ChipCount, 2);
        QCOMPARE(MapArray[0], (MapRow{0, 1}));
    }

    void stopInTheMiddle()
    {
        // What the map array held before the run: four rows of 9s, the second one short.
        MapArray = {MapRow(5, 9), MapRow(2, 9), MapRow(5, 9), MapRow(5, 9)};
        RecordingHost host;
        host.picture = SolidPicture(40, 48, qRgb(5, 5, 5)); // 5 x 6 cells
        host.onEvents = [](int done) {
            if (done == 7) // during the pump after cell (1, 1)
                ConversionRunning = false;
        };
        QVERIFY(!Convert(host));
        QCOMPARE(host.panel0.last(), QString::fromUtf8("変換中断"));
        QCOMPARE(host.positions.back(), 0);
        QCOMPARE(ChipCount, 1);
        QCOMPARE(MapArray.size(), size_t(6));
        QCOMPARE(MapArray[0], MapRow(5, 0));
        QCOMPARE(MapArray[1], (MapRow{0, 0, 0, 0, 0})); // two entries done, the rest lengthened
        QCOMPARE(MapArray[2], MapRow(5, 9));            // not reached: as before
        QCOMPARE(MapArray[3], MapRow(5, 9));
        QVERIFY(MapArray[4].empty() && MapArray[5].empty());

        MapArray = {MapRow(5, 9), MapRow(5, 9)};
        host = RecordingHost();
        host.picture = SolidPicture(40, 16, qRgb(5, 5, 5));
        host.onEvents = [](int done) {
            if (done == 7)
                ConversionRunning = false;
        };
        QVERIFY(!Convert(host));
        QCOMPARE(MapArray[1], (MapRow{0, 0, 9, 9, 9})); // behind the stop point: as before
    }

    void emptyPicture()
    {
        MapArray = {MapRow(3, 1)};
        ChipCount = 7;
        RecordingHost host;
        QVERIFY(Convert(host));
        QVERIFY(MapArray.empty());
        QCOMPARE(ChipCount, 0);
        QCOMPARE(host.maximums, std::vector<int32_t>{0});
        QVERIFY(host.panel2.isEmpty());
        QCOMPARE(host.panel0.last(), QString::fromUtf8("変換終了"));
    }

    void sheetFollowsSettings()
    {
        RecordingHost host;
        host.picture = SolidPicture(8 * 20, 8, qRgb(0, 0, 0));
        for (int c = 0; c < 20; ++c)
            host.picture.setPixel(c * 8, 0, qRgb(c, 0, 0));
        QVERIFY(Convert(host));
        AppSettings.ChipsAcross = 16;
        QVERIFY(Convert(host));
        QCOMPARE(ChipSheet.width(), 128);
        QCOMPARE(ChipSheet.pixel(0, 8), qRgb(16, 0, 0)); // slot 16 starts at (0, 8)
    }

    void pictureReplacedDuringRun()
    {
        RecordingHost host;
        host.picture = SolidPicture(32, 16, qRgb(1, 1, 1)); // 4 x 2 cells
        const QImage smaller = SolidPicture(20, 8, qRgb(1, 1, 1));
        host.onEvents = [&host, &smaller](int done) {
            if (done == 2)
                host.picture = smaller;
        };
        QVERIFY(Convert(host));
        // The grid stays 4 x 2; cells now beyond the picture never match and take new slots.
        QCOMPARE(MapArray, (std::vector<MapRow>{{0, 0, 1, 2}, {3, 4, 5, 6}}));
        QCOMPARE(ChipCount, 7);
    }

    void refusesImpossibleGeometry_data()
    {
        QTest::addColumn<int>("chipWidth");
        QTest::addColumn<int>("chipsDown");
        QTest::newRow("zero chip width") << 0 << 64;
        QTest::newRow("negative slot rows") << 8 << -1;
        QTest::newRow("sheet beyond the limit") << 8 << 1000000;
    }
    void refusesImpossibleGeometry()
    {
        QFETCH(int, chipWidth);
        QFETCH(int, chipsDown);
        AppSettings.ChipWidth = chipWidth;
        AppSettings.ChipsDown = chipsDown;
        MapArray = {MapRow(2, 1)};
        RecordingHost host;
        host.picture = SolidPicture(64, 64, qRgb(0, 0, 0));
        QVERIFY(!Convert(host));
        QCOMPARE(host.errors.size(), 1);
        QVERIFY(host.panel0.isEmpty());
        QCOMPARE(MapArray, (std::vector<MapRow>{MapRow(2, 1)})); // nothing touched
    }

    void refusesTooManyCells()
    {
        AppSettings.ChipWidth = 1;
        AppSettings.ChipHeight = 1;
        RecordingHost host;
        // Only the size matters before anything is read; a shared row keeps this test small.
        static const uchar row[4 * 46341] = {};
        host.picture = QImage(row, 46341, 46341, 0, QImage::Format_RGB32);
        QVERIFY(!Convert(host));
        QCOMPARE(host.errors.size(), 1);
    }

    void matchesOrderedScan()
    {
        QRandomGenerator random(20261216);
        // Under valgrind the first tenth: every kind of case still comes up many times.
        const int rounds = UnderMemcheck() ? 300 : 3000;
        for (int round = 0; round < rounds; ++round) {
            AppSettings.ChipWidth = 1 + random.bounded(4);
            AppSettings.ChipHeight = 1 + random.bounded(4);
            AppSettings.ChipsAcross = 1 + random.bounded(5);
            AppSettings.ChipsDown = 1 + random.bounded(4);
            AppSettings.CheckChipOverflow = random.bounded(2);
            const int colours = 2 + random.bounded(3);
            QImage first =
                RandomPicture(random, 1 + random.bounded(23), 1 + random.bounded(17), colours);
            // Now and then the picture is replaced partway, by one of another size.
            QImage second =
                RandomPicture(random, 1 + random.bounded(23), 1 + random.bounded(17), colours);
            const int swapAt = random.bounded(3) == 0 ? 1 + random.bounded(20) : -1;
            const auto pictureAt = [&](int, int cell) -> const QImage & {
                return swapAt >= 0 && cell >= swapAt ? second : first;
            };
            const bool answerYes = random.bounded(4) == 0;
            TScanRule rule = ScanRuleOf(AppSettings);
            rule.AnswerYes = answerYes;
            const TScanResult ref = ReferenceScan(rule, 1, pictureAt);

            RecordingHost host;
            host.answerYes = answerYes;
            host.picture = first;
            host.onEvents = [&](int done) {
                if (done == swapAt)
                    host.picture = second;
            };
            const bool result = Convert(host);
            const QString where = QStringLiteral("round %1").arg(round);
            QVERIFY2(result == ref.Finished, qPrintable(where));
            // A run stopped at the question leaves the rest of the grid as it was before: compare
            // the cells it reached.
            const size_t reached = ref.Finished ? SIZE_MAX : size_t(host.questionsAfterCell.at(0));
            if (!ref.Finished)
                QVERIFY2(reached == size_t(ref.StoppedCell) + 1, qPrintable(where));
            QVERIFY2(Flatten(MapArray, reached) == ref.Maps[0], qPrintable(where));
            QVERIFY2(ChipCount == ref.Count, qPrintable(where));
            QVERIFY2(ChipSheet == ref.Sheet, qPrintable(where));
        }
    }

    void searchAfterSettingsChanged()
    {
        // Outside a run the sheet may no longer fit the settings; the search still answers as
        // the ordered scan does.
        RecordingHost host;
        host.picture = SolidPicture(32, 8, qRgb(7, 7, 7));
        for (int c = 0; c < 4; ++c)
            host.picture.setPixel(c * 8, 0, qRgb(c, 0, 0));
        QVERIFY(Convert(host));
        QCOMPARE(FindMatchingChip(host.picture, 2, 0), 2);
        AppSettings.ChipsAcross = 2; // slot 2 now reads at (0, 8)
        QCOMPARE(FindMatchingChip(host.picture, 2, 0), -1);
        QCOMPARE(FindMatchingChip(host.picture, 1, 0), 1);
    }
};

TESSELLOR_TEST_APPLESS_MAIN(TestConversionRun)
#include "test_conversionRun.moc"
