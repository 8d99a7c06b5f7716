/*
 * Runs the tessellor-cli program as a child process through RunCli, which returns its exit code,
 * standard output and standard error, and checks the results against golden files, against the
 * in-process engine the window uses, and against its rules for errors. init gives each test
 * function, and each data row, a fresh temporary folder. Fixture files are created in it, and
 * several tests run the program with that folder as the working folder so relative names resolve
 * there. The data rows expect exit code 0 for success, 1 for a failed read or write or a refused
 * output, 2 for bad arguments and 3 for a full sheet. Refusal tests compare folder listings before
 * and after to show that nothing was written. Tests that need unshare or a shell skip or run
 * through /bin/sh.
 */
#include "cliRun.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "conversion/mapPicture.h"
#include "conversion/quietHost.h"
#include "output/outputReport.h"
#include "output/saveAllData.h"
#include "settings/appSettings.h"
#include "testFiles.h"
#include "testMain.h"
#include "windowSaves.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tessellor;

namespace {

// QFINDTESTDATA looks for the data relative to the test source and gives an empty string when the
// folder is not found, which goldenMaps checks.
QString DataDir(const QString &name)
{
    return QFINDTESTDATA("../data/" + name);
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void goldenMaps_data();
    void goldenMaps();
    void sheetPicture();
    void sameFilesAsTheWindow_data();
    void sameFilesAsTheWindow();
    void withoutOutput();
    void exitCodes_data();
    void exitCodes();
    void sheetFull();
    void refusedWhereDecided_data();
    void refusedWhereDecided();
    void outputSafety_data();
    void outputSafety();
    void standardOutputFull();
    void diskFull();
    void japanesePaths();
    void namesOfAnyBytes();
    void speaksTheUsersLanguage_data();
    void speaksTheUsersLanguage();
    void tiledAndVerify_data();
    void tiledAndVerify();
    void laidOutBaseSheet();

private:
    // Replaced in init before every run, so the previous QTemporaryDir is destroyed and its folder
    // removed with it.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestCli::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestCli::goldenMaps_data()
{
    // The golden name also picks the output's suffix, .bin or .c, and so the map file's kind.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("golden");

    const QString grid = QStringLiteral("grid3x2");
    // No options gives the defaults: rows first, one-byte entries.
    QTest::newRow("rows, bytes, binary") << grid << QStringList{} << "rows-byte.bin";
    QTest::newRow("rows, bytes, C") << grid << QStringList{} << "rows-byte.c";
    QTest::newRow("columns, bytes, C") << grid << QStringList{"--columns"} << "columns-byte.c";
    QTest::newRow("rows, words, binary") << grid << QStringList{"--word"} << "rows-word.bin";
    QTest::newRow("columns, words, binary")
        << grid << QStringList{"--word", "--columns"} << "columns-word.bin";
    QTest::newRow("columns, words, C")
        << grid << QStringList{"--columns", "--word"} << "columns-word.c";
    // The same option sets on a picture whose size is not a whole number of cells, compared with
    // that folder's own golden files.
    QTest::newRow("edge cells, rows, bytes, binary")
        << "edge20x12" << QStringList{} << "rows-byte.bin";
    QTest::newRow("edge cells, columns, words, C")
        << "edge20x12" << QStringList{"--word", "--columns"} << "columns-word.c";
}

void TestCli::goldenMaps()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, options);
    QFETCH(QString, golden);

    const QString data = DataDir(folder);
    QVERIFY(!data.isEmpty());
    // The output takes the golden file's suffix, so the program decides binary or C source from
    // the name alone.
    const QString out = dir->filePath(QStringLiteral("out.") + QFileInfo(golden).suffix());
    // -q keeps standard output empty, which the next checks confirm.
    const CliResult result = RunCli(options + QStringList{"-q", "--map", out, data + "/map.png"});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.out, QString());
    // The comparison is byte for byte, so any change to the map encoding fails here.
    QCOMPARE(ReadAll(out), ReadAll(data + "/" + golden));
}

void TestCli::sheetPicture()
{
    const QString data = DataDir(QStringLiteral("grid3x2"));
    const QString out = dir->filePath(QStringLiteral("sheet.png"));
    // --min-size cuts the sheet down to the chips it holds; the report below gives 256×8.
    const CliResult result = RunCli({"--sheet", out, "--min-size", data + "/map.png"});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.out, QStringLiteral("マップチップ出力結果\nファイル名：\"%1\"\n"
                                        "出力サイズ：256×8\nチップサイズ：8×8\n\n")
                             .arg(out));

    // Cells A B C / A D B: the four distinct chips in slots 0 to 3, silver after them.
    QImage map(data + "/map.png");
    QImage sheet(out);
    QCOMPARE(sheet.size(), QSize(256, 8));
    map = map.convertToFormat(QImage::Format_RGB32);
    sheet = sheet.convertToFormat(QImage::Format_RGB32);
    // The top-left corners of each chip's first cell: A at (0,0), B at (8,0), C at (16,0) and D at
    // (8,8) in row 1. Slot k starts at x = k * 8 on the sheet.
    const QPoint cells[] = {{0, 0}, {8, 0}, {16, 0}, {8, 8}};
    for (int k = 0; k < 4; ++k)
        QCOMPARE(sheet.copy(k * 8, 0, 8, 8), map.copy(QRect(cells[k], QSize(8, 8))));
    // 256 − 4 × 8 = 224 pixels of the sheet after the last chip are filled with SilverColour.
    QImage silver(224, 8, QImage::Format_RGB32);
    silver.fill(SilverColour);
    QCOMPARE(sheet.copy(32, 0, 224, 8), silver);
}

