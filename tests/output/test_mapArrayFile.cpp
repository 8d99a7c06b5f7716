/*
 * Checks the map array writer by setting a picture size, a grid of chip indices and a chip count
 * as process-wide state, then comparing what WriteMapArrayFile writes with golden files or
 * expected bytes. The tests cover the report lines, how the file name picks binary or C source,
 * the entry width, and refusals that leave the disk and report untouched. They also check that the
 * device form WriteMapArray gives the file's exact bytes, that it fails with a reason on devices
 * that refuse writes, and that it obeys settings passed in rather than the globals. init resets
 * every global and makes a fresh temporary folder, so one test's state never leaks into the next.
 */
#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "failingDevice.h"
#include "output/mapArrayFile.h"
#include "output/outputBatch.h"
#include "output/outputReport.h"
#include "settings/appSettings.h"
#include "testFiles.h"
#include "testMain.h"
#include "windowSaves.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessellor;

namespace {

using Rows = std::vector<MapRow>;

// WriteMapArrayFile reads the picture's size, MapArray and ChipCount; a blank picture of the right
// size stands in for a converted map.
void SetMap(int width, int height, const Rows &rows, int32_t chipCount)
{
    SourceImage = QImage(width, height, QImage::Format_RGB32);
    MapArray = rows;
    ChipCount = chipCount;
}

} // namespace

// Qt Test slots: each *_data function fills a table, and the slot of the same name runs once per
// row, reading the columns with QFETCH.
class TestMapArrayFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void goldenForms_data();
    void goldenForms();
    void entryWidth_data();
    void entryWidth();
    void cSourceShapes_data();
    void cSourceShapes();
    void formByExtension_data();
    void formByExtension();
    void refusedBeforeTheFile_data();
    void refusedBeforeTheFile();
    void unwritableFile();
    void bufferHoldsTheFileBytes_data();
    void bufferHoldsTheFileBytes();
    void writesByTheGivenSettings_data();
    void writesByTheGivenSettings();
    void failingDevice_data();
    void failingDevice();

private:
    // Made anew in init. Replacing it destroys the previous QTemporaryDir, which removes its
    // folder by default, so the entry-list checks see only the current test's files.
    std::unique_ptr<QTemporaryDir> dir;
};

// Resets everything the writer reads or appends to, so no test inherits settings, report lines,
// attributes or flips left by the previous one.
void TestMapArrayFile::init()
{
    SetDefaultSettings();
    OutputReport.clear();
    MapAttr.clear();
    MapFlipMode = FlipNone;
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestMapArrayFile::goldenForms_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("oneByte");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("staleCells");
    QTest::addColumn<QString>("golden");

    // Each kind pairs an array order and entry width with a golden file stem. Crossed with two
    // extensions it gives eight rows, for example {1, false, "columns-word"} with ".c" expects
    // columns-word.c.
    const struct
    {
        int order;
        bool oneByte;
        const char *name;
    } kinds[] = {{0, true, "rows-byte"},
                 {1, true, "columns-byte"},
                 {0, false, "rows-word"},
                 {1, false, "columns-word"}};
    for (const auto &kind : kinds) {
        for (const char *extension : {".bin", ".c"}) {
            const QString golden = QLatin1String(kind.name) + QLatin1String(extension);
            QTest::newRow(qPrintable(golden))
                << kind.order << kind.oneByte << QString::fromLatin1(extension) << false << golden;
        }
    }
    // Rows and cells beyond the grid (left by an earlier, larger map) are not written.
    QTest::newRow("stale cells beyond the grid")
        << 0 << true << QStringLiteral(".c") << true << QStringLiteral("rows-byte.c");
    // The extra row {7, 7, 7} and each row's fourth cell lie outside the 3 x 2 grid, so the output
    // must equal the clean golden file exactly.
    QTest::newRow("stale cells beyond the grid, columns")
        << 1 << false << QStringLiteral(".bin") << true << QStringLiteral("columns-word.bin");
}

