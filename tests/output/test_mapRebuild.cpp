/*
 * Exercises the map array reader, the comparison that rebuilds a picture from a chip sheet and a
 * map, the picture rebuild itself and the check of files on disk, all on one small example: a 4 x
 * 4 sheet of 2 x 2 chips and a 3 x 2 map covering a 5 x 3 picture. ExampleRowsByte, ExampleMap and
 * ExamplePicture are built from the same indices, so they agree with each other. Data tables feed
 * each test through QFETCH, and the reader tests write their bytes into a fresh temporary folder
 * with Write. The rejection tests check both the error text and that the output map is left as it
 * was.
 */
#include "conversion/chipSheet.h"
#include "output/mapVerify.h"
#include "testMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tessellor;

// Registering TMapFileLayout lets QTest::addColumn and QFETCH carry it in data tables.
Q_DECLARE_METATYPE(tessellor::TMapFileLayout)

namespace {

// The documented example: 3 x 2 cells holding 0, 1, 2 and 0, 3, 1.
const QList<uint> ExampleIndices = {0, 1, 2, 0, 3, 1};

// The reader refuses LF-only line ends, so each line is ended with CR LF.
QByteArray Lines(std::initializer_list<const char *> lines)
{
    QByteArray text;
    for (const char *line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}

// The literal is split after \x7E because a hex escape would otherwise swallow the digit 2; the
// size line's 3 and 2 match the [2][3] declaration, rows first.
const QByteArray ExampleRowsByte =
    Lines({"//MAP SIZE 3\x81\x7E"
           "2",
           "BYTE mapData[2][3]={", "\t{0x00,0x01,0x02},", "\t{0x00,0x03,0x01}", "};"});

// Sets only the four members these tests vary; the rest keep their defaults.
TMapFileLayout FileLayout(int columns, int rows, int entryBytes, int order)
{
    TMapFileLayout layout;
    layout.Columns = columns;
    layout.Rows = rows;
    layout.EntryBytes = entryBytes;
    layout.Order = order;
    return layout;
}

// Zero size and entry width with order -1 declare nothing: C files then take everything from the
// text, and binary files are refused as needing a layout.
const TMapFileLayout Undeclared = FileLayout(0, 0, 0, -1);

// Chips of 2 x 2 pixels, 2 to a sheet row, on a 4 x 4 sheet whose every pixel differs.
const TChipLayout SmallChips{2, 2, 2};

QImage SmallSheet()
{
    // Red is 16x + 1 and green is 16y + 2, so every pixel differs and any wrong chip or offset
    // shows up in a comparison.
    QImage sheet(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sheet.setPixel(x, y, qRgb(16 * x + 1, 16 * y + 2, 100 + x * y));
    return sheet;
}

TMapArrayData ExampleMap()
{
    TMapArrayData map;
    map.Columns = 3;
    map.Rows = 2;
    // Row by row: cells (0, 0) to (2, 0) hold 0, 1, 2, and (0, 1) to (2, 1) hold 0, 3, 1.
    map.Indices.assign(ExampleIndices.begin(), ExampleIndices.end());
    return map;
}

// The 5 x 3 picture the example map makes from SmallSheet: its last column and row are edge
// cells one pixel wide or high.
QImage ExamplePicture()
{
    const QImage sheet = SmallSheet();
    const TMapArrayData map = ExampleMap();
    QImage picture(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Each 2 x 2 cell shows chip k from sheet slot (k % 2, k / 2); e.g. pixel (4, 2) is in
            // cell (2, 1), chip 1, and comes from sheet pixel (2, 0).
            const uint32_t k = map.At(x / 2, y / 2);
            picture.setPixel(x, y, sheet.pixel(int(k % 2) * 2 + x % 2, int(k / 2) * 2 + y % 2));
        }
    }
    return picture;
}

} // namespace

class TestMapRebuild : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh folder for each test row; replacing the old one removes it and its files.
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
    }

    void readsEveryForm_data();
    void readsEveryForm();
    void rejectsWhatTheWriterNeverWrites_data();
    void rejectsWhatTheWriterNeverWrites();
    void comparesInsideThePicture_data();
    void comparesInsideThePicture();
    void rebuildsThePicture();
    void chipsPastTheWrittenCountDiffer();
    void verifiesWrittenFiles_data();
    void verifiesWrittenFiles();

private:
    QString Write(const QString &name, const QByteArray &bytes)
    {
        // Writes bytes under the given name in the folder and returns the path for the reader.
        const QString path = folder->filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    std::unique_ptr<QTemporaryDir> folder;
};