void TestCli::sameFilesAsTheWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");

    // The output name and its suffix, together with the options, decide both files written: the
    // sheet and the map.
    QTest::newRow("png and binary") << "all.png" << QStringList{};
    QTest::newRow("jpeg and C source, columns, words")
        << "all.jpg" << QStringList{"--c-source", "--columns", "--word"};
    // A .c name with --format bmp writes a C map and a BMP sheet.
    QTest::newRow("C source then bmp") << "all.c" << QStringList{"--format", "bmp"};
    QTest::newRow("binary then png, cut sheet, 16x16 chips")
        << "all.bin" << QStringList{"--format", "png", "--min-size", "--chip", "16x16"};
    QTest::newRow("no extension, jpg, small sheet")
        << "all" << QStringList{"--format", "jpg", "--slots", "4x2"};
    QTest::newRow("png laid out for engines")
        << "all.png" << QStringList{"--margin", "2", "--spacing", "1", "--extrude", "3"};
}

void TestCli::sameFilesAsTheWindow()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);

    // The CLI in one folder, the engine in this process (as the window runs it) in another.
    const QString mapPicture = DataDir(QStringLiteral("grid3x2")) + "/map.png";
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("cli")));
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("window")));
    const QString cliDir = dir->filePath(QStringLiteral("cli"));
    const QString windowDir = dir->filePath(QStringLiteral("window"));
    const CliResult result = RunCli(options + QStringList{"-o", cliDir + "/" + name, mapPicture});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));

    // The window's settings are set to mirror each CLI option, so the engine in this process runs
    // the same configuration.
    SetDefaultSettings();
    AppSettings.MapOutputKind = options.contains("--c-source") ? MapOutputCSource : MapOutputBinary;
    AppSettings.MapArrayOrder =
        options.contains("--columns") ? MapOrderColumnsFirst : MapOrderRowsFirst;
    AppSettings.OneByteMapData = !options.contains("--word");
    AppSettings.MinimumSizeOutput = options.contains("--min-size");
    // The format name is mapped by its position in the list bmp, jpg, png, so png becomes
    // TImageFormat 2.
    const qsizetype format = options.indexOf("--format");
    if (format >= 0)
        AppSettings.DefaultImageFormat = TImageFormat(
            int32_t(QStringList{"bmp", "jpg", "png"}.indexOf(options.value(format + 1))));
    if (options.contains("--chip"))
        AppSettings.ChipWidth = AppSettings.ChipHeight = 16;
    if (options.contains("--slots")) {
        AppSettings.ChipsAcross = 4;
        AppSettings.ChipsDown = 2;
    }
    // When the option is missing, indexOf gives −1 and entry 0 is read instead. That entry is an
    // option name, whose toInt is 0, or the "0" default when the list is empty.
    AppSettings.SheetMargin = options.value(options.indexOf("--margin") + 1, "0").toInt();
    AppSettings.SheetSpacing = options.value(options.indexOf("--spacing") + 1, "0").toInt();
    AppSettings.SheetExtrusion = options.value(options.indexOf("--extrude") + 1, "0").toInt();
    // The picture is loaded into the SourceImage global, which RunFlaggedConversion reads.
    QCOMPARE(LoadMapPicture(SourceImage, mapPicture), LoadResult::Loaded);
    QuietHost host;
    QVERIFY(RunFlaggedConversion(host));
    // Cleared so that only the lines of this save are gathered into the report.
    OutputReport.clear();
    QVERIFY(SaveAllData(windowDir + "/" + name));

    const QStringList written = QDir(windowDir).entryList(QDir::Files);
    // Exactly two files: the sheet and the map array.
    QCOMPARE(written.size(), 2);
    QCOMPARE(QDir(cliDir).entryList(QDir::Files), written);
    for (const QString &file : written)
        QVERIFY2(ReadAll(cliDir + "/" + file) == ReadAll(windowDir + "/" + file), qPrintable(file));
    QString report;
    for (const QString &line : std::as_const(OutputReport))
        report += line.endsWith(QLatin1Char('\n')) ? line : line + QLatin1Char('\n');
    // The two reports differ only in the folder they name.
    QCOMPARE(result.out, report.replace(windowDir, cliDir));
}