void TestMapArrayFile::goldenForms()
{
    QFETCH(int, order);
    QFETCH(bool, oneByte);
    QFETCH(QString, extension);
    QFETCH(bool, staleCells);
    QFETCH(QString, golden);

    AppSettings.MapArrayOrder = TMapArrayOrder(order);
    AppSettings.OneByteMapData = oneByte;
    // 24 x 16 pixels in 8 x 8 chips: 3 columns, 2 rows.
    if (staleCells)
        SetMap(24, 16, {{0, 1, 2, 7}, {0, 3, 1, 7}, {7, 7, 7}}, 4);
    else
        SetMap(24, 16, {{0, 1, 2}, {0, 3, 1}}, 4);

    const QString path = dir->filePath(QStringLiteral("map") + extension);
    // Preset to a non-empty value, so the check below proves that a success clears the
    // out-parameter rather than leaving it untouched.
    QString error = QStringLiteral("stale");
    QVERIFY(WriteMapArrayFile(path, &error));
    QVERIFY(error.isEmpty());

    const QString goldenPath = QFINDTESTDATA("../data/grid3x2/" + golden);
    // QFINDTESTDATA gives an empty string when the file is missing, so this stops the test with a
    // clear failure instead of comparing against nothing.
    QVERIFY(!goldenPath.isEmpty());
    QCOMPARE(ReadAll(path), ReadAll(goldenPath));

    // The report must hold exactly these five lines in this order. The second carries the quoted
    // path, the third the 3×2 size (columns first), and the last two follow the width and order
    // settings.
    const QStringList expected = {
        QStringLiteral("マップ配列出力結果"),
        QStringLiteral("ファイル名：\"%1\"").arg(path),
        QStringLiteral("出力サイズ：3×2"),
        oneByte ? QStringLiteral("フォーマット：BYTE") : QStringLiteral("フォーマット：WORD"),
        order == 0 ? QStringLiteral("マップ配列：[縦][横]")
                   : QStringLiteral("マップ配列：[横][縦]"),
    };
    QCOMPARE(OutputReport, expected);
}

void TestMapArrayFile::entryWidth_data()
{
    // Rows show how OneByteMapData and ChipCount together choose the entry width. Binary entries
    // are little-endian, and C entries use 2 hex digits for BYTE and 4 for WORD.
    QTest::addColumn<bool>("oneByte");
    QTest::addColumn<int>("chipCount");
    QTest::addColumn<QByteArray>("binary");
    QTest::addColumn<QByteArray>("cLine");
    QTest::addColumn<QString>("reportFormat");

    // Entries: index 10 and the highest index ChipCount - 1.
    QTest::newRow("one byte, 256 chips")
        << true << 256 << QByteArray("\x0A\xFF", 2) << QByteArray("\t{0x0A,0xFF}\r\n")
        << QStringLiteral("フォーマット：BYTE");
    // 257 chips means index 256 exists, which one byte cannot hold, so the width falls back to
    // WORD even though one byte is allowed. 256 = 0x0100 is stored low byte first as 00 01.
    QTest::newRow("one byte allowed, 257 chips")
        << true << 257 << QByteArray("\x0A\x00\x00\x01", 4) << QByteArray("\t{0x000A,0x0100}\r\n")
        << QStringLiteral("フォーマット：WORD");
    QTest::newRow("two bytes always, 11 chips")
        << false << 11 << QByteArray("\x0A\x00\x0A\x00", 4) << QByteArray("\t{0x000A,0x000A}\r\n")
        << QStringLiteral("フォーマット：WORD");
    // 65536 chips make the largest index 65535 = 0xFFFF, the most a two-byte entry can hold.
    QTest::newRow("two bytes, largest index 65535")
        << false << 65536 << QByteArray("\x0A\x00\xFF\xFF", 4)
        << QByteArray("\t{0x000A,0xFFFF}\r\n") << QStringLiteral("フォーマット：WORD");
}