void TestMapRebuild::readsEveryForm_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TMapFileLayout>("layout");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("entryBytes");
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<uint>>("indices");

    // Rows first, the bytes follow cell order 0, 1, 2, 0, 3, 1.
    QTest::newRow("binary, rows first, bytes")
        << "m.bin" << QByteArray("\x00\x01\x02\x00\x03\x01", 6) << FileLayout(3, 2, 1, 0) << 3 << 2
        << 1 << 0 << ExampleIndices;
    // Columns first, column 0 is 0, 0, column 1 is 1, 3 and column 2 is 2, 1, which gives the same
    // indices row by row; the .dat file is still read as binary.
    QTest::newRow("binary, columns first, bytes, other extension")
        << "m.dat" << QByteArray("\x00\x00\x01\x03\x02\x01", 6) << FileLayout(3, 2, 1, 1) << 3 << 2
        << 1 << 1 << ExampleIndices;
    // In little-endian words columns first, the pair 03 01 is 0x0103 = 259, at cell (1, 1).
    QTest::newRow("binary, columns first, words little-endian, no extension")
        << "m" << QByteArray("\x00\x00\x00\x00\x01\x00\x03\x01\x02\x00\x01\x00", 12)
        << FileLayout(3, 2, 2, 1) << 3 << 2 << 2 << 1 << QList<uint>{0, 1, 2, 0, 259, 1};
    QTest::newRow("C, rows first, bytes, all from the file")
        << "m.c" << ExampleRowsByte << Undeclared << 3 << 2 << 1 << 0 << ExampleIndices;
    // Declared [3][2] with columns first, each brace is a column, so 0x10003 lands at cell (1, 1);
    // five hex digits are accepted in a WORD file.
    QTest::newRow("C++, columns first, words, a five-digit index, all given")
        << "m.CPP"
        << Lines({"//MAP SIZE 3\x81\x7E"
                  "2",
                  "WORD mapData[3][2]={", "\t{0x0000,0x0000},", "\t{0x0001,0x10003},",
                  "\t{0x0002,0x0001}", "};"})
        << FileLayout(3, 2, 2, 1) << 3 << 2 << 2 << 1 << QList<uint>{0, 1, 2, 0, 0x10003, 1};
    // A square array cannot show its order; given columns first, {0x00,0x01} is column 0, so the
    // indices row by row are 0, 2, 1, 3.
    QTest::newRow("C, square, columns first as given")
        << "m.c"
        << Lines({"//MAP SIZE 2\x81\x7E"
                  "2",
                  "BYTE mapData[2][2]={", "\t{0x00,0x01},", "\t{0x02,0x03}", "};"})
        << FileLayout(0, 0, 0, 1) << 2 << 2 << 1 << 1 << QList<uint>{0, 2, 1, 3};
    // The array is not square, so with nothing declared the size line against [3][1] fixes one
    // column of three rows, rows first.
    QTest::newRow("C, one column")
        << "m.c"
        << Lines({"//MAP SIZE 1\x81\x7E"
                  "3",
                  "BYTE mapData[3][1]={", "\t{0x00},", "\t{0x01},", "\t{0x00}", "};"})
        << Undeclared << 1 << 3 << 1 << 0 << QList<uint>{0, 1, 0};
}

void TestMapRebuild::readsEveryForm()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(TMapFileLayout, layout);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, entryBytes);
    QFETCH(int, order);
    QFETCH(QList<uint>, indices);

    TMapArrayData map;
    QString error;
    QVERIFY2(ReadMapArrayFile(Write(fileName, bytes), layout, map, &error), qPrintable(error));
    QCOMPARE(map.Columns, columns);
    QCOMPARE(map.Rows, rows);
    QCOMPARE(map.EntryBytes, entryBytes);
    QCOMPARE(map.Order, order);
    // Indices are compared row by row, whatever order the file used.
    QCOMPARE(QList<uint>(map.Indices.begin(), map.Indices.end()), indices);
}

