#include "conversion/palettePacking.h"

#include "memcheck.h"
#include "testMain.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

using namespace tessellor;

Q_DECLARE_METATYPE(std::vector<TColourSet>)

namespace {

// Whether the first `count` sets fit into maxPalettes palettes of capacity colours, by trying
// every way of giving each set a palette.
bool FitsExhaustively(const std::vector<TColourSet> &sets, size_t count, int32_t capacity,
                      int32_t maxPalettes)
{
    std::vector<std::set<uint32_t>> palettes{size_t(maxPalettes)};
    std::function<bool(size_t)> place = [&](size_t i) {
        if (i == count)
            return true;
        for (std::set<uint32_t> &palette : palettes) {
            const std::set<uint32_t> before = palette;
            palette.insert(sets[i].begin(), sets[i].end());
            if (int32_t(palette.size()) <= capacity && place(i + 1))
                return true;
            palette = before;
        }
        return false;
    };
    return place(0);
}

// What every packing must be: each set inside its palette, no palette over capacity or over the
// limit, palettes numbered by the first set that uses them, equal sets in one palette.
void CheckPacking(const std::vector<TColourSet> &sets, const TPalettePacking &packing,
                  int32_t capacity, int32_t maxPalettes)
{
    QVERIFY(packing.Packed);
    QCOMPARE(packing.PaletteOf.size(), sets.size());
    QVERIFY(int32_t(packing.Palettes.size()) <= maxPalettes);
    for (const TColourSet &palette : packing.Palettes) {
        QVERIFY(int32_t(palette.size()) <= capacity);
        QVERIFY(std::is_sorted(palette.begin(), palette.end()));
    }
    int32_t next = 0;
    for (size_t i = 0; i < sets.size(); ++i) {
        const int32_t p = packing.PaletteOf[i];
        QVERIFY(p >= 0 && p < int32_t(packing.Palettes.size()));
        QVERIFY2(p <= next, "palettes are numbered by their first use");
        next = std::max(next, p + 1);
        const TColourSet &palette = packing.Palettes[size_t(p)];
        for (uint32_t colour : sets[i])
            QVERIFY(std::binary_search(palette.begin(), palette.end(), colour));
        for (size_t j = 0; j < i; ++j) {
            if (sets[j] == sets[i])
                QCOMPARE(packing.PaletteOf[j], p);
        }
    }
    QCOMPARE(next, int32_t(packing.Palettes.size()));
}

TColourSet Sorted(TColourSet set)
{
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

} // namespace

class TestPalettePacking : public QObject
{
    Q_OBJECT

private slots:
    void cases_data();
    void cases();
    void againstExhaustiveSearch();
    void hiddenPackingsAreFound();
};

void TestPalettePacking::cases_data()
{
    QTest::addColumn<std::vector<TColourSet>>("sets");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("maxPalettes");
    QTest::addColumn<int>("palettes"); // how many a packing uses; -1: none fits
    QTest::addColumn<int>("firstUnplaced");

    QTest::newRow("nothing to pack") << std::vector<TColourSet>{} << 3 << 2 << 0 << -1;
    QTest::newRow("backdrop only") << std::vector<TColourSet>{{}, {}} << 3 << 2 << 1 << -1;
    QTest::newRow("one set over capacity")
        << std::vector<TColourSet>{{1, 2}, {1, 2, 3, 4}, {5}} << 3 << 4 << -1 << 1;
    QTest::newRow("contained sets share")
        << std::vector<TColourSet>{{1}, {1, 2, 3}, {2, 3}, {3}} << 3 << 1 << 1 << -1;
    // First fit puts {1, 2} and {3, 4} together and then has no room for {1, 2, 5, 6} and
    // {3, 4, 7, 8}; the packing keeps each pair with its own colours.
    QTest::newRow("first fit fails")
        << std::vector<TColourSet>{{1, 2}, {3, 4}, {1, 2, 5, 6}, {3, 4, 7, 8}} << 4 << 2 << 2 << -1;
    // Pairs of a triangle: any two share a colour and fit together, all three do not.
    QTest::newRow("triangle into one")
        << std::vector<TColourSet>{{1, 2}, {2, 3}, {1, 3}} << 2 << 1 << -1 << 1;
    QTest::newRow("triangle into two")
        << std::vector<TColourSet>{{1, 2}, {2, 3}, {1, 3}} << 2 << 2 << -1 << 2;
    QTest::newRow("triangle into three")
        << std::vector<TColourSet>{{1, 2}, {2, 3}, {1, 3}} << 2 << 3 << 3 << -1;
    // Sets that share no colour take palettes of their own while the search places them; those
    // that fit together end in one, however many palettes are allowed.
    QTest::newRow("few colours, many palettes allowed")
        << std::vector<TColourSet>{{1}, {2}, {3, 4, 5}, {6}} << 15 << 16 << 1 << -1;
    QTest::newRow("joined where they fit")
        << std::vector<TColourSet>{{1, 2, 3, 4}, {5, 6, 7, 8}, {9}, {10, 11}} << 5 << 8 << 3 << -1;
    QTest::newRow("more colours than all palettes hold")
        << std::vector<TColourSet>{{1, 2}, {3, 4}, {5, 6}, {7}} << 2 << 3 << -1 << 3;
}

void TestPalettePacking::cases()
{
    QFETCH(std::vector<TColourSet>, sets);
    QFETCH(int, capacity);
    QFETCH(int, maxPalettes);
    QFETCH(int, palettes);
    QFETCH(int, firstUnplaced);

    const TPalettePacking packing = PackPalettes(sets, capacity, maxPalettes);
    if (palettes < 0) {
        QVERIFY(!packing.Packed);
        QCOMPARE(packing.FirstUnplaced, firstUnplaced);
        return;
    }
    CheckPacking(sets, packing, capacity, maxPalettes);
    QCOMPARE(int(packing.Palettes.size()), palettes);
}

// Small random instances, where trying every assignment is cheap: the packer fits exactly the
// instances that fit, and names the first set that the ones before it leave no room for.
void TestPalettePacking::againstExhaustiveSearch()
{
    std::mt19937 random(2026);
    const int rounds = UnderMemcheck() ? 200 : 3000;
    for (int round = 0; round < rounds; ++round) {
        const int32_t capacity = 2 + int32_t(random() % 3);
        const int32_t maxPalettes = 1 + int32_t(random() % 3);
        const uint32_t colours = 3 + random() % 6;
        std::vector<TColourSet> sets(1 + random() % 7);
        for (TColourSet &set : sets) {
            const size_t size = random() % size_t(capacity + 2);
            for (size_t k = 0; k < size; ++k)
                set.push_back(random() % colours);
            set = Sorted(set);
        }
        const TPalettePacking packing = PackPalettes(sets, capacity, maxPalettes);
        const bool fits = FitsExhaustively(sets, sets.size(), capacity, maxPalettes);
        QVERIFY2(packing.Packed == fits, qPrintable(QStringLiteral("round %1").arg(round)));
        if (fits) {
            CheckPacking(sets, packing, capacity, maxPalettes);
        } else {
            size_t first = 0;
            while (FitsExhaustively(sets, first + 1, capacity, maxPalettes))
                ++first;
            QCOMPARE(packing.FirstUnplaced, int32_t(first));
        }
    }
}

// Maps painted from four hidden sub-palettes of 15 colours (sharing an outline colour or two, as
// real art does): every cell's colours come from one of them, so four palettes hold them all, and
// the packer must find four.
void TestPalettePacking::hiddenPackingsAreFound()
{
    std::mt19937 random(4);
    const int rounds = UnderMemcheck() ? 10 : 200;
    for (int round = 0; round < rounds; ++round) {
        const int32_t capacity = 15, maxPalettes = 4;
        std::vector<TColourSet> hidden(maxPalettes);
        uint32_t nextColour = 100;
        const uint32_t shared = random() % 3; // colours in every hidden palette
        for (TColourSet &palette : hidden) {
            for (uint32_t k = 0; k < shared; ++k)
                palette.push_back(k);
            while (palette.size() < size_t(capacity))
                palette.push_back(nextColour++);
        }
        std::vector<TColourSet> sets(50 + random() % 400);
        for (TColourSet &set : sets) {
            const TColourSet &palette = hidden[random() % hidden.size()];
            const size_t size = 1 + random() % (random() % 2 ? 4 : size_t(capacity));
            for (size_t k = 0; k < size; ++k)
                set.push_back(palette[random() % palette.size()]);
            set = Sorted(set);
        }
        const TPalettePacking packing = PackPalettes(sets, capacity, maxPalettes);
        QVERIFY2(packing.Packed, qPrintable(QStringLiteral("round %1").arg(round)));
        CheckPacking(sets, packing, capacity, maxPalettes);
    }
}

TESSELLOR_TEST_APPLESS_MAIN(TestPalettePacking)
#include "test_palettePacking.moc"
