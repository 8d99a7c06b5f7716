// Metatiles through the built tessellor-cli: blocks of chips kept once in a block table, the map
// array of block numbers, a base table, and what --verify makes of them.
#include "cliRun.h"
#include "output/mapArrayReader.h"
#include "output/mapVerify.h"
#include "pictureBytes.h"
#include "referenceBlocks.h"
#include "referenceScan.h"
#include "testFiles.h"
#include "testMain.h"
#include "tiledRender.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace tessellor;

namespace {

// Pictures made of a few blocks of w x h cells, so that blocks repeat: each block of the grid is
// one of `patterns` arrangements of a small pool of chips in allowed orientations, about one cell
// in eight of the blank colour. The pictures' sizes need not be whole chips or whole blocks.
QList<QImage> BlockyPictures(QRandomGenerator &random, const QList<QSize> &sizes, int cw, int ch,
                             int w, int h, int flipMode, int patterns, QRgb blank)
{
    // A pool of only five random chips makes the same chip recur in many cells and patterns, so
    // the pictures repeat chips and blocks instead of being all distinct.
    QList<QImage> pool;
    for (int i = 0; i < 5; ++i)
        pool << RandomChip(random, cw, ch, 3);
    // Cells are drawn only in the orientations the flip mode allows, so a scan with the same mode
    // can fold each drawn cell back onto a pool chip.
    const std::vector<uint8_t> orientations = ScanOrientations(flipMode);
    // Each pattern holds w * h cells row by row: the cell at column c, row r of a block sits at
    // index r * w + c, which the lookup in the picture loop relies on.
    std::vector<std::vector<QImage>> blocks(static_cast<size_t>(patterns));
    for (std::vector<QImage> &block : blocks) {
        for (int i = 0; i < w * h; ++i) {
            // bounded(8) returns 0 to 7, so about one cell in eight is a plain cell of the blank
            // colour rather than a drawn chip.
            if (random.bounded(8) == 0) {
                QImage cell(cw, ch, QImage::Format_RGB32);
                cell.fill(blank);
                block.push_back(cell);
            } else {
                block.push_back(
                    DrawnChip(pool[random.bounded(int(pool.size()))],
                              orientations[size_t(random.bounded(int(orientations.size())))]));
            }
        }
    }
    QList<QImage> pictures;
    for (const QSize &size : sizes) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(blank);
        // Columns and rows round up, so a picture that is not whole chips still gets its last
        // partial chip drawn; for a width of 60 and chips 8 wide, (60 + 7) / 8 gives 8 columns,
        // the last only 4 pixels wide.
        const int columns = (size.width() + cw - 1) / cw, rows = (size.height() + ch - 1) / ch;
        // One chosen pattern per block of the grid. The stride columns / w + 1 always leaves room
        // for a partial last block, and sometimes one spare: 8 columns of blocks 2 wide give 5
        // block columns, of which 4 are used.
        std::vector<int> chosen(size_t((columns / w + 1) * (rows / h + 1)));
        for (int &pattern : chosen)
            pattern = random.bounded(patterns);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // The block row r / h and block column c / w index `chosen` with the same stride
                // of columns / w + 1 used to size it; the two must agree or blocks would shift
                // between rows.
                const int pattern = chosen[size_t(r / h * (columns / w + 1) + c / w)];
                // Within the chosen pattern, the cell is picked by the position of (r, c) inside
                // its block, so every block of a given pattern draws identical cells.
                const QImage &cell = blocks[size_t(pattern)][size_t(r % h * w + c % w)];
                for (int y = 0; y < ch; ++y) {
                    for (int x = 0; x < cw; ++x) {
                        // Pixels of edge chips that fall past the picture's width or height are
                        // dropped, which is how sizes that are not whole chips are made.
                        if (c * cw + x < size.width() && r * ch + y < size.height())
                            picture.setPixel(c * cw + x, r * ch + y, cell.pixel(x, y));
                    }
                }
            }
        }
        pictures << picture;
    }
    return pictures;
}

// Numbers written row by row, rewritten column by column as --columns writes them.
std::vector<uint32_t> ColumnsFirst(const std::vector<uint32_t> &rowsFirst, int columns)
{
    // Assumes the length is a whole number of rows of `columns`. For 6 numbers and 3 columns, rows
    // is 2 and the output takes indices 0 3 1 4 2 5.
    const int rows = int(rowsFirst.size()) / columns;
    std::vector<uint32_t> out;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r)
            out.push_back(rowsFirst[size_t(r * columns + c)]);
    }
    return out;
}

// Turns hex text into the bytes it spells, used to write golden expectations and fixture files
// compactly.
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

// Qt Test runs each private slot once per row of its _data slot; every row drives the built
// command through RunCli in a fresh temporary folder and checks the files and report it leaves.
class TestCliBlocks : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row of each test, so every row starts with an empty folder and no files
    // carry over from another row.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    void matchesTheReferenceScan_data();
    void matchesTheReferenceScan();
    void goldenBytes_data();
    void goldenBytes();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void verifyTrustsOnlyTheFiles_data();
    void verifyTrustsOnlyTheFiles();
    void tiledMapKeepsEveryChip_data();
    void tiledMapKeepsEveryChip();
    void staleFilesAreNamed_data();
    void staleFilesAreNamed();
    void consoleBlocksKeepSubPalettes_data();
    void consoleBlocksKeepSubPalettes();
    void desertMapOfTiled();