void TestMapRebuild::rejectsWhatTheWriterNeverWrites_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TMapFileLayout>("layout");
    QTest::addColumn<QString>("reason");

    const QByteArray header = "//MAP SIZE 3\x81\x7E"
                              "2";
    const auto c = [&](const char *line3, const char *line4, const char *line5 = "};") {
        return Lines({header.constData(), "BYTE mapData[2][3]={", line3, line4, line5});
    };

    // Six one-byte entries are needed, so files of 5 and 12 bytes are both refused, with the size
    // found in the error.
    QTest::newRow("binary one byte short")
        << "m.bin" << QByteArray(5, '\0') << FileLayout(3, 2, 1, 0) << "holds 5 bytes";
    QTest::newRow("binary of words read as bytes")
        << "m.bin" << QByteArray(12, '\0') << FileLayout(3, 2, 1, 0) << "holds 12 bytes";
    QTest::newRow("binary without its layout")
        << "m.bin" << QByteArray(6, '\0') << Undeclared << "must be given";
    QTest::newRow("LF line ends") << "m.c" << QByteArray(ExampleRowsByte).replace("\r\n", "\n")
                                  << Undeclared << "line 1: the line does not end in CR LF";
    QTest::newRow("other sign in the size line")
        << "m.c" << QByteArray(ExampleRowsByte).replace("\x81\x7E", "x") << Undeclared << "line 1:";
    QTest::newRow("lower-case hex")
        << "m.c" << c("\t{0x00,0x0a,0x02},", "\t{0x00,0x03,0x01}") << Undeclared << "line 3:";
    QTest::newRow("one digit") << "m.c" << c("\t{0x0,0x01,0x02},", "\t{0x00,0x03,0x01}")
                               << Undeclared << "line 3:";
    QTest::newRow("a zero too many")
        << "m.c" << c("\t{0x000,0x01,0x02},", "\t{0x00,0x03,0x01}") << Undeclared << "line 3:";
    QTest::newRow("blank after a comma")
        << "m.c" << c("\t{0x00, 0x01,0x02},", "\t{0x00,0x03,0x01}") << Undeclared << "line 3:";
    QTest::newRow("entry missing") << "m.c" << c("\t{0x00,0x01},", "\t{0x00,0x03,0x01}")
                                   << Undeclared << "line 3: fewer entries";
    QTest::newRow("entry too many") << "m.c" << c("\t{0x00,0x01,0x02,0x03},", "\t{0x00,0x03,0x01}")
                                    << Undeclared << "line 3: more entries";
    QTest::newRow("no comma between lines")
        << "m.c" << c("\t{0x00,0x01,0x02}", "\t{0x00,0x03,0x01}") << Undeclared << "line 3:";
    QTest::newRow("comma after the last line")
        << "m.c" << c("\t{0x00,0x01,0x02},", "\t{0x00,0x03,0x01},") << Undeclared << "line 4:";
    // chopped(4) drops the closing line's }; together with its CR LF.
    QTest::newRow("no closing line")
        << "m.c" << ExampleRowsByte.chopped(4) << Undeclared << "line 5: the text ends early";
    // One more CR LF after the closing line is refused as text after it.
    QTest::newRow("text after the closing line") << "m.c" << ExampleRowsByte + "\r\n"
                                                 << Undeclared << "line 5: text after";
    // [2][4] disagrees with the size line's 3 x 2.
    QTest::newRow("array not the map's size")
        << "m.c" << QByteArray(ExampleRowsByte).replace("[2][3]", "[2][4]") << Undeclared
        << "line 2:";
    QTest::newRow("map of another grid") << "m.c" << ExampleRowsByte << FileLayout(3, 3, 1, 0)
                                         << "holds a 3 x 2 map; expected 3 x 3";
    QTest::newRow("entry type not the expected")
        << "m.c" << ExampleRowsByte << FileLayout(3, 2, 2, 0)
        << "declares BYTE entries; expected WORD";
    QTest::newRow("order not the expected")
        << "m.c" << ExampleRowsByte << FileLayout(3, 2, 1, 1) << "not the order [横][縦]";
    QTest::newRow("square without an order")
        << "m.c"
        << Lines({"//MAP SIZE 2\x81\x7E"
                  "2",
                  "BYTE mapData[2][2]={", "\t{0x00,0x01},", "\t{0x02,0x03}", "};"})
        << Undeclared << "square";
    // An empty name makes the test point at missing.bin, which is never written.
    QTest::newRow("no such file") << "" << QByteArray() << FileLayout(3, 2, 1, 0) << "Cannot read";
}

