#include "cliRun.h"
#include "pictureBytes.h"
#include "testFiles.h"
#include "testMain.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <set>

// Console tiles and palettes through the real program: the bytes of every form for one small
// indexed map worked out by hand from the hardware documents, full-colour maps packed into
// sub-palettes and verified, and the refusals.

namespace {

// Bytes written as hexadecimal pairs, blanks between groups, "00*28" for 28 zero bytes.
QByteArray Bytes(const QString &hex)
{
    QByteArray bytes;
    for (const QString &group : hex.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype star = group.indexOf(QLatin1Char('*'));
        const QByteArray unit =
            QByteArray::fromHex(group.left(star < 0 ? group.size() : star).toLatin1());
        const int times = star < 0 ? 1 : group.mid(star + 1).toInt();
        for (int i = 0; i < times; ++i)
            bytes += unit;
    }
    return bytes;
}

// The small indexed map of the golden bytes: 32 x 8 pixels, four cells, 16 palette colours. Colour
// 0 of every four (0, 4, 8, 12) is black, as the backdrop is; 13 and 14 are the same 5-bit red
// painted as v * 255 / 31 (0x7B) and as v << 3 (0x78).
const QList<QRgb> GoldenPalette = {
    qRgb(0, 0, 0), qRgb(255, 0, 0),     qRgb(0, 255, 0),     qRgb(0, 0, 255),
    qRgb(0, 0, 0), qRgb(255, 255, 0),   qRgb(0, 255, 255),   qRgb(255, 0, 255),
    qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(64, 64, 64),
    qRgb(0, 0, 0), qRgb(0x7B, 0, 0),    qRgb(0x78, 0, 0),    qRgb(192, 192, 192)};

// Cell 0: row 0 is 1 2 3 1, the rest 0. Cell 1: row 7 is 5 6 7 5 4, which in 2-bit tiles is cell
// 0 upside down in sub-palette 1 (index 4 is 0 mod 4). Cell 2: cell 0 mirrored left to right.
// Cell 3: row 0 is 9 10 11 9, in 2-bit tiles cell 0 in sub-palette 2.
QList<QList<int>> GoldenRows()
{
    QList<QList<int>> rows(8, QList<int>(32, 0));
    const QList<int> first{1, 2, 3, 1}, second{5, 6, 7, 5, 4}, fourth{9, 10, 11, 9};
    for (int x = 0; x < 4; ++x) {
        rows[0][x] = first[x];
        rows[0][16 + 7 - x] = first[x];
        rows[0][24 + x] = fourth[x];
    }
    for (int x = 0; x < 5; ++x)
        rows[7][8 + x] = second[x];
    return rows;
}

// The palette as gba, snes and gbc store it: r | g << 5 | b << 10 of the top 5 bits, little-endian.
// 128 is 16 (0x4210), 64 is 8 (0x2108), 0x7B and 0x78 are both 15, 192 is 24 (0x6318).
const char *const Bgr15Palette = "0000 1f00 e003 007c 0000 ff03 e07f 1f7c "
                                 "0000 ff7f 1042 0821 0000 0f00 0f00 1863";

QString HexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// A full-colour map of terrain: six materials of three colours each (grass, water, sand, rock,
// wood, roof) and shore cells of one grass and two water colours, over a sky of one colour, with
// tiles repeated and mirrored: 19 colours, so that every form but 8 bits a pixel needs several
// sub-palettes, and 2-bit forms one a material and one for the shore.
QImage TerrainMap(uint32_t seed)
{
    QRandomGenerator random(seed);
    // Levels of 0, 85, 170 and 255 a channel: distinct in every console's colour bits.
    const auto level = [](int n) { return qRgb(n / 16 * 85, n / 4 % 4 * 85, n % 4 * 85); };
    QList<QList<QRgb>> materials;
    for (int m = 0; m < 6; ++m)
        materials << QList<QRgb>{level(3 * m + 1), level(3 * m + 2), level(3 * m + 3)};
    const QList<QRgb> shore{materials[0][0], materials[1][0], materials[1][1]};
    materials << shore;
    const QRgb sky = level(63);
    // A few tiles a material, each a pattern of 0 (sky) to 3.
    QList<QList<int>> patterns;
    for (int i = 0; i < 5; ++i) {
        QList<int> pattern;
        for (int p = 0; p < 64; ++p)
            pattern << random.bounded(4);
        patterns << pattern;
    }
    QImage map(16 * 8, 12 * 8, QImage::Format_RGB32);
    map.fill(sky);
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 16; ++c) {
            if ((r == 0 && c == 0) || random.bounded(5) == 0)
                continue; // sky, the top-left pixel too
            const QList<QRgb> &colours = materials[random.bounded(int(materials.size()))];
            const QList<int> &pattern = patterns[random.bounded(int(patterns.size()))];
            const bool mirrored = random.bounded(3) == 0;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int v = pattern[y * 8 + (mirrored ? 7 - x : x)];
                    map.setPixel(c * 8 + x, r * 8 + y, v == 0 ? sky : colours[v - 1]);
                }
            }
        }
    }
    return map;
}

} // namespace