private:
    // All file names of a row resolve inside that row's temporary folder.
    QString Path(const QString &name) const { return dir->filePath(name); }
    // The picture of 4 x 4 cells of 8 x 8 chips of goldenBytes: rows A B A B, C D C D', A B A B,
    // C D C D, D' being D mirrored left to right.
    QString GoldenPicture();
    // Replaced in init; resetting the unique_ptr destroys the previous QTemporaryDir, which by
    // default removes its folder and files.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestCliBlocks::matchesTheReferenceScan_data()
{
    // Each row gives the chip size, the block size in chips, the sizes of the pictures, how many
    // block patterns to draw from, and extra options passed as given.
    QTest::addColumn<QSize>("chip");
    QTest::addColumn<QSize>("block");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("patterns");
    QTest::addColumn<QStringList>("options");
    // Starts from the sheet and the block table of two other pictures of the same blocks.
    QTest::addColumn<bool>("base");

    QTest::newRow("2x2, one picture of whole blocks")
        << QSize(8, 8) << QSize(2, 2) << QList<QSize>{{64, 48}} << 6 << QStringList{} << false;
    // 60 x 44 rounds up to 8 x 6 chips of 8, the last column and row only partly inside the
    // picture; 40 x 40 is 5 x 5 chips, an odd count that 2 x 2 blocks reach past, left to the
    // blank chip.
    QTest::newRow("2x2, mirrored, blank padding, edge cells, two pictures")
        << QSize(8, 8) << QSize(2, 2) << QList<QSize>{{60, 44}, {40, 40}} << 5
        << QStringList{"--flip", "mirror", "--blank", "102030"} << false;
    QTest::newRow("3x2, turned, blank padding, columns, three pictures")
        << QSize(4, 4) << QSize(3, 2) << QList<QSize>{{40, 24}, {36, 20}, {16, 28}} << 4
        << QStringList{"--flip", "all", "--blank", "102030", "--columns"} << false;
    QTest::newRow("1x3, C source, mirrored, blank")
        << QSize(4, 4) << QSize(1, 3) << QList<QSize>{{24, 36}, {20, 30}} << 4
        << QStringList{"--c-source", "--flip", "mirror", "--blank", "102030"} << false;
    // More than 256 blocks: the map arrays take two-byte entries, the table one-byte chips.
    QTest::newRow("2x2, more than 256 blocks")
        << QSize(2, 2) << QSize(2, 2) << QList<QSize>{{96, 64}, {64, 64}} << 900 << QStringList{}
        << false;
    QTest::newRow("base table, mirrored, blank")
        << QSize(8, 8) << QSize(2, 2) << QList<QSize>{{64, 48}, {48, 40}} << 6
        << QStringList{"--flip", "mirror", "--blank", "102030"} << true;
    QTest::newRow("base table in C source, turned, word")
        << QSize(4, 4) << QSize(2, 3) << QList<QSize>{{32, 24}, {24, 40}} << 10
        << QStringList{"--c-source", "--flip", "all", "--blank", "102030", "--word"} << true;
}