void TestCli::withoutOutput()
{
    const QString picture = DataDir(QStringLiteral("edge20x12")) + "/map.png";
    CliResult result = RunCli({picture});
    QCOMPARE(result.exitCode, 0);
    // Without outputs the program prints the grid and the distinct chip count. The default sheet
    // has 2048 slots.
    QCOMPARE(result.out, QStringLiteral("Grid: 3x2 cells\nChips: 5 of 2048 slots\n"));
    QCOMPARE(result.err, QString());

    // Other chip and slot sizes, with --quiet, still succeed and print nothing.
    result = RunCli({"--quiet", "--chip", "4x4", "--slots", "8x8", picture});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QString());
}

void TestCli::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // "MAP" stands for the golden map picture, "DIR" for the test's folder.
    QTest::newRow("help") << QStringList{"--help"} << 0 << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "";
    // Every row with exit code 2 is an argument error, found before any picture is read. Rows with
    // 1 fail while reading or writing.
    QTest::newRow("no picture") << QStringList{} << 2 << "no map picture";
    QTest::newRow("two pictures") << QStringList{"MAP", "MAP"} << 2 << "exactly one";
    QTest::newRow("unknown option") << QStringList{"--bogus", "MAP"} << 2 << "bogus";
    QTest::newRow("option without its value") << QStringList{"MAP", "--chip"} << 2 << "chip";
    QTest::newRow("chip not WxH") << QStringList{"--chip", "8", "MAP"} << 2 << "--chip";
    QTest::newRow("chip of width 0") << QStringList{"--chip", "0x8", "MAP"} << 2 << "at least 1";
    QTest::newRow("negative chip") << QStringList{"--chip", "-8x8", "MAP"} << 2 << "--chip";
    // A number too large for any integer type is refused as a bad --chip, not wrapped around.
    QTest::newRow("huge number") << QStringList{"--chip", "99999999999999999999x8", "MAP"} << 2
                                 << "--chip";
    // A 5000-slot-wide sheet is refused as too wide before anything is read.
    QTest::newRow("sheet too wide") << QStringList{"--slots", "5000x1", "MAP"} << 2 << "wider";
    QTest::newRow("unknown format")
        << QStringList{"--format", "gif", "-o", "DIR/a", "MAP"} << 2 << "gif";
    QTest::newRow("sheet not a picture name")
        << QStringList{"--sheet", "DIR/sheet.gif", "MAP"} << 2 << "sheet.gif";
    QTest::newRow("empty output name") << QStringList{"-o", "", "MAP"} << 2 << "output";
    QTest::newRow("picture of another type") << QStringList{"DIR/map.gif"} << 2 << "map.gif";
    QTest::newRow("missing picture") << QStringList{"DIR/missing.png"} << 1 << "missing.png";
    QTest::newRow("broken picture") << QStringList{"DIR/broken.png"} << 1 << "broken.png";
    QTest::newRow("broken base sheet") << QStringList{"--base-sheet", "DIR/broken.png", "MAP"} << 1
                                       << "Cannot read the chip sheet";
    // The file's content decides its type: a PNG named .bmp is reported as a PNG.
    QTest::newRow("a PNG named .bmp") << QStringList{"DIR/png.bmp"} << 1 << "is a PNG file";
    QTest::newRow("an empty JPEG") << QStringList{"DIR/empty.jpg"} << 1 << "the file is empty";
    QTest::newRow("output folder missing")
        << QStringList{"-o", "DIR/none/all.png", "MAP"} << 1 << "none/all.png";
    QTest::newRow("map folder missing")
        << QStringList{"--map", "DIR/none/m.c", "MAP"} << 1 << "none/m.c";
    QTest::newRow("tiled name without .tmx")
        << QStringList{"--tiled", "DIR/map.xml", "MAP"} << 2 << "map.xml";
    // --verify needs more than a map file alone to rebuild the picture from.
    QTest::newRow("verify with one file only")
        << QStringList{"--verify", "--map", "DIR/m.bin", "MAP"} << 2 << "--verify";
    QTest::newRow("verify a JPEG sheet")
        << QStringList{"--verify", "-o", "DIR/all.jpg", "MAP"} << 2 << "JPEG";
    // The only row other than help and version that runs through and writes files.
    QTest::newRow("fine") << QStringList{"-q", "-o", "DIR/all.png", "MAP"} << 0 << "";
}

