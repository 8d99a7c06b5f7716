/*
 * Command-line tests for chip flipping and its related options: mirrored and turned chips, packed
 * map entries, a blank colour and base sheets. Each test function gets a fresh temporary folder
 * from init, which also writes five input pictures into it; Path joins a file name to that folder.
 * Tests run the command through RunCli and check its exit code, its messages and the files it
 * leaves behind. matchesTheReferenceScan also compares the command's sheet, map arrays and
 * attribute arrays byte for byte with what ReferenceScan computes for the same rule.
 */
#include "cliRun.h"
#include "conversion/chipOrientation.h"
#include "referenceScan.h"
#include "testFiles.h"
#include "testMain.h"
#include "testPictures.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace tessellor;

namespace {

// Chips of cw x ch drawn in random orientations (turned only when square), cells of one colour
// (0x102030) among them, and `distinct` chips in all.
QImage FlippedPicture(int columns, int rows, int cw, int ch, int distinct, uint32_t seed)
{
    // A fixed seed makes each picture the same on every run, so expected messages and reference
    // results do not change between runs.
    QRandomGenerator random(seed);
    QImage picture(columns * cw, rows * ch, QImage::Format_RGB32);
    picture.fill(qRgb(0x10, 0x20, 0x30));
    // Turned orientations are offered only when cw equals ch, because a turned chip that is not
    // square would no longer fit its cell; 8x16 chips get mirrors only.
    const auto orientations = AllowedOrientations(cw == ch ? FlipAll : FlipMirror);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // About one cell in six is skipped and keeps the fill colour, so every picture has
            // cells that a blank-colour option can match.
            if (random.bounded(6) == 0)
                continue;
            // k picks one of `distinct` chip patterns and o picks one of the allowed orientations,
            // so one pattern shows up in several orientations across the picture.
            const int k = random.bounded(distinct);
            const uint8_t o = orientations[size_t(random.bounded(int(orientations.size())))];
            for (int y = 0; y < ch; ++y) {
                for (int x = 0; x < cw; ++x) {
                    const TChipPoint from = OrientedSource(o, x, y, cw, ch);
                    // Every pixel encodes its pattern and the source point that OrientedSource
                    // gives, so each orientation of a chip differs from the others. For k = 300
                    // and source (3, 2), the pixel is red 44, green 1 * 16 + 3 = 19 and blue 18.
                    // Blue is always a multiple of 9, and the fill's blue of 0x30 = 48 is not, so
                    // no drawn pixel has the fill colour.
                    picture.setPixel(c * cw + x, r * ch + y,
                                     qRgb(k & 0xFF, (k >> 8) * 16 + from.X, from.Y * 9));
                }
            }
        }
    }
    return picture;
}

} // namespace