// Builds the scan rule the options imply, draws pictures from repeated blocks, runs the command
// with --verify, and compares the sheet, each map array and block table with ReferenceScan and
// ReferenceBlocks computed in the test itself.
void TestCliBlocks::matchesTheReferenceScan()
{
    QFETCH(QSize, chip);
    QFETCH(QSize, block);
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, patterns);
    QFETCH(QStringList, options);
    QFETCH(bool, base);

    TScanRule rule;
    rule.ChipWidth = chip.width();
    rule.ChipHeight = chip.height();
    // Stops one short of the end so options[i + 1] always exists. "all" maps to flip mode 2, any
    // other --flip value to 1; "102030" is read as hex 0x102030.
    for (qsizetype i = 0; i + 1 < options.size(); ++i) {
        if (options[i] == "--flip")
            rule.FlipMode = options[i + 1] == "all" ? 2 : 1;
        if (options[i] == "--blank") {
            rule.BlankChip = true;
            rule.BlankColour = options[i + 1].toUInt(nullptr, 16);
        }
    }
    const bool cSource = options.contains("--c-source");
    const bool columnsFirst = options.contains("--columns");
    const bool word = options.contains("--word");
    const QString extension = cSource ? "c" : "bin";
    // The row's own options come first, then quiet output, --verify, and the chip and block sizes
    // written as WIDTHxHEIGHT.
    const QStringList common =
        options +
        QStringList{"-q",     "--verify",
                    "--chip", QStringLiteral("%1x%2").arg(chip.width()).arg(chip.height()),
                    "--meta", QStringLiteral("%1x%2").arg(block.width()).arg(block.height())};

    // The seed depends on the pattern count, so rows draw different pictures while each row stays
    // the same from run to run.
    QRandomGenerator random(20260101 + uint32_t(patterns));
    // With a base, the sizes are listed twice: the first half becomes the pictures to convert, the
    // second half the base pictures, all drawn from the same patterns so the base shares blocks
    // with them. ORing in full alpha makes the blank colour opaque, as RGB32 pixels are.
    const QList<QImage> all = BlockyPictures(
        random, sizes + (base ? sizes : QList<QSize>{}), chip.width(), chip.height(), block.width(),
        block.height(), rule.FlipMode, patterns, 0xFF000000u | rule.BlankColour);
    // Only the first sizes.size() images are converted by the main command; any further ones
    // belong to the base.
    const QList<QImage> pictures = all.mid(0, sizes.size());
    QStringList names;
    for (int i = 0; i < pictures.size(); ++i) {
        // Pictures are named A.png, B.png and so on, and the map files are expected under the same
        // letters.
        names << Path(QStringLiteral("%1.png").arg(QChar('A' + i)));
        QVERIFY(pictures[i].save(names.last()));
    }

    TScanStart start;
    std::vector<TScanBlock> baseTable;
    QStringList baseOptions;
    if (base) {
        // The base: two other pictures of the same blocks, converted as a command would.
        const QList<QImage> earlier = all.mid(sizes.size());
        QStringList earlierNames;
        for (int i = 0; i < earlier.size(); ++i) {
            earlierNames << Path(QStringLiteral("base%1.png").arg(i));
            QVERIFY(earlier[i].save(earlierNames.last()));
        }
        // The base run converts more than one picture, so its --map names a folder, holding one
        // map and table per base picture.
        QVERIFY(QDir(dir->path()).mkdir("base"));
        const CliResult first =
            RunCli(common + QStringList{"--sheet", Path("base.png"), "--map", Path("base")} +
                   earlierNames);
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const TScanResult earlierChips = ReferenceScan(rule, earlier);
        // The reference scan of the main pictures continues from the base's sheet and chip count,
        // so chips already in the base keep their numbers.
        start = {earlierChips.Sheet, earlierChips.Count};
        // The whole reference base table is expected to be what the table file beside the second
        // base picture's map holds, which --base-blocks then reads.
        baseTable = ReferenceBlocks(earlierChips, block.width(), block.height()).Table;
        baseOptions =
            QStringList{"--base-sheet",  Path("base.png"),
                        "--base-count",  QString::number(earlierChips.Count),
                        "--base-blocks", Path(cSource ? "base/base1.c" : "base/base1.blk")};
    }

    QVERIFY(QDir(dir->path()).mkdir("maps"));
    const CliResult result =
        RunCli(common + baseOptions +
               QStringList{"--sheet", Path("sheet.png"), "--map",
                           pictures.size() > 1 ? Path("maps") : Path("maps/A." + extension)} +
               names);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));

    // The reference is computed from the same rule and start; passing baseTable keeps the base's
    // blocks at their numbers so new blocks follow after them.
    const TScanResult chips = ReferenceScan(rule, pictures, start);
    const TBlockScanResult blocks =
        ReferenceBlocks(chips, block.width(), block.height(), baseTable);
    // The saved sheet is converted before comparing, since a PNG read back need not load in the
    // RGB32 format of the reference.
    QCOMPARE(QImage(Path("sheet.png")).convertToFormat(QImage::Format_RGB32), chips.Sheet);
    // One-byte entries while the count fits in 256 and --word is absent, two bytes otherwise; chip
    // numbers in the table and block numbers in the map are sized independently.
    const int chipBytes = !word && chips.Count <= 256 ? 1 : 2;
    const int blockBytes = !word && blocks.Table.size() <= 256 ? 1 : 2;
    // Guards the row itself: if the drawn pictures happened to give fewer than 257 blocks, the
    // two-width case would pass without being exercised.
    if (patterns > 256)
        QVERIFY2(blockBytes == 2 && chipBytes == 1, "the case should show both widths");
    // Likewise the base row must both start from a nonempty base and add new blocks to it, or the
    // base path would go unchecked.
    if (base)
        QVERIFY2(blocks.Table.size() > baseTable.size() && !baseTable.empty(),
                 "the case should add blocks to the base");
    for (int i = 0; i < pictures.size(); ++i) {
        const QString map = Path(QStringLiteral("maps/%1.%2").arg(QChar('A' + i)).arg(extension));
        // --columns changes only the order of the map array; the expected numbers are reordered by
        // the picture's column count, while the block table stays row by row.
        const std::vector<uint32_t> numbers =
            columnsFirst ? ColumnsFirst(blocks.Maps[size_t(i)], blocks.Columns[size_t(i)])
                         : blocks.Maps[size_t(i)];
        if (!cSource) {
            QCOMPARE(ReadAll(map), MapArrayBytes(numbers, blockBytes));
            QCOMPARE(ReadAll(Path(QStringLiteral("maps/%1.blk").arg(QChar('A' + i)))),
                     BlockTableBytes(blocks.Table, chipBytes));
            // An orientations file beside the table is expected only when flips are on; without
            // flips it must not exist.
            if (rule.FlipMode != 0)
                QCOMPARE(ReadAll(Path(QStringLiteral("maps/%1.blkatt").arg(QChar('A' + i)))),
                         BlockAttrBytes(blocks.Table));
            else
                QVERIFY(!QFile::exists(Path(QStringLiteral("maps/%1.blkatt").arg(QChar('A' + i)))));
            // Binary output is fully checked by byte comparison; the rest of the loop parses C
            // source instead.
            continue;
        }
        // Tells the reader how the map was written: Order 1 for column order, the block size to
        // split the table, and whether orientations are present.
        TMapFileLayout layout;
        layout.Order = columnsFirst ? 1 : 0;
        layout.BlockWidth = block.width();
        layout.BlockHeight = block.height();
        layout.Orientations = rule.FlipMode != 0;
        TMapArrayData read;
        QString error;
        QVERIFY2(ReadMapArrayFile(map, layout, read, &error), qPrintable(error));
        QCOMPARE(read.EntryBytes, blockBytes);
        QCOMPARE(read.BlockEntryBytes, chipBytes);
        // Compared with the rows-first numbers even for --columns, so the reader is expected to
        // return the map row by row whatever the layout order.
        QCOMPARE(read.Indices, blocks.Maps[size_t(i)]);
        QCOMPARE(size_t(read.BlockCount), blocks.Table.size());
        // Rebuilds the table from the reader's flat list of chips: cell k belongs to block k /
        // size, with orientation 0 when the file holds none.
        std::vector<TScanBlock> table(blocks.Table.size());
        const size_t size = size_t(block.width() * block.height());
        for (size_t k = 0; k < read.BlockChips.size(); ++k)
            table[k / size].push_back({read.BlockChips[k], read.BlockOrientations.empty()
                                                               ? uint8_t(0)
                                                               : read.BlockOrientations[k]});
        QVERIFY(table == blocks.Table);
    }
}