void TestCli::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    {
        // The fixtures are made again for each row, because init gave the row a new, empty folder.
        QFile broken(dir->filePath(QStringLiteral("broken.png")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("this is text, not a PNG");
    }
    QVERIFY(QFile::copy(DataDir(QStringLiteral("grid3x2")) + "/map.png",
                        dir->filePath(QStringLiteral("png.bmp"))));
    QVERIFY(WriteFile(dir->filePath(QStringLiteral("empty.jpg")), QByteArray()));
    const QString map = DataDir(QStringLiteral("grid3x2")) + "/map.png";
    // "MAP" is replaced only when it is the whole argument. "DIR" is replaced anywhere inside one,
    // so "DIR/a" becomes "<folder>/a".
    for (QString &argument : arguments) {
        if (argument == QLatin1String("MAP"))
            argument = map;
        argument.replace(QLatin1String("DIR"), dir->path());
    }
    const CliResult result = RunCli(arguments);
    // On a wrong code, standard error is printed to show why.
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
    if (exitCode == 0) {
        QCOMPARE(result.err, QString());
    } else {
        // Every failure starts with the program's name and prints nothing to standard output.
        QVERIFY2(result.err.startsWith(QLatin1String("tessellor-cli: ")), qPrintable(result.err));
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(result.out, QString());
    }
    // The help text must mention --allow-overflow and the exit codes.
    if (arguments.contains("--help"))
        QVERIFY(result.out.contains("--allow-overflow") && result.out.contains("Exit codes"));
}

void TestCli::sheetFull()
{
    // Cells A B C / A D B on a sheet of 2 slots: B at cell 1, 0 takes the last slot.
    const QString map = DataDir(QStringLiteral("grid3x2")) + "/map.png";
    const QString out = dir->filePath(QStringLiteral("all.png"));
    // 2x1 gives 2 slots; exit code 3 means a full sheet.
    CliResult result = RunCli({"--slots", "2x1", "-o", out, map});
    QCOMPARE(result.exitCode, 3);
    // A B fill both slots; C at cell 2, 0 is the first chip with no slot left.
    QVERIFY2(result.err.contains("Cell 2, 0") && result.err.contains("2 slots") &&
                 !result.err.contains("base sheet"),
             qPrintable(result.err));
    // With several pictures and no base sheet, the slots went to the pictures alone.
    QImage inverted(map);
    inverted.invertPixels();
    const QString second = dir->filePath(QStringLiteral("inverted.png"));
    QVERIFY(inverted.save(second));
    // The second picture's inverted colours give new chips, so the two pictures together pass 4
    // slots.
    result = RunCli({"--slots", "4x1", "-q", map, second});
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains("taken by the chips of the pictures up to this one") &&
                 !result.err.contains("base sheet"),
             qPrintable(result.err));
    QVERIFY(QFile::remove(second));
    // With the inverted picture removed the folder is empty, so neither failed run wrote anything.
    QVERIFY(QDir(dir->path()).isEmpty());

    // Allowed past a one-slot sheet: indices go on, and B, kept off the sheet, is new again.
    const QString mapFile = dir->filePath(QStringLiteral("map.bin"));
    result = RunCli({"--slots", "1x1", "--allow-overflow", "--map", mapFile, map});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // Traced: A takes slot 0 → 0. B gets 1 but finds no slot, so it is kept off the sheet. C → 2,
    // A → 0, D → 3, and B, not on the sheet, is numbered again → 4.
    QCOMPARE(ReadAll(mapFile), QByteArray("\x00\x01\x02\x00\x03\x04", 6));

    // Exactly as many distinct chips as slots: a full sheet, but nothing overflowed.
    result = RunCli({"--slots", "4x1", "--map", mapFile, map});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(ReadAll(mapFile), ReadAll(DataDir(QStringLiteral("grid3x2")) + "/rows-byte.bin"));
}

void TestCli::refusedWhereDecided_data()
{
    // Run in the test's folder beside d.png (1024 x 65 pixels, every one of its own colour: with
    // 1x1 chips, cell (0, 64) needs chip 65536), broken.png and the folder maps.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // With 1x1 chips every pixel is a cell, and every pixel of d.png is a distinct chip.
    const QStringList chips = {"--chip", "1x1"};
    QTest::newRow("past two-byte entries")
        << chips + QStringList{"--slots", "512x512", "--map", "m.bin", "d.png"} << 1
        << "cell 0, 64 (column, row) of \"d.png\" needs chip 65536, but two-byte entries";
    // --allow-overflow gets past the full sheet but not past the entry limit, so the refusal is
    // still exit 1.
    QTest::newRow("past two-byte entries, going on past a full sheet")
        << chips + QStringList{"--slots", "16x16", "--allow-overflow", "-o", "all.png", "d.png"}
        << 1 << "needs chip 65536";
    // The next picture is not even read: the refusal is decided inside the first.
    QTest::newRow("past two-byte entries, several pictures")
        << chips + QStringList{"--slots", "512x512", "--map", "maps", "d.png", "broken.png"} << 1
        << "needs chip 65536";
    // gba entries hold fewer chips: with 1024 chips per row, cell (0, 1) is chip 1024, the first
    // one refused.
    QTest::newRow("past gba entries")
        << chips + QStringList{"--slots", "64x64", "--entry", "gba", "--map", "m.bin", "d.png"} << 1
        << "cell 0, 1 (column, row) of \"d.png\" needs chip 1024, but gba entries";
    // 16x16 is 256 slots, so cell (256, 0), chip 256, is the first one past the sheet, and a Tiled
    // map refuses it.
    QTest::newRow("Tiled map past a full sheet")
        << chips + QStringList{"--slots", "16x16", "--allow-overflow", "--tiled", "t.tmx", "d.png"}
        << 1 << "cell 256, 0 (column, row) of \"d.png\" needs chip 256, but a Tiled map";
    // Without the option to go on, the full sheet stops the run first, as before.
    QTest::newRow("Tiled map, the full sheet stops first")
        << chips + QStringList{"--slots", "16x16", "--tiled", "t.tmx", "d.png"} << 3
        << "Cell 256, 0";
    // A sheet alone takes any number of chips past its slots.
    QTest::newRow("a sheet alone goes on")
        << chips + QStringList{"-q",      "--slots", "16x16", "--allow-overflow",
                               "--sheet", "s.png",   "d.png"}
        << 0 << "";
}