void TestMapArrayFile::entryWidth()
{
    QFETCH(bool, oneByte);
    QFETCH(int, chipCount);
    QFETCH(QByteArray, binary);
    QFETCH(QByteArray, cLine);
    QFETCH(QString, reportFormat);

    AppSettings.OneByteMapData = oneByte;
    // A 16 x 8 picture is one row of two cells, holding index 10 and the highest index, chipCount
    // - 1.
    SetMap(16, 8, {{10, uint32_t(chipCount - 1)}}, chipCount);

    const QString binPath = dir->filePath(QStringLiteral("map.bin"));
    QVERIFY(WriteMapArrayFile(binPath));
    QCOMPARE(ReadAll(binPath), binary);
    // Index 3 is the fourth report line, the width line. value() returns an empty string if the
    // line is absent, so a short report fails the comparison instead of crashing.
    QCOMPARE(OutputReport.value(3), reportFormat);

    const QString cPath = dir->filePath(QStringLiteral("map.c"));
    QVERIFY(WriteMapArrayFile(cPath));
    const QByteArray source = ReadAll(cPath);
    // Lines end in CRLF. The single data line is the last before the closing brace, so it carries
    // no trailing comma.
    QVERIFY2(source.contains("\r\n" + cLine + "};\r\n"), source.constData());
    QVERIFY(source.contains(reportFormat.endsWith(QLatin1String("BYTE")) ? "BYTE mapData[1][2]={"
                                                                         : "WORD mapData[1][2]={"));
}

void TestMapArrayFile::cSourceShapes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("order");
    QTest::addColumn<QByteArray>("expected");

    // Each C file starts with the map size, columns first, then a separator and the row count. A
    // declaration follows, with one brace group per line and commas between groups but not after
    // the last. Dimensions are [rows][columns] for order 0 and [columns][rows] for order 1.
    QTest::newRow("one cell") << 8 << 8 << 0
                              << QByteArray("//MAP SIZE 1\x81\x7E"
                                            "1\r\nBYTE mapData[1][1]={\r\n\t{0x00}\r\n};\r\n");
    QTest::newRow("one row") << 24 << 8 << 0
                             << QByteArray("//MAP SIZE 3\x81\x7E"
                                           "1\r\nBYTE mapData[1][3]={\r\n\t{0x00,0x01,0x02}\r\n"
                                           "};\r\n");
    QTest::newRow("one column") << 8 << 24 << 0
                                << QByteArray("//MAP SIZE 1\x81\x7E"
                                              "3\r\nBYTE mapData[3][1]={\r\n\t{0x00},\r\n"
                                              "\t{0x01},\r\n\t{0x02}\r\n};\r\n");
    // Line 1 names columns first in either order.
    QTest::newRow("one row, columns first")
        << 24 << 8 << 1
        << QByteArray("//MAP SIZE 3\x81\x7E"
                      "1\r\nBYTE mapData[3][1]={\r\n\t{0x00},\r\n\t{0x01},\r\n\t{0x02}\r\n};\r\n");
    // A partial chip at the edge is a whole cell: 17 x 9 pixels are 3 x 2 cells.
    QTest::newRow("edge cells count")
        << 17 << 9 << 0
        << QByteArray("//MAP SIZE 3\x81\x7E"
                      "2\r\nBYTE mapData[2][3]={\r\n\t{0x00,0x01,0x02},\r\n\t{0x03,0x04,0x05}\r\n"
                      "};\r\n");
}

void TestMapArrayFile::cSourceShapes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, order);
    QFETCH(QByteArray, expected);

    AppSettings.MapArrayOrder = TMapArrayOrder(order);
    // Rounding up to whole 8-pixel chips: 17 pixels give (17 + 7) / 8 = 3 columns and 9 pixels
    // give 2 rows.
    const int columns = (width + 7) / 8;
    const int rows = (height + 7) / 8;
    Rows map(size_t(rows), MapRow(size_t(columns), 0));
    // Numbers cells 0, 1, 2 and so on, row by row. The chip count equals the number of cells, so
    // every index fits and BYTE is chosen.
    uint32_t next = 0;
    for (MapRow &row : map) {
        for (uint32_t &entry : row)
            entry = next++;
    }
    SetMap(width, height, map, int32_t(next));

    // The .cpp suffix selects C source output, which is what every expected value here holds.
    const QString path = dir->filePath(QStringLiteral("shape.cpp"));
    QVERIFY(WriteMapArrayFile(path));
    QCOMPARE(ReadAll(path), expected);
}