// Builds and saves the 32 x 32 picture, returning an empty string if saving fails, which every
// caller checks before using it.
QString TestCliBlocks::GoldenPicture()
{
    // Four chips, none the mirror or turn of another or of itself.
    QList<QImage> chips;
    for (int k = 0; k < 4; ++k) {
        QImage chip(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                chip.setPixel(x, y, qRgb(40 * k, 8 * x, 16 * y + 1));
        }
        chips << chip;
    }
    // mirrored(true, false) flips left to right only, giving D' for one cell of the second row.
    const QImage mirrored = chips[3].mirrored(true, false);
    const QImage *grid[4][4] = {{&chips[0], &chips[1], &chips[0], &chips[1]},
                                {&chips[2], &chips[3], &chips[2], &mirrored},
                                {&chips[0], &chips[1], &chips[0], &chips[1]},
                                {&chips[2], &chips[3], &chips[2], &chips[3]}};
    // Each of the 4 x 4 grid cells is copied as an 8 x 8 chip at (c * 8, r * 8).
    QImage picture(32, 32, QImage::Format_RGB32);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x)
                    picture.setPixel(c * 8 + x, r * 8 + y, grid[r][c]->pixel(x, y));
            }
        }
    }
    const QString path = Path("golden.png");
    return picture.save(path) ? path : QString();
}

// Worked out by hand from the picture: without flips its chips are A 0, B 1, C 2, D 3, D' 4, and
// its 2x2 blocks (A B C D) (A B C D') (A B C D) (A B C D), that is 0 1 / 0 0 with the table
// 0 1 2 3, 0 1 2 4. With mirrors D' is D (3) mirrored, the second block 0 1 2 3 with H (1) on its
// last cell.
void TestCliBlocks::goldenBytes_data()
{
    // Each row gives extra options, the map file name, and the exact bytes expected in the map,
    // the block table and the orientations file.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QByteArray>("mapBytes");
    QTest::addColumn<QByteArray>("tableBytes"); // NAME.blk; empty: none
    QTest::addColumn<QByteArray>("attrBytes");  // NAME.blkatt; empty: none

    QTest::newRow("binary") << QStringList{} << "out.bin" << Hex("00010000")
                            << Hex("0001020300010204") << QByteArray();
    // --word widens both the map and the table entries to two bytes, doubling each file's length
    // against the plain binary row.
    QTest::newRow("binary, word") << QStringList{"--word"} << "out.bin" << Hex("0000010000000000")
                                  << Hex("00000100020003000000010002000400") << QByteArray();
    // Same table as plain binary; only the map order changes, the 0 1 / 0 0 map read column by
    // column becoming 0 0 1 0.
    QTest::newRow("binary, columns") << QStringList{"--columns"} << "out.bin" << Hex("00000100")
                                     << Hex("0001020300010204") << QByteArray();
    // With mirrors only four chips remain, and a .blkatt file of one byte per table cell carries
    // the orientation.
    QTest::newRow("binary, mirrored")
        << QStringList{"--flip", "mirror"} << "out.bin" << Hex("00010000")
        << Hex("0001020300010203") << Hex("0000000000000001");
    // gba: little-endian, H bit 10; md: big-endian, H bit 11. The block numbers are words too.
    QTest::newRow("gba entries, mirrored")
        << QStringList{"--flip", "mirror", "--entry", "gba"} << "out.bin" << Hex("0000010000000000")
        << Hex("00000100020003000000010002000304") << QByteArray();
    QTest::newRow("md entries, mirrored")
        << QStringList{"--flip", "mirror", "--entry", "md"} << "out.bin" << Hex("0000000100000000")
        << Hex("00000001000200030000000100020803") << QByteArray();
    // 3x3 blocks on a 4x4 grid: the blank chip is 0, A to D' 1 to 5, and the blocks reach two
    // cells past the grid on the right and bottom, which are blank.
    QTest::newRow("binary, blank padding")
        << QStringList{"--meta", "3x3", "--blank", "FF00FF"} << "out.bin" << Hex("00010203")
        << Hex("010201030403010201"
               "020000050000020000"
               "030403000000000000"
               "040000000000000000")
        << QByteArray();
    // In C source the table and orientations go inline after the map, so no .blk or .blkatt file
    // may appear.
    QTest::newRow("C source, mirrored") << QStringList{"--flip", "mirror"} << "out.c"
                                        << QByteArray("//MAP SIZE 2\x81\x7E"
                                                      "2\r\n"
                                                      "BYTE mapData[2][2]={\r\n"
                                                      "\t{0x00,0x01},\r\n"
                                                      "\t{0x00,0x00}\r\n"
                                                      "};\r\n"
                                                      "BYTE metaTiles[2][2][2]={\r\n"
                                                      "\t{{0x00,0x01},{0x02,0x03}},\r\n"
                                                      "\t{{0x00,0x01},{0x02,0x03}}\r\n"
                                                      "};\r\n"
                                                      "BYTE metaAttr[2][2][2]={\r\n"
                                                      "\t{{0x00,0x00},{0x00,0x00}},\r\n"
                                                      "\t{{0x00,0x00},{0x00,0x01}}\r\n"
                                                      "};\r\n")
                                        << QByteArray() << QByteArray();
    QTest::newRow("C source, word, columns")
        << QStringList{"--word", "--columns"} << "out.c"
        << QByteArray("//MAP SIZE 2\x81\x7E"
                      "2\r\n"
                      "WORD mapData[2][2]={\r\n"
                      "\t{0x0000,0x0000},\r\n"
                      "\t{0x0001,0x0000}\r\n"
                      "};\r\n"
                      "WORD metaTiles[2][2][2]={\r\n"
                      "\t{{0x0000,0x0001},{0x0002,0x0003}},\r\n"
                      "\t{{0x0000,0x0001},{0x0002,0x0004}}\r\n"
                      "};\r\n")
        << QByteArray() << QByteArray();
}