void TestCli::refusedWhereDecided()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Colour y * 1024 + x gives each of the 1024 × 65 = 66,560 pixels its own value, below 2^24,
    // so no two chips are equal.
    QImage distinct(1024, 65, QImage::Format_RGB32);
    for (int y = 0; y < distinct.height(); ++y) {
        for (int x = 0; x < distinct.width(); ++x)
            distinct.setPixel(x, y, 0xFF000000u | uint(y * 1024 + x));
    }
    QVERIFY(distinct.save(dir->filePath(QStringLiteral("d.png"))));
    QVERIFY(WriteFile(dir->filePath(QStringLiteral("broken.png")), "not a picture"));
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("maps")));
    // Taken after the fixtures, so any file a refused run creates shows up in the comparison.
    const QStringList before = QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // The working folder is the test's folder, so relative names such as m.bin and maps resolve
    // there.
    const CliResult result = RunCli(arguments, dir->path());
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    if (exitCode == 0)
        return;
    // A refused run leaves the folder as it was, and the maps folder empty.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QDir(dir->filePath(QStringLiteral("maps"))).isEmpty());
}

void TestCli::outputSafety_data()
{
    QTest::addColumn<QStringList>("arguments"); // run in the test's folder beside ok.png, ok.bmp
    QTest::addColumn<QString>("message");
    QTest::newRow("--tiled beside the picture")
        << QStringList{"--tiled", "ok.tmx", "ok.png"} << "map picture being converted";
    QTest::newRow("-o onto the picture") << QStringList{"-o", "ok.png", "ok.png"} << "map picture";
    QTest::newRow("--sheet onto the picture")
        << QStringList{"--sheet", "ok.png", "ok.png"} << "map picture";
    QTest::newRow("--map onto the picture")
        << QStringList{"--map", "./ok.png", "ok.png"} << "map picture";
    // A name without a suffix gives files with their own suffixes; one of them here would be the
    // picture ok.bmp.
    QTest::newRow("-o whose second name is the picture")
        << QStringList{"-o", "ok", "ok.bmp"} << "ok.bmp";
    // Which two outputs collide is said, not only the file.
    QTest::newRow("--sheet and --map on one file")
        << QStringList{"--sheet", "same.png", "--map", "same.png", "ok.png"}
        << "same.png\" both as the chip sheet of --sheet and as the map array of --map";
    QTest::newRow("-o and --tiled on one sheet")
        << QStringList{"-o", "t.png", "--tiled", "t.tmx", "--verify", "ok.png"}
        << "t.png\" both as the chip sheet of -o and as the chip sheet of --tiled";
    QTest::newRow("--map and -o's orientations on one file")
        << QStringList{"--flip", "mirror", "-o", "o.png", "--map", "o.att", "ok.png"}
        << "o.att\" both as the orientations of -o's map array and as the map array of --map";
    // dangling.png links to m.bin, which does not exist yet; it is still found to be the same file
    // as the map output.
    QTest::newRow("--sheet a dangling link to the map array")
        << QStringList{"--sheet", "dangling.png", "--map", "m.bin", "ok.png"}
        << "as the map array of --map: they are the same file";
    QTest::newRow("--map a dangling link to the sheet")
        << QStringList{"--sheet", "m.png", "--map", "tosheet.bin", "ok.png"} << "same file";
    // null.bin is a link to /dev/null.
    QTest::newRow("--map onto a device") << QStringList{"--map", "null.bin", "ok.png"} << "device";
    QTest::newRow("--map onto a FIFO") << QStringList{"--map", "fifo.bin", "ok.png"} << "FIFO";
    QTest::newRow("a FIFO as the picture") << QStringList{"fifo.png"} << "FIFO";
    QTest::newRow("a FIFO among several pictures") << QStringList{"ok.png", "fifo.png"} << "FIFO";
    QTest::newRow("a folder as the picture") << QStringList{"folder.png"} << "folder";
}

