/*
 * Tests parsing of command-line arguments into TCliOptions, without running a conversion.
 * Arguments turns a list into an argument vector: it replaces "DIR" with the test's temporary
 * folder and puts a program name in front. usageErrors checks that ParseCliOptions rejects each
 * bad combination with a recognisable message. The other tests check the parsed settings and the
 * output paths derived from them through SharedMapPath, SharedTmxPath, SinglePictureVerifyPaths
 * and CliOutputTargets, whose order is the order of the files checked before a run.
 */
#include "cli/cliOptions.h"
#include "output/outputForms.h"
#include "testMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace tessellor;

namespace {

// "DIR" in an argument stands for the test's folder.
QStringList Arguments(QStringList arguments, const QString &dir)
{
    // The replacement also happens inside longer arguments, so "DIR/maps" becomes a path in the
    // temporary folder.
    for (QString &argument : arguments)
        argument.replace(QLatin1String("DIR"), dir);
    // The first element stands for the program itself, as in argv, so the parser can skip it
    // before reading options.
    arguments.prepend(QStringLiteral("tessellor-cli"));
    return arguments;
}

} // namespace

class TestCliOptions : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test function gets its own folder, with an empty maps subfolder that the rows using
        // several pictures can name as an existing folder.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("maps")));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        QTest::newRow("no picture") << QStringList{} << "no map picture";
        // -o names one file, so it cannot serve several pictures; the message points to --sheet
        // PATH.
        QTest::newRow("-o with several pictures")
            << QStringList{"-o", "DIR/all.png", "a.png", "b.png"} << "use --sheet PATH";
        // Two pictures whose base names are both "stage" would write to the same map file in the
        // shared folder, so the duplicate name is refused.
        QTest::newRow("same base name in two folders")
            << QStringList{"--map", "DIR/maps", "x/stage.png", "y/stage.bmp"} << "\"stage\"";
        QTest::newRow("--map folder missing")
            << QStringList{"--map", "DIR/none", "a.png", "b.png"} << "DIR/none";
        // A picture named ".png" would write the hidden files maps/.bin and maps/.att.
        QTest::newRow("a picture without a base name, --map DIR")
            << QStringList{"--map", "DIR/maps", "a.png", "x/.png"} << "\"x/.png\" has no base name";
        QTest::newRow("a picture without a base name, --tiled DIR")
            << QStringList{"--sheet", "DIR/s.png", "--tiled", "DIR/maps", ".bmp", "b.png"}
            << "\".bmp\" has no base name";
        QTest::newRow("--map a file with several pictures")
            << QStringList{"--map", "DIR/m.bin", "a.png", "b.png"} << "existing folder";
        QTest::newRow("--tiled folder missing")
            << QStringList{"--sheet", "DIR/s.png", "--tiled", "DIR/none", "a.png", "b.png"}
            << "DIR/none";
        QTest::newRow("--tiled without --sheet")
            << QStringList{"--tiled", "DIR/maps", "a.png", "b.png"} << "needs --sheet";
        QTest::newRow("--tiled with a JPEG sheet")
            << QStringList{"--sheet", "DIR/s.jpg", "--tiled", "DIR/maps", "a.png", "b.png"}
            << "PNG or BMP";
        QTest::newRow("--verify without --map")
            << QStringList{"--verify", "--sheet", "DIR/s.png", "a.png", "b.png"} << "--verify";
        QTest::newRow("--verify a shared JPEG sheet")
            << QStringList{"--verify", "--sheet", "DIR/s.jpeg", "--map",
                           "DIR/maps", "a.png",   "b.png"}
            << "JPEG";
        QTest::newRow("JPEG base sheet")
            << QStringList{"--base-sheet", "old.jpg", "a.png"} << "old.jpg";
        QTest::newRow("base sheet not a picture")
            << QStringList{"--base-sheet", "old.txt", "a.png"} << "old.txt";
        QTest::newRow("empty base sheet name")
            << QStringList{"--base-sheet", "", "a.png"} << "--base-sheet wants a file name";
        QTest::newRow("--base-count alone")
            << QStringList{"--base-count", "3", "a.png"} << "needs --base-sheet";
        QTest::newRow("--base-count not a number")
            << QStringList{"--base-sheet", "s.png", "--base-count", "many", "a.png"} << "many";
        QTest::newRow("--base-count negative")
            << QStringList{"--base-sheet", "s.png", "--base-count", "-1", "a.png"} << "\"-1\"";
        // --slots 4x2 gives 4 * 2 = 8 slots, so a base count of 9 cannot fit and the message names
        // the 8 slots.
        QTest::newRow("--base-count beyond the sheet")
            << QStringList{"--base-sheet", "s.png", "--slots", "4x2", "--base-count", "9", "a.png"}
            << "8 slots";
        QTest::newRow("one of several pictures of another type")
            << QStringList{"a.png", "b.gif"} << "b.gif";
        QTest::newRow("--meta not a size") << QStringList{"--meta", "2by2", "a.png"} << "\"2by2\"";
        // Each side of a block may be at most 256 chips, so 1x300 is refused.
        QTest::newRow("--meta side beyond 256")
            << QStringList{"--meta", "1x300", "a.png"} << "not 1 x 300";
        QTest::newRow("--base-blocks empty")
            << QStringList{"--meta", "2x2", "--base-sheet", "s.png", "--base-blocks", "", "a.png"}
            << "--base-blocks wants a file name";
        // Valid job counts run from 1 to 256; the rows below check 0, 257 and a word.
        QTest::newRow("--jobs 0") << QStringList{"--jobs", "0", "a.png"} << "from 1 to 256";
        QTest::newRow("--jobs not a number")
            << QStringList{"--jobs", "all", "a.png", "b.png"} << "\"all\"";
        QTest::newRow("--jobs beyond the threads allowed")
            << QStringList{"--jobs", "257", "a.png"} << "\"257\"";
        QTest::newRow("--tiled neither .tmx nor .tmj")
            << QStringList{"--tiled", "t/stage.json", "a.png"} << ".tmx, or .tmj";
        QTest::newRow("--tiled-format without --tiled")
            << QStringList{"--sheet", "DIR/s.png", "--tiled-format", "json", "a.png", "b.png"}
            << "--tiled-format needs --tiled";
        QTest::newRow("--tiled-format of another form")
            << QStringList{"--tiled", "DIR/maps", "--tiled-format", "lua", "a.png", "b.png"}
            << "tmx or json, not \"lua\"";
        QTest::newRow("--tiled-format against one picture's name")
            << QStringList{"--tiled", "t/stage.tmx", "--tiled-format", "json", "a.png"}
            << "does not fit \"t/stage.tmx\"";
        QTest::newRow("--tileset with a TMX map")
            << QStringList{"--tiled", "t/stage.tmx", "--tileset", "external", "a.png"}
            << "--tileset says how a Tiled JSON map";
        QTest::newRow("--tileset of another kind")
            << QStringList{"--tiled", "t/stage.tmj", "--tileset", "shared", "a.png"}
            << "embedded or external";
        QTest::newRow("JSON maps without --sheet")
            << QStringList{"--tiled", "DIR/maps", "--tiled-format", "json", "a.png", "b.png"}
            << "needs --sheet";
        QTest::newRow("--margin negative") << QStringList{"--margin", "-1", "a.png"} << "\"-1\"";
        QTest::newRow("--spacing not a number")
            << QStringList{"--spacing", "wide", "a.png"} << "--spacing wants a number of pixels";
        // Extrusion adds a pixel on each side of every 16-pixel chip, so each slot is 18 pixels
        // wide and 2000 slots make 2000 * 18 = 36000 pixels, which is refused as too wide.
        QTest::newRow("--extrude making the sheet too wide")
            << QStringList{"--chip", "16x16", "--slots", "2000x1", "--extrude", "1", "a.png"}
            << "36000 pixels wide";
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        TCliOptions options;
        QString error;
        // The parser is given paths that do not exist. Rows such as severalPictures still parse
        // successfully, so these refusals come from the arguments alone and not from reading
        // files.
        QVERIFY(!ParseCliOptions(Arguments(arguments, dir->path()), &options, &error));
        // Expected messages may also mention DIR, so the same replacement is applied before the
        // fragment is searched for.
        message.replace(QLatin1String("DIR"), dir->path());
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void severalPictures()
    {
        TCliOptions options;
        QString error;
        const QString maps = dir->filePath(QStringLiteral("maps"));
        QVERIFY2(ParseCliOptions(
                     Arguments({"--sheet", "DIR/sheet.png", "--map", "DIR/maps", "--tiled",
                                "DIR/maps", "--c-source", "--base-sheet", "old.png", "--base-count",
                                "0", "--verify", "in/town.png", "room.v2.bmp"},
                               dir->path()),
                     &options, &error),
                 qPrintable(error));
        // Two pictures with --sheet and --map given as folders make a shared run, and a base count
        // of 0 is accepted.
        QVERIFY(options.Several());
        QCOMPARE(options.Pictures, QStringList({"in/town.png", "room.v2.bmp"}));
        QCOMPARE(options.BaseCount, 0);
        // As many pictures decoded at once as the machine has processors.
        QCOMPARE(options.Jobs, std::max(1, QThread::idealThreadCount()));
        // --c-source changes the map array's extension to .c, and the folder given to --map takes
        // a file named after the picture's base name.
        QCOMPARE(SharedMapPath(options, "in/town.png"), maps + "/town.c");
        // Only the last suffix is dropped from the picture name, so "room.v2.bmp" becomes
        // room.v2.tmx.
        QCOMPARE(SharedTmxPath(options, "room.v2.bmp"), maps + "/room.v2.tmx");
        // The sheet, its tileset, then each picture's map array and Tiled map.
        QCOMPARE(
            CliOutputTargets(options),
            QStringList({dir->filePath("sheet.png"), dir->filePath("sheet.tsx"), maps + "/town.c",
                         maps + "/town.tmx", maps + "/room.v2.c", maps + "/room.v2.tmx"}));
    }

    // --tiled takes the form of the name's extension, or for a folder of several pictures the
    // one --tiled-format names; --tileset says where a JSON map's tileset goes, and the files
    // checked before the run follow.
    void tiledForms_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("targets");

        QTest::newRow("TMX") << QStringList{"--tiled", "t/stage.tmx", "stage.png"} << "tiled"
                             << QStringList{"t/stage.png", "t/stage.tsx", "t/stage.tmx"};
        QTest::newRow("JSON, the tileset embedded, any case")
            << QStringList{"--tiled", "t/stage.TMJ", "--tiled-format", "JSON", "stage.png"}
            << "tiled-json" << QStringList{"t/stage.png", "t/stage.TMJ"};
        QTest::newRow("JSON, the tileset beside it")
            << QStringList{"--tiled", "t/stage.tmj", "--tileset", "external", "stage.png"}
            << "tiled-json" << QStringList{"t/stage.png", "t/stage.tsj", "t/stage.tmj"};
        QTest::newRow("several, TMX by default")
            << QStringList{"--sheet", "DIR/s.png", "--tiled", "DIR/maps", "a.png", "b.png"}
            << "tiled" << QStringList{"DIR/s.png", "DIR/s.tsx", "DIR/maps/a.tmx", "DIR/maps/b.tmx"};
        QTest::newRow("several, JSON embedded")
            << QStringList{"--sheet",        "DIR/s.png", "--tiled", "DIR/maps",
                           "--tiled-format", "json",      "a.png",   "b.png"}
            << "tiled-json" << QStringList{"DIR/s.png", "DIR/maps/a.tmj", "DIR/maps/b.tmj"};
        QTest::newRow("several, JSON sharing its tileset")
            << QStringList{"--sheet", "DIR/s.png", "--tiled",  "DIR/maps", "--tiled-format",
                           "json",    "--tileset", "external", "a.png",    "b.png"}
            << "tiled-json"
            << QStringList{"DIR/s.png", "DIR/s.tsj", "DIR/maps/a.tmj", "DIR/maps/b.tmj"};
    }

    void tiledForms()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, form);
        QFETCH(QStringList, targets);
        TCliOptions options;
        QString error;
        QVERIFY2(ParseCliOptions(Arguments(arguments, dir->path()), &options, &error),
                 qPrintable(error));
        // The output for --tiled is the last one in Outputs, and its form follows the extension
        // regardless of case: .TMJ gives the JSON form.
        QCOMPARE(options.Outputs.back().Form->Name, form);
        // The tileset placement is external only when "external" was given; otherwise it is
        // embedded.
        QCOMPARE(options.Settings.TiledTileset,
                 arguments.contains("external") ? TiledTilesetExternal : TiledTilesetEmbedded);
        for (QString &target : targets)
            target.replace(QLatin1String("DIR"), dir->path());
        // An embedded JSON tileset adds no file of its own, while an external one adds a .tsj file
        // next to the map or the shared sheet. A single picture's --tiled also puts the sheet next
        // to the map.
        QCOMPARE(CliOutputTargets(options), targets);
    }

    void sheetLayout()
    {
        TCliOptions options;
        QString error;
        // The value " 3" with a leading space is accepted and read as 3.
        QVERIFY2(ParseCliOptions(Arguments({"--margin", "2", "--spacing", "0", "--extrude", " 3",
                                            "--sheet", "s.png", "a.png"},
                                           dir->path()),
                                 &options, &error),
                 qPrintable(error));
        QCOMPARE(options.Settings.SheetMargin, 2);
        QCOMPARE(options.Settings.SheetSpacing, 0);
        QCOMPARE(options.Settings.SheetExtrusion, 3);
        // None given: the sheet as the conversion keeps it.
        QVERIFY(ParseCliOptions(Arguments({"a.png"}, dir->path()), &options, &error));
        // The same options object, parsed again with no layout options, must equal the defaults,
        // so values from the earlier parse do not carry over.
        QVERIFY(options.Settings == DefaultAppSettings());
    }

    void onePictureKeepsItsOptions()
    {
        TCliOptions options;
        QString error;
        // With one picture, -o out/all.c gives the map array's path, and --format chooses the
        // sheet's extension.
        QVERIFY2(ParseCliOptions(Arguments({"-o", "out/all.c", "--format", "PNG", "--word",
                                            "--chip", "16x8", "--slots", "4x2", "--tiled",
                                            "t/stage.tmx", "--verify", "--jobs", "3", "stage.png"},
                                           dir->path()),
                                 &options, &error),
                 qPrintable(error));
        QVERIFY(!options.Several());
        // --format PNG is stored as this format number.
        QCOMPARE(options.Settings.DefaultImageFormat, 2);
        QCOMPARE(options.Settings.ChipWidth, 16);
        QCOMPARE(options.Settings.ChipHeight, 8);
        QCOMPARE(options.Settings.ChipsAcross, 4);
        // --word makes map entries wider than one byte.
        QVERIFY(!options.Settings.OneByteMapData);
        // -1 stands for no base sheet, unlike the 0 accepted in severalPictures.
        QCOMPARE(options.BaseCount, -1);
        QCOMPARE(options.Jobs, 3);
        // --verify checks the sheet at the -o path with the --format extension and the map array
        // at the -o path itself.
        const TVerifyPaths verify = SinglePictureVerifyPaths(options);
        QCOMPARE(verify.SheetPath, QStringLiteral("out/all.png"));
        QCOMPARE(verify.MapPath, QStringLiteral("out/all.c"));
        QCOMPARE(CliOutputTargets(options), QStringList({"out/all.png", "out/all.c", "t/stage.png",
                                                         "t/stage.tsx", "t/stage.tmx"}));
    }

    // With blocks, the block table (and its orientations with flips) goes beside every binary map
    // array instead of the map array's own orientations, and is checked with the other files.
    void blockTablesAreTargets_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("targets");
        // With flips and a binary map, .blk and .blkatt files are targets next to every .bin: both
        // the out/all.bin that -o gives and m.bin.
        QTest::newRow("one picture, flips")
            << QStringList{"-o",  "out/all.png", "--map",  "m.bin",    "--meta",
                           "2x3", "--flip",      "mirror", "stage.png"}
            << QStringList{"out/all.png", "out/all.bin", "out/all.blk", "out/all.blkatt",
                           "m.bin",       "m.blk",       "m.blkatt"};
        // A C-source map array adds no block files to the targets.
        QTest::newRow("one picture, C source")
            << QStringList{"--map", "m.c", "--meta", "2x2", "--flip", "all", "stage.png"}
            << QStringList{"m.c"};
        // With md entries, the flips are carried in the entries, so no .blkatt file is added.
        QTest::newRow("packed entries carry the flips")
            << QStringList{"--map",  "m.bin",   "--meta", "1x2",      "--flip",
                           "mirror", "--entry", "md",     "stage.png"}
            << QStringList{"m.bin", "m.blk"};
        // Without flips, each picture's map array in the folder gets only its .blk file.
        QTest::newRow("several pictures")
            << QStringList{"--sheet", "DIR/s.png", "--map", "DIR/maps",
                           "--meta",  "4x4",       "a.png", "b.png"}
            << QStringList{"DIR/s.png", "DIR/maps/a.bin", "DIR/maps/a.blk", "DIR/maps/b.bin",
                           "DIR/maps/b.blk"};
    }
    void blockTablesAreTargets()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, targets);
        TCliOptions options;
        QString error;
        QVERIFY2(ParseCliOptions(Arguments(arguments, dir->path()), &options, &error),
                 qPrintable(error));
        // --meta must have set a block size in both directions for the block targets to appear.
        QVERIFY(options.Settings.BlockWidth > 0 && options.Settings.BlockHeight > 0);
        for (QString &target : targets)
            target.replace(QLatin1String("DIR"), dir->path());
        QCOMPARE(CliOutputTargets(options), targets);
    }

private:
    // Replaced by each init, which removes the previous test's folder.
    std::unique_ptr<QTemporaryDir> dir;
};

TESSELLOR_TEST_GUILESS_MAIN(TestCliOptions)
#include "test_cliOptions.moc"