// Converts GoldenPicture with the row's options and --verify, then compares the map, the table,
// the orientations file and the report with the row.
void TestCliBlocks::goldenBytes()
{
    QFETCH(QStringList, options);
    QFETCH(QString, map);
    QFETCH(QByteArray, mapBytes);
    QFETCH(QByteArray, tableBytes);
    QFETCH(QByteArray, attrBytes);
    const QString picture = GoldenPicture();
    QVERIFY(!picture.isEmpty());
    // Rows that do not set their own block size use 2 x 2.
    if (!options.contains("--meta"))
        options << "--meta"
                << "2x2";
    const CliResult result = RunCli(
        options + QStringList{"--verify", "--sheet", Path("out.png"), "--map", Path(map), picture});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(ReadAll(Path(map)), mapBytes);
    // The stem is the map path without its suffix and dot: ".../out.bin" becomes ".../out", beside
    // which .blk and .blkatt are looked for.
    const QString stem = Path(map).chopped(QFileInfo(map).suffix().size() + 1);
    // An empty expectation means the file must not exist, compared against the text ReadAll gives
    // for it.
    QCOMPARE(ReadAll(stem + ".blk"), tableBytes.isEmpty() ? QByteArray("<missing>") : tableBytes);
    QCOMPARE(ReadAll(stem + ".blkatt"), attrBytes.isEmpty() ? QByteArray("<missing>") : attrBytes);
    // In block mode no per-chip orientations file is written beside the map.
    QVERIFY(!QFile::exists(stem + ".att"));
    // The report names the count and where the table went.
    const int count = options.contains("3x3") ? 4 : 2;
    QVERIFY2(result.out.contains(QStringLiteral("Blocks: %1 of ").arg(count)),
             qPrintable(result.out));
    // A table written to its own file is named by path; otherwise the report says it stays in the
    // same file as the map.
    QVERIFY2(result.out.contains(tableBytes.isEmpty()
                                     ? QStringLiteral("Block table: metaTiles in the same file")
                                     : QStringLiteral("Block table: \"%1.blk\"").arg(stem)),
             qPrintable(result.out));
}

void TestCliBlocks::refusalsWriteNothing_data()
{
    // Each row gives the arguments, the exit code expected and a piece of the error text.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // 4 chips across cannot be cut into blocks 3 wide, so the whole run is refused.
    QTest::newRow("grid not whole blocks")
        << QStringList{"--meta", "3x2", "golden.png"} << 2
        << "the grid of 4 x 4 chips is not a whole number of blocks of 3 x 2 chips";
    // odd.png is 40 x 32, 5 x 4 chips of 8, and 5 columns are no whole number of 2-wide blocks;
    // the first picture is fine, yet nothing may be written for either.
    QTest::newRow("second picture not whole blocks")
        << QStringList{"--meta", "2x2",  "--sheet",    "out.png",
                       "--map",  "maps", "golden.png", "odd.png"}
        << 2 << "odd.png\": the grid of 5 x 4 chips";
    QTest::newRow("block size not a size")
        << QStringList{"--meta", "2", "golden.png"} << 2 << "--meta wants WIDTHxHEIGHT";
    QTest::newRow("block side zero")
        << QStringList{"--meta", "0x2", "golden.png"} << 2 << "a block is 1 to 256 chips";
    QTest::newRow("block side too large")
        << QStringList{"--meta", "2x257", "golden.png"} << 2 << "a block is 1 to 256 chips";
    QTest::newRow("base table without --meta")
        << QStringList{"--base-sheet", "base.png", "--base-blocks", "base.blk", "golden.png"} << 2
        << "--base-blocks needs --meta";
    QTest::newRow("base table without base sheet")
        << QStringList{"--meta", "2x2", "--base-blocks", "base.blk", "golden.png"} << 2
        << "--base-blocks needs --base-sheet";
    // In these rows files that are missing, a folder, or about to be overwritten give exit code 1,
    // while refused values and file contents give 2.
    QTest::newRow("base table missing")
        << QStringList{"--meta",        "2x2",      "--base-sheet", "base.png",
                       "--base-blocks", "none.blk", "golden.png"}
        << 1 << "none.blk";
    QTest::newRow("base table a folder")
        << QStringList{"--meta",        "2x2",  "--base-sheet", "base.png",
                       "--base-blocks", "maps", "golden.png"}
        << 1 << "is a directory";
    // short.blk holds seven cells, not a multiple of the four cells of a 2 x 2 block.
    QTest::newRow("base table of part of a block")
        << QStringList{"--meta",        "2x2",       "--base-sheet", "base.png",
                       "--base-blocks", "short.blk", "golden.png"}
        << 2 << "no whole number of blocks";
    // The base sheet from the golden picture with mirrors has four chips, so a table cell naming
    // chip 5 lies past them.
    QTest::newRow("base table beyond the base sheet's chips")
        << QStringList{"--meta",        "2x2",     "--base-sheet", "base.png",
                       "--base-blocks", "far.blk", "golden.png"}
        << 2 << "holds chip 5, but the base sheet";
    // The base table has a mirrored cell, but this run has no flips to reproduce it.
    QTest::newRow("base table mirrored, no flips")
        << QStringList{"--meta",        "2x2",      "--base-sheet", "base.png",
                       "--base-blocks", "base.blk", "golden.png"}
        << 2 << "mirrored or turned";
    QTest::newRow("base table of other blocks, C source")
        << QStringList{"--meta",   "1x2",           "--flip", "mirror",    "--base-sheet",
                       "base.png", "--base-blocks", "base.c", "golden.png"}
        << 2 << "declares blocks of 2 x 2 cells; expected 1 x 2";
    // A header that declares more entries than the file holds is refused, not given room.
    QTest::newRow("base C source of a map larger than the file")
        << QStringList{"--meta",        "2x2",    "--base-sheet", "base.png",
                       "--base-blocks", "huge.c", "golden.png"}
        << 2 << "the map size declares more entries than the file holds";
    QTest::newRow("base C source of more blocks than the file")
        << QStringList{"--meta",        "2x2",    "--base-sheet", "base.png",
                       "--base-blocks", "many.c", "golden.png"}
        << 2 << "metaTiles declares more entries than the file holds";
    // Mapping to base.bin would write base.blk beside it, the very table this run reads as its
    // base.
    QTest::newRow("writing over the base table")
        << QStringList{"--meta",       "2x2",      "--flip",        "mirror",
                       "--base-sheet", "base.png", "--base-blocks", "base.blk",
                       "--map",        "base.bin", "golden.png"}
        << 1 << "block table this command starts from";
}