void TestCli::outputSafety()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString picture = dir->filePath(QStringLiteral("ok.png"));
    QVERIFY(QFile::copy(DataDir(QStringLiteral("grid3x2")) + "/map.png", picture));
    QVERIFY(QImage(picture).save(dir->filePath(QStringLiteral("ok.bmp"))));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir->filePath(QStringLiteral("null.bin"))));
    for (const char *fifo : {"fifo.bin", "fifo.png"})
        QVERIFY(::mkfifo(QFile::encodeName(dir->filePath(QLatin1String(fifo))).constData(), 0600) ==
                0);
    QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("folder.png"))));
    // Relative link targets resolve inside the test's folder.
    QVERIFY(QFile::link(QStringLiteral("m.bin"), dir->filePath(QStringLiteral("dangling.png"))));
    QVERIFY(QFile::link(QStringLiteral("m.png"), dir->filePath(QStringLiteral("tosheet.bin"))));
    const QStringList before = QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QByteArray png = ReadAll(picture);
    const QByteArray bmp = ReadAll(dir->filePath(QStringLiteral("ok.bmp")));

    const CliResult result = RunCli(arguments, dir->path());
    // Every row is refused with exit 1 and its reason on standard error.
    QVERIFY2(result.exitCode == 1, qPrintable(result.err));
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(result.out, QString());
    // Nothing written, nothing replaced.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // The pictures' bytes are unchanged, as well as the folder's listing.
    QCOMPARE(ReadAll(picture), png);
    QCOMPARE(ReadAll(dir->filePath(QStringLiteral("ok.bmp"))), bmp);
}

void TestCli::standardOutputFull()
{
    QProcess process;
    process.setProgram(QStringLiteral(TESSELLOR_CLI));
    process.setArguments({DataDir(QStringLiteral("grid3x2")) + "/map.png"});
    // Every write to /dev/full fails with "No space left on device". The program must report it
    // and exit 1 rather than end as if it had printed its report.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("standard output")) &&
                 err.contains(QStringLiteral("No space left on device")),
             qPrintable(err));
}

void TestCli::diskFull()
{
    // A small filesystem of our own, mounted in a private namespace; not every machine allows it.
    QProcess probe;
    // Probed first: unshare -rm needs user and mount namespaces, which some machines forbid.
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        QSKIP("cannot mount a small filesystem here (unshare -rm is not allowed)");

    const QString mount = dir->filePath(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(mount));
    // Within sh -c, $0 is "sh", $1 the mount point, $2 the CLI and $3 the picture. Exit 99 means
    // mount failed. 50,000 bytes of filler leave the 64k tmpfs too small for the sheet. The last
    // line prints the exit code and the old map's content, and the folder's listing goes to
    // standard error.
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=64k none \"$1\" || exit 99\n"
                       "printf old > \"$1/out.bin\"\n"
                       "head -c 50000 /dev/zero > \"$1/filler\"\n"
                       "\"$2\" -q -o \"$1/out.bmp\" \"$3\"; code=$?\n"
                       "printf '\\n%s %s' \"$code\" \"$(cat \"$1/out.bin\")\"; ls \"$1\" >&2\n");
    QProcess process;
    process.start(QStringLiteral("unshare"),
                  {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                   QStringLiteral("sh"), mount, QStringLiteral(TESSELLOR_CLI),
                   DataDir(QStringLiteral("edge20x12")) + "/map.png"});
    QVERIFY(process.waitForFinished(60000));
    if (process.exitCode() == 99)
        QSKIP("cannot mount a small filesystem here");
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The 256 x 512 BMP sheet does not fit: exit 1 with the system's reason, the old map kept.
    QVERIFY2(out.endsWith(QStringLiteral("\n1 old")), qPrintable(out + err));
    QVERIFY2(err.contains(QStringLiteral("No space left on device")), qPrintable(err));
    // out.bmp is not in the listing, so no partial sheet was left behind.
    QVERIFY2(!err.contains(QStringLiteral("out.bmp\n")), qPrintable(err));
}