void TestMapRebuild::rejectsWhatTheWriterNeverWrites()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(TMapFileLayout, layout);
    QFETCH(QString, reason);

    const QString path = fileName.isEmpty() ? folder->filePath(QStringLiteral("missing.bin"))
                                            : Write(fileName, bytes);
    // The output starts as the example map, and a refused read must leave it as it was.
    TMapArrayData map = ExampleMap();
    QString error;
    QVERIFY(!ReadMapArrayFile(path, layout, map, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(map.Columns, 3); // untouched
    QCOMPARE(map.Indices.size(), size_t(6));
}

// Which change comparesInsideThePicture makes to the example picture or map before comparing.
enum class Change { None, EdgePixel, TwoCells, OffSheet, OtherGrid };

void TestMapRebuild::comparesInsideThePicture_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("result");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("message");

    // Only the 5 x 3 picture is compared; the pixels of the edge chips that lie outside it are
    // not.
    QTest::newRow("identical, edge chips' outer parts ignored")
        << Change::None << int(TRebuildResult::Identical) << QPoint(-1, -1) << QPoint(-1, -1)
        << "Verified: the chip sheet and the map array rebuild all 5 x 3 pixels";
    QTest::newRow("last pixel, in the corner edge cell")
        << Change::EdgePixel << int(TRebuildResult::Differs) << QPoint(2, 1) << QPoint(4, 2)
        << "Mismatch: cell (2, 1) differs first at pixel (4, 2): the picture has #000000, chip 1 "
           "gives #";
    // Cell order, not pixel order: (3, 0) comes first on the picture but lies in a later cell.
    QTest::newRow("first cell wins over first pixel")
        << Change::TwoCells << int(TRebuildResult::Differs) << QPoint(0, 0) << QPoint(1, 1)
        << "cell (0, 0) differs first at pixel (1, 1)";
    // Index 4 is cell (1, 1), whose first pixel (2, 2) is where the off-sheet chip is reported.
    QTest::newRow("chip beyond the sheet")
        << Change::OffSheet << int(TRebuildResult::Differs) << QPoint(1, 1) << QPoint(2, 2)
        << "chip 7 lies off the 4 x 4 chip sheet";
    // The picture needs 3 x 2 cells: 5 / 2 and 3 / 2 rounded up.
    QTest::newRow("map of another grid")
        << Change::OtherGrid << int(TRebuildResult::Failed) << QPoint(-1, -1) << QPoint(-1, -1)
        << "holds 3 x 1 cells; a picture of 5 x 3 pixels in chips of 2 x 2 needs 3 x 2";
}

void TestMapRebuild::comparesInsideThePicture()
{
    QFETCH(Change, change);
    QFETCH(int, result);
    QFETCH(QPoint, cell);
    QFETCH(QPoint, pixel);
    QFETCH(QString, message);

    QImage picture = ExamplePicture();
    TMapArrayData map = ExampleMap();
    switch (change) {
    case Change::None:
        break;
    case Change::EdgePixel:
        picture.setPixel(4, 2, qRgb(0, 0, 0));
        break;
    case Change::TwoCells:
        // (3, 0) lies in cell (1, 0) and (1, 1) in cell (0, 0), so the scan by cells meets (1, 1)
        // first.
        picture.setPixel(3, 0, qRgb(0, 0, 0));
        picture.setPixel(1, 1, qRgb(0, 0, 0));
        break;
    case Change::OffSheet:
        map.Indices[4] = 7; // slot 7 starts at (2, 6), below the sheet
        break;
    case Change::OtherGrid:
        // A 3 x 1 map fails the grid check, so no cell or pixel is named.
        map.Rows = 1;
        map.Indices.resize(3);
        break;
    }

    const TRebuildResult outcome = CompareRebuild(SmallSheet(), map, SmallChips, picture);
    QCOMPARE(int(outcome.Result), result);
    QCOMPARE(outcome.Ok(), result == TRebuildResult::Identical);
    QCOMPARE(QPoint(outcome.Column, outcome.Row), cell);
    QCOMPARE(QPoint(outcome.X, outcome.Y), pixel);
    QVERIFY2(outcome.Message.contains(message), qPrintable(outcome.Message));
    // For a difference, the outcome carries the picture's pixel and the cell's chip; the found
    // colour is InvalidColour only when the chip is off the sheet.
    if (result == TRebuildResult::Differs) {
        QCOMPARE(outcome.Expected, ReadPixel(picture, pixel.x(), pixel.y()));
        QCOMPARE(outcome.ChipIndex, map.At(cell.x(), cell.y()));
        QCOMPARE(outcome.Found == InvalidColour, change == Change::OffSheet);
    }
}