// Sets up fixtures, runs one refused command, and checks the exit code, the message, and that no
// file in the folder or in maps was added, removed or left behind.
void TestCliBlocks::refusalsWriteNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QVERIFY(!GoldenPicture().isEmpty());
    QVERIFY(QImage(40, 32, QImage::Format_RGB32).save(Path("odd.png")));
    // A base written from the golden picture with mirrors: 4 chips, the second block mirrored.
    QVERIFY(RunCli({"-q", "--meta", "2x2", "--flip", "mirror", "--sheet", Path("base.png"), "--map",
                    Path("base.bin"), Path("golden.png")})
                .exitCode == 0);
    QVERIFY(RunCli({"-q", "--meta", "2x2", "--flip", "mirror", "--map", Path("base.c"),
                    Path("golden.png")})
                .exitCode == 0);
    // Seven cells: one short of two 2 x 2 blocks.
    QVERIFY(WriteFile(Path("short.blk"), Hex("00010203000102")));
    QVERIFY(WriteFile(Path("far.blk"), Hex("0001020300010205")));
    // The header declares a map of vast size holding a single entry; it must be refused from the
    // declaration rather than allocated.
    QVERIFY(WriteFile(Path("huge.c"), "//MAP SIZE 2000000000\x81\x7E"
                                      "2000000000\r\n"
                                      "BYTE mapData[2000000000][2000000000]={\r\n"
                                      "\t{0x00}\r\n};\r\n"));
    // A one-entry map followed by a table declaring vastly more blocks than the one the file
    // holds.
    QVERIFY(WriteFile(Path("many.c"), "//MAP SIZE 1\x81\x7E"
                                      "1\r\nBYTE mapData[1][1]={\r\n"
                                      "\t{0x00}\r\n};\r\n"
                                      "BYTE metaTiles[2000000000][2][2]={\r\n"
                                      "\t{{0x00,0x00},{0x00,0x00}}\r\n};\r\n"));
    QVERIFY(QDir(dir->path()).mkdir("maps"));
    // Listed after every fixture is written, so any file the refused run adds or removes changes
    // the listing.
    const QStringList before = QDir(dir->path()).entryList(QDir::Files);
    // Arguments with a dot, and the folder name maps, become paths in the temporary folder;
    // options and values such as 2x2 or mirror have no dot and stay as given.
    for (QString &argument : arguments) {
        if (argument.contains('.') || argument == "maps")
            argument = Path(argument);
    }
    // One picture: every output it can have.
    if (!arguments.contains("--sheet"))
        arguments = QStringList{"-o", Path("out.png"), "--tiled", Path("tiled.tmx")} + arguments;
    const CliResult result = RunCli(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // Compares files only; the maps folder is checked separately because the listing skips
    // folders.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), before);
    QVERIFY(QDir(Path("maps")).isEmpty());
}

// Files changed after they were written rebuild what they now say, or are named as wrong.
void TestCliBlocks::verifyTrustsOnlyTheFiles_data()
{
    // Each row names a file of the saved output, an offset in it and a byte to put there; offset
    // -1 instead drops the last byte.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("offset");
    QTest::addColumn<char>("byte");
    QTest::addColumn<QString>("message");
    // Offset 3 is the last entry of the 2 x 2 map, the block at column 1, row 1, set to 2 while
    // the table holds only blocks 0 and 1.
    QTest::newRow("a block of the map past the table")
        << "out.bin" << 3 << char(2) << "block 1, 1 (column, row) of the map is block 2";
    // Offset 7 is the last cell of the second block, the D' at chip column 3, row 1 of the
    // picture; pointing it at another chip makes that cell differ.
    QTest::newRow("a cell of the table another chip")
        << "out.blk" << 7 << char(2) << "Mismatch: cell (3, 1)";
    // Chip 9 is past the four chips of the sheet.
    QTest::newRow("a cell of the table past the chips")
        << "out.blk" << 0 << char(9) << "holds chip 9";
    // Clearing the mirror flag of the D' cell draws D unmirrored there, a mismatch at the same
    // cell.
    QTest::newRow("an orientation undone")
        << "out.blkatt" << 7 << char(0) << "Mismatch: cell (3, 1)";
    QTest::newRow("the table a cell short")
        << "out.blk" << -1 << char(0) << "no whole number of blocks";
}