void TestMapArrayFile::formByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cSource");

    // C source is chosen only when the last suffix is c or cpp in any letter case. Every other
    // name, including .cc, .h and names with no suffix, gives binary.
    QTest::newRow(".c") << QStringLiteral("map.c") << true;
    QTest::newRow(".C") << QStringLiteral("map.C") << true;
    QTest::newRow(".cpp") << QStringLiteral("map.cpp") << true;
    QTest::newRow(".CpP") << QStringLiteral("map.CpP") << true;
    QTest::newRow("last extension counts: .bin.c") << QStringLiteral("map.bin.c") << true;
    QTest::newRow(".bin") << QStringLiteral("map.bin") << false;
    QTest::newRow(".h") << QStringLiteral("map.h") << false;
    QTest::newRow(".txt") << QStringLiteral("map.txt") << false;
    QTest::newRow(".cc") << QStringLiteral("map.cc") << false;
    QTest::newRow("last extension counts: .c.bin") << QStringLiteral("map.c.bin") << false;
    QTest::newRow("no extension") << QStringLiteral("map") << false;
    QTest::newRow("name ending in a dot") << QStringLiteral("map.") << false;
    // The dot belongs to the folder, so the file "map" has no suffix and is written as binary.
    QTest::newRow("dot in the folder only") << QStringLiteral("out.c/map") << false;
}

void TestMapArrayFile::formByExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, cSource);

    SetMap(24, 16, {{0, 1, 2}, {0, 3, 1}}, 4);
    const QString path = dir->filePath(name);
    // Creates any folder the name includes, such as out.c, before writing.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(WriteMapArrayFile(path));
    const QByteArray data = ReadAll(path);
    if (cSource)
        QVERIFY(data.startsWith("//MAP SIZE 3\x81\x7E"
                                "2\r\n"));
    else
        QCOMPARE(data, QByteArray("\x00\x01\x02\x00\x03\x01", 6));
}

void TestMapArrayFile::refusedBeforeTheFile_data()
{
    QTest::addColumn<Rows>("map");
    QTest::addColumn<int>("chipCount");
    QTest::addColumn<bool>("oneByte");
    QTest::addColumn<QString>("because");

    // The picture is 24 x 16 pixels: 3 columns, 2 rows.
    QTest::newRow("index 65536, two-byte entries")
        << Rows{{0, 1, 2}, {0, 65536, 1}} << 65537 << true
        << QStringLiteral("two-byte entries cannot hold");
    QTest::newRow("index 70000, one-byte entries off")
        << Rows{{70000, 1, 2}, {0, 3, 1}} << 4 << false
        << QStringLiteral("two-byte entries cannot hold");
    // Four chips would allow one-byte entries, but a cell still holds 256, so the cells themselves
    // are checked and not just the count.
    QTest::newRow("stale index 256 beside 4 chips, one-byte entries")
        << Rows{{0, 1, 2}, {0, 3, 256}} << 4 << true
        << QStringLiteral("one-byte entries cannot hold");
    // The 24 x 16 picture needs 2 rows of 3 cells. Fewer rows, a short row or an empty map must
    // all be refused.
    QTest::newRow("a row missing")
        << Rows{{0, 1, 2}} << 3 << true << QStringLiteral("convert the map again");
    QTest::newRow("a row too short (stopped run)")
        << Rows{{0, 1, 2}, {0}} << 3 << true << QStringLiteral("convert the map again");
    QTest::newRow("nothing converted")
        << Rows{} << 0 << true << QStringLiteral("convert the map again");
}

