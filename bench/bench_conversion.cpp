// Conversion speed: the indexed run against a plain pass over the pixels and against the ordered
// scan of every used slot. Not a test: run it on a quiet machine and read the figures.
#include "benchMaps.h"
#include "benchTiming.h"
#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/quietHost.h"
#include "settings/appSettings.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

using namespace tessellor;

namespace {

// Reads every pixel once: the floor for any conversion.
double PlainPass(const QImage &picture)
{
    volatile uint32_t sink = 0;
    return Best(5, [&] {
        uint32_t sum = 0;
        const int width = picture.width(), height = picture.height();
        for (int y = 0; y < height; ++y) {
            const auto *p = reinterpret_cast<const uint32_t *>(picture.constScanLine(y));
            for (int x = 0; x < width; ++x)
                sum += p[x];
        }
        sink = sum;
    });
}

// Reads every pixel once through the pixel-read rule, as code that takes pixels one by one does.
double PixelByPixelPass(const QImage &picture)
{
    volatile uint32_t sink = 0;
    return Best(3, [&] {
        uint32_t sum = 0;
        const int width = picture.width(), height = picture.height();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                sum += ReadPixel(picture, x, y);
        }
        sink = sum;
    });
}

// The ordered scan over the first `rows` grid rows; returns seconds per cell.
double OrderedScanPerCell(const QImage &picture, int rows)
{
    ResetChipSheet();
    const int columns = GridColumnsFor(picture.width());
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            int found = -1;
            for (int k = 0; k < ChipCount && found < 0; ++k) {
                const QPoint at = SlotPosition(k);
                bool same = true;
                for (int x = 0; x < 8 && same; ++x) {
                    for (int y = 0; y < 8 && same; ++y)
                        same = ReadPixel(picture, c * 8 + x, r * 8 + y) ==
                               ReadPixel(ChipSheet, at.x() + x, at.y() + y);
                }
                if (same)
                    found = k;
            }
            if (found < 0)
                StoreChip(picture, c, r, ChipCount++);
        }
    }
    return timer.nsecsElapsed() / 1e9 / (double(rows) * columns);
}

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Measure(int distinct, bool withScan)
{
    SetDefaultSettings();
    QuietHost host;
    SourceImage = RandomChipMap(4096, distinct);
    const double plain = PlainPass(SourceImage);
    const long before = PeakKiB();
    bool finished = false;
    const double run = Best(5, [&] { finished = RunFlaggedConversion(host); });
    const long added = PeakKiB() - before;
    const double cells = double(GridColumns) * GridRows;
    std::printf("4096x4096, 8x8 chips, %d distinct (ChipCount %d, finished %s)\n", distinct,
                ChipCount, finished ? "yes" : "no");
    std::printf("  conversion   %8.2f ms  %12.0f cells/s\n", run * 1e3, cells / run);
    const double pixelByPixel = PixelByPixelPass(SourceImage);
    std::printf("  plain pass   %8.2f ms  (reads every pixel once, a tight loop over the rows)\n",
                plain * 1e3);
    std::printf("  ratio        %8.2f x   (goal: at most 3)\n", run / plain);
    std::printf("  pixel pass   %8.2f ms  (reads every pixel once through the pixel-read rule)\n",
                pixelByPixel * 1e3);
    std::printf("  ratio        %8.2f x\n", run / pixelByPixel);
    std::printf("  peak memory added by the run: %ld KiB (sheet %lld KiB, map array %lld KiB)\n",
                added, ChipSheet.sizeInBytes() / 1024, (long long)(cells * 4 / 1024));
    if (withScan) {
        const int rows = 32;
        const double perCell = OrderedScanPerCell(SourceImage, rows);
        const double scanWhole = perCell * cells;
        std::printf("  ordered scan %8.2f s   (extrapolated from the first %d grid rows)\n",
                    scanWhole, rows);
        std::printf("  speed-up     %8.0f x   (goal: at least 100)\n", scanWhole / run);
    }
}

// Draws every 8x8 cell of the map in one of the eight orientations, at random.
void TurnCells(QImage &map)
{
    QRandomGenerator random(8);
    uint32_t cell[8][8];
    for (int r = 0; r < map.height() / 8; ++r) {
        for (int c = 0; c < map.width() / 8; ++c) {
            const uint8_t o = AllowedOrientations(FlipAll)[random.bounded(8)];
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x)
                    cell[y][x] = map.pixel(c * 8 + x, r * 8 + y);
            }
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const TChipPoint from = OrientedSource(o, x, y, 8, 8);
                    map.setPixel(c * 8 + x, r * 8 + y, cell[from.Y][from.X]);
                }
            }
        }
    }
}

// The run matching chips in all eight orientations against the exact run on the same map, taken
// in turns (exact, flips, exact, flips...) so that a busy machine slows both alike.
void MeasureFlips(int distinct, int chipSize, bool turnedCells = false)
{
    SetDefaultSettings();
    AppSettings.ChipWidth = AppSettings.ChipHeight = chipSize;
    // Room for every chip, so both runs store the same chips and neither stops indexing.
    AppSettings.ChipsAcross = AppSettings.ChipsDown = chipSize == 8 ? 64 : 256;
    AppSettings.CheckChipOverflow = false;
    QuietHost host;
    SourceImage = RandomChipMap(4096, distinct);
    if (turnedCells)
        TurnCells(SourceImage);
    double exact = 1e100, flips = 1e100;
    int32_t exactChips = 0, flipChips = 0;
    for (int i = 0; i < 9; ++i) {
        AppSettings.FlipMode = FlipNone;
        exact = std::min(exact, Best(1, [&] { RunFlaggedConversion(host); }));
        exactChips = ChipCount;
        AppSettings.FlipMode = FlipAll;
        flips = std::min(flips, Best(1, [&] { RunFlaggedConversion(host); }));
        flipChips = ChipCount;
    }
    const double cells = double(GridColumns) * GridRows;
    std::printf("4096x4096, %dx%d chips (%.0f cells), map of %d distinct 8x8 chips%s\n", chipSize,
                chipSize, cells, distinct, turnedCells ? " drawn in random orientations" : "");
    std::printf("  exact        %8.2f ms  %12.0f cells/s  (ChipCount %d)\n", exact * 1e3,
                cells / exact, exactChips);
    std::printf("  --flip all   %8.2f ms  %12.0f cells/s  (ChipCount %d)\n", flips * 1e3,
                cells / flips, flipChips);
    std::printf("  ratio        %8.2f x   (goal: at most 1.5)\n", flips / exact);
}

