#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "conversion/consolePalette.h"
#include "conversion/conversionRun.h"
#include "conversion/quietHost.h"
#include "memcheck.h"
#include "referenceScan.h"
#include "settings/appSettings.h"
#include "settings/consoleForms.h"
#include "testMain.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>
#include <tuple>

using namespace tessellor;

namespace {

// Converts picture as the start command does, with its file's indices when it has them.
bool Convert(const QImage &picture, const QImage &indices = QImage(), bool keepSheet = false,
             QStringList *errors = nullptr)
{
    SourceImage = picture.convertToFormat(QImage::Format_RGB32);
    SourceIndices = indices;
    QuietHost host;
    const bool done = RunFlaggedConversion(host, keepSheet);
    if (errors)
        *errors = host.Errors;
    return done && host.Errors.isEmpty();
}

void UseConsole(TMapEntryForm form, int bits, int palettes = 0)
{
    SetDefaultSettings();
    AppSettings.ConsoleTiles = true;
    AppSettings.MapEntryForm = form;
    AppSettings.TileBits = bits;
    AppSettings.SubPalettes = palettes;
    AppSettings.FlipMode = FlipMirror;
}

// The colour cell (c, r)'s pixel (x, y) shows on the console, from TileSheet, ConsolePalette and
// the cell's chip, orientation and sub-palette alone.
uint32_t Shown(int32_t c, int32_t r, int x, int y)
{
    const uint32_t chip = MapArray[size_t(r)][size_t(c)];
    const TChipPoint from = OrientedSource(MapAttr[size_t(r)][size_t(c)], x, y, 8, 8);
    const QPoint slot = SlotPosition(int32_t(chip));
    const uint32_t entry = ReadPixel(TileSheet, slot.x() + from.X, slot.y() + from.Y);
    if (entry == 0)
        return ConsolePalette.Backdrop();
    const size_t at = size_t(MapPalette[size_t(r)][size_t(c)]) * size_t(ConsolePalette.Entries);
    return ConsolePalette.Colours[at + entry];
}

// A full-colour map of a few tile patterns, each drawn in one of several colour groups and
// mirrored at random, over one backdrop colour; every colour has 5-bit channels, and groups share
// a colour now and then, as real art does.
QImage GroupedMap(QRandomGenerator &random, int columns, int rows, int groups, int colours)
{
    QList<QList<QRgb>> palette;
    for (int g = 0; g < groups; ++g) {
        QList<QRgb> group;
        for (int i = 0; i < colours; ++i)
            group << qRgb(8 * (g + 1), 8 * (i + 1), 8 * random.bounded(3));
        palette << group;
    }
    for (int g = 1; g < groups; ++g)
        palette[g][0] = palette[g - 1][colours - 1];
    QList<QList<int>> patterns;
    for (int i = 0; i < 4; ++i) {
        QList<int> pattern;
        for (int p = 0; p < 64; ++p)
            pattern << random.bounded(colours + 1);
        patterns << pattern;
    }
    QImage map(columns * 8 - 3, rows * 8 - 5, QImage::Format_RGB32); // edge cells too
    map.fill(qRgb(0, 0, 0));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if ((r == 0 && c == 0) || random.bounded(6) == 0)
                continue;
            const QList<QRgb> &group = palette[random.bounded(groups)];
            const QList<int> &pattern = patterns[random.bounded(int(patterns.size()))];
            const uint8_t o = uint8_t(random.bounded(4)); // as is, H, V, H|V
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const TChipPoint from = OrientedSource(o, x, y, 8, 8);
                    const int v = pattern[from.Y * 8 + from.X];
                    if (c * 8 + x < map.width() && r * 8 + y < map.height())
                        map.setPixel(c * 8 + x, r * 8 + y, v == 0 ? qRgb(0, 0, 0) : group[v - 1]);
                }
            }
        }
    }
    return map;
}

} // namespace

class TestConsolePalette : public QObject
{
    Q_OBJECT

private slots:
    void init() { SetDefaultSettings(); }
    void cleanup()
    {
        SetDefaultSettings();
        ResetChipSheet();
        SourceIndices = QImage();
    }

