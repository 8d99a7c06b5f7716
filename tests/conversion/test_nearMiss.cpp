#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/nearMiss.h"
#include "conversion/quietHost.h"
#include "settings/appSettings.h"
#include "testMain.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace tessellor;

namespace {

// Every stored chip but the cell's own, each in every allowed orientation, counted pixel by
// pixel; sorted by difference, then chip number.
std::vector<TNearMiss> PlainScan(const QImage &picture, int c, int r, int flipMode, int exclude,
                                 size_t count)
{
    const int w = AppSettings.ChipWidth, h = AppSettings.ChipHeight;
    std::vector<TNearMiss> all;
    const int slotCount = std::min(ChipCount, AppSettings.ChipsAcross * AppSettings.ChipsDown);
    for (int k = 0; k < slotCount; ++k) {
        if (k == exclude)
            continue;
        const QPoint at = SlotPosition(k);
        TNearMiss best{k, 0, INT64_MAX};
        for (uint8_t o : AllowedOrientations(TFlipMode(flipMode))) {
            if ((o & OrientD) && w != h)
                continue;
            int64_t differing = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const TChipPoint from = OrientedSource(o, x, y, w, h);
                    differing += ReadPixel(picture, c * w + x, r * h + y) !=
                                 ReadPixel(ChipSheet, at.x() + from.X, at.y() + from.Y);
                }
            }
            if (differing < best.Differing)
                best = {k, o, differing};
        }
        all.push_back(best);
    }
    std::stable_sort(all.begin(), all.end(), [](const TNearMiss &a, const TNearMiss &b) {
        return a.Differing < b.Differing;
    });
    if (all.size() > count)
        all.resize(count);
    return all;
}

// Cells that differ from a few others by a handful of pixels, mirrored copies among them.
QImage AlikeCells(int cw, int ch, int columns, int rows, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage base(cw, ch, QImage::Format_RGB32);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            base.setPixel(x, y, qRgb(random.bounded(4) * 60, 80, random.bounded(3) * 90));
    QImage picture(cw * columns - 3, ch * rows - 2, QImage::Format_RGB32); // edge cells too
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            QImage cell = base;
            if (random.bounded(3) == 0)
                cell = cell.mirrored(true, false);
            for (int n = int(random.bounded(4)); n > 0; --n)
                cell.setPixel(int(random.bounded(cw)), int(random.bounded(ch)),
                              qRgb(255, random.bounded(256), 0));
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                    if (c * cw + x < picture.width() && r * ch + y < picture.height())
                        picture.setPixel(c * cw + x, r * ch + y, cell.pixel(x, y));
        }
    }
    return picture;
}

bool Same(const std::vector<TNearMiss> &a, const std::vector<TNearMiss> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Chip != b[i].Chip || a[i].Differing != b[i].Differing ||
            a[i].Orientation != b[i].Orientation)
            return false;
    }
    return true;
}

} // namespace