class TestCliFlips : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, and with it the previous
        // test's files, so each test function starts with only the files written here.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // map.png has 6 patterns of 8x8 chips, many.png has 600 patterns (more than the sms rows
        // allow), and tall.png uses 8x16 chips, which may only be mirrored.
        QVERIFY(FlippedPicture(20, 12, 8, 8, 6, 3).save(Path("map.png")));
        QVERIFY(FlippedPicture(30, 30, 8, 8, 600, 4).save(Path("many.png")));
        QVERIFY(FlippedPicture(20, 12, 8, 16, 6, 5).save(Path("tall.png")));
        // A base sheet whose chip 0 is not blank.
        QImage base(256, 512, QImage::Format_RGB32);
        base.fill(qRgb(192, 192, 192));
        // This pixel is one step of blue away from the blank colour 0x102030, so chip 0 of this
        // sheet is not blank, and the base-sheet refusal row depends on that.
        base.setPixel(3, 3, qRgb(0x10, 0x20, 0x31));
        QVERIFY(base.save(Path("base.png")));
        // A base sheet of 600 chips, one colour each.
        QImage many(256, 512, QImage::Format_RGB32);
        many.fill(qRgb(192, 192, 192));
        // The 600 chips are laid 32 to a row: chip 33 starts at pixel (8, 8). The colour (k % 200,
        // k / 200, 7) is different for every k below 600, so the sheet holds 600 distinct chips.
        for (int k = 0; k < 600; ++k) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x)
                    many.setPixel(k % 32 * 8 + x, k / 32 * 8 + y, qRgb(k % 200, k / 200, 7));
            }
        }
        QVERIFY(many.save(Path("base600.png")));
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("turning chips that are not square")
            << QStringList{"--flip", "all", "--chip", "8x16", "tall.png"} << 2 << "square";
        QTest::newRow("unknown flip")
            << QStringList{"--flip", "sideways", "map.png"} << 2 << "--flip";
        QTest::newRow("turns with packed entries")
            << QStringList{"--flip", "all", "--entry", "gba", "map.png"} << 2 << "turned";
        QTest::newRow("unknown entry")
            << QStringList{"--entry", "nes", "map.png"} << 2 << "--entry";
        QTest::newRow("blank not a colour")
            << QStringList{"--blank", "12345G", "map.png"} << 2 << "--blank";
        // many.png needs more than 512 chip numbers; the message names 511 and chip 512.
        QTest::newRow("chip numbers beyond sms entries")
            << QStringList{"--entry", "sms", "many.png"} << 1 << "511";
        QTest::newRow("chip numbers beyond sms entries, where the first is needed")
            << QStringList{"--entry", "sms", "many.png"} << 1 << "needs chip 512, but sms entries";
        // The count is the base sheet's, and said so.
        QTest::newRow("a base sheet beyond sms entries")
            << QStringList{"--entry", "sms", "--base-sheet", "base600.png", "map.png"} << 1
            << "base600.png\" holds 600 chips, but sms entries";
        // --blank 102030 together with base.png, whose chip 0 is not blank (see init), is refused
        // as a usage error.
        QTest::newRow("base sheet without the blank chip")
            << QStringList{"--blank", "102030", "--base-sheet", "base.png", "map.png"} << 2
            << "blank chip";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // The folder listing taken before the run is compared with the listing afterwards, to
        // prove that a refused command creates no file at all.
        const QStringList before = QDir(dir->path()).entryList(QDir::Files);
        for (QString &argument : arguments) {
            if (argument.endsWith(".png"))
                argument = Path(argument);
        }
        // The -o and --tiled outputs are always requested, so any refusal that came after writing
        // had started would leave out.png or tiled.tmx behind and fail the last comparison.
        const CliResult result =
            RunCli(QStringList{"-o", Path("out.png"), "--tiled", Path("tiled.tmx")} + arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // A match on message checks only a fragment of stderr, so each row's fragment picks out
        // its own refusal.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), before);
    }

    void writesAndVerifiesOrientations_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("written");
        // With --flip all and a binary map, the command writes an .att attribute file next to the
        // .bin map array; the C-source row writes neither a .bin nor an .att.
        QTest::newRow("all, binary") << QStringList{"--flip", "all", "-o", "out.png"}
                                     << QStringList{"out.png", "out.bin", "out.att"};
        QTest::newRow("mirror, C source, columns, blank")
            << QStringList{"--flip", "mirror", "--columns", "--blank", "102030", "-o", "out.c"}
            << QStringList{"out.c", "out.bmp"};
        QTest::newRow("md entries") << QStringList{"--flip",  "mirror",  "--entry", "md",
                                                   "--sheet", "out.png", "--map",   "out.bin"}
                                    << QStringList{"out.png", "out.bin"};
        // The entry name is given in capitals and the run is still expected to succeed.
        QTest::newRow("gba entries without flips")
            << QStringList{"--entry", "GBA", "-o", "out.png"} << QStringList{"out.png", "out.bin"};
        // With several pictures, --map names the maps folder. Each picture's base name gives its
        // map and attribute files there, and map.png (appended by the test) comes first.
        QTest::newRow("several pictures")
            << QStringList{"--flip",  "all",   "--blank", "102030",  "--sheet",
                           "out.png", "--map", "maps",    "many.png"}
            << QStringList{"out.png", "maps/map.bin", "maps/map.att", "maps/many.bin",
                           "maps/many.att"};
    }
    void writesAndVerifiesOrientations()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, written);
        QVERIFY(QDir(dir->path()).mkdir("maps"));
        for (QString &argument : arguments) {
            // Only file-like arguments are rewritten into the temporary folder: output names
            // beginning with "out", the maps folder and pictures. Option values such as "all" or
            // "md" stay as they are.
            if (argument.startsWith("out") || argument == "maps" || argument.endsWith(".png"))
                argument = Path(argument);
        }
        const CliResult result =
            RunCli(QStringList{"--verify"} + arguments + QStringList{Path("map.png")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY2(result.out.contains("Verified"), qPrintable(result.out));
        for (const QString &name : written)
            QVERIFY2(QFile::exists(Path(name)), qPrintable(name));
        const int files = QDir(dir->path()).entryList(QDir::Files).size() +
                          QDir(Path("maps")).entryList(QDir::Files).size();
        // maps is created by this test but is a folder, so it is not counted. For the "all,
        // binary" row, 5 + 3 = 8 files are expected; for "several pictures", 6 in the top folder
        // plus 4 in maps also make 5 + 5. This means --verify adds no files of its own.
        QCOMPARE(files, 5 + int(written.size())); // the five pictures of init
        if (written.contains("out.att"))
            QVERIFY(result.out.contains("Orientations: \"" + Path("out.att") + "\""));
    }

    // Several pictures on one sheet, mirrored and turned chips, the blank chip, a base sheet and
    // a full sheet, as the rule gives them: the sheet, every map array and attribute array, or
    // the cell named where the command stops at a full sheet.
    void matchesTheReferenceScan_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("pictures");
        // Starts from the sheet that map.png gives without flips: its chips are mirrors and turns
        // of one another, so a cell can equal a chip as it is and a lower one mirrored or turned.
        QTest::addColumn<bool>("base");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("mirror, blank, edge cells")
            << QStringList{"--flip", "mirror", "--blank", "102030"}
            << QStringList{"map.png", "edge.png"} << false << 0;
        QTest::newRow("mirror, 8x16 chips") << QStringList{"--flip", "mirror", "--chip", "8x16"}
                                            << QStringList{"edge.png", "tall.png"} << false << 0;
        QTest::newRow("all, blank, base sheet, two-byte entries")
            << QStringList{"--flip", "all", "--blank", "102030"}
            << QStringList{"edge.png", "many.png"} << true << 0;
        // map.png takes seven chips (its blank-coloured cells one of them), edge.png the rest.
        QTest::newRow("all, going on past a full sheet")
            << QStringList{"--flip", "all", "--slots", "2x2", "--allow-overflow"}
            << QStringList{"map.png", "edge.png"} << false << 0;
        QTest::newRow("all, stopped at a full sheet")
            << QStringList{"--flip", "all", "--slots", "8x1"} << QStringList{"map.png", "edge.png"}
            << false << 3;
    }
    void matchesTheReferenceScan()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, pictures);
        QFETCH(bool, base);
        QFETCH(int, exitCode);
        TScanRule rule;
        // Reads each option together with the value after it. i + 1 < size keeps the last element
        // from being read as a flag with no value; flags without a value, such as
        // --allow-overflow, are handled below.
        for (qsizetype i = 0; i + 1 < options.size(); ++i) {
            const QString value = options[i + 1];
            if (options[i] == "--flip")
                rule.FlipMode = value == "all" ? 2 : 1;
            if (options[i] == "--blank") {
                rule.BlankChip = true;
                rule.BlankColour = value.toUInt(nullptr, 16);
            }
            if (options[i] == "--chip") {
                rule.ChipWidth = value.section('x', 0, 0).toInt();
                rule.ChipHeight = value.section('x', 1, 1).toInt();
            }
            if (options[i] == "--slots") {
                rule.ChipsAcross = value.section('x', 0, 0).toInt();
                rule.ChipsDown = value.section('x', 1, 1).toInt();
            }
        }
        // --allow-overflow makes the scan go on past a full sheet; without it, both the reference
        // and the command stop at the first cell that does not fit.
        rule.StopPastSheet = !options.contains("--allow-overflow");
        // Symmetric chips among others, and edge cells.
        QRandomGenerator random(7);
        // edge.png is drawn with this row's chip size and flip mode, so the 8x16 row gets 8x16
        // chips. It is written before the arguments are converted into paths below.
        QVERIFY(FlippedMap(random, 13, 9, rule.ChipWidth, rule.ChipHeight, rule.FlipMode,
                           qRgb(0x10, 0x20, 0x30))
                    .save(Path("edge.png")));
        QVERIFY(QDir(dir->path()).mkdir("maps"));
        TScanStart start;
        if (base) {
            // The base sheet is scanned from map.png with flips off. Its chips are flips of one
            // another, so a later scan with flips on may match a cell against a lower chip in
            // another orientation.
            TScanRule withoutFlips = rule;
            withoutFlips.FlipMode = 0;
            const TScanResult earlier = ReferenceScan(withoutFlips, {QImage(Path("map.png"))});
            start.Sheet = earlier.Sheet;
            start.Count = earlier.Count;
            // This overwrites the base.png written by init; that picture is used only by
            // refusalsWriteNothing.
            QVERIFY(start.Sheet.save(Path("base.png")));
            options << "--base-sheet" << Path("base.png") << "--base-count"
                    << QString::number(start.Count);
        }
        QList<QImage> images;
        for (QString &picture : pictures) {
            picture = Path(picture);
            images << QImage(picture).convertToFormat(QImage::Format_RGB32);
        }
        // The reference result is computed from the same pictures and the same starting sheet that
        // the command receives next.
        const TScanResult ref = ReferenceScan(rule, images, start);

        const CliResult result =
            RunCli(QStringList{"-q", "--sheet", Path("out.png"), "--map", Path("maps")} + options +
                   pictures);
        QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
        // ReferenceScan and the command must agree on whether the scan finished: exit code 3 for
        // the stopped row, and 0 otherwise.
        QCOMPARE(ref.Finished, exitCode == 0);
        if (!ref.Finished) {
            // StoppedCell is a row-major index into the stopped picture. With 13 columns, cell 30
            // is column 30 % 13 = 4, row 30 / 13 = 2.
            const int columns = ref.Columns[size_t(ref.StoppedPicture)];
            const QString cell = QStringLiteral("Cell %1, %2 (column, row) of \"%3\"")
                                     .arg(ref.StoppedCell % columns)
                                     .arg(ref.StoppedCell / columns)
                                     .arg(pictures[ref.StoppedPicture]);
            QVERIFY2(result.err.contains(cell), qPrintable(result.err + " / " + cell));
            return;
        }
        QCOMPARE(QImage(Path("out.png")).convertToFormat(QImage::Format_RGB32), ref.Sheet);
        for (int i = 0; i < images.size(); ++i) {
            const QString name = QFileInfo(pictures[i]).completeBaseName();
            // Map entries take one byte while the sheet holds at most 256 chips, and two bytes
            // beyond that; the row with many.png needs the two-byte form.
            QCOMPARE(ReadAll(Path("maps/" + name + ".bin")),
                     MapArrayBytes(ref.Maps[size_t(i)], ref.Count <= 256 ? 1 : 2));
            QCOMPARE(ReadAll(Path("maps/" + name + ".att")),
                     AttributeBytes(ref.Orientations[size_t(i)]));
        }
        // The rule earns its keep here: cells that take chips mirrored or turned.
        QVERIFY(std::any_of(ref.Orientations[0].begin(), ref.Orientations[0].end(),
                            [](uint8_t o) { return o != 0; }));
    }

    // With the new options off, or given as off, every file is today's, byte for byte.
    void offMeansToday()
    {
        // Runs once with no flip option and once with --flip none; both runs must produce
        // identical files.
        QVERIFY(RunCli({"-q", "-o", Path("a.png"), "--tiled", Path("ta.tmx"), Path("map.png")})
                    .exitCode == 0);
        QVERIFY(RunCli({"-q", "--flip", "none", "-o", Path("b.png"), "--tiled", Path("tb.tmx"),
                        Path("map.png")})
                    .exitCode == 0);
        QCOMPARE(ReadAll(Path("a.bin")), ReadAll(Path("b.bin")));
        QCOMPARE(ReadAll(Path("a.png")), ReadAll(Path("b.png")));
        // Each TMX names its own tileset file, so a.tmx's reference to ta.tsx is renamed before
        // the comparison.
        QCOMPARE(ReadAll(Path("ta.tmx")).replace("ta.tsx", "tb.tsx"), ReadAll(Path("tb.tmx")));
        // Without flips, no attribute file is written next to either map array.
        QVERIFY(!QFile::exists(Path("a.att")) && !QFile::exists(Path("b.att")));
    }

    void blankColourWarning()
    {
        // 0x102030 is not inside any chip of map.png, but 0x000000 (pixel (0, 0) of chip 0) is.
        CliResult result = RunCli({"--blank", "102030", "--flip", "all", Path("map.png")});
        // The first run must not warn, because 0x102030 appears only in skipped cells and never
        // inside a chip.
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(!result.err.contains("warning"), qPrintable(result.err));
        // 000000 is the colour of k = 0 at source (0, 0): red 0, green 0 * 16 + 0, blue 0 * 9.
        // Every orientation places that source point somewhere in the chip, so chip 0 contains the
        // colour.
        result = RunCli({"--blank", "000000", Path("map.png")});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.err.contains("warning: the blank colour #000000"), qPrintable(result.err));
        // No cell wholly of the colour: said, with the colour many cells hold that comes nearest
        // (a flat area a JPEG decoded one step off), or that the colour fills no cell.
        QVERIFY2(result.err.contains("no cell is wholly of the blank colour #000000") &&
                     result.err.contains("stands in") && result.err.contains("fills none"),
                 qPrintable(result.err));
        // 102031 is one step of blue away from the fill colour that the skipped cells hold, so the
        // message names #102030 as the nearest colour that many cells hold.
        result = RunCli({"--blank", "102031", "--sheet", Path("s.png"), Path("map.png")});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.err.contains("no cell is wholly of the blank colour #102031, so no cell is "
                                     "blank. The colour nearest it that many cells hold is "
                                     "#102030"),
                 qPrintable(result.err));
        // Over several pictures, one blank cell in any of them is enough.
        result = RunCli({"--blank", "102030", "--sheet", Path("s.png"), "--map", dir->path(),
                         Path("tall.png"), Path("map.png")});
        // tall.png and map.png both have fill-coloured cells, so the warning that no cell is
        // wholly blank must not appear.
        QVERIFY2(result.exitCode == 0 && !result.err.contains("no cell"), qPrintable(result.err));
    }

    // A map array written without orientations beside an attribute file of an earlier run with
    // flips: the pair no longer goes together, which is said; the user's file is kept.
    void staleAttributesAreNamed_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("warned");
        QTest::newRow("no flips") << QStringList{"--map", "m.bin"} << true;
        QTest::newRow("packed entries") << QStringList{"--entry", "gba", "-o", "m.png"} << true;
        QTest::newRow("flips again") << QStringList{"--flip", "mirror", "--map", "m.bin"} << false;
        QTest::newRow("C source") << QStringList{"--map", "m.c"} << false;
    }
    void staleAttributesAreNamed()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, warned);
        // The first run with --flip all leaves m.bin and the m.att file that belongs with it;
        // every row then writes again next to that m.att.
        QVERIFY(RunCli({"-q", "--flip", "all", "--map", Path("m.bin"), Path("map.png")}).exitCode ==
                0);
        const QByteArray attr = ReadAll(Path("m.att"));
        QVERIFY(!attr.isEmpty());
        for (QString &argument : arguments) {
            if (argument.startsWith("m."))
                argument = Path(argument);
        }
        const CliResult result =
            RunCli(QStringList{"-q"} + arguments + QStringList{Path("map.png")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // Only runs that write a binary map array without orientations warn about m.att. A run
        // with flips writes a matching m.att again, and a C-source map does not touch m.bin.
        QCOMPARE(result.err.contains("warning: \"" + Path("m.att") + "\""), warned);
        if (warned)
            QCOMPARE(ReadAll(Path("m.att")), attr);
    }

    void helpNamesTheOptions()
    {
        const CliResult result = RunCli({"--help"});
        QCOMPARE(result.exitCode, 0);
        for (const char *option :
             {"--flip <none|mirror|all>", "--entry <gba|snes|md|sms|gbc>", "--blank <RRGGBB>"})
            QVERIFY2(result.out.contains(QLatin1String(option)), qPrintable(result.out));
    }

private:
    // Joins a file name to the current test's temporary folder; valid only after init has created
    // dir.
    QString Path(const QString &name) const { return dir->filePath(name); }
    // Recreated by each init so that every test function starts from an empty folder, apart from
    // the pictures written there.
    std::unique_ptr<QTemporaryDir> dir;
};

TESSELLOR_TEST_GUILESS_MAIN(TestCliFlips)
#include "test_cliFlips.moc"
