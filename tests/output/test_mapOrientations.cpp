/*
 * Checks how chip orientations travel from a converted map into saved files and back: the plain
 * map array with a separate attribute file or an in-file mapAttr, packed console entry forms that
 * carry flip flags inside each entry, the refusals when a form cannot hold a map, the verifier
 * that rebuilds a picture from saved files, and the Tiled export. Each test sets the shared
 * globals (MapArray, MapAttr, ChipCount, MapFlipMode, AppSettings) through SetMap or by converting
 * a picture. It then calls the writers and either compares the output with golden files or reads
 * it back. init and cleanup reset those globals around every test, and each test writes into its
 * own temporary directory.
 */
#include "conversion/chipOrientation.h"
#include "conversion/chipSheet.h"
#include "conversion/conversionRun.h"
#include "memcheck.h"
#include "output/mapArrayFile.h"
#include "output/mapArrayReader.h"
#include "output/mapVerify.h"
#include "output/outputReport.h"
#include "output/saveAllData.h"
#include "output/tiledExport.h"
#include "settings/appSettings.h"
#include "testFiles.h"
#include "testMain.h"
#include "testPictures.h"
#include "tiledRender.h"
#include "windowSaves.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tessellor;

namespace {

using Rows = std::vector<MapRow>;
using AttrRows = std::vector<MapAttrRow>;

// The window's save commands read the picture's size, MapArray, MapAttr, ChipCount and how the map
// was converted; a blank picture of the right size stands in for a converted map.
void SetMap(const Rows &rows, const AttrRows &attr, int32_t chipCount, int flipMode)
{
    // 24 x 16 pixels is 3 x 2 cells of 8 x 8, the shape of the rows every caller passes; only the
    // size matters, so the pixels are left unset.
    SourceImage = QImage(24, 16, QImage::Format_RGB32);
    // MapArray and MapAttr are indexed [row][column]; callers give two rows of three.
    MapArray = rows;
    MapAttr = attr;
    ChipCount = chipCount;
    // Taking an int lets callers pass FlipAll and the like directly as well as ints fetched from
    // data tables.
    MapFlipMode = TFlipMode(flipMode);
    MapBlankChip = false;
}

QString Golden(const QString &name)
{
    // QFINDTESTDATA resolves the path against the test's source location, so the golden files are
    // found whatever the working directory is; a missing file yields an empty path, and the
    // comparison that uses it then fails.
    return QFINDTESTDATA("../data/flips3x2/" + name);
}

// A picture of chips 8 x 8 drawn in random orientations among `distinct` chips, some cells of
// the blank colour, its size not a whole number of chips.
QImage TurnedPicture(int flipMode, QRgb blank, uint32_t seed)
{
    // A fixed seed makes the picture identical on every run, so a failure can be reproduced.
    QRandomGenerator random(seed);
    QList<QImage> chips;
    // Six chips: red is random per pixel among 0, 60, 120 and 180, and green is i * 30, which
    // differs for each chip, so no two chips are equal.
    for (int i = 0; i < 6; ++i) {
        QImage chip(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                chip.setPixel(x, y, qRgb(random.bounded(4) * 60, i * 30, 5));
        }
        chips << chip;
    }
    // Only orientations the flip mode allows are drawn, so every turned cell is one the mode
    // permits.
    const auto orientations = AllowedOrientations(TFlipMode(flipMode));
    // 13 x 9 cells clipped to 101 x 67 pixels: the last column of cells is 5 pixels wide and the
    // last row 3 pixels high, so edge cells are exercised.
    QImage picture(13 * 8 - 3, 9 * 8 - 5, QImage::Format_RGB32);
    // Skipped cells keep this fill, which the callers set to the blank colour.
    picture.fill(blank);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 13; ++c) {
            // On average one cell in five is left blank.
            if (random.bounded(5) == 0)
                continue;
            const QImage &chip = chips[random.bounded(int(chips.size()))];
            const uint8_t o = orientations[size_t(random.bounded(int(orientations.size())))];
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    // OrientedSource maps each destination pixel to the chip pixel that shows
                    // there under orientation o.
                    const TChipPoint from = OrientedSource(o, x, y, 8, 8);
                    // Pixels of clipped edge cells that fall outside the picture are dropped.
                    if (c * 8 + x < picture.width() && r * 8 + y < picture.height())
                        picture.setPixel(c * 8 + x, r * 8 + y, chip.pixel(from.X, from.Y));
                }
            }
        }
    }
    return picture;
}

} // namespace