class TestNearMiss : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SetDefaultSettings(); }

    void againstPlainScan_data()
    {
        QTest::addColumn<int>("chipWidth");
        QTest::addColumn<int>("chipHeight");
        QTest::addColumn<int>("flipMode");
        QTest::newRow("8x8, no flips") << 8 << 8 << int(FlipNone);
        QTest::newRow("8x8, mirrors") << 8 << 8 << int(FlipMirror);
        QTest::newRow("8x8, all") << 8 << 8 << int(FlipAll);
        QTest::newRow("6x4, mirrors") << 6 << 4 << int(FlipMirror);
        QTest::newRow("5x5, all") << 5 << 5 << int(FlipAll);
    }
    void againstPlainScan()
    {
        QFETCH(int, chipWidth);
        QFETCH(int, chipHeight);
        QFETCH(int, flipMode);
        SetDefaultSettings();
        AppSettings.ChipWidth = chipWidth;
        AppSettings.ChipHeight = chipHeight;
        AppSettings.FlipMode = TFlipMode(flipMode);
        SourceImage = AlikeCells(chipWidth, chipHeight, 9, 7, 21);
        QuietHost host;
        QVERIFY(RunFlaggedConversion(host));
        QVERIFY(ChipCount > 6);
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 9; ++c) {
                const int own = int(MapArray[size_t(r)][size_t(c)]);
                for (size_t count : {size_t(1), size_t(5)}) {
                    const auto found =
                        NearestChips(SourceImage, c, r, TFlipMode(flipMode), own, count);
                    QVERIFY2(Same(found, PlainScan(SourceImage, c, r, flipMode, own, count)),
                             qPrintable(QStringLiteral("cell %1,%2").arg(c).arg(r)));
                }
            }
        }
    }

    void edgesAndEmptyCases()
    {
        SetDefaultSettings();
        SourceImage = AlikeCells(8, 8, 3, 2, 5);
        QuietHost host;
        QVERIFY(RunFlaggedConversion(host));
        // The cell's own chip is left out; without it, a chip equal to the cell differs by 0.
        const int own = int(MapArray[0][0]);
        QVERIFY(NearestChips(SourceImage, 0, 0, FlipNone, -1, 1).front().Differing == 0);
        QCOMPARE(NearestChips(SourceImage, 0, 0, FlipNone, -1, 1).front().Chip, own);
        // Beyond the grid, nothing; an edge cell's pixels beyond the picture differ from all.
        QVERIFY(NearestChips(SourceImage, 3, 0, FlipNone, -1, 5).empty());
        QVERIFY(NearestChips(SourceImage, 0, 0, FlipNone, -1, 0).empty());
        for (const TNearMiss &miss : NearestChips(SourceImage, 2, 1, FlipNone, -1, 5))
            QVERIFY(miss.Differing >= 8 * 8 - 5 * 6);
        ResetChipSheet();
        QVERIFY(NearestChips(SourceImage, 0, 0, FlipNone, -1, 5).empty());
    }

    // Chips that only look alike: the same average colour and close pixel by pixel. A chip whose
    // colour is shifted, or that differs strongly in a few pixels, is another chip.
    void lookAlikeChips_data()
    {
        QTest::addColumn<int>("noise");    // each pixel of the copy off by up to this, either way
        QTest::addColumn<int>("shift");    // the copy's red shifted by this
        QTest::addColumn<int>("spots");    // pixels of the copy set to white
        QTest::addColumn<int>("expected"); // chips that look like another
        QTest::newRow("noise around the same colour") << 6 << 0 << 0 << 2;
        QTest::newRow("noise within the tolerance") << 12 << 0 << 0 << 2;
        QTest::newRow("another red") << 2 << 16 << 0 << 0;
        QTest::newRow("a few pixels of another colour") << 0 << 0 << 6 << 0;
        QTest::newRow("strong noise") << 60 << 0 << 0 << 0;
    }
    void lookAlikeChips()
    {
        QFETCH(int, noise);
        QFETCH(int, shift);
        QFETCH(int, spots);
        QFETCH(int, expected);
        SetDefaultSettings();
        ResetChipSheet();
        QRandomGenerator random(7);
        // Chip 0 a pattern, chip 1 its copy as the row says, chip 2 another pattern altogether.
        QImage chips(24, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const QRgb base = qRgb(60 + x * 16, 90 + y * 8, 120);
                chips.setPixel(x, y, base);
                // Noise of no overall direction: +n and -n in turns.
                const int n = (x + y) % 2 == 0 ? noise : -noise;
                chips.setPixel(8 + x, y,
                               qRgb(qBound(0, qRed(base) + shift + n, 255),
                                    qBound(0, qGreen(base) - n, 255), qBlue(base)));
                chips.setPixel(16 + x, y, qRgb(int(random.bounded(256)), 0, 200));
            }
        }
        for (int k = 0; k < spots; ++k)
            chips.setPixel(8 + k, k, qRgb(255, 255, 255));
        CopyRect(chips, 0, 0, ChipSheet, 0, 0, 24, 8);
        ChipCount = 3;
        QCOMPARE(CountLookAlikeChips(256), expected);
        QCOMPARE(CountLookAlikeChips(1), expected > 0 ? 1 : 0); // only chip 0 looked at
    }
};

TESSELLOR_TEST_GUILESS_MAIN(TestNearMiss)
#include "test_nearMiss.moc"