    // The top bits of each channel are the hardware's colour; both common ways of painting a
    // hardware colour (v << 3 and v * 255 / 31 for 5 bits) keep their v.
    void hardwareColours_data()
    {
        QTest::addColumn<uint>("rgb");
        QTest::addColumn<int>("bits");
        QTest::addColumn<uint>("expected");
        QTest::newRow("5 bits") << 0xFF7B78u << 5 << 0xF87878u;
        QTest::newRow("3 bits") << 0xFF7B78u << 3 << 0xE06060u;
        QTest::newRow("2 bits") << 0xFF7B78u << 2 << 0xC04040u;
        QTest::newRow("low bits only") << 0x070301u << 5 << 0x000000u;
    }
    void hardwareColours()
    {
        QFETCH(uint, rgb);
        QFETCH(int, bits);
        QFETCH(uint, expected);
        QCOMPARE(HardwareColour(rgb, bits), expected);
        for (uint32_t v = 0; v < (1u << bits); ++v) {
            const uint32_t shifted = v << (8 - bits);
            QCOMPARE(HardwareColour(SpreadChannel(v, bits), bits), shifted);
            QCOMPARE(HardwareColour(shifted, bits), shifted);
        }
    }

    // Indexed pictures keep their indices: the run gives what the rule gives, written out plainly
    // in the reference scan over each cell's indices mod C, its flips and blank chip included.
    void indexedCellsFollowTheRule_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("tableSize");
        QTest::newRow("snes, 2 bits, 16 colours") << int(MapEntrySnes) << 2 << 16;
        QTest::newRow("gba, 4 bits, 48 colours") << int(MapEntryGba) << 4 << 48;
        QTest::newRow("gbc, 13 colours") << int(MapEntryGbc) << 2 << 13;
        QTest::newRow("gba, 8 bits, 40 colours") << int(MapEntryGba) << 8 << 40;
    }
    void indexedCellsFollowTheRule()
    {
        QFETCH(int, form);
        QFETCH(int, bits);
        QFETCH(int, tableSize);
        const int entries = 1 << bits;
        for (uint32_t seed = 1; seed <= (UnderMemcheck() ? 2u : 8u); ++seed) {
            UseConsole(TMapEntryForm(form), bits);
            AppSettings.BlankChip = seed % 2 == 0;
            QRandomGenerator random(seed);
            // Colour 0 of every sub-palette is the blank colour; the others differ from it.
            QList<QRgb> table;
            for (int i = 0; i < tableSize; ++i)
                table << (i % entries == 0 ? qRgb(0x10, 0x20, 0x30)
                                           : qRgb(i * 5 % 256, 40 + i, 200 - i));
            AppSettings.BlankColour = 0x102030;
            const int columns = 9, rows = 7;
            QImage indices(columns * 8 - 2, rows * 8 - 3, QImage::Format_Indexed8);
            indices.setColorTable(table);
            indices.fill(0);
            // A few cell patterns of entries, each placed in a sub-palette and mirrored.
            QList<QList<int>> patterns;
            for (int i = 0; i < 3; ++i) {
                QList<int> pattern;
                for (int p = 0; p < 64; ++p)
                    pattern << random.bounded(std::min(entries, tableSize));
                patterns << pattern;
            }
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    if (random.bounded(5) == 0)
                        continue;
                    const int blocks = (tableSize + entries - 1) / entries;
                    const int block = random.bounded(blocks);
                    const QList<int> &pattern = patterns[random.bounded(3)];
                    const uint8_t o = uint8_t(random.bounded(4));
                    for (int y = 0; y < 8; ++y) {
                        for (int x = 0; x < 8; ++x) {
                            const TChipPoint from = OrientedSource(o, x, y, 8, 8);
                            const int index = std::min(
                                block * entries + pattern[from.Y * 8 + from.X], tableSize - 1);
                            if (c * 8 + x < indices.width() && r * 8 + y < indices.height())
                                indices.setPixel(c * 8 + x, r * 8 + y, uint(index));
                        }
                    }
                }
            }
            const TScanTiles tiles = IndexedScanTiles(indices, entries);
            if (std::find(tiles.Palettes.begin(), tiles.Palettes.end(), -1) != tiles.Palettes.end())
                continue; // a last, short sub-palette clipped a cell into another: not this test
            QVERIFY(Convert(indices.convertToFormat(QImage::Format_RGB32), indices));
            TScanRule rule = ScanRuleOf(AppSettings);
            rule.BlankColour = 0; // the tiles' colour 0
            const TScanResult expected = ReferenceScan(rule, {tiles.Tiles});
            QCOMPARE(ChipCount, expected.Count);
            QCOMPARE(MapArray, expected.MapRows(0));
            QCOMPARE(MapAttr, expected.OrientationRows(0));
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c)
                    QCOMPARE(int(MapPalette[size_t(r)][size_t(c)]),
                             tiles.Palettes[size_t(r * columns + c)]);
            }
            for (int y = 0; y < TileSheet.height(); ++y) {
                for (int x = 0; x < TileSheet.width(); ++x)
                    QCOMPARE(ReadPixel(TileSheet, x, y), PixelAt(expected.Sheet, x, y));
            }
            // The palette file's colours: the picture's, cut, padded to whole sub-palettes.
            QCOMPARE(ConsolePalette.Count(), std::min((tableSize + entries - 1) / entries,
                                                      ConsoleDepthOf(AppSettings).MaxPalettes));
            for (int i = 0; i < ConsolePalette.Count() * entries; ++i)
                QCOMPARE(ConsolePalette.Colours[size_t(i)],
                         i < tableSize ? HardwareColour(table[i] & 0xFFFFFFu, 5) : 0u);
        }
    }

    // Full-colour art packed into sub-palettes: every cell shows on the console as the picture
    // shows it cut to the hardware's bits, identical cells take the same chip, orientation and
    // sub-palette, and there are never more chips than without palettes.
    void fullColourTilesShowThePicture_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("colours");
        QTest::newRow("gba, 4 groups of 9") << int(MapEntryGba) << 4 << 4 << 9;
        QTest::newRow("snes, 2 bits, 6 groups of 3") << int(MapEntrySnes) << 2 << 6 << 3;
        QTest::newRow("md, 3 groups of 12") << int(MapEntryMd) << 4 << 3 << 12;
    }
    void fullColourTilesShowThePicture()
    {
        QFETCH(int, form);
        QFETCH(int, bits);
        QFETCH(int, groups);
        QFETCH(int, colours);
        for (uint32_t seed = 1; seed <= (UnderMemcheck() ? 2u : 10u); ++seed) {
            QRandomGenerator random(seed);
            const QImage picture = GroupedMap(random, 12, 9, groups, colours);
            SetDefaultSettings();
            AppSettings.FlipMode = FlipMirror;
            QVERIFY(Convert(picture));
            const int32_t plainChips = ChipCount;

            UseConsole(TMapEntryForm(form), bits);
            QStringList errors;
            QVERIFY2(Convert(picture, QImage(), false, &errors), qPrintable(errors.join(' ')));
            QVERIFY(ChipCount <= plainChips);
            QVERIFY(ConsolePalette.Count() <= ConsoleDepthOf(AppSettings).Palettes);
            const int channelBits = ConsoleHardwareFor(AppSettings.MapEntryForm)->ChannelBits;
            std::map<QByteArray, std::tuple<uint32_t, uint8_t, uint8_t>> byPixels;
            for (int r = 0; r < GridRows; ++r) {
                for (int c = 0; c < GridColumns; ++c) {
                    QByteArray pixels;
                    for (int y = 0; y < 8; ++y) {
                        for (int x = 0; x < 8; ++x) {
                            const uint32_t drawn = ReadPixel(SourceImage, c * 8 + x, r * 8 + y);
                            pixels += QByteArray::number(drawn) + ',';
                            if (drawn != InvalidColour)
                                QCOMPARE(Shown(c, r, x, y), HardwareColour(drawn, channelBits));
                        }
                    }
                    const auto taken = std::make_tuple(MapArray[size_t(r)][size_t(c)],
                                                       MapAttr[size_t(r)][size_t(c)],
                                                       MapPalette[size_t(r)][size_t(c)]);
                    // Edge cells never match a stored chip, with palettes or without.
                    if (pixels.contains(QByteArray::number(InvalidColour)))
                        continue;
                    const auto [at, added] = byPixels.emplace(pixels, taken);
                    QVERIFY(added || at->second == taken);
                }
            }
        }
    }

    // A sheet kept for the next picture keeps its palette: the colours already there stay in
    // place, the new ones go into the room left, and the first picture's cells still show.
    void keepingTheSheetKeepsColoursInPlace()
    {
        UseConsole(MapEntryGba, 4, 3);
        QRandomGenerator random(5);
        const QImage first = GroupedMap(random, 6, 4, 2, 6);
        QVERIFY(Convert(first));
        const TConsolePalette before = ConsolePalette;
        const std::vector<MapRow> firstMap = MapArray;
        const std::vector<MapAttrRow> firstAttr = MapAttr;
        const std::vector<MapPaletteRow> firstPalettes = MapPalette;

        QImage second = GroupedMap(random, 6, 4, 2, 6);
        for (int i = 0; i < 4; ++i)
            second.setPixel(9 + i, 9, qRgb(0xF8, 0x08 * i, 0x08)); // colours the first has not
        QStringList errors;
        QVERIFY2(Convert(second, QImage(), true, &errors), qPrintable(errors.join(' ')));
        QVERIFY(ConsolePalette.Count() >= before.Count());
        for (int32_t p = 0; p < before.Count(); ++p) {
            for (int32_t e = 0; e < before.Used[size_t(p)]; ++e)
                QCOMPARE(ConsolePalette.Colours[size_t(p * 16 + e)],
                         before.Colours[size_t(p * 16 + e)]);
        }
        MapArray = firstMap;
        MapAttr = firstAttr;
        MapPalette = firstPalettes;
        for (int y = 0; y < first.height(); ++y) {
            for (int x = 0; x < first.width(); ++x)
                QCOMPARE(Shown(x / 8, y / 8, x % 8, y % 8),
                         HardwareColour(first.pixel(x, y) & 0xFFFFFFu, 5));
        }
    }

    // A picture whose colours do not fit is refused before anything changes: the sheet, the
    // tiles, the palette and the map array are the last run's.
    void refusedBeforeAnythingChanges_data()
    {
        QTest::addColumn<bool>("keepSheet");
        QTest::addColumn<QString>("named");
        QTest::newRow("a fresh sheet") << false << "cell (1, 0) holds 16 colours";
        QTest::newRow("keeping the sheet") << true << "cell (1, 0) holds 16 colours";
    }
    void refusedBeforeAnythingChanges()
    {
        QFETCH(bool, keepSheet);
        QFETCH(QString, named);
        UseConsole(MapEntryGba, 4);
        QRandomGenerator random(9);
        QVERIFY(Convert(GroupedMap(random, 4, 3, 2, 5)));
        const QImage sheet = ChipSheet.copy(), tiles = TileSheet.copy();
        const int32_t count = ChipCount;
        const std::vector<MapRow> map = MapArray;
        const std::vector<uint32_t> colours = ConsolePalette.Colours;

        QImage colourful(16, 8, QImage::Format_RGB32);
        colourful.fill(qRgb(0, 0, 0));
        for (int i = 0; i < 16; ++i)
            colourful.setPixel(8 + i % 8, i / 8, qRgb(8 * (i + 1), 8, 8));
        QStringList errors;
        QVERIFY(!Convert(colourful, QImage(), keepSheet, &errors));
        QVERIFY2(errors.join(' ').contains(named), qPrintable(errors.join(' ')));
        QCOMPARE(ChipCount, count);
        QCOMPARE(ChipSheet, sheet);
        QCOMPARE(TileSheet, tiles);
        QCOMPARE(MapArray, map);
        QCOMPARE(ConsolePalette.Colours, colours);
    }

    // Console tiles are made only for a console's form: otherwise the run is today's.
    void noTilesWithoutAConsole()
    {
        SetDefaultSettings();
        AppSettings.ConsoleTiles = true; // but plain entries
        QRandomGenerator random(2);
        QVERIFY(Convert(GroupedMap(random, 4, 3, 2, 5)));
        QVERIFY(TileSheet.isNull());
        QVERIFY(!MapConsoleTiles);
        QVERIFY(ConsolePalette.Empty());
    }
};

TESSELLOR_TEST_GUILESS_MAIN(TestConsolePalette)
#include "test_consolePalette.moc"
