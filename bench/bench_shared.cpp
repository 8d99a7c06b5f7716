// Several maps sharing one chip sheet: ten 2048x2048 maps of 8x8 chips drawn from one pool of
// 1,500 chips, converted one after the other on one sheet, against one picture that holds the
// same cells (the ten stacked). Not a test: run it on a quiet machine and read the figures.
#include "benchTiming.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/quietHost.h"
#include "settings/appSettings.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tessellor;

namespace {

constexpr int MapCount = 10;
constexpr int MapSize = 2048;
constexpr int PoolSize = 1500;

// The ten maps as one tall picture: map i is the band of rows from i * MapSize. Every chip of the
// pool appears in the first map, the rest is drawn at random from the pool.
QImage PoolMaps()
{
    QRandomGenerator random(1500);
    std::vector<QImage> pool;
    for (int i = 0; i < PoolSize; ++i) {
        QImage chip(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                chip.setPixel(x, y, 0xFF000000u | random.bounded(0x1000000u));
        pool.push_back(chip);
    }
    QImage maps(MapSize, MapSize * MapCount, QImage::Format_RGB32);
    const int across = MapSize / 8;
    for (int r = 0; r < maps.height() / 8; ++r) {
        for (int c = 0; c < across; ++c) {
            const int n = r * across + c;
            const QImage &chip = pool[size_t(n < PoolSize ? n : int(random.bounded(PoolSize)))];
            for (int y = 0; y < 8; ++y)
                std::copy_n(reinterpret_cast<const QRgb *>(chip.constScanLine(y)), 8,
                            reinterpret_cast<QRgb *>(maps.scanLine(r * 8 + y)) + c * 8);
        }
    }
    return maps;
}

} // namespace

int main()
{
    SetDefaultSettings();
    const QImage stacked = PoolMaps();
    std::vector<QImage> maps;
    for (int i = 0; i < MapCount; ++i)
        maps.push_back(stacked.copy(0, i * MapSize, MapSize, MapSize));

    QuietHost host;
    int32_t sharedChips = 0, oneChips = 0;
    // As tessellor-cli converts several pictures: the first on a fresh sheet, then each keeping
    // it, the map array of each moved aside before the next.
    const double shared = Best(5, [&] {
        std::vector<std::vector<MapRow>> arrays;
        for (int i = 0; i < MapCount; ++i) {
            SourceImage = maps[size_t(i)];
            if (!RunFlaggedConversion(host, i > 0))
                std::fputs("a shared run did not finish\n", stderr);
            arrays.push_back(std::move(MapArray));
            MapArray.clear();
        }
        sharedChips = ChipCount;
    });
    const double one = Best(5, [&] {
        SourceImage = stacked;
        if (!RunFlaggedConversion(host))
            std::fputs("the run of the one picture did not finish\n", stderr);
        oneChips = ChipCount;
    });

    const double cells = double(MapCount) * (MapSize / 8) * (MapSize / 8);
    std::printf("%d maps of %dx%d, 8x8 chips, %d chips shared (ChipCount %d together, %d as one)\n",
                MapCount, MapSize, MapSize, PoolSize, sharedChips, oneChips);
    std::printf("  ten maps on one sheet   %8.2f ms  %12.0f cells/s\n", shared * 1e3,
                cells / shared);
    std::printf("  one picture, same cells %8.2f ms  %12.0f cells/s\n", one * 1e3, cells / one);
    std::printf("  ratio                   %8.2f x   (goal: at most 1.2)\n", shared / one);
    return 0;
}