// Chips whose pixels are rearranged among the four places a mirror takes each pixel to (and so
// within every orbit of the turns too), each rearranged its own way: none is a real mirror or turn
// of another, but a hash that is the same for every rearrangement within an orbit makes them all
// collide. With `crafted` false the same number of random chips.
std::vector<QImage> OrbitChips(int count, bool crafted)
{
    QRandomGenerator random(31);
    QImage base(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            base.setPixel(x, y, 0xFF000000u | random.bounded(0x1000000u));
    }
    std::vector<QImage> chips;
    while (int(chips.size()) < count) {
        QImage chip = base.copy();
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const QPoint orbit[4] = {{x, y}, {7 - x, y}, {x, 7 - y}, {7 - x, 7 - y}};
                QRgb colours[4];
                for (int i = 0; i < 4; ++i)
                    colours[i] =
                        crafted ? base.pixel(orbit[i]) : 0xFF000000u | random.bounded(0x1000000u);
                if (crafted)
                    std::shuffle(colours, colours + 4, random);
                for (int i = 0; i < 4; ++i)
                    chip.setPixel(orbit[i], colours[i]);
            }
        }
        chips.push_back(chip);
    }
    return chips;
}

// A square map of 8x8 cells holding every chip once, in order, then chips picked at random.
QImage MapOfChips(int size, const std::vector<QImage> &chips)
{
    QRandomGenerator random(16);
    QImage map(size, size, QImage::Format_RGB32);
    const int cells = size / 8;
    for (int n = 0; n < cells * cells; ++n) {
        const size_t pick =
            size_t(n) < chips.size() ? size_t(n) : random.bounded(quint32(chips.size()));
        CopyRect(chips[pick], 0, 0, map, n % cells * 8, n / cells * 8, 8, 8);
    }
    return map;
}

// Crafted chips against random ones, with flips: runs taken in turns, as above.
void MeasureCrafted(TFlipMode flipMode, int size, int count, int rounds)
{
    SetDefaultSettings();
    AppSettings.ChipsAcross = AppSettings.ChipsDown = 128;
    AppSettings.CheckChipOverflow = false;
    AppSettings.FlipMode = flipMode;
    QuietHost host;
    const QImage crafted = MapOfChips(size, OrbitChips(count, true));
    const QImage plain = MapOfChips(size, OrbitChips(count, false));
    double craftedTime = 1e100, randomTime = 1e100;
    int32_t craftedChips = 0, randomChips = 0;
    for (int i = 0; i < rounds; ++i) {
        SourceImage = plain;
        randomTime = std::min(randomTime, Best(1, [&] { RunFlaggedConversion(host); }));
        randomChips = ChipCount;
        SourceImage = crafted;
        craftedTime = std::min(craftedTime, Best(1, [&] { RunFlaggedConversion(host); }));
        craftedChips = ChipCount;
    }
    const double cells = double(GridColumns) * GridRows;
    std::printf("%dx%d, 8x8 chips (%.0f cells), %d distinct chips, --flip %s\n", size, size, cells,
                count, flipMode == FlipAll ? "all" : "mirror");
    std::printf("  random       %8.2f ms  %12.0f cells/s  (ChipCount %d)\n", randomTime * 1e3,
                cells / randomTime, randomChips);
    std::printf("  crafted      %8.2f ms  %12.0f cells/s  (ChipCount %d)\n", craftedTime * 1e3,
                cells / craftedTime, craftedChips);
    std::printf("  ratio        %8.2f x   (goal: at most 2)\n", craftedTime / randomTime);
}

void MeasureAllCrafted(int rounds)
{
    MeasureCrafted(FlipMirror, 2048, 16384, rounds);
    MeasureCrafted(FlipAll, 2048, 16384, rounds);
}

} // namespace

int main(int argc, char *argv[])
{
    // --no-scan leaves out the slow ordered scan, e.g. under a profiler; --flips measures only
    // the runs that match mirrored and turned chips against the exact ones; --crafted only the
    // chips crafted against an orientation-blind hash beside random ones.
    const std::string_view option = argc > 1 ? std::string_view(argv[1]) : std::string_view();
    if (option == "--crafted") {
        MeasureAllCrafted(5);
        return 0;
    }
    if (option == "--flips") {
        MeasureFlips(500, 8);
        MeasureFlips(2048, 8);
        MeasureFlips(500, 2);
        MeasureFlips(500, 8, true);
        return 0;
    }
    Measure(500, false);
    Measure(2048, option != "--no-scan");
    MeasureFlips(500, 8);
    MeasureFlips(2048, 8);
    MeasureFlips(500, 2);
    MeasureFlips(500, 8, true);
    MeasureAllCrafted(5);
    return 0;
}