class TestCliConsole : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(WriteFile(Path("golden.png"), PalettePng(GoldenRows(), GoldenPalette, 4)));
        TBmpLayout bmp;
        bmp.Bits = 4;
        bmp.Table = GoldenPalette;
        for (const QList<int> &row : GoldenRows())
            bmp.Rows << QList<quint32>(row.begin(), row.end());
        QVERIFY(WriteFile(Path("golden.bmp"), BuiltBmp(bmp)));
    }

    // One row a form: the tiles, the map array and the palette of the golden map, each byte from
    // the hardware's layout as its row says; then --verify reads them back.
    void goldenBytes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("tiles");
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("palette");
        const QString bgr15 = QLatin1String(Bgr15Palette);
        const QString bgr15Padded = bgr15 + QStringLiteral(" 0000*240");

        // gba, 4 bits: a row is 4 bytes, the left pixel in the low nibble. Tiles: cell 0 (row 0
        // 1 2 3 1 is 0x21 0x13), cell 1 (row 7, 5 6 7 5 4: 0x65 0x57 0x04), cell 3 (9 10 11 9:
        // 0xA9 0x9B); cell 2 takes tile 0 mirrored. Entries little-endian, H is bit 10.
        QTest::newRow("gba") << QStringList{"--entry", "gba"} << "golden.png"
                             << "21 13 00*30   00*28 65 57 04 00   a9 9b 00*30"
                             << "0000 0100 0004 0200" << bgr15;
        QTest::newRow("gba, from a 4-bit BMP") << QStringList{"--entry", "gba"} << "golden.bmp"
                                               << "21 13 00*30   00*28 65 57 04 00   a9 9b 00*30"
                                               << "0000 0100 0004 0200" << bgr15;
        // gba, 8 bits: a byte a pixel; one palette of 256, the 16 colours and black after them.
        QTest::newRow("gba, 8 bits")
            << QStringList{"--entry", "gba", "--bpp", "8"} << "golden.png"
            << "01 02 03 01 00*60   00*56 05 06 07 05 04 00 00 00   09 0a 0b 09 00*60"
            << "0000 0100 0004 0200" << bgr15Padded;
        // snes, 4 bits: rows 0 to 7 as (plane 0, plane 1) pairs, then as (plane 2, plane 3), bit 7
        // the left pixel. 1 2 3 1: plane 0 1011 (0xB0), plane 1 0110 (0x60). 5 6 7 5 4 in row 7:
        // planes 0xB0, 0x60, 0xF8, 0x00. 9 10 11 9: 0xB0, 0x60, 0x00, 0xF0. H is bit 14.
        QTest::newRow("snes") << QStringList{"--entry", "snes"} << "golden.png"
                              << "b0 60 00*30   00*14 b0 60 00*14 f8 00   b0 60 00*14 00 f0 00*14"
                              << "0000 0100 0040 0200" << bgr15;
        // snes, 2 bits: one tile, 16 bytes. Cell 1 is it upside down (V, bit 15) in sub-palette 1
        // (bits 10 to 12), cell 3 it in sub-palette 2.
        QTest::newRow("snes, 2 bits")
            << QStringList{"--entry", "snes", "--bpp", "2"} << "golden.png"
            << "b0 60 00*14"
            << "0000 0084 0040 0008" << bgr15;
        // snes, 8 bits: the plane pairs 0/1, 2/3, 4/5, 6/7, 16 bytes each.
        QTest::newRow("snes, 8 bits")
            << QStringList{"--entry", "snes", "--bpp", "8"} << "golden.png"
            << "b0 60 00*62   00*14 b0 60 00*14 f8 00 00*32   b0 60 00*14 00 f0 00*46"
            << "0000 0100 0040 0200" << bgr15Padded;
        // md: a row is 4 bytes, the left pixel in the high nibble; entries big-endian, H bit 11;
        // colours 0000BBB0GGG0RRR0 of the top 3 bits (128 is 4: 0x888; 64 is 2; 0x7B, 0x78 are 3;
        // 192 is 6), big-endian.
        QTest::newRow("md") << QStringList{"--entry", "md"} << "golden.png"
                            << "12 31 00*30   00*28 56 75 40 00   9a b9 00*30"
                            << "0000 0001 0800 0002"
                            << "0000 000e 00e0 0e00 0000 00ee 0ee0 0e0e "
                               "0000 0eee 0888 0444 0000 0006 0006 0ccc";
        // sms: a row is one byte of each plane 0 to 3; H bit 9; colours 00BBGGRR of the top 2 bits
        // (128 is 2: 0x2A; 64 is 1: 0x15; 192 is 3, as white).
        QTest::newRow("sms") << QStringList{"--entry", "sms"} << "golden.png"
                             << "b0 60 00 00 00*28   00*28 b0 60 f8 00   b0 60 00 f0 00*28"
                             << "0000 0100 0002 0200"
                             << "00 03 0c 30 00 0f 3c 33 00 3f 2a 15 00 01 01 3f";
        // gbc: 2 bits, (plane 0, plane 1) a row; the map is the tile numbers, then the attributes
        // (sub-palette bits 0 to 2, H bit 5, V bit 6): 0x00, 0x41, 0x20, 0x02.
        QTest::newRow("gbc") << QStringList{"--entry", "gbc"} << "golden.png"
                             << "b0 60 00*14"
                             << "00 00 00 00   00 41 20 02" << bgr15;
    }
    void goldenBytes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, picture);
        QFETCH(QString, tiles);
        QFETCH(QString, map);
        QFETCH(QString, palette);
        const CliResult result =
            RunCli(arguments + QStringList{"--flip", "mirror", "--tiles", Path("out.chr"),
                                           "--palette", Path("out.bin"), "--map", Path("map.bin"),
                                           "--verify", Path(picture)});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY2(result.out.contains("Verified: the tiles, the palette and the map array"),
                 qPrintable(result.out));
        QCOMPARE(HexOf(ReadAll(Path("out.chr"))), HexOf(Bytes(tiles)));
        QCOMPARE(HexOf(ReadAll(Path("map.bin"))), HexOf(Bytes(map)));
        QCOMPARE(HexOf(ReadAll(Path("out.bin"))), HexOf(Bytes(palette)));
    }

    // Text palettes give each channel v * 255 / max, rounded: 5 bits 16 is 132, 8 is 66, 15 is
    // 123, 24 is 197; 3 bits 4 is 146, 2 is 73, 3 is 109, 6 is 219.
    void textPalettes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("GIMP, gba")
            << "gba"
            << "golden.gpl"
            << QByteArray("GIMP Palette\nName: golden\nColumns: 16\n#\n"
                          "  0   0   0\tIndex 0\n255   0   0\tIndex 1\n  0 255   0\tIndex 2\n"
                          "  0   0 255\tIndex 3\n  0   0   0\tIndex 4\n255 255   0\tIndex 5\n"
                          "  0 255 255\tIndex 6\n255   0 255\tIndex 7\n  0   0   0\tIndex 8\n"
                          "255 255 255\tIndex 9\n132 132 132\tIndex 10\n 66  66  66\tIndex 11\n"
                          "  0   0   0\tIndex 12\n123   0   0\tIndex 13\n123   0   0\tIndex 14\n"
                          "197 197 197\tIndex 15\n");
        QTest::newRow("JASC-PAL, md")
            << "md"
            << "golden.pal"
            << QByteArray("JASC-PAL\r\n0100\r\n16\r\n0 0 0\r\n255 0 0\r\n0 255 0\r\n0 0 255\r\n"
                          "0 0 0\r\n255 255 0\r\n0 255 255\r\n255 0 255\r\n0 0 0\r\n"
                          "255 255 255\r\n146 146 146\r\n73 73 73\r\n0 0 0\r\n109 0 0\r\n"
                          "109 0 0\r\n219 219 219\r\n");
    }
    void textPalettes()
    {
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        const CliResult result =
            RunCli({"--entry", form, "--tiles", Path("out.chr"), "--palette", Path(name), "--map",
                    Path("map.bin"), "--verify", Path("golden.png")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(ReadAll(Path(name)), text);
    }

    // -o writes the tiles and the palette beside the sheet and the map array, and --verify reads
    // them back; the report lists every file and how many colours the hardware's bits merged.
    void allDataWritesTilesAndPalette()
    {
        const CliResult result =
            RunCli({"-o", Path("stage.png"), "--entry", "gba", "--flip", "mirror", "--tiles",
                    Path("also.chr"), "--verify", Path("golden.png")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QStringList files = QDir(dir->path()).entryList(QDir::Files);
        for (const char *name : {"stage.png", "stage.bin", "stage.chr", "stage.pal", "also.chr"})
            QVERIFY2(files.contains(QLatin1String(name)), qPrintable(files.join(' ')));
        QCOMPARE(ReadAll(Path("stage.chr")), ReadAll(Path("also.chr")));
        QVERIFY(ReadAll(Path("stage.pal")).startsWith("JASC-PAL\r\n0100\r\n16\r\n"));
        for (const QString &line : {Path("stage.chr"), Path("stage.pal"),
                                    QStringLiteral("Picture colours merged by the hardware's "
                                                   "colour bits: 1")})
            QVERIFY2(result.out.contains(line), qPrintable(result.out));
        // The sheet shows every chip in the colours of its first use.
        const QImage sheet(Path("stage.png"));
        QCOMPARE(sheet.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(sheet.pixel(8 + 4, 7), qRgb(0, 0, 0)); // index 4, black
        QCOMPARE(sheet.pixel(16, 0), qRgb(255, 255, 255));
    }

    // Real art in every form: it needs several sub-palettes (one at 8 bits), converts within the
    // hardware's, --verify passes, and there are never more tiles than chips without palettes.
    void fullColourArtInEveryForm_data()
    {
        QTest::addColumn<QStringList>("form");
        QTest::addColumn<int>("tileBytes");
        QTest::addColumn<int>("colourBytes");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("limit");
        QTest::newRow("gba") << QStringList{"gba"} << 32 << 2 << 16 << 16;
        QTest::newRow("gba, 8 bits") << QStringList{"gba", "--bpp", "8"} << 64 << 2 << 256 << 1;
        QTest::newRow("snes") << QStringList{"snes"} << 32 << 2 << 16 << 8;
        QTest::newRow("snes, 2 bits") << QStringList{"snes", "--bpp", "2"} << 16 << 2 << 4 << 8;
        QTest::newRow("snes, 8 bits") << QStringList{"snes", "--bpp", "8"} << 64 << 2 << 256 << 1;
        QTest::newRow("md") << QStringList{"md"} << 32 << 2 << 16 << 4;
        QTest::newRow("sms") << QStringList{"sms"} << 32 << 1 << 16 << 2;
        QTest::newRow("gbc") << QStringList{"gbc"} << 16 << 2 << 4 << 8;
    }
    void fullColourArtInEveryForm()
    {
        QFETCH(QStringList, form);
        QFETCH(int, tileBytes);
        QFETCH(int, colourBytes);
        QFETCH(int, entries);
        QFETCH(int, limit);
        QVERIFY(TerrainMap(7).save(Path("art.png")));
        const CliResult plain = RunCli({"--flip", "mirror", Path("art.png")});
        QCOMPARE(plain.exitCode, 0);
        const QRegularExpressionMatch chips =
            QRegularExpression(QStringLiteral("Chips: (\\d+) of")).match(plain.out);
        QVERIFY(chips.hasMatch());

        const CliResult result =
            RunCli(QStringList{"--entry"} + form +
                   QStringList{"--flip", "mirror", "--tiles", Path("art.chr"), "--palette",
                               Path("art.bin"), "--map", Path("map.bin"), "--sheet",
                               Path("sheet.png"), "--verify", Path("art.png")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const qsizetype palettes = ReadAll(Path("art.bin")).size() / (colourBytes * entries);
        QVERIFY2(palettes >= (limit > 1 ? 2 : 1) && palettes <= limit,
                 qPrintable(QString::number(palettes)));
        QVERIFY(ReadAll(Path("art.chr")).size() / tileBytes <= chips.captured(1).toInt());
    }

    // Random maps whose cells take their colours from four hidden sub-palettes of 15 colours (60
    // colours in all, so no room to spare): the packing must find four.
    void randomMapsPackIntoFour()
    {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            QRandomGenerator random(seed);
            std::set<QRgb> used{qRgb(0, 0, 0)};
            QList<QList<QRgb>> hidden(4);
            for (QList<QRgb> &palette : hidden) {
                while (palette.size() < 15) {
                    const QRgb colour = qRgb(random.bounded(32) << 3, random.bounded(32) << 3,
                                             random.bounded(32) << 3);
                    if (used.insert(colour).second)
                        palette << colour;
                }
            }
            QImage map(24 * 8, 16 * 8, QImage::Format_RGB32);
            map.fill(qRgb(0, 0, 0));
            for (int r = 0; r < 16; ++r) {
                for (int c = 0; c < 24; ++c) {
                    // Small sets first and throughout, which plain first fit puts together.
                    const QList<QRgb> &palette = hidden[random.bounded(4)];
                    const int size = r < 2 ? 2 : 1 + random.bounded(15);
                    QList<QRgb> colours = palette;
                    std::shuffle(colours.begin(), colours.end(), random);
                    colours.resize(size);
                    for (int p = 0; p < 64; ++p) {
                        const int x = p % 8, y = p / 8;
                        const QRgb colour = p < size ? colours[p] : colours[random.bounded(size)];
                        if (r + c > 0 || p > 0)
                            map.setPixel(c * 8 + x, r * 8 + y, colour);
                    }
                }
            }
            QVERIFY(map.save(Path("random.png")));
            const CliResult result =
                RunCli({"--entry", "gba", "--palettes", "4", "--color-zero", "000000", "--tiles",
                        Path("r.chr"), "--palette", Path("r.bin"), "--map", Path("r.map"),
                        "--verify", Path("random.png")});
            QVERIFY2(result.exitCode == 0, qPrintable(QString::number(seed) + ": " + result.err));
            QVERIFY(ReadAll(Path("r.bin")).size() <= 4 * 16 * 2);
        }
    }

    // Several pictures share one tile set and one palette, packed from all of them.
    void severalPicturesShareTilesAndPalette()
    {
        QVERIFY(TerrainMap(3).save(Path("town.png")));
        QVERIFY(TerrainMap(4).save(Path("cave.png")));
        QVERIFY(QDir(dir->path()).mkdir("maps"));
        const CliResult result =
            RunCli({"--entry", "sms", "--flip", "mirror", "--tiles", Path("all.chr"), "--palette",
                    Path("all.gpl"), "--sheet", Path("sheet.png"), "--map", Path("maps"),
                    "--verify", Path("town.png"), Path("cave.png")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(result.out.count("Verified:"), 2);
        QVERIFY(QFileInfo::exists(Path("maps/town.bin")) &&
                QFileInfo::exists(Path("maps/cave.bin")));
        // Two sub-palettes for the 19 colours of both.
        QCOMPARE(ReadAll(Path("all.gpl")).count('\t'), 32);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("tiles without a form")
            << QStringList{"--tiles", "t.chr", "golden.png"} << 2 << "--entry";
        QTest::newRow("palette without a form")
            << QStringList{"--palette", "p.bin", "golden.png"} << 2 << "--entry";
        QTest::newRow("chips that are not 8x8")
            << QStringList{"--entry", "gba", "--tiles", "t.chr", "--chip", "16x16", "golden.png"}
            << 2 << "are 8 x 8 pixels, and the chips are 16 x 16";
        QTest::newRow("a depth the form lacks")
            << QStringList{"--entry", "md", "--tiles", "t.chr", "--bpp", "8", "golden.png"} << 2
            << "md tiles have 4 bits a pixel, not 8";
        QTest::newRow("more sub-palettes than the hardware has")
            << QStringList{"--entry", "md", "--tiles", "t.chr", "--palettes", "5", "golden.png"}
            << 2 << "md has 1 to 4 sub-palettes";
        QTest::newRow("turned cells")
            << QStringList{"--entry", "gba", "--tiles", "t.chr", "--flip", "all", "golden.png"} << 2
            << "turned";
        QTest::newRow("a setting of tiles without them")
            << QStringList{"--entry", "gba", "--bpp", "8", "golden.png"} << 2 << "--bpp";
        QTest::newRow("colour 0 other than the blank colour")
            << QStringList{"--entry", "gba",          "--tiles", "t.chr",     "--blank",
                           "000000",  "--color-zero", "102030",  "golden.png"}
            << 2 << "the blank chip is a tile of colour 0";
        QTest::newRow("a Tiled map of tiles")
            << QStringList{"--entry", "gba", "--tiles", "t.chr", "--tiled", "t.tmx", "golden.png"}
            << 2 << "--tiled";
        QTest::newRow("a base sheet for tiles")
            << QStringList{"--entry",      "gba",      "--tiles",   "t.chr",
                           "--base-sheet", "base.png", "golden.png"}
            << 2 << "--base-sheet";
        QTest::newRow("verify without the palette")
            << QStringList{"--entry", "gba",   "--tiles",  "t.chr",
                           "--map",   "m.bin", "--verify", "golden.png"}
            << 2 << "--verify rebuilds console tiles";
        // A cell that takes colours 1 and 5: sub-palettes 0 and 1 of 2-bit tiles.
        QTest::newRow("an indexed cell across two sub-palettes")
            << QStringList{"--entry", "gbc", "--tiles", "t.chr", "mixed.png"} << 1
            << "cell (0, 0) takes colours from sub-palettes 0 (entries 0 to 3) and 1 (entries 4 to "
               "7)";
        QTest::newRow("an indexed cell in a sub-palette not allowed")
            << QStringList{"--entry", "snes",    "--bpp", "2",         "--palettes",
                           "2",       "--tiles", "t.chr", "golden.png"}
            << 1
            << "cell (3, 0) takes its colours from sub-palette 2 (entries 8 to 11), but only 2";
        QTest::newRow("a cell of more colours than a sub-palette holds")
            << QStringList{"--entry",      "gba",    "--tiles",      "t.chr",
                           "--color-zero", "000000", "colourful.png"}
            << 1 << "cell (1, 0) holds 16 colours besides colour 0 (#000000)";
        QTest::newRow("colours that do not fit the sub-palettes")
            << QStringList{"--entry", "gba",          "--palettes", "1",          "--tiles",
                           "t.chr",   "--color-zero", "000000",     "twoSets.png"}
            << 1 << "the colours of cell (1, 0) (#080000";
        QTest::newRow("more tiles than gbc entries number")
            << QStringList{"--entry", "gbc",          "--tiles", "t.chr",        "--map",
                           "m.bin",   "--color-zero", "000000",  "manyTiles.png"}
            << 1 << "gbc entries hold chip numbers up to 511 only";
        QTest::newRow("more tiles than the entries number, tiles alone")
            << QStringList{"--entry", "gbc",          "--palette", "p.bin",        "--tiles",
                           "t.chr",   "--color-zero", "000000",    "manyTiles.png"}
            << 1 << "gbc entries number tiles up to 511 only";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // A 2-bit gbc cell of indices 1 and 5.
        QList<QList<int>> mixed(8, QList<int>(8, 0));
        mixed[0][0] = 1;
        mixed[0][1] = 5;
        QVERIFY(WriteFile(Path("mixed.png"), PalettePng(mixed, GoldenPalette, 4)));
        // Cell 1 of 16 colours besides black; two cells of 15 colours each, no colour shared.
        QImage colourful(16, 8, QImage::Format_RGB32), twoSets(16, 8, QImage::Format_RGB32);
        colourful.fill(qRgb(0, 0, 0));
        twoSets.fill(qRgb(0, 0, 0));
        for (int i = 0; i < 16; ++i) {
            colourful.setPixel(8 + i % 8, i / 8, qRgb(8 * (i + 1), 0, 0));
            if (i < 15) {
                twoSets.setPixel(i % 8, i / 8, qRgb(0, 8 * (i + 1), 0));
                twoSets.setPixel(8 + i % 8, i / 8, qRgb(8 * (i + 1), 0, 0));
            }
        }
        QVERIFY(colourful.save(Path("colourful.png")));
        QVERIFY(twoSets.save(Path("twoSets.png")));
        // 600 different tiles of two colours.
        QImage many(8 * 30, 8 * 20, QImage::Format_RGB32);
        many.fill(qRgb(0, 0, 0));
        for (int k = 0; k < 600; ++k) {
            for (int b = 0; b < 10; ++b) {
                if (k >> b & 1)
                    many.setPixel(k % 30 * 8 + b % 8, k / 30 * 8 + b / 8, qRgb(255, 255, 255));
            }
        }
        QVERIFY(many.save(Path("manyTiles.png")));
        QImage base(256, 512, QImage::Format_RGB32);
        base.fill(qRgb(192, 192, 192));
        QVERIFY(base.save(Path("base.png")));

        for (QString &argument : arguments) {
            if (argument.contains(QLatin1Char('.')))
                argument = Path(argument);
        }
        const QStringList before = QDir(dir->path()).entryList(QDir::Files);
        const CliResult result = RunCli(QStringList{"--sheet", Path("out.png")} + arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), before);
    }

private:
    QString Path(const QString &name) const { return dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir;
};

TESSELLOR_TEST_GUILESS_MAIN(TestCliConsole)
#include "test_cliConsole.moc"