// Writes good files with the command, corrupts one byte of one file, then calls VerifySavedFiles
// directly, which must fail with the row's message.
void TestCliBlocks::verifyTrustsOnlyTheFiles()
{
    QFETCH(QString, file);
    QFETCH(int, offset);
    QFETCH(char, byte);
    QFETCH(QString, message);
    const QString picture = GoldenPicture();
    const CliResult result =
        RunCli({"-q", "--meta", "2x2", "--flip", "mirror", "--verify", "--sheet", Path("out.png"),
                "--map", Path("out.bin"), picture});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QByteArray bytes = ReadAll(Path(file));
    if (offset < 0)
        bytes.chop(1);
    else
        bytes[offset] = byte;
    QVERIFY(WriteFile(Path(file), bytes));
    // Settings match the command's options, mirrors and 2 x 2 blocks, so the only difference
    // verify can find is the corrupted byte.
    TAppSettings settings = DefaultAppSettings();
    settings.FlipMode = FlipMirror;
    settings.BlockWidth = 2;
    settings.BlockHeight = 2;
    const TRebuildResult verified = VerifySavedFiles(Path("out.png"), Path("out.bin"),
                                                     QImage(picture), FlipMirror, 4, settings, 2);
    QVERIFY(!verified.Ok());
    QVERIFY2(verified.Message.contains(message), qPrintable(verified.Message));
}

// Tiled has no blocks: its map holds every chip, as without --meta, in either of its forms.
void TestCliBlocks::tiledMapKeepsEveryChip_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("tmx") << "t.tmx" << QStringList{"t.tmx", "t.tsx", "t.png"};
    QTest::newRow("tmj") << "t.tmj" << QStringList{"t.tmj", "t.png"};
}

// Converts the same picture once without blocks and once with 2 x 2 blocks and an extra --map, and
// expects every Tiled file to be byte for byte the same.
void TestCliBlocks::tiledMapKeepsEveryChip()
{
    QFETCH(QString, map);
    QFETCH(QStringList, files);
    const QString picture = GoldenPicture();
    QVERIFY(QDir(dir->path()).mkdir("plain"));
    QVERIFY(QDir(dir->path()).mkdir("blocks"));
    QCOMPARE(RunCli({"-q", "--flip", "mirror", "--tiled", Path("plain/" + map), picture}).exitCode,
             0);
    QCOMPARE(RunCli({"-q", "--flip", "mirror", "--meta", "2x2", "--tiled", Path("blocks/" + map),
                     "--map", Path("blocks/t.bin"), picture})
                 .exitCode,
             0);
    for (const QString &name : files) {
        // Checks the plain file exists, so two missing files reading the same cannot pass the
        // comparison.
        QVERIFY2(QFile::exists(Path("plain/") + name), qPrintable(name));
        QCOMPARE(ReadAll(Path("blocks/") + name), ReadAll(Path("plain/") + name));
    }
}

// Files an earlier run left beside the map array that this run writes without them are named,
// and kept.
void TestCliBlocks::staleFilesAreNamed_data()
{
    // Each row gives the options of an earlier run, those of the run now on the same out.bin, and
    // the files expected to be reported as stale.
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QStringList>("now");
    QTest::addColumn<QStringList>("named");
    QTest::newRow("table and orientations, then chips")
        << QStringList{"--meta", "2x2", "--flip", "mirror"} << QStringList{}
        << QStringList{"out.blk", "out.blkatt"};
    // The second run still writes out.blk for 1x1 blocks, but without flips no orientations, so
    // only out.blkatt is stale.
    QTest::newRow("table orientations, then blocks without flips")
        << QStringList{"--meta", "2x2", "--flip", "mirror"} << QStringList{"--meta", "1x1"}
        << QStringList{"out.blkatt"};
    // The earlier run without blocks wrote per-chip orientations to out.att, which the block run
    // never writes.
    QTest::newRow("chip orientations, then blocks with flips")
        << QStringList{"--flip", "mirror"} << QStringList{"--meta", "2x2", "--flip", "mirror"}
        << QStringList{"out.att"};
}

// Runs the two commands in turn on one map path, then expects one warning per named file, each
// naming the file's path, and each file still present.
void TestCliBlocks::staleFilesAreNamed()
{
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, now);
    QFETCH(QStringList, named);
    const QString picture = GoldenPicture();
    QCOMPARE(RunCli(earlier + QStringList{"-q", "--map", Path("out.bin"), picture}).exitCode, 0);
    const CliResult result = RunCli(now + QStringList{"-q", "--map", Path("out.bin"), picture});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err.count("warning:"), named.size());
    for (const QString &name : named) {
        QVERIFY2(result.err.contains("\"" + Path(name) + "\" is left from an earlier run"),
                 qPrintable(result.err));
        QVERIFY(QFile::exists(Path(name)));
    }
}