void TestMapArrayFile::refusedBeforeTheFile()
{
    QFETCH(Rows, map);
    QFETCH(int, chipCount);
    QFETCH(bool, oneByte);
    QFETCH(QString, because);

    AppSettings.OneByteMapData = oneByte;
    SetMap(24, 16, map, chipCount);
    const QString kept = dir->filePath(QStringLiteral("kept.bin"));
    // An existing file must keep its old contents when the map is refused, proving the refusal
    // comes before the file is opened or truncated.
    QVERIFY(WriteFile(kept, "old contents"));
    const QString fresh = dir->filePath(QStringLiteral("fresh.c"));

    // Tries an existing binary name and a new C name. Each error must give the reason and name the
    // path.
    for (const QString &path : {kept, fresh}) {
        QString error;
        QVERIFY(!WriteMapArrayFile(path, &error));
        QVERIFY2(error.contains(because), qPrintable(error));
        QVERIFY2(error.contains(path), qPrintable(error));
    }
    QCOMPARE(ReadAll(kept), QByteArray("old contents"));
    // Hidden is included, so a leftover temporary or half-written file would also show up here and
    // fail the check.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.bin"});
    // A refusal adds no report lines.
    QVERIFY(OutputReport.isEmpty());

    // The device form refuses the same maps before its first byte.
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QString reason;
    // The device form is checked against the same refused maps, taking its map from CurrentMap()
    // and its chip count from the global.
    QVERIFY(!WriteMapArray(buffer, TMapArrayText::Binary, CurrentMap(), ChipCount, AppSettings,
                           &reason));
    QVERIFY2(reason.contains(because), qPrintable(reason));
    QVERIFY(buffer.data().isEmpty());
}

void TestMapArrayFile::unwritableFile()
{
    SetMap(24, 16, {{0, 1, 2}, {0, 3, 1}}, 4);
    // A line already in the report must be the only one left after both failures: a failed write
    // neither clears the report nor appends to it.
    OutputReport << QStringLiteral("earlier line");

    // No such folder: the message names the file and the system's reason.
    const QString missing = dir->filePath(QStringLiteral("no such folder/map.bin"));
    QString error;
    QVERIFY(!WriteMapArrayFile(missing, &error));
    QVERIFY2(
        error.startsWith(QStringLiteral("Cannot write the map array file \"%1\": ").arg(missing)),
        qPrintable(error));
    // The fixed prefix with both quotes and ": " adds 36 characters to the path. Requiring more
    // than path + 40 proves at least five more characters of system reason follow.
    QVERIFY2(error.size() > missing.size() + 40, qPrintable(error));

    // A folder in the way of the name.
    const QString folder = dir->filePath(QStringLiteral("map.c"));
    // A folder named map.c stands where the file should go. The write must fail and leave the
    // folder in place.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!WriteMapArrayFile(folder, &error));
    QVERIFY2(error.contains(folder), qPrintable(error));
    QVERIFY(QFileInfo(folder).isDir());

    QCOMPARE(OutputReport, QStringList{"earlier line"});
}

void TestMapArrayFile::bufferHoldsTheFileBytes_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("oneByte");
    QTest::addColumn<int>("flips");
    QTest::addColumn<QString>("extension");

    // Rows cover both array orders, plain, gba and md entry forms, both widths, flips and both
    // output forms.
    QTest::newRow("rows, byte, binary")
        << 0 << int(MapEntryPlain) << true << int(FlipNone) << QStringLiteral(".bin");
    QTest::newRow("columns, word, C")
        << 1 << int(MapEntryPlain) << false << int(FlipNone) << QStringLiteral(".c");
    QTest::newRow("columns, byte, turned, binary and .att")
        << 1 << int(MapEntryPlain) << true << int(FlipAll) << QStringLiteral(".bin");
    QTest::newRow("rows, word, turned, C with mapAttr")
        << 0 << int(MapEntryPlain) << false << int(FlipAll) << QStringLiteral(".c");
    QTest::newRow("gba, mirrored, binary")
        << 0 << int(MapEntryGba) << true << int(FlipMirror) << QStringLiteral(".bin");
    QTest::newRow("md (big-endian), columns, mirrored, C")
        << 1 << int(MapEntryMd) << false << int(FlipMirror) << QStringLiteral(".c");
}