void TestCli::japanesePaths()
{
    // The folder name holds a space as well as non-ASCII letters.
    const QString folder = dir->filePath(QStringLiteral("地図 データ"));
    QVERIFY(QDir().mkpath(folder));
    const QString picture = folder + QStringLiteral("/マップ.png");
    QVERIFY(QFile::copy(DataDir(QStringLiteral("grid3x2")) + "/map.png", picture));

    const QString output = folder + QStringLiteral("/出力.png");
    CliResult result = RunCli({"-o", output, picture});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY(QFileInfo::exists(output));
    // The -o name also gives the map's name, with .bin beside the .png.
    QCOMPARE(ReadAll(folder + QStringLiteral("/出力.bin")),
             ReadAll(DataDir(QStringLiteral("grid3x2")) + "/rows-byte.bin"));
    QVERIFY2(result.out.contains(QStringLiteral("ファイル名：\"%1\"\n").arg(output)),
             qPrintable(result.out));

    // Relative names, resolved against the working folder.
    result = RunCli({"--map", QStringLiteral("配置.c"), QStringLiteral("マップ.png")}, folder);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(ReadAll(folder + QStringLiteral("/配置.c")),
             ReadAll(DataDir(QStringLiteral("grid3x2")) + "/rows-byte.c"));

    // Errors name the file in full, readable.
    const QString missing = folder + QStringLiteral("/無い.png");
    result = RunCli({missing});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(missing), qPrintable(result.err));
}

void TestCli::namesOfAnyBytes()
{
    // Names in Latin-1 on a UTF-8 system: the bytes are no UTF-8, and must reach the system as
    // they are. They are passed through the shell, as QProcess would re-encode them.
    const QByteArray folder = QFile::encodeName(dir->path());
    QVERIFY(WriteFile(dir->filePath(QStringLiteral("plain.png")),
                      ReadAll(DataDir(QStringLiteral("grid3x2")) + "/map.png")));
    QVERIFY(::rename(QFile::encodeName(dir->filePath(QStringLiteral("plain.png"))).constData(),
                     (folder + "/caf\xE9.png").constData()) == 0);
    const auto run = [](const QByteArray &script) {
        QProcess process;
        // fromLatin1 keeps each byte as one character, and in the script the shell makes the byte
        // with printf's octal escape. $0 is the CLI, passed after the script.
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(script),
                                                  QStringLiteral(TESSELLOR_CLI)});
        process.waitForFinished(120000);
        return std::make_pair(process.exitCode(), process.readAllStandardError());
    };
    const QByteArray map = QFile::encodeName(dir->filePath(QStringLiteral("map.bin")));
    auto [code, err] =
        run("exec \"$0\" --map '" + map + "' \"$(printf '" + folder + "/caf\\351.png')\"");
    QVERIFY2(code == 0, err.constData());
    QCOMPARE(ReadAll(QString::fromUtf8(map)),
             ReadAll(DataDir(QStringLiteral("grid3x2")) + "/rows-byte.bin"));

    // A damaged one is named with the bytes that were typed.
    QFile damaged(QString::fromUtf8(folder) + QStringLiteral("/x.png"));
    QVERIFY(WriteFile(damaged.fileName(), "not a picture"));
    QVERIFY(::rename(QFile::encodeName(damaged.fileName()).constData(),
                     (folder + "/bad\xFF.png").constData()) == 0);
    std::tie(code, err) = run("exec \"$0\" \"$(printf '" + folder + "/bad\\377.png')\"");
    QCOMPARE(code, 1);
    // The error quotes the name with the bytes given, and the file was found rather than missing.
    QVERIFY2(err.contains(folder + "/bad\xFF.png\"") && !err.contains("No such file"),
             err.constData());

    // Outputs under such a name would be written under another by Qt: refused, nothing written.
    std::tie(code, err) = run("exec \"$0\" --map \"$(printf '" + folder + "/out\\377.bin')\" " +
                              "\"$(printf '" + folder + "/caf\\351.png')\"");
    QCOMPARE(code, 1);
    QVERIFY2(err.contains("not valid UTF-8"), err.constData());
}

void TestCli::speaksTheUsersLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language"); // LANGUAGE, or empty for none
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<QString>("report"); // the report's line of its own, beside the design's lines
    QTest::newRow("English") << "C.UTF-8"
                             << ""
                             << "Cannot read the map picture"
                             << "Try 'tessellor-cli --help'"
                             << "Orientations: \"";
    QTest::newRow("Japanese") << "ja_JP.UTF-8"
                              << ""
                              << "マップ画像"
                              << "詳しくは"
                              << "属性配列：\"";
    // The C locale is English, whatever language a desktop's LANGUAGE asks for.
    QTest::newRow("C locale, LANGUAGE=ja") << "C.UTF-8"
                                           << "ja:en"
                                           << "Cannot read the map picture"
                                           << "Try 'tessellor-cli --help'"
                                           << "Orientations: \"";
    QTest::newRow("a language without a translation") << "de_DE.UTF-8"
                                                      << ""
                                                      << "Cannot read the map picture"
                                                      << "Try 'tessellor-cli --help'"
                                                      << "Orientations: \"";
}