// With console tiles a block is also its cells' sub-palettes: cells A and B below are one tile in
// two sub-palettes, so blocks that differ only there are two blocks, their table entries carry the
// sub-palette, and --verify rebuilds the picture from tiles, palette, block map and table.
void TestCliBlocks::consoleBlocksKeepSubPalettes_data()
{
    // Each row gives the block size and the exact bytes expected in the block map and the block
    // table.
    QTest::addColumn<QString>("meta");
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QByteArray>("table");
    // gba entries: tile 0, sub-palette in bits 12 to 15, little-endian; block numbers plain.
    QTest::newRow("1x1") << "1x1" << Hex("0000010000000100") << Hex("00000010");
    // 2x1 blocks: both blocks are the cells A B, so the map holds two entries of the same block
    // and the table one block of two cells.
    QTest::newRow("2x1") << "2x1" << Hex("00000000") << Hex("00000010");
}

void TestCliBlocks::consoleBlocksKeepSubPalettes()
{
    QFETCH(QString, meta);
    QFETCH(QByteArray, map);
    QFETCH(QByteArray, table);
    // An indexed picture of cells A B A B: A of entries 1 and 2 (sub-palette 0), B the same
    // pattern of entries 17 and 18 (sub-palette 1).
    QList<QList<int>> rows;
    for (int y = 0; y < 8; ++y) {
        QList<int> row;
        for (int x = 0; x < 32; ++x)
            row << ((x % 8 + y) % 3 == 0 ? 1 : 2) + (x / 8 % 2 == 1 ? 16 : 0);
        rows << row;
    }
    // 32 entries hold two sub-palettes of 16; the unused entries stay black.
    QList<QRgb> palette(32, qRgb(0, 0, 0));
    palette[1] = qRgb(248, 0, 0);
    palette[2] = qRgb(0, 248, 0);
    palette[17] = qRgb(0, 0, 248);
    palette[18] = qRgb(248, 248, 248);
    QVERIFY(WriteFile(Path("ab.png"), PalettePng(rows, palette, 8)));
    const CliResult result =
        RunCli({"-q", "--entry", "gba", "--meta", meta, "--tiles", Path("ab.chr"), "--palette",
                Path("ab.pal"), "--map", Path("ab.bin"), "--verify", Path("ab.png")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // Both cells share one tile, as the tile file shows.
    QCOMPARE(ReadAll(Path("ab.chr")).size(), 32); // one tile
    QCOMPARE(ReadAll(Path("ab.bin")), map);
    QCOMPARE(ReadAll(Path("ab.blk")), table);
}

// Tiled's desert example as tmxrasterizer draws it, in 32 x 32 chips and 2 x 2 blocks: as many
// blocks as the picture has distinct 64 x 64 squares on the grid of blocks (without flips a block
// is its chips, and chips are their pixels), and --verify rebuilds it.
void TestCliBlocks::desertMapOfTiled()
{
    // Without tmxrasterizer or the example map the test is skipped rather than failed.
    const QString rasterizer = TmxRasterizer();
    if (rasterizer.isEmpty())
        QSKIP("tmxrasterizer (Debian package \"tiled\") is not installed");
    QString desert;
    // Both usual install folders are searched; if both hold desert.tmx the later one is used.
    for (const QString &folder : {QStringLiteral("/usr/share/doc/tiled/examples"),
                                  QStringLiteral("/usr/share/tiled/examples")}) {
        if (QFile::exists(folder + "/desert.tmx"))
            desert = folder + "/desert.tmx";
    }
    if (desert.isEmpty())
        QSKIP("Tiled's examples (desert.tmx) are not installed");
    QString error;
    const QImage render = RenderTiledMap(rasterizer, desert, Path("render.png"), &error);
    QVERIFY2(!render.isNull(), qPrintable(error));
    // The render is saved as RGB32 and read back, so the count below and the command see the same
    // pixels.
    QVERIFY(render.convertToFormat(QImage::Format_RGB32).save(Path("desert.png")));
    const QImage picture = QImage(Path("desert.png")).convertToFormat(QImage::Format_RGB32);
    // The render must be whole 64 x 64 squares, two by two chips of 32, or the grid of blocks
    // would not cover it.
    QCOMPARE(picture.width() % 64, 0);
    QCOMPARE(picture.height() % 64, 0);

    // Each square's raw rows, 4 bytes per RGB32 pixel, form its key, so the set counts distinct 64
    // x 64 squares exactly.
    QSet<QByteArray> squares;
    for (int top = 0; top < picture.height(); top += 64) {
        for (int left = 0; left < picture.width(); left += 64) {
            QByteArray square;
            for (int y = top; y < top + 64; ++y)
                square.append(reinterpret_cast<const char *>(picture.constScanLine(y)) + left * 4,
                              64 * 4);
            squares.insert(square);
        }
    }
    // Guards that the map is varied enough for the count to mean something.
    QVERIFY2(squares.size() > 20, "the map should have many blocks");

    // The block table goes beside desert.bin as desert.blk.
    const CliResult counted = RunCli({"--chip", "32x32", "--meta", "2x2", "--verify", "-o",
                                      Path("desert.bin"), Path("desert.png")});
    QVERIFY2(counted.exitCode == 0, qPrintable(counted.err));
    QVERIFY2(counted.out.contains(QStringLiteral("Blocks: %1 of 2 x 2 chips").arg(squares.size())),
             qPrintable(counted.out));
    QVERIFY2(counted.out.contains("Verified"), qPrintable(counted.out));
    // Four cells a block at one byte each, so the table length is four times the count of distinct
    // squares.
    QCOMPARE(ReadAll(Path("desert.blk")).size(), qsizetype(squares.size()) * 4);
}

// Defines main for this test class without a GUI application, and the moc include supplies the Qt
// meta-object code for the slots.
TESSELLOR_TEST_GUILESS_MAIN(TestCliBlocks)
#include "test_cliBlocks.moc"