// The device form gives exactly the bytes of the file the path writes, attribute file included.
void TestMapArrayFile::bufferHoldsTheFileBytes()
{
    QFETCH(int, order);
    QFETCH(int, form);
    QFETCH(bool, oneByte);
    QFETCH(int, flips);
    QFETCH(QString, extension);

    AppSettings.MapArrayOrder = TMapArrayOrder(order);
    AppSettings.MapEntryForm = TMapEntryForm(form);
    AppSettings.OneByteMapData = oneByte;
    SetMap(24, 16, {{0, 1, 2}, {0, 3, 1}}, 4);
    MapFlipMode = TFlipMode(flips);
    // The OrientD bit goes into cell (1, 1) only when every flip is enabled.
    const uint8_t turned = flips == FlipAll ? OrientD : 0;
    // Attributes have the same 3 x 2 shape as the grid and mix H, V and H|V cells.
    MapAttr = {{0, OrientH, OrientV}, {uint8_t(OrientH | OrientV), turned, OrientH}};

    const QString path = dir->filePath(QStringLiteral("map") + extension);
    QString error;
    QVERIFY2(WriteMapArrayFile(path, &error), qPrintable(error));

    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QString reason;
    QVERIFY2(
        WriteMapArray(buffer, MapArrayTextOf(path), CurrentMap(), ChipCount, AppSettings, &reason),
        qPrintable(reason));
    QCOMPARE(buffer.data(), ReadAll(path));

    const QString attrPath = MapAttrPath(path, MapArrayHasOrientations(MapFlipMode, AppSettings));
    // An attribute file is expected only when flips are on, entries are plain and the output is
    // binary. In that case the device form of the attributes must match it too.
    QCOMPARE(attrPath.isEmpty(),
             flips == FlipNone || form != MapEntryPlain || extension != QLatin1String(".bin"));
    if (!attrPath.isEmpty()) {
        QBuffer attr;
        QVERIFY(attr.open(QIODevice::WriteOnly));
        QVERIFY(WriteMapAttr(attr, CurrentMap(), AppSettings, &reason));
        QCOMPARE(attr.data(), ReadAll(attrPath));
    }
}

void TestMapArrayFile::writesByTheGivenSettings_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("oneByte");
    QTest::addColumn<QString>("golden");

    QTest::newRow("rows, byte, C") << 0 << true << QStringLiteral("rows-byte.c");
    QTest::newRow("rows, word, binary") << 0 << false << QStringLiteral("rows-word.bin");
    QTest::newRow("columns, byte, binary") << 1 << true << QStringLiteral("columns-byte.bin");
    QTest::newRow("columns, word, C") << 1 << false << QStringLiteral("columns-word.c");
}