class TestMapOrientations : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test row and resets to default settings, an empty report, and no attributes
    // or flips; it also makes a fresh temporary directory, so no test sees another test's files.
    void init()
    {
        SetDefaultSettings();
        OutputReport.clear();
        MapAttr.clear();
        MapFlipMode = FlipNone;
        MapBlankChip = false;
        // Replacing the unique_ptr destroys the previous QTemporaryDir, which removes its contents
        // by default.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        // The settings and map globals are reset after each test as well, so changes from a failed
        // test do not carry into whatever runs next.
        SetDefaultSettings();
        MapAttr.clear();
        MapFlipMode = FlipNone;
        MapBlankChip = false;
    }

    void attributeArrayGolden_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("extension");
        // Order 0 writes rows first and order 1 columns first; each order is checked as binary and
        // as C source.
        QTest::newRow("rows, binary") << 0 << ".bin";
        QTest::newRow("columns, binary") << 1 << ".bin";
        QTest::newRow("rows, C source") << 0 << ".c";
        QTest::newRow("columns, C source") << 1 << ".c";
    }
    void attributeArrayGolden()
    {
        QFETCH(int, order);
        QFETCH(QString, extension);
        AppSettings.MapArrayOrder = TMapArrayOrder(order);
        // Orientations 0 to 5 differ in every cell, so a misplaced byte shows up in the golden
        // comparison.
        SetMap({{0, 1, 2}, {0, 3, 1}}, {{0, 1, 2}, {4, 3, 5}}, 4, FlipAll);
        const QString path = dir->filePath("map" + extension);
        QString error;
        QVERIFY2(WriteMapArrayFile(path, &error), qPrintable(error));
        const QString name = order == 0 ? QStringLiteral("rows") : QStringLiteral("columns");
        if (extension == ".bin") {
            // The map array itself is today's file; the orientations lie beside it.
            QCOMPARE(ReadAll(path),
                     ReadAll(QFINDTESTDATA("../data/grid3x2/" + name + "-byte.bin")));
            // The attribute file sits beside the map file and takes its base name, here map.att.
            QCOMPARE(ReadAll(dir->filePath("map.att")), ReadAll(Golden(name + ".att")));
            QCOMPARE(OutputReport.last(),
                     QStringLiteral("Orientations: \"%1\"").arg(dir->filePath("map.att")));
        } else {
            QCOMPARE(ReadAll(path), ReadAll(Golden(name + ".c")));
            QVERIFY(!QFile::exists(dir->filePath("map.att")));
            QCOMPARE(OutputReport.last(), QStringLiteral("Orientations: mapAttr in the same file"));
        }
        // Both branches add six report lines, the last of them being the orientations line.
        QCOMPARE(OutputReport.size(), 6);

        // Read back, the orientations come with the map.
        TMapFileLayout layout{3, 2, 1, order, MapEntryPlain, true};
        TMapArrayData read;
        // The read uses 3 x 2 cells of one-byte entries in the order that was written, plain form.
        QVERIFY2(ReadMapArrayFile(path, layout, read, &error), qPrintable(error));
        // Indices and Orientations come back row by row whatever order the file uses, so the rows
        // and columns cases expect the same vectors.
        QCOMPARE(read.Indices, (std::vector<uint32_t>{0, 1, 2, 0, 3, 1}));
        QCOMPARE(read.Orientations, (std::vector<uint8_t>{0, 1, 2, 4, 3, 5}));
    }

    // The window's save all and placement save: the attribute file goes with the map array, is
    // checked with the other targets before anything is written, and is listed in the report.
    void savesWriteTheAttributeFile()
    {
        // Converting the 24 x 16 pattern gives a 3 x 2 map; MapFlipMode and MapAttr are then set
        // by hand so the attribute file has known content.
        QVERIFY(ConvertPicture(PatternPicture(24, 16, 8, 8, 4)));
        MapFlipMode = FlipMirror;
        MapAttr = {{0, 1, 2}, {0, 3, 1}};
        QString error;
        QVERIFY2(SaveAllData(dir->filePath("all.png"), &error), qPrintable(error));
        // The attribute file holds one raw byte per cell, row by row, with no header.
        QCOMPARE(ReadAll(dir->filePath("all.att")), QByteArray("\x00\x01\x02\x00\x03\x01", 6));
        QVERIFY(OutputReport.contains(
            QStringLiteral("Orientations: \"%1\"").arg(dir->filePath("all.att"))));

        // A folder where the attribute file would go: refused, nothing written.
        QVERIFY(QDir(dir->path()).mkdir("held.att"));
        // The report is cleared so that the isEmpty check below sees only what the refused saves
        // add.
        OutputReport.clear();
        // held.att already exists as a folder, so the save is refused and its error names that
        // path.
        QVERIFY(!SaveAllData(dir->filePath("held.png"), &error));
        QVERIFY2(error.contains("held.att"), qPrintable(error));
        // The map array writer on its own is refused too, because it also needs held.att.
        QVERIFY(!WriteMapArrayFile(dir->filePath("held.bin"), &error));
        QVERIFY(!QFile::exists(dir->filePath("held.png")));
        QVERIFY(!QFile::exists(dir->filePath("held.bin")));
        // Nothing reached the report, so the refusal came before any output line was added.
        QVERIFY(OutputReport.isEmpty());
    }

    // A map converted without flips writes exactly today's files, whatever MapAttr holds.
    void noFlipsNoAttributes()
    {
        // MapAttr holds nonzero orientations, yet under FlipNone they are left out of both files.
        SetMap({{0, 1, 2}, {0, 3, 1}}, {{0, 1, 2}, {4, 3, 5}}, 4, FlipNone);
        QVERIFY(WriteMapArrayFile(dir->filePath("map.bin")));
        QVERIFY(WriteMapArrayFile(dir->filePath("map.c")));
        QCOMPARE(ReadAll(dir->filePath("map.bin")),
                 ReadAll(QFINDTESTDATA("../data/grid3x2/rows-byte.bin")));
        QCOMPARE(ReadAll(dir->filePath("map.c")),
                 ReadAll(QFINDTESTDATA("../data/grid3x2/rows-byte.c")));
        // Only map.bin and map.c exist, so no map.att was written.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files).size(), 2);
    }

    void packedEntriesGolden_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("golden");
        // names[form - 1] pairs each form with its golden-file prefix, which requires MapEntryGba
        // to be 1 and the four forms to run consecutively up to MapEntrySms.
        const char *names[] = {"gba", "snes", "md", "sms"};
        // Eight rows cover each form rows first, in binary and in C; only md also gets the two
        // columns-first rows below.
        for (int form = MapEntryGba; form <= MapEntrySms; ++form) {
            for (const char *extension : {".bin", ".c"}) {
                const QString golden = QString::fromLatin1(names[form - 1]) + "-rows" + extension;
                QTest::newRow(qPrintable(golden)) << form << 0 << golden;
            }
        }
        QTest::newRow("md-columns.bin") << int(MapEntryMd) << 1 << "md-columns.bin";
        QTest::newRow("md-columns.c") << int(MapEntryMd) << 1 << "md-columns.c";
    }
    void packedEntriesGolden()
    {
        QFETCH(int, form);
        QFETCH(int, order);
        QFETCH(QString, golden);
        AppSettings.MapEntryForm = TMapEntryForm(form);
        AppSettings.MapArrayOrder = TMapArrayOrder(order);
        // Index 511 fills nine bits of its entry, so index bits and flag bits sit side by side in
        // one word.
        SetMap({{0, 511, 2}, {0, 3, 1}}, {{0, 1, 2}, {3, 0, 1}}, 512, FlipMirror);
        // The extension is taken from the golden name, giving map.bin or map.c.
        const QString path = dir->filePath("map" + golden.mid(golden.lastIndexOf('.')));
        QString error;
        QVERIFY2(WriteMapArrayFile(path, &error), qPrintable(error));
        QCOMPARE(ReadAll(path), ReadAll(Golden(golden)));
        // The flags are in the entries: no attribute file.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files).size(), 1);
        // A report line naming WORD entries is expected for every packed form.
        QVERIFY(OutputReport.contains(QStringLiteral("フォーマット：WORD")));

        // The read uses 3 x 2 two-byte entries of the same form and order.
        TMapFileLayout layout{3, 2, 2, order, TMapEntryForm(form), false};
        TMapArrayData read;
        QVERIFY2(ReadMapArrayFile(path, layout, read, &error), qPrintable(error));
        QCOMPARE(read.Indices, (std::vector<uint32_t>{0, 511, 2, 0, 3, 1}));
        // The flags decoded from the entries give back MapAttr row by row.
        QCOMPARE(read.Orientations, (std::vector<uint8_t>{0, 1, 2, 3, 0, 1}));
    }

    void packedRefusals_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("chipCount");
        QTest::addColumn<uint8_t>("orientation");
        QTest::addColumn<QStringList>("named");
        // Each row lists words the error must contain: the chip count, the other number listed and
        // the form's name.
        QTest::newRow("sms, 513 chips")
            << int(MapEntrySms) << 513 << uint8_t(0) << QStringList{"513", "511", "sms"};
        QTest::newRow("gba, 1025 chips")
            << int(MapEntryGba) << 1025 << uint8_t(0) << QStringList{"1025", "1023", "gba"};
        QTest::newRow("md, 2049 chips")
            << int(MapEntryMd) << 2049 << uint8_t(0) << QStringList{"2049", "2047", "md"};
        // Under the SNES form, a cell with OrientD set must be reported with the word turned.
        QTest::newRow("snes, a turned cell") << int(MapEntrySnes) << 4 << uint8_t(OrientD | OrientH)
                                             << QStringList{"turned", "snes"};
    }
    void packedRefusals()
    {
        QFETCH(int, form);
        QFETCH(int, chipCount);
        QFETCH(uint8_t, orientation);
        QFETCH(QStringList, named);
        AppSettings.MapEntryForm = TMapEntryForm(form);
        // Only cell (1, 1) carries the row's orientation; every other cell is 0.
        SetMap({{0, 1, 2}, {0, 3, 1}}, {{0, 0, 0}, {0, orientation, 0}}, chipCount, FlipAll);
        for (const char *extension : {".bin", ".c"}) {
            const QString path = dir->filePath(QStringLiteral("map") + extension);
            // A file already in place must keep its old content when the write is refused.
            QVERIFY(WriteFile(path, "old"));
            QString error;
            QVERIFY(!WriteMapArrayFile(path, &error));
            for (const QString &word : named)
                QVERIFY2(error.contains(word), qPrintable(error));
            QCOMPARE(ReadAll(path), QByteArray("old"));
        }
        // Only the two old files remain, so neither an attribute file nor partial output appeared.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files).size(), 2);
        QVERIFY(OutputReport.isEmpty());
    }

    // Converted with flips and a blank chip, written in every form, read back and rebuilt: the
    // picture, pixel for pixel; a changed orientation shows as a difference.
    void verifiesWithOrientations_data()
    {
        QTest::addColumn<int>("flipMode");
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("name");
        // Rows using the plain form (0) run under FlipAll in binary and C; the packed forms run
        // under FlipMirror, plus one packed form with no flips.
        QTest::newRow("all, binary") << int(FlipAll) << 0 << 0 << "out.bin";
        QTest::newRow("all, binary, columns") << int(FlipAll) << 0 << 1 << "out.bin";
        QTest::newRow("all, C source, columns") << int(FlipAll) << 0 << 1 << "out.c";
        QTest::newRow("mirror, C source") << int(FlipMirror) << 0 << 0 << "out.cpp";
        QTest::newRow("mirror, gba") << int(FlipMirror) << int(MapEntryGba) << 0 << "out.bin";
        QTest::newRow("mirror, snes C") << int(FlipMirror) << int(MapEntrySnes) << 1 << "out.c";
        QTest::newRow("mirror, md") << int(FlipMirror) << int(MapEntryMd) << 1 << "out.bin";
        QTest::newRow("mirror, sms") << int(FlipMirror) << int(MapEntrySms) << 0 << "out.bin";
        QTest::newRow("none, gba") << int(FlipNone) << int(MapEntryGba) << 0 << "out.bin";
    }
    void verifiesWithOrientations()
    {
        QFETCH(int, flipMode);
        QFETCH(int, form);
        QFETCH(int, order);
        QFETCH(QString, name);
        AppSettings.FlipMode = TFlipMode(flipMode);
        AppSettings.MapEntryForm = TMapEntryForm(form);
        AppSettings.MapArrayOrder = TMapArrayOrder(order);
        // The blank chip is on and BlankColour equals the picture's fill qRgb(0x20, 0x30, 0x40),
        // so skipped cells convert to the blank chip.
        AppSettings.BlankChip = true;
        AppSettings.BlankColour = 0x203040;
        QVERIFY(ConvertPicture(TurnedPicture(flipMode, qRgb(0x20, 0x30, 0x40), 7)));
        const QString path = dir->filePath(name);
        QString error;
        QVERIFY2(SaveAllData(path, &error), qPrintable(error));
        // SaveAllDataPaths gives the sheet and map paths that SaveAllData used, so the verifier
        // reads exactly the written files.
        const TSaveAllPaths paths = SaveAllDataPaths(path, AppSettings);
        TRebuildResult result = VerifySavedFiles(paths.SheetPath, paths.MapPath);
        QVERIFY2(result.Ok(), qPrintable(result.Message));

        // Every orientation bit counts: mirror one cell that is not symmetric.
        if (flipMode == FlipNone || form != MapEntryPlain || name != "out.bin")
            return;
        QByteArray attr =
            ReadAll(MapAttrPath(path, MapArrayHasOrientations(MapFlipMode, AppSettings)));
        QVERIFY(attr.size() > 0);
        // At least one byte is nonzero, so at least one cell was written turned.
        QVERIFY(attr.count(char(0)) < attr.size());
        // XOR with OrientH toggles the mirror bit in every cell's byte.
        for (qsizetype i = 0; i < attr.size(); ++i)
            attr[i] = char(attr[i] ^ OrientH);
        QVERIFY(
            WriteFile(MapAttrPath(path, MapArrayHasOrientations(MapFlipMode, AppSettings)), attr));
        result = VerifySavedFiles(paths.SheetPath, paths.MapPath);
        // The rebuild from the altered attributes is expected to differ from the picture.
        QCOMPARE(result.Result, TRebuildResult::Differs);
    }

    // Every bit of every entry must be one its form allows: an entry with another bit set is a
    // difference at its cell, whatever it rebuilds.
    void verifyNamesBitsTheWriterNeverSets_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("oneByte");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bit");
        // Each row sets one bit that the form's writer leaves clear; the last two rows use the
        // plain form and set a bit just past a BYTE or WORD entry.
        QTest::newRow("gba, palette bit 12") << int(MapEntryGba) << true << "out.bin" << 12;
        QTest::newRow("gba, palette bit 15, C") << int(MapEntryGba) << true << "out.c" << 15;
        QTest::newRow("snes, priority bit 13") << int(MapEntrySnes) << true << "out.bin" << 13;
        QTest::newRow("snes, palette bit 10") << int(MapEntrySnes) << true << "out.bin" << 10;
        QTest::newRow("md, bit 13") << int(MapEntryMd) << true << "out.bin" << 13;
        QTest::newRow("md, bit 15, C") << int(MapEntryMd) << true << "out.c" << 15;
        QTest::newRow("sms, bit 11") << int(MapEntrySms) << true << "out.bin" << 11;
        QTest::newRow("sms, bit 15") << int(MapEntrySms) << true << "out.bin" << 15;
        QTest::newRow("sms, bit 16, C") << int(MapEntrySms) << true << "out.c" << 16;
        QTest::newRow("BYTE entry past its byte, C") << 0 << true << "out.c" << 8;
        QTest::newRow("WORD entry past its word, C") << 0 << false << "out.c" << 16;
    }
    void verifyNamesBitsTheWriterNeverSets()
    {
        QFETCH(int, form);
        QFETCH(bool, oneByte);
        QFETCH(QString, name);
        QFETCH(int, bit);
        AppSettings.FlipMode = FlipMirror;
        AppSettings.MapEntryForm = TMapEntryForm(form);
        // OneByteMapData chooses the entry width the BYTE and WORD rows need.
        AppSettings.OneByteMapData = oneByte;
        QVERIFY(ConvertPicture(TurnedPicture(FlipMirror, qRgb(0x20, 0x30, 0x40), 7)));
        const QString path = dir->filePath(name);
        QString error;
        QVERIFY2(SaveAllData(path, &error), qPrintable(error));
        const TSaveAllPaths paths = SaveAllDataPaths(path, AppSettings);
        // The untouched files must verify first, so the later difference comes only from the added
        // bit.
        QVERIFY(VerifySavedFiles(paths.SheetPath, paths.MapPath).Ok());

        // Cell (4, 2) gets the bit.
        const int cell = 2 * GridColumns + 4;
        // cell is the row-major index of (4, 2), which is two full rows plus four.
        QByteArray bytes = ReadAll(paths.MapPath);
        if (name.endsWith(".bin")) {
            const bool bigEndian = form == MapEntryMd;
            // Entries are two bytes, and bits 8 and up lie in the high byte, which comes first for
            // big-endian md and second otherwise; e.g. gba bit 12 gives offset 2 * cell + 1 and
            // sets bit 4 there, while md bit 13 gives 2 * cell and sets bit 5.
            const qsizetype at = 2 * cell + ((bit >= 8) == bigEndian ? 0 : 1);
            bytes[at] = char(bytes[at] | (1 << (bit % 8)));
        } else {
            // The C text is split at LF, so each line keeps its CR and the edit leaves it in
            // place.
            QList<QByteArray> lines = bytes.split('\n');
            // Index 4 is the array's data row 2, after the size line, the declaration and rows 0
            // and 1.
            QByteArray &line = lines[2 + 2];
            const qsizetype open = line.indexOf('{'), close = line.indexOf('}');
            QList<QByteArray> entries = line.mid(open + 1, close - open - 1).split(',');
            // digits keeps the written width, e.g. 2 for 0x1F; rightJustified pads back to that
            // width but never truncates, so a bit past the width, such as bit 8 of 0x01, yields
            // the wider 0x101.
            const int digits = int(entries[4].size()) - 2;
            const uint value = entries[4].mid(2).toUInt(nullptr, 16) | (1u << bit);
            entries[4] = "0x" + QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
            // The line is rebuilt with the same braces and commas, so only the one entry changes.
            line = line.left(open + 1) + entries.join(',') + line.mid(close);
            bytes = lines.join('\n');
        }
        QVERIFY(WriteFile(paths.MapPath, bytes));
        const TRebuildResult result = VerifySavedFiles(paths.SheetPath, paths.MapPath);
        QCOMPARE(result.Result, TRebuildResult::Differs);
        // The verifier must locate the difference at cell (4, 2).
        QCOMPARE(QPoint(result.Column, result.Row), QPoint(4, 2));
        // The bit is shown as at least four upper-case hex digits: bit 8 gives 0x0100, and bit 16
        // gives 0x10000.
        QVERIFY2(result.Message.contains(
                     QStringLiteral("cell (4, 2) has bits 0x%1")
                         .arg(QString::number(1u << bit, 16).toUpper().rightJustified(4, '0'))),
                 qPrintable(result.Message));
    }

    // Tiled: flags in the top bits of the tile ids, blank cells empty; Tiled's own renderer
    // draws the picture (the blank cells transparent).
    void tiledFlagsAndBlankCells()
    {
        AppSettings.FlipMode = FlipAll;
        AppSettings.BlankChip = true;
        AppSettings.BlankColour = 0x203040;
        // Seed 11 gives turned and blank cells, and the test checks below that both occur.
        const QImage picture = TurnedPicture(FlipAll, qRgb(0x20, 0x30, 0x40), 11);
        QVERIFY(ConvertPicture(picture));
        const QString tmxPath = dir->filePath("flips.tmx");
        QString error;
        QVERIFY2(ExportTiledMap(tmxPath, &error), qPrintable(error));
        const QByteArray tmx = ReadAll(tmxPath);
        // The ids as the map holds them, one line a row.
        QStringList lines;
        int flagged = 0, empty = 0;
        for (int32_t r = 0; r < GridRows; ++r) {
            QStringList ids;
            for (int32_t c = 0; c < GridColumns; ++c) {
                // Chip 0 is taken as the blank cell and expected as id 0.
                const uint32_t k = MapArray[size_t(r)][size_t(c)];
                const uint8_t o = MapAttr[size_t(r)][size_t(c)];
                flagged += o != 0;
                empty += k == 0;
                // Other chips become k + 1 with Tiled's flip flags on top (bit 31 horizontal, 30
                // vertical, 29 diagonal); e.g. chip 3 with OrientH and OrientD gives 4 |
                // 0x80000000 | 0x20000000 = 2684354564.
                ids << QString::number(k == 0 ? 0u
                                              : (k + 1) | (o & OrientH ? 0x80000000u : 0) |
                                                    (o & OrientV ? 0x40000000u : 0) |
                                                    (o & OrientD ? 0x20000000u : 0));
            }
            lines << ids.join(',');
        }
        // Both flagged and empty cells must occur, or the comparisons would not cover them.
        QVERIFY(flagged > 0 && empty > 0);
        // The rows must appear as one CSV block, joined by a comma and newline, that ends just
        // before </data>.
        QVERIFY2(tmx.contains("\n" + lines.join(",\n").toLatin1() + "\n</data>"), tmx.constData());

        // An empty path means no rasterizer was found, and the rendering half is skipped.
        const QString rasterizer = TmxRasterizer();
        if (rasterizer.isEmpty())
            QSKIP("tmxrasterizer (Debian package \"tiled\") is not installed; the check with the "
                  "real Tiled needs it.");
        if (UnderMemcheck())
            QSKIP("Tiled's rendering only waits under valgrind; the export above is checked.");
        const QString renderPath = dir->filePath(QStringLiteral("render.png"));
        QString renderError;
        const QImage render = RenderTiledMap(rasterizer, tmxPath, renderPath, &renderError);
        QVERIFY2(!render.isNull(), qPrintable(renderError));
        // The render covers whole chips, so it can be larger than the picture; the loops compare
        // only the picture's own area.
        QCOMPARE(render.size(), QSize(GridColumns * 8, GridRows * 8));
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const bool blank = MapArray[size_t(y / 8)][size_t(x / 8)] == 0;
                const QRgb got = render.pixel(x, y);
                // Blank cells must be fully transparent; other cells must be opaque with the
                // picture's RGB, with alpha masked off.
                const bool same = blank ? qAlpha(got) == 0
                                        : qAlpha(got) == 255 &&
                                              (got & 0xFFFFFF) == (picture.pixel(x, y) & 0xFFFFFF);
                if (!same)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
            }
        }
    }

private:
    // The per-test temporary directory, replaced in init.
    std::unique_ptr<QTemporaryDir> dir;
};

TESSELLOR_TEST_GUILESS_MAIN(TestMapOrientations)
#include "test_mapOrientations.moc"