void TestMapRebuild::chipsPastTheWrittenCountDiffer()
{
    // The example uses chips 0 to 3; a sheet written with 3 chips has none numbered 3, even where
    // its slot's pixels would rebuild the cell.
    const TChipLayout threeChips{2, 2, 2, 3};
    const TRebuildResult outcome =
        CompareRebuild(SmallSheet(), ExampleMap(), threeChips, ExamplePicture());
    QCOMPARE(outcome.Result, TRebuildResult::Differs);
    QCOMPARE(QPoint(outcome.Column, outcome.Row), QPoint(1, 1));
    QVERIFY2(outcome.Message.contains("cell (1, 1) holds chip 3, but the chip sheet was written "
                                      "with 3 chips"),
             qPrintable(outcome.Message));
    // With 4 chips, every index from 0 to 3 is allowed and the picture rebuilds.
    const TChipLayout fourChips{2, 2, 2, 4};
    QVERIFY(CompareRebuild(SmallSheet(), ExampleMap(), fourChips, ExamplePicture()).Ok());
}

void TestMapRebuild::rebuildsThePicture()
{
    TMapArrayData map = ExampleMap();
    map.Indices[5] = 6; // slot 6 at (0, 6): wholly off the sheet
    // The rebuild covers whole chips, 3 x 2 cells of 2 x 2 = 6 x 4 pixels, one column and one row
    // more than the picture.
    const QImage rebuilt = RebuildMapPicture(SmallSheet(), map, SmallChips);
    QCOMPARE(rebuilt.size(), QSize(6, 4));
    const QImage sheet = SmallSheet();
    const QImage picture = ExamplePicture();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const uint32_t k = map.At(x / 2, y / 2);
            const QRgb expected =
                k == 6 ? SilverColour : sheet.pixel(int(k % 2) * 2 + x % 2, int(k / 2) * 2 + y % 2);
            QCOMPARE(rebuilt.pixel(x, y), expected);
            // Inside the 5 x 3 picture, every pixel not from chip 6 equals ExamplePicture.
            if (x < 5 && y < 3 && k != 6)
                QCOMPARE(rebuilt.pixel(x, y), picture.pixel(x, y));
        }
    }
}

void TestMapRebuild::verifiesWrittenFiles_data()
{
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QSize>("sheetSize");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");

    // Readable sheets verify; a JPEG sheet cannot be checked pixel for pixel; a wrong width, a
    // missing file or an unread extension fails.
    QTest::newRow("PNG sheet") << "s.png" << QSize(4, 4) << int(TRebuildResult::Identical)
                               << "Verified";
    QTest::newRow("BMP sheet, upper-case extension")
        << "s.BMP" << QSize(4, 4) << int(TRebuildResult::Identical) << "Verified";
    QTest::newRow("JPEG sheet") << "s.jpeg" << QSize(4, 4) << int(TRebuildResult::CannotVerify)
                                << "A JPEG chip sheet cannot be verified";
    QTest::newRow("sheet of another width")
        << "s.png" << QSize(6, 4) << int(TRebuildResult::Failed) << "is 6 pixels wide";
    QTest::newRow("no sheet") << "" << QSize() << int(TRebuildResult::Failed) << "missing.png";
    QTest::newRow("not a picture name")
        << "s.gif" << QSize(4, 4) << int(TRebuildResult::Failed) << "not named as a picture";
}

void TestMapRebuild::verifiesWrittenFiles()
{
    QFETCH(QString, sheetName);
    QFETCH(QSize, sheetSize);
    QFETCH(int, result);
    QFETCH(QString, message);

    // Defaults to a file that is never written, for the no-sheet row.
    QString sheetPath = folder->filePath(QStringLiteral("missing.png"));
    if (!sheetName.isEmpty()) {
        sheetPath = folder->filePath(sheetName);
        QImage sheet(sheetSize, QImage::Format_RGB32);
        // A silver background with SmallSheet copied to the top-left 4 x 4, so the 6 x 4 sheet
        // gets two extra silver columns.
        sheet.fill(SilverColour);
        CopyRect(SmallSheet(), 0, 0, sheet, 0, 0, 4, 4);
        // A picture under a name the program does not read.
        const bool gif = sheetName.endsWith(QLatin1String(".gif"));
        // A null format lets QImage choose one from the extension, while the .gif file is forced
        // to hold PNG data.
        QVERIFY(sheet.save(sheetPath, gif ? "png" : nullptr));
    }
    const QString mapPath = Write(QStringLiteral("m.c"), ExampleRowsByte);

    const TRebuildResult outcome =
        VerifyWrittenMap(sheetPath, mapPath, ExamplePicture(), SmallChips, FileLayout(0, 0, 1, 0));
    QCOMPARE(int(outcome.Result), result);
    QVERIFY2(outcome.Message.contains(message), qPrintable(outcome.Message));
}

TESSELLOR_TEST_GUILESS_MAIN(TestMapRebuild)
#include "test_mapRebuild.moc"