// The writer takes its settings, map and chip count from its caller, whatever the process-wide
// values say: the CLI writes several maps under its own options this way.
void TestMapArrayFile::writesByTheGivenSettings()
{
    QFETCH(int, order);
    QFETCH(bool, oneByte);
    QFETCH(QString, golden);

    // The process-wide values all say otherwise: the other order and width, another map, flips.
    AppSettings.MapArrayOrder = TMapArrayOrder(1 - order);
    AppSettings.OneByteMapData = !oneByte;
    // A single 8 x 8 cell with 300 chips would force WORD entries and a 1 x 1 grid if the globals
    // were read.
    SetMap(8, 8, {{9}}, 300);
    MapFlipMode = FlipAll;
    MapAttr = {{OrientD}};

    TAppSettings given = DefaultAppSettings();
    given.MapArrayOrder = TMapArrayOrder(order);
    given.OneByteMapData = oneByte;
    const Rows cells{{0, 1, 2}, {0, 3, 1}};
    const std::vector<MapAttrRow> noAttr;
    // The map passed in is 3 columns by 2 rows, with no attribute rows and no flips.
    const TMapToWrite map{cells, noAttr, 3, 2, FlipNone, false};
    const QByteArray expected = ReadAll(QFINDTESTDATA("../data/grid3x2/" + golden));

    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QString reason;
    // The output form comes from the golden file's name, and the chip count of 4 is passed
    // directly.
    QVERIFY2(WriteMapArray(buffer, MapArrayTextOf(golden), map, 4, given, &reason),
             qPrintable(reason));
    QCOMPARE(buffer.data(), expected);

    // Staged into a batch: the same file, the report by the given settings, and no .att (the
    // given map has no flips).
    TOutputBatch batch;
    const QString path = dir->filePath(golden);
    QString error;
    // The file is read only after Commit, so the check covers what the batch finally writes.
    QVERIFY2(StageMapArrayFile(batch, path, map, 4, given, &error), qPrintable(error));
    QVERIFY2(batch.Commit(&error), qPrintable(error));
    QCOMPARE(ReadAll(path), expected);
    // The width and order lines of the batch's report follow the given settings, not the globals.
    QCOMPARE(batch.Report.value(3),
             oneByte ? QStringLiteral("フォーマット：BYTE") : QStringLiteral("フォーマット：WORD"));
    QCOMPARE(batch.Report.value(4), order == 0 ? QStringLiteral("マップ配列：[縦][横]")
                                               : QStringLiteral("マップ配列：[横][縦]"));
    // The folder holds only the map file: no attribute file, since the given map has no flips.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{golden});
}

void TestMapArrayFile::failingDevice_data()
{
    // Each row either misuses a buffer or uses a TFailingDevice whose limit comes from the row
    // name.
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("cSource");

    QTest::newRow("buffer opened read-only, binary") << QStringLiteral("read-only") << false;
    QTest::newRow("buffer never opened, C") << QStringLiteral("closed") << true;
    QTest::newRow("full from the start, binary") << QStringLiteral("full") << false;
    QTest::newRow("full after 3 bytes, binary") << QStringLiteral("3 bytes") << false;
    QTest::newRow("full after 20 bytes, C") << QStringLiteral("20 bytes") << true;
}

// A device that refuses the bytes is a failure with a reason, never a success.
void TestMapArrayFile::failingDevice()
{
    QFETCH(QString, device);
    QFETCH(bool, cSource);

    SetMap(24, 16, {{0, 1, 2}, {0, 3, 1}}, 4);
    MapFlipMode = FlipMirror;
    // Flips and attributes are set so that WriteMapAttr also has data to try to write.
    MapAttr = {{0, OrientH, OrientV}, {0, 0, 0}};
    QByteArray store;
    // The buffer writes into store, so any byte that got through would show up there.
    QBuffer buffer(&store);
    std::unique_ptr<QIODevice> failing;
    if (device == QLatin1String("read-only"))
        QVERIFY(buffer.open(QIODevice::ReadOnly));
    else if (device != QLatin1String("closed"))
        failing = std::make_unique<TFailingDevice>(device.section(QLatin1Char(' '), 0, 0).toInt());
    QIODevice &out = failing ? *failing : buffer;

    QString reason;
    QVERIFY(!WriteMapArray(out, cSource ? TMapArrayText::CSource : TMapArrayText::Binary,
                           CurrentMap(), ChipCount, AppSettings, &reason));
    QVERIFY(!reason.isEmpty());
    // The attribute writer is also tried on binary rows, on the same device the map writer already
    // failed on.
    if (!cSource) {
        reason.clear();
        QVERIFY(!WriteMapAttr(out, CurrentMap(), AppSettings, &reason));
        QVERIFY(!reason.isEmpty());
    }
    // The read-only and never-opened buffers must not have let any byte through, and the failing
    // devices never touch store.
    QVERIFY(store.isEmpty());
}

TESSELLOR_TEST_MAIN(TestMapArrayFile)
#include "test_mapArrayFile.moc"