void TestCli::speaksTheUsersLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QString, error);
    QFETCH(QString, usage);
    QFETCH(QString, report);
    // LC_ALL, LC_MESSAGES and LANGUAGE are cleared so that only the row's LANG, and its LANGUAGE
    // when given, decide the language.
    const auto run = [&](const QStringList &arguments, QString *out = nullptr) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("LC_ALL"));
        environment.remove(QStringLiteral("LC_MESSAGES"));
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.insert(QStringLiteral("LANG"), lang);
        if (!language.isEmpty())
            environment.insert(QStringLiteral("LANGUAGE"), language);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TESSELLOR_CLI), arguments);
        process.waitForFinished(60000);
        if (out)
            *out = QString::fromUtf8(process.readAllStandardOutput());
        return QString::fromUtf8(process.readAllStandardError());
    };
    // Three messages are checked: an error for a missing picture, the usage hint for an unknown
    // option, and a success report on standard output.
    QString err = run({dir->filePath(QStringLiteral("missing.png"))});
    QVERIFY2(err.contains(error), qPrintable(err));
    err = run({QStringLiteral("--bogus")});
    QVERIFY2(err.contains(usage), qPrintable(err));
    QString out;
    err = run({"--flip", "mirror", "--map", dir->filePath(QStringLiteral("m.bin")),
               DataDir(QStringLiteral("grid3x2")) + "/map.png"},
              &out);
    // The report's heading is checked in every row, while the line that follows a newline is the
    // one that differs by language.
    QVERIFY2(out.contains(QStringLiteral("マップ配列出力結果\n")) &&
                 out.contains(QLatin1Char('\n') + report),
             qPrintable(out + err));
}

// A sheet written for engines starts the next run when the same layout is given: the chips keep
// their numbers and the sheet comes out the same; without the layout it is refused before
// anything is written.
void TestCli::laidOutBaseSheet()
{
    const QString map = DataDir(QStringLiteral("grid3x2")) + "/map.png";
    // The same layout must be given again when the sheet is reused as a base sheet.
    const QStringList layout = {"--margin", "3", "--spacing", "1", "--extrude", "2", "--min-size"};
    const QString sheet = dir->filePath(QStringLiteral("chips.png"));
    CliResult result = RunCli(layout + QStringList{"-q", "--sheet", sheet, "--map",
                                                   dir->filePath(QStringLiteral("map.bin")), map});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));

    const QString again = dir->filePath(QStringLiteral("again.png"));
    // The second run starts from the first run's sheet and checks its own output with --verify.
    result =
        RunCli(layout + QStringList{"-q", "--base-sheet", sheet, "--sheet", again, "--map",
                                    dir->filePath(QStringLiteral("again.bin")), "--verify", map});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // The chips keep their numbers: the same sheet bytes and the same map.
    QCOMPARE(ReadAll(again), ReadAll(sheet));
    QCOMPARE(ReadAll(dir->filePath(QStringLiteral("again.bin"))),
             ReadAll(dir->filePath(QStringLiteral("map.bin"))));

    const QString plain = dir->filePath(QStringLiteral("plain.png"));
    // Without the layout, the base sheet is refused with exit 2 before plain.png is written.
    result = RunCli({"-q", "--base-sheet", sheet, "--sheet", plain, map});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(QStringLiteral("layout it was written with")),
             qPrintable(result.err));
    QVERIFY(!QFileInfo::exists(plain));
}

TESSELLOR_TEST_MAIN(TestCli)
#include "test_cli.moc"

void TestCli::tiledAndVerify_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output");
    QTest::newRow("-o picture name, binary rows") << QStringList{} << "all.png";
    // A .c name gives a C map, with the sheet in the default picture format.
    QTest::newRow("-o map name, C columns, BMP") << QStringList{"--columns", "--word"} << "all.c";
    QTest::newRow("cut sheet, words, PNG by --format")
        << QStringList{"--min-size", "--word", "--format", "png"} << "all";
    QTest::newRow("sheet laid out for engines, cut, mirrored")
        << QStringList{"--min-size", "--margin", "1",      "--spacing", "2",
                       "--extrude",  "1",        "--flip", "mirror"}
        << "all.bmp";
}

void TestCli::tiledAndVerify()
{
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    const QString map = DataDir(QStringLiteral("edge20x12")) + "/map.png";
    const QString tmx = dir->filePath(QStringLiteral("stage.tmx"));
    const CliResult result =
        RunCli(options + QStringList{"--verify", "--tiled", tmx, "-o", dir->filePath(output), map});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(result.out.contains(QStringLiteral("Tiledマップ出力結果")), qPrintable(result.out));
    // The last line says the written files rebuild the picture.
    QVERIFY2(
        result.out.trimmed().section(QLatin1Char('\n'), -1).startsWith(QLatin1String("Verified: ")),
        qPrintable(result.out));
    // The Tiled map, its tileset and the tileset's picture are all written beside each other under
    // the stage name.
    for (const char *suffix : {".tmx", ".tsx", ".png"})
        QVERIFY(QFileInfo::exists(dir->filePath(QStringLiteral("stage") + QLatin1String(suffix))));
}
