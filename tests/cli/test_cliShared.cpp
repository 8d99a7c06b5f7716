// Several map pictures sharing one chip sheet, and runs that start from an earlier sheet, through
// the built tessellor-cli.
#include "cliRun.h"
#include "conversion/chipSheet.h"
#include "output/mapRebuild.h"
#include "referenceScan.h"
#include "settings/appSettings.h"
#include "testFiles.h"
#include "testMain.h"
#include "tiledRender.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessellor;

namespace {

// Pictures drawn from one pool of chips, so that they share many and each adds its own; a few
// pixels of colour 0 to 3 in each chip keep the pool small enough to repeat.
QList<QImage> SharedPictures(QRandomGenerator &random, const QList<QSize> &sizes, int cw, int ch,
                             int pool)
{
    // Builds a pool of chips, each filled pixel by pixel with one of ScanTestColours[0] to [3].
    // Any pixel can repeat, so pictures drawn from the pool share chips by index and can also
    // match by chance.
    std::vector<QImage> chips;
    for (int i = 0; i < pool; ++i) {
        QImage chip(cw, ch, QImage::Format_RGB32);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                chip.setPixel(x, y, ScanTestColours[random.bounded(4)]);
        chips.push_back(chip);
    }
    // Each picture is tiled from its top-left corner in steps of one chip. Where the size is not a
    // whole number of chips, the last column or row of chips is clipped by the picture's edge. For
    // example, width 20 with 3-pixel chips draws at x = 0, 3, …, 18, and the chip at 18 shows only
    // 2 columns.
    QList<QImage> pictures;
    for (const QSize &size : sizes) {
        // The image starts uninitialised, but the drawing loop reaches every pixel, so nothing
        // undefined is left.
        QImage picture(size, QImage::Format_RGB32);
        QPainter painter(&picture);
        for (int y = 0; y < size.height(); y += ch)
            for (int x = 0; x < size.width(); x += cw)
                painter.drawImage(x, y, chips[size_t(random.bounded(pool))]);
        // Painting ends before the picture is appended to the list.
        painter.end();
        pictures.append(picture);
    }
    return pictures;
}

// Stacks the pictures top to bottom on a canvas as wide as the first one. The list must not be
// empty, because first() is called on it. Callers only pass pictures of one width, so the canvas
// is covered exactly.
QImage StackPictures(const QList<QImage> &pictures)
{
    int height = 0;
    for (const QImage &picture : pictures)
        height += picture.height();
    QImage stack(pictures.first().width(), height, QImage::Format_RGB32);
    QPainter painter(&stack);
    int y = 0;
    for (const QImage &picture : pictures) {
        painter.drawImage(0, y, picture);
        y += picture.height();
    }
    return stack;
}

} // namespace

// Each test runs the built command-line program on files in a fresh temporary folder and checks
// both what it writes and what it leaves untouched.
class TestCliShared : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row. Replacing the unique_ptr destroys the
    // previous QTemporaryDir, so each row starts from an empty folder. The maps subfolder is
    // created here because several runs use it as the --map target and later check that it is
    // still empty.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("maps")));
    }

    // QtTest pairs each test with the _data function of the same name and runs the test once per
    // row that function adds.
    void matchesTheChainedOrderedScan_data();
    void matchesTheChainedOrderedScan();
    void baseSheetKeepsChipNumbers_data();
    void baseSheetKeepsChipNumbers();
    void writtenSheetsAreTakenBack_data();
    void writtenSheetsAreTakenBack();
    void refusedBeforeWriting_data();
    void refusedBeforeWriting();
    void overflowNamesPictureAndCell();
    void tiledMapsShareOneTileset_data();
    void tiledMapsShareOneTileset();
    void sameWithAnyJobs_data();
    void sameWithAnyJobs();
    void stoppedWhileDecodingWritesNothing_data();
    void stoppedWhileDecodingWritesNothing();

private:
    // Resolves a name inside the current row's temporary folder, so init must have run first.
    QString Path(const QString &name) const { return dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestCliShared::matchesTheChainedOrderedScan_data()
{
    QTest::addColumn<QSize>("chip");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("pool");
    QTest::addColumn<QStringList>("options");

    // Widths of 32 and heights of 16, 24 and 8 are all whole 4x4 chips with one width, so the
    // stacking comparison at the end of the test also runs for this row.
    QTest::newRow("equal widths, stackable")
        << QSize(4, 4) << QList<QSize>{{32, 16}, {32, 24}, {32, 8}} << 24 << QStringList{};
    // None of these sizes divides evenly into 3x2 chips, and the widths differ, so edge cells are
    // exercised and the stacking comparison is skipped.
    QTest::newRow("other sizes, edge cells, columns, C source")
        << QSize(3, 2) << QList<QSize>{{20, 9}, {7, 11}, {13, 4}} << 30
        << QStringList{"--columns", "--c-source"};
    // Picture 1 alone fits one-byte entries; all three do not, so every map takes two bytes.
    QTest::newRow("more than 256 chips together, stackable")
        << QSize(2, 2) << QList<QSize>{{40, 20}, {40, 30}, {40, 40}} << 900 << QStringList{};
}

void TestCliShared::matchesTheChainedOrderedScan()
{
    QFETCH(QSize, chip);
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, pool);
    QFETCH(QStringList, options);

    // A fixed seed makes the pictures, and so the expected sheet and maps, the same on every run.
    QRandomGenerator random(20240601);
    const QList<QImage> pictures = SharedPictures(random, sizes, chip.width(), chip.height(), pool);
    QStringList names;
    for (int i = 0; i < pictures.size(); ++i) {
        // Pictures are named A, B, C… because each map file takes its picture's base name, for
        // example maps/A.bin.
        names << Path(QStringLiteral("%1.png").arg(QChar('A' + i)));
        QVERIFY(pictures[i].save(names.last()));
    }
    // 16 x 80 gives 1280 slots. The check against ref.Count below ensures no row of data reaches
    // that many.
    const int across = 16, down = 80;
    const QStringList geometry{"--chip",
                               QStringLiteral("%1x%2").arg(chip.width()).arg(chip.height()),
                               "--slots", QStringLiteral("%1x%2").arg(across).arg(down)};
    const CliResult result = RunCli(
        options + geometry +
        QStringList{"-q", "--verify", "--sheet", Path("sheet.png"), "--map", Path("maps")} + names);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));

    // The reference scan gets the same chip size and slot grid that were passed to the program as
    // --chip and --slots.
    TScanRule rule;
    rule.ChipWidth = chip.width();
    rule.ChipHeight = chip.height();
    rule.ChipsAcross = across;
    rule.ChipsDown = down;
    const TScanResult ref = ReferenceScan(rule, pictures);
    // Takes the largest index in the first picture's map from the shared scan. It is later used to
    // show that this map alone would have fit one-byte entries.
    const bool firstAloneFitsBytes =
        *std::max_element(ref.Maps[0].begin(), ref.Maps[0].end()) < 256;
    QVERIFY2(ref.Count < across * down, "the case must not overflow");
    QCOMPARE(QImage(Path("sheet.png")).convertToFormat(QImage::Format_RGB32), ref.Sheet);
    // Indices 0 to 255 fit one byte. A count of 256 or less therefore gives one-byte entries,
    // while a count of 300, for example, gives two bytes for every map.
    const int bytes = ref.Count <= 256 ? 1 : 2;
    const bool cSource = options.contains("--c-source");
    for (int i = 0; i < pictures.size(); ++i) {
        const QString map =
            Path(QStringLiteral("maps/%1.%2").arg(QChar('A' + i)).arg(cSource ? "c" : "bin"));
        // Binary maps are compared byte for byte. C source is parsed back with a default layout
        // and compared by entry width and indices.
        if (!cSource) {
            QCOMPARE(ReadAll(map), MapArrayBytes(ref.Maps[size_t(i)], bytes));
        } else {
            TMapArrayData read;
            QString error;
            QVERIFY2(ReadMapArrayFile(map, {}, read, &error), qPrintable(error));
            QCOMPARE(read.EntryBytes, bytes);
            QCOMPARE(read.Indices, ref.Maps[size_t(i)]);
        }
    }

    // Picture 1's map array is the one it gets alone, with the same entry width.
    QStringList alone =
        options + geometry +
        QStringList{"-q", "--map", Path(cSource ? "alone.c" : "alone.bin"), names[0]};
    // When the shared run used two-byte entries, --word makes the lone run write the same width,
    // so the file bytes can match.
    if (bytes == 2)
        alone.prepend("--word");
    QCOMPARE(RunCli(alone).exitCode, 0);
    QCOMPARE(ReadAll(Path(cSource ? "alone.c" : "alone.bin")),
             ReadAll(Path(cSource ? "maps/A.c" : "maps/A.bin")));
    // This confirms the two-byte case actually demonstrates widening: picture A alone would have
    // fit one byte, so the width must have come from the shared count.
    if (bytes == 2)
        QVERIFY2(firstAloneFitsBytes, "the case should show one width for all maps");

    // Pictures of one width in whole chips convert together as the picture that stacks them.
    if (!sizes.isEmpty() && std::all_of(sizes.begin(), sizes.end(), [&](const QSize &s) {
            return s.width() == sizes.first().width() && s.width() % chip.width() == 0 &&
                   s.height() % chip.height() == 0;
        })) {
        // Each picture's map is then a whole block of rows in the stack's map. For example, 32x16
        // with 4x4 chips is 8 columns by 4 rows, which is the first 32 entries of the stack. So
        // the concatenated map files must equal stack.bin, and the two sheets must be identical.
        QVERIFY(StackPictures(pictures).save(Path("stack.png")));
        const CliResult stacked =
            RunCli(options + geometry +
                   QStringList{"-q", "--sheet", Path("stack-sheet.png"), "--map", Path("stack.bin"),
                               Path("stack.png")});
        QVERIFY2(stacked.exitCode == 0, qPrintable(stacked.err));
        // Sheets are compared as file bytes, not as decoded pixels.
        QCOMPARE(ReadAll(Path("stack-sheet.png")), ReadAll(Path("sheet.png")));
        QByteArray joined;
        for (int i = 0; i < pictures.size(); ++i)
            joined += ReadAll(Path(QStringLiteral("maps/%1.bin").arg(QChar('A' + i))));
        QCOMPARE(ReadAll(Path("stack.bin")), joined);
    }
}

void TestCliShared::baseSheetKeepsChipNumbers_data()
{
    QTest::addColumn<QStringList>("firstOptions");
    QTest::addColumn<QString>("sheetName");
    QTest::newRow("whole PNG sheet") << QStringList{} << "old.png";
    // --min-size cuts the sheet to its used rows, so the base sheet read back here is shorter than
    // a whole one.
    QTest::newRow("BMP sheet cut to its used rows") << QStringList{"--min-size"} << "old.bmp";
}

void TestCliShared::baseSheetKeepsChipNumbers()
{
    QFETCH(QStringList, firstOptions);
    QFETCH(QString, sheetName);

    // An earlier run wrote a sheet and two map arrays.
    QRandomGenerator random(77);
    // Three 64x40 and 48x32 pictures of 8x8 chips are made. Only the first two are saved; the
    // third serves as the source of the edit below.
    const QList<QImage> old = SharedPictures(random, {{64, 40}, {48, 32}, {64, 40}}, 8, 8, 40);
    QVERIFY(old[0].save(Path("town.png")));
    QVERIFY(old[1].save(Path("room.png")));
    // The first run names its maps after the pictures, giving maps/town.bin and maps/room.bin.
    CliResult result =
        RunCli(firstOptions + QStringList{"-q", "--sheet", Path(sheetName), "--map", Path("maps"),
                                          Path("town.png"), Path("room.png")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QImage oldSheet = QImage(Path(sheetName)).convertToFormat(QImage::Format_RGB32);

    // The town is edited: its lower half now comes from another picture with chips of its own.
    QImage edited = old[0];
    // Copies rows 16 to 39 of the third picture over the town, replacing chip rows 2 to 4. The top
    // two chip rows (2 rows of 64 / 8 = 8 columns, so 16 entries) stay as they were.
    QPainter(&edited).drawImage(QPoint(0, 16), old[2], QRect(0, 16, 64, 24));
    QVERIFY(QDir(dir->path()).mkpath("new"));
    QVERIFY(edited.save(Path("new/town.png")));
    // This run has no -q, so its output can carry the "Verified" line checked next.
    result = RunCli({"--verify", "--base-sheet", Path(sheetName), "--sheet", Path("new.png"),
                     "--map", Path("new/town.bin"), Path("new/town.png")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(result.out.contains("Verified"), qPrintable(result.out));

    // Every old chip kept its slot, pixel for pixel...
    const QByteArray before = ReadAll(Path("maps/town.bin"));
    const QByteArray after = ReadAll(Path("new/town.bin"));
    const QByteArray room = ReadAll(Path("maps/room.bin"));
    const QByteArray both = before + room;
    // The old chip count is the largest entry across both one-byte maps plus one. Bytes are
    // compared as uchar, since a plain char may be signed and would order values of 128 and above
    // below 0.
    const int oldCount =
        uchar(*std::max_element(both.begin(), both.end(),
                                [](char x, char y) { return uchar(x) < uchar(y); })) +
        1;
    const QImage newSheet = QImage(Path("new.png")).convertToFormat(QImage::Format_RGB32);
    for (int k = 0; k < oldCount; ++k) {
        // Slot k sits at column k % 32 and row k / 32 of a sheet 32 chips across. For example, k =
        // 33 is at pixel (8, 8).
        const QRect slot((k % 32) * 8, (k / 32) * 8, 8, 8);
        QVERIFY2(newSheet.copy(slot) == oldSheet.copy(slot), qPrintable(QString::number(k)));
    }
    // ...so the old map arrays rebuild their pictures with the new sheet.
    const TChipLayout chips{8, 8, 32};
    // Each old map, read with the old one-byte layout, must rebuild its original picture from the
    // new sheet.
    for (const char *name : {"town", "room"}) {
        TMapFileLayout layout;
        layout.EntryBytes = 1;
        layout.Order = 0;
        const TRebuildResult check = CompareRebuild(
            newSheet,
            [&] {
                TMapArrayData map;
                // Columns and rows come from the picture size in 8-pixel chips: 8x5 for the town
                // (64x40) and 6x4 for the room (48x32).
                layout.Columns = QImage(Path(QStringLiteral("%1.png").arg(name))).width() / 8;
                layout.Rows = QImage(Path(QStringLiteral("%1.png").arg(name))).height() / 8;
                ReadMapArrayFile(Path(QStringLiteral("maps/%1.bin").arg(name)), layout, map);
                return map;
            }(),
            chips, QImage(Path(QStringLiteral("%1.png").arg(name))));
        QVERIFY2(check.Ok(), qPrintable(check.Message));
    }
    // The unchanged upper rows kept their numbers; the new chips came after the old ones.
    QCOMPARE(after.left(16), before.left(16));
    // At least one entry reaches oldCount, showing that the edited half needed new chips and that
    // they were numbered after every old one.
    QVERIFY(std::any_of(after.begin(), after.end(), [&](char k) { return uchar(k) >= oldCount; }));
}

void TestCliShared::writtenSheetsAreTakenBack_data()
{
    // Run beside base.png (chips in slots 0 to 4) and pic.png (base chip 0 and an edge cell of
    // 4 x 8 pixels, then a chip of its own and another edge cell), with --sheet new.png; then a
    // run starting from new.png counts its chips.
    QTest::addColumn<QStringList>("options");
    // The expected pixel height of the sheet the first run writes.
    QTest::addColumn<int>("sheetHeight");
    QTest::addColumn<QString>("chipsAfter"); // what a run starting from new.png counts
    // With --base-count 1, only base slot 0 is kept. The picture's first chip matches it. The red
    // edge cell, the green chip and the blue edge cell then take slots 1 to 3, giving 4 chips.
    // --min-size keeps two slot rows, which is 16 pixels.
    QTest::newRow("--base-count below the base sheet's chips")
        << QStringList{"--base-sheet", "base.png", "--base-count", "1", "--min-size"} << 16
        << "Chips: 4 of 6 slots";
    // Two slots hold only the first chip and the red edge cell. The remaining two cells overflow,
    // which --allow-overflow permits. The sheet is one slot row, 8 pixels high.
    QTest::newRow("--min-size --allow-overflow")
        << QStringList{"--slots", "2x1", "--min-size", "--allow-overflow"} << 8
        << "Chips: 2 of 2 slots";
}

void TestCliShared::writtenSheetsAreTakenBack()
{
    QFETCH(QStringList, options);
    QFETCH(int, sheetHeight);
    QFETCH(QString, chipsAfter);
    // A 24x16 base is 3x2 slots of 8x8. Slots 0 to 4 get blues 100 to 104, and slot 5 stays
    // silver.
    QImage base(24, 16, QImage::Format_RGB32);
    base.fill(qRgb(192, 192, 192));
    // Slot k is at column k % 3 and row k / 3. For example, k = 4 is at pixel (8, 8).
    for (int k = 0; k < 5; ++k)
        QPainter(&base).fillRect(k % 3 * 8, k / 3 * 8, 8, 8, QColor(0, 0, 100 + k));
    QVERIFY(base.save(Path("base.png")));
    // one.png is exactly base slot 0, which is also the picture's first chip. The final run
    // therefore adds no chip and reports only what the sheet holds.
    QVERIFY(base.copy(0, 0, 8, 8).save(Path("one.png")));
    // 12 pixels wide gives one whole 8-pixel chip column and a 4-pixel edge column, across two
    // chip rows.
    QImage picture(8 + 4, 16, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 8, 8, QColor(0, 0, 100));
    painter.fillRect(8, 0, 4, 8, QColor(250, 0, 0));
    painter.fillRect(0, 8, 8, 8, QColor(0, 250, 0));
    painter.fillRect(8, 8, 4, 8, QColor(0, 0, 250));
    painter.end();
    QVERIFY(picture.save(Path("pic.png")));

    QStringList arguments = QStringList{"-q", "--slots", "3x2"} + options;
    arguments << "--sheet" << Path("new.png") << Path("pic.png");
    // Data rows name the base sheet bare. It is replaced here by its path in the test folder.
    for (QString &argument : arguments) {
        if (argument == "base.png")
            argument = Path(argument);
    }
    CliResult result = RunCli(arguments);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QImage sheet = QImage(Path("new.png")).convertToFormat(QImage::Format_RGB32);
    // The row with --slots 2x1 expects its own setting, given after the default 3x2, to decide the
    // sheet width.
    const int across = arguments.contains("2x1") ? 2 : 3;
    QCOMPARE(sheet.size(), QSize(across * 8, sheetHeight));
    // Nothing on the written sheet but the chips it numbers: the edge chip is silver where the
    // picture does not reach, every free slot silver.
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            // Slot index of the pixel: for example, x = 13, y = 2 on 3 slots across gives k = 1,
            // with x % 8 = 5 in the edge chip's empty right half.
            const int k = y / 8 * across + x / 8;
            // Slots 1 and 3 hold the 4-pixel-wide edge cells, so their columns 4 to 7 must be the
            // silver fill.
            const bool edgeRest = (k == 1 || k == 3) && x % 8 >= 4;
            // With --base-count, only slots 0 to 3 are used. On the one-row 2x1 sheet, no pixel
            // has k of 2 or more, so only the edge rest is checked there.
            const bool free = options.contains("--base-count") ? k >= 4 : k >= across * 1;
            if (edgeRest || free)
                QVERIFY2(sheet.pixel(x, y) == qRgb(192, 192, 192),
                         qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
    }
    // The sheet is taken back as a base: it counts the chips it was written with.
    arguments = QStringList{"--base-sheet", Path("new.png"), "--slots", across == 2 ? "2x1" : "3x2",
                            Path("one.png")};
    // Reading new.png as a base must recover exactly the chips written, as the "Chips: N of M
    // slots" line shows.
    result = RunCli(arguments);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(result.out.contains(chipsAfter), qPrintable(result.out));
}

void TestCliShared::refusedBeforeWriting_data()
{
    QTest::addColumn<QStringList>("arguments"); // run beside a.png, b.png, base.png and friends
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // The bare file names resolve in the test folder, because the process below starts there.
    QTest::newRow("base sheet narrower than the slots")
        << QStringList{"--base-sheet", "narrow.png", "--sheet", "s.png", "a.png"} << 2
        << "248 pixels wide";
    QTest::newRow("base sheet taller than the sheet")
        << QStringList{"--base-sheet", "tall.png", "--sheet", "s.png", "a.png"} << 2
        << "520 pixels high";
    QTest::newRow("JPEG base sheet")
        << QStringList{"--base-sheet", "base.jpg", "a.png"} << 2 << "base.jpg";
    QTest::newRow("damaged base sheet")
        << QStringList{"--base-sheet", "broken.png", "--sheet", "s.png", "a.png"} << 1
        << "broken.png";
    QTest::newRow("missing base sheet")
        << QStringList{"--base-sheet", "none.png", "--sheet", "s.png", "a.png"} << 1 << "none.png";
    QTest::newRow("new sheet over the base sheet")
        << QStringList{"--base-sheet", "base.png", "--sheet", "base.png", "a.png"} << 1
        << "starts from";
    // a.png, b.png and sub/b.bmp share the base name "b", which the message quotes.
    QTest::newRow("two pictures of one base name")
        << QStringList{"--sheet", "s.png", "--map", ".", "a.png", "b.png", "sub/b.bmp"} << 2
        << "\"b\"";
    // The sheet's path is the second input picture itself.
    QTest::newRow("shared sheet over the second picture")
        << QStringList{"--sheet", "b.png", "--map", "maps", "a.png", "b.png"} << 1 << "map picture";
}

void TestCliShared::refusedBeforeWriting()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    QRandomGenerator random(5);
    // a.png is 24x16 and b.png is 16x16, both 8x8 chips from a pool of six.
    const QList<QImage> pictures = SharedPictures(random, {{24, 16}, {16, 16}}, 8, 8, 6);
    QVERIFY(pictures[0].save(Path("a.png")));
    QVERIFY(pictures[1].save(Path("b.png")));
    // These images' pixels are never set. Only their sizes and formats matter to the refusals.
    QVERIFY(QImage(256, 512, QImage::Format_RGB32).save(Path("base.png")));
    QVERIFY(QImage(248, 8, QImage::Format_RGB32).save(Path("narrow.png")));
    QVERIFY(QImage(256, 520, QImage::Format_RGB32).save(Path("tall.png")));
    QVERIFY(QImage(256, 8, QImage::Format_RGB32).save(Path("base.jpg")));
    {
        QFile broken(Path("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
    }
    // Snapshots the folder and base.png so the checks below can show the run created and changed
    // nothing.
    const QStringList before = QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QByteArray base = ReadAll(Path("base.png"));

    // QProcess is used directly so the working directory is the test folder, where the data rows'
    // bare names resolve.
    QProcess process;
    process.setWorkingDirectory(dir->path());
    process.start(QStringLiteral(TESSELLOR_CLI), arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitCode() == exitCode, qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
    // Refusal happens before any output: no new entry in the folder, nothing in maps, and the base
    // sheet unchanged byte for byte.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QDir(Path("maps")).isEmpty());
    QCOMPARE(ReadAll(Path("base.png")), base);
}

void TestCliShared::overflowNamesPictureAndCell()
{
    // Four distinct chips in a, three more in b: on a sheet of 6 slots, b's cell 2, 0 is the first
    // chip with no slot left.
    QImage a(32, 8, QImage::Format_RGB32), b(24, 8, QImage::Format_RGB32);
    // a's chips are (0,0,0), (40,0,0), (80,0,0) and (120,0,0), all distinct.
    for (int k = 0; k < 4; ++k)
        QPainter(&a).fillRect(k * 8, 0, 8, 8, QColor(k * 40, 0, 0));
    // b's greens 10, 50 and 90 differ from all of a's chips, so the seven chips need seven slots.
    for (int k = 0; k < 3; ++k)
        QPainter(&b).fillRect(k * 8, 0, 8, 8, QColor(0, k * 40 + 10, 0));
    QVERIFY(a.save(Path("a.png")));
    QVERIFY(b.save(Path("b.png")));
    const CliResult result = RunCli({"--slots", "3x2", "--sheet", Path("s.png"), "--map",
                                     Path("maps"), Path("a.png"), Path("b.png")});
    // Exit code 3 with no sheet and no maps written, so overflow is also detected before writing.
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(
                 QStringLiteral("Cell 2, 0 (column, row) of \"%1\"").arg(Path("b.png"))) &&
                 result.err.contains("6 slots"),
             qPrintable(result.err));
    QVERIFY(!QFile::exists(Path("s.png")));
    QVERIFY(QDir(Path("maps")).isEmpty());

    // With a base sheet of five chips, a alone overflows at its second new chip.
    QImage base(24, 16, QImage::Format_RGB32);
    // Five blue chips fill slots 0 to 4, and slot 5 stays silver.
    base.fill(qRgb(192, 192, 192));
    for (int k = 0; k < 5; ++k)
        QPainter(&base).fillRect((k % 3) * 8, (k / 3) * 8, 8, 8, QColor(0, 0, 200 + k));
    // The base now already holds a's second chip. a's black first chip takes the sixth slot, and
    // its third chip, at cell 2, 0, has none left.
    QPainter(&base).fillRect(8, 0, 8, 8, QColor(40, 0, 0)); // a's second chip is slot 1
    QVERIFY(base.save(Path("base.png")));
    const CliResult based = RunCli({"--slots", "3x2", "--base-sheet", Path("base.png"), "--sheet",
                                    Path("s.png"), Path("a.png")});
    QCOMPARE(based.exitCode, 3);
    QVERIFY2(based.err.contains(
                 QStringLiteral("Cell 2, 0 (column, row) of \"%1\"").arg(Path("a.png"))) &&
                 based.err.contains("base sheet"),
             qPrintable(based.err));
}

void TestCliShared::tiledMapsShareOneTileset_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("tiled");   // the --tiled folder given, and where the maps are
    QTest::addColumn<QString>("tileset"); // as the maps refer to it
    // Default options write TMX maps that reference an external chips.tsx in the parent folder.
    QTest::newRow("whole PNG sheet") << QStringList{} << "chips.png"
                                     << "tiled"
                                     << "../chips.tsx";
    QTest::newRow("BMP sheet cut to its used rows, odd chips")
        << QStringList{"--min-size", "--chip", "5x7", "--slots", "6x40"} << "chips.bmp"
        << "tiled"
        << "../chips.tsx";
    // The maps are opened from the real folder: the way to the tileset starts there.
    QTest::newRow("--tiled through a symbolic link") << QStringList{} << "chips.png"
                                                     << "link"
                                                     << "../../../chips.tsx";
    // JSON maps hold the tileset, whose image is the shared sheet, or share one beside it.
    QTest::newRow("JSON, the tileset embedded, the sheet laid out for engines")
        << QStringList{"--tiled-format", "json", "--margin",  "1",
                       "--spacing",      "2",    "--extrude", "1"}
        << "chips.png"
        << "tiled"
        << "../chips.png";
    // An external JSON tileset is shared as chips.tsj. Reached through the link, the maps in
    // deep/real/tiled reference it three levels up.
    QTest::newRow("JSON sharing its tileset, BMP sheet cut, odd chips, through a link")
        << QStringList{"--tiled-format", "json",      "--tileset", "external",
                       "--min-size",     "--chip",    "5x7",       "--slots",
                       "6x40",           "--spacing", "3"}
        << "chips.bmp"
        << "link"
        << "../../../chips.tsj";
}

void TestCliShared::tiledMapsShareOneTileset()
{
    QFETCH(QStringList, options);
    QFETCH(QString, sheet);
    QFETCH(QString, tiled);
    QFETCH(QString, tileset);
    // Returns an empty path when the tool is not found, and the test is then skipped.
    const QString rasterizer = TmxRasterizer();
    if (rasterizer.isEmpty())
        QSKIP("tmxrasterizer (Debian package \"tiled\") is not installed; the check with the real "
              "Tiled needs it.");

    // Rows with 5x7 chips also pass --chip 5x7. All other rows use 8x8.
    const int cw = options.contains("5x7") ? 5 : 8, ch = options.contains("5x7") ? 7 : 8;
    QRandomGenerator random(9);
    // Edge cells included: the sizes are not all whole chips.
    const QList<QImage> pictures =
        SharedPictures(random, {{45, 30}, {33, 21}, {20, 44}}, cw, ch, 12);
    QStringList names;
    for (int i = 0; i < pictures.size(); ++i) {
        names << Path(QStringLiteral("map %1.png").arg(i));
        QVERIFY(pictures[i].save(names.last()));
    }
    // Link rows create the real folder deep/real/tiled and point the "link" name at it, so --tiled
    // gets the link.
    const QString folder = tiled == "link" ? "deep/real/tiled" : tiled;
    QVERIFY(QDir(dir->path()).mkpath(folder));
    if (tiled == "link")
        QVERIFY(QFile::link(Path(folder), Path(tiled)));
    const CliResult result =
        RunCli(options + QStringList{"-q", "--sheet", Path(sheet), "--tiled", Path(tiled)} + names);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const bool json = options.contains("json");
    // The tileset's file name as the maps see it: "../chips.tsx" gives chips.tsx, while
    // "../chips.png" (embedded) matches no chips.ts? file.
    const QString tilesetFile = QFileInfo(Path(folder) + "/" + tileset).fileName();
    // The top folder must hold exactly the expected external tileset, or none when it is embedded.
    QCOMPARE(QDir(dir->path()).entryList({"chips.ts?"}, QDir::Files),
             tilesetFile.startsWith("chips.ts") ? QStringList{tilesetFile} : QStringList{});
    // Exactly three files: one map per picture, with no tileset or other file beside them.
    QCOMPARE(QDir(Path(folder)).entryList(QDir::Files).size(), 3);

    for (int i = 0; i < pictures.size(); ++i) {
        const QString tmx =
            Path(folder + QStringLiteral("/map %1.%2").arg(i).arg(json ? "tmj" : "tmx"));
        if (json) {
            // The first tileset entry of a JSON map carries "source" when external, or "image"
            // when embedded.
            const QJsonObject used = QJsonDocument::fromJson(ReadAll(tmx))
                                         .object()[QLatin1String("tilesets")][0]
                                         .toObject();
            QCOMPARE(used.value(tileset.endsWith(".tsj") ? "source" : "image").toString(), tileset);
        } else {
            // A TMX map refers to its tileset through a source attribute with the expected
            // relative path.
            QVERIFY2(ReadAll(tmx).contains("source=\"" + tileset.toUtf8() + "\""),
                     ReadAll(tmx).constData());
        }
        const QString render = Path(QStringLiteral("render %1.png").arg(i));
        QString renderError;
        const QImage rendered = RenderTiledMap(rasterizer, tmx, render, &renderError);
        QVERIFY2(!rendered.isNull(), qPrintable(renderError));
        const QImage &picture = pictures[i];
        // The render is the picture rounded up to whole chips. For example, 45 wide with 8-pixel
        // chips gives (45 + 7) / 8 * 8 = 48.
        QCOMPARE(rendered.size(), QSize((picture.width() + cw - 1) / cw * cw,
                                        (picture.height() + ch - 1) / ch * ch));
        // Only pixels inside the picture are compared. Each must be opaque and have the picture's
        // colour.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb got = rendered.pixel(x, y);
                if (qAlpha(got) != 255 || (got & 0xFFFFFF) != (picture.pixel(x, y) & 0xFFFFFF))
                    QFAIL(
                        qPrintable(QStringLiteral("map %1, pixel (%2, %3)").arg(i).arg(x).arg(y)));
            }
        }
    }
}

void TestCliShared::sameWithAnyJobs_data()
{
    QTest::addColumn<QStringList>("arguments"); // run in the test's folder; out/ is emptied first
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // in what the one-thread run says

    // Runs with these arguments write the sheet and maps into out/, which run() empties before
    // each try.
    const QStringList shared{"--sheet", "out/s.png", "--map", "out"};
    QTest::newRow("shared chips, verified, Tiled maps")
        << QStringList{"--verify", "--tiled", "out",    "--sheet", "out/s.png", "--map",
                       "out",      "p1.png",  "p2.bmp", "p3.png",  "p4.png",    "p5.png"}
        << 0 << "Verified";
    // broken.png holds only the first 120 bytes of p3.png, as written in the test below.
    QTest::newRow("damaged picture in the middle")
        << shared + QStringList{"p1.png", "p2.bmp", "broken.png", "p4.png", "p5.png"} << 1
        << "broken.png\": it is not a readable PNG picture (";
    QTest::newRow("missing picture last")
        << shared + QStringList{"p1.png", "p2.bmp", "p3.png", "none.png"} << 1 << "none.png";
    // SLOTS: room for the chips of p1 and p2, so that p3 overflows.
    QTest::newRow("overflow in the third picture")
        << QStringList{"--slots", "SLOTS"} + shared +
               QStringList{"p1.png", "p2.bmp", "p3.png", "p4.png"}
        << 3 << "of \"p3.png\" needs a new chip";
    // base.png is the sheet written from p4 and p5 before the rows run.
    QTest::newRow("base sheet, flips, C source")
        << QStringList{"--base-sheet", "base.png", "--flip", "mirror", "--c-source"} + shared +
               QStringList{"p3.png", "p1.png", "p5.png", "p2.bmp"}
        << 0 << "Orientations";
    // Without --sheet, --map or --tiled, nothing is written to out/, and the count is printed.
    QTest::newRow("no output: the grids and the count")
        << QStringList{"p1.png", "p2.bmp", "p3.png", "p4.png", "p5.png"} << 0 << "Chips: ";
}

void TestCliShared::sameWithAnyJobs()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    // Five pictures from one pool of chips, each with chips of its own too.
    QRandomGenerator random(30);
    // Five pictures of 8x8 chips from a pool of 40, so they share many chips.
    const QList<QImage> pool =
        SharedPictures(random, {{96, 64}, {64, 96}, {80, 80}, {96, 48}, {48, 64}}, 8, 8, 40);
    for (int i = 0; i < pool.size(); ++i) {
        QImage picture = pool[i];
        // Each picture gets a chip of its own at column i, row 1, coloured (10i, 200, 30), so no
        // two pictures add the same one.
        QPainter(&picture).fillRect(8 * i, 8, 8, 8, QColor(10 * i, 200, 30));
        QVERIFY(
            picture.save(Path(QStringLiteral("p%1.%2").arg(i + 1).arg(i == 1 ? "bmp" : "png"))));
    }
    QVERIFY(WriteFile(Path("broken.png"), ReadAll(Path("p3.png")).left(120)));
    QVERIFY(QDir(dir->path()).mkpath("first"));
    // The base sheet for the flip row comes from p4 and p5, and its maps go to first/, away from
    // out/.
    QCOMPARE(RunCli({"-q", "--sheet", Path("base.png"), "--map", Path("first"), Path("p4.png"),
                     Path("p5.png")})
                 .exitCode,
             0);
    // A run with no output reports the chip count of p1 and p2. That count N becomes --slots Nx1,
    // which fills up before p3's own chip.
    const CliResult firstTwo = RunCli({Path("p1.png"), Path("p2.bmp")});
    // Takes the word after "Chips: ". For example, "Chips: 57 of …" gives "57".
    const QString chips = firstTwo.out.section(QStringLiteral("Chips: "), 1).section(' ', 0, 0);
    QVERIFY2(chips.toInt() > 0, qPrintable(firstTwo.out));
    arguments.replaceInStrings(QStringLiteral("SLOTS"), chips + QStringLiteral("x1"));

    // What a run leaves: its exit code, its messages and every file it wrote.
    struct TOutcome
    {
        int exitCode;
        QString out, err;
        QMap<QString, QByteArray> files;
    };
    // Empties and recreates out/, runs with the given --jobs ahead of the row's arguments, and
    // collects what the run left.
    const auto run = [&](const QString &jobs) {
        QDir(Path("out")).removeRecursively();
        QDir(dir->path()).mkpath("out");
        QProcess process;
        process.setWorkingDirectory(dir->path());
        process.start(QStringLiteral(TESSELLOR_CLI), QStringList{"--jobs", jobs} + arguments);
        // An exit code of -1 marks a timeout or abnormal end, so the comparisons below fail.
        TOutcome outcome{-1, {}, {}, {}};
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return outcome;
        outcome.exitCode = process.exitCode();
        outcome.out = QString::fromUtf8(process.readAllStandardOutput());
        outcome.err = QString::fromUtf8(process.readAllStandardError());
        const QDir out(Path("out"));
        // Hidden files are listed too, so anything a run leaves behind is compared.
        for (const QString &name : out.entryList(QDir::Files | QDir::Hidden))
            outcome.files.insert(name, ReadAll(out.filePath(name)));
        return outcome;
    };

    const TOutcome one = run("1");
    QVERIFY2(one.exitCode == exitCode, qPrintable(one.err));
    QVERIFY2((one.out + one.err).contains(message), qPrintable(one.out + one.err));
    // One message for a failure and none for a success: nothing a decoder prints gets out raw.
    QVERIFY2(one.err.count(QLatin1Char('\n')) == (exitCode == 0 ? 0 : 1), qPrintable(one.err));
    // Files exist only when the run succeeded and its arguments name out/ as a destination.
    QCOMPARE(one.files.isEmpty(), exitCode != 0 || !arguments.contains("out"));
    // Two, three and sixteen jobs must reproduce the one-job run exactly: exit code, both streams,
    // the file names and every file's bytes.
    for (const QString &jobs : {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("16")}) {
        const TOutcome several = run(jobs);
        QCOMPARE(several.exitCode, one.exitCode);
        QCOMPARE(several.err, one.err);
        QCOMPARE(several.out, one.out);
        QCOMPARE(several.files.keys(), one.files.keys());
        for (auto it = one.files.cbegin(); it != one.files.cend(); ++it)
            QVERIFY2(several.files.value(it.key()) == it.value(), qPrintable(it.key()));
    }
}

void TestCliShared::stoppedWhileDecodingWritesNothing_data()
{
    QTest::addColumn<QString>("jobs");
    QTest::addColumn<int>("signalNumber");
    // The third picture is read after the first two were converted, or ahead of them.
    QTest::newRow("one job, Ctrl-C") << "1" << SIGINT;
    QTest::newRow("three jobs, Ctrl-C") << "3" << SIGINT;
    QTest::newRow("three jobs, TERM") << "3" << SIGTERM;
}

void TestCliShared::stoppedWhileDecodingWritesNothing()
{
    QFETCH(QString, jobs);
    QFETCH(int, signalNumber);
    // Four pictures of 8x8 chips from a pool of 60. The third, m3.png, is the one the child is
    // held on.
    QRandomGenerator random(12);
    const QList<QImage> pictures =
        SharedPictures(random, {{256, 128}, {128, 256}, {200, 160}, {96, 96}}, 8, 8, 60);
    QStringList names;
    for (int i = 0; i < pictures.size(); ++i) {
        names << Path(QStringLiteral("m%1.png").arg(i + 1));
        QVERIFY(pictures[i].save(names.last()));
    }
    QVERIFY(QDir(dir->path()).mkpath("tiled"));
    // Hidden entries, "." and ".." included, so that any leftover, even a hidden temporary file,
    // would change the list.
    const QStringList before = QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden);

    // The child stops in its read of the third picture and says so through the pipe.
    int event[2];
    // event[0] is the read end for this process, and event[1] is the write end passed to the child
    // by its number.
    QVERIFY(::pipe(event) == 0);
    // Arguments are kept as byte arrays so that execve can get stable char pointers. The program
    // path serves as both argv[0] and the path executed.
    QList<QByteArray> arguments{TESSELLOR_CLI,
                                "--jobs",
                                jobs.toLatin1(),
                                "--sheet",
                                QFile::encodeName(Path("s.png")),
                                "--map",
                                QFile::encodeName(Path("maps")),
                                "--tiled",
                                QFile::encodeName(Path("tiled"))};
    for (const QString &name : names)
        arguments << QFile::encodeName(name);
    // The pointers point into arguments, which stays alive until the fork and exec below.
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Its environment is made before the fork: the child only executes the program.
    QList<QByteArray> environment;
    // Copies the environment without LD_PRELOAD and ASAN_OPTIONS, which are set again below.
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        if (!variable.startsWith("LD_PRELOAD=") && !variable.startsWith("ASAN_OPTIONS="))
            environment << variable;
    }
    // The preloaded library gets the canonical path of the third picture and the write end's
    // descriptor number.
    environment << QByteArray("LD_PRELOAD=") + TESSELLOR_HOLD_READ
                << "TESSELLOR_TEST_HOLD_FILE=" +
                       QFile::encodeName(QFileInfo(names[2]).canonicalFilePath())
                << "TESSELLOR_TEST_HOLD_EVENT=" + QByteArray::number(event[1])
                // The preloaded library comes before the sanitizer's runtime, which must not mind.
                << "ASAN_OPTIONS=" + qgetenv("ASAN_OPTIONS") + ":verify_asan_link_order=0";
    std::vector<char *> envp;
    for (QByteArray &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    // Fork and exec: the child closes the read end and runs the program. _exit(127) reports a
    // failed execve without running this process's exit handlers in the child.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(event[0]);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(event[1]);
    // The parent closed its write end, so if the child ends without writing, poll still returns
    // and read gets 0, leaving said false.
    pollfd ready{event[0], POLLIN, 0};
    const bool reading = ::poll(&ready, 1, 60000) == 1;
    char byte = 0;
    const bool said = reading && ::read(event[0], &byte, 1) == 1;
    ::close(event[0]);
    ::kill(child, signalNumber);
    // The child is signalled and reaped before any check can fail, so it is never left running.
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(said, "the program never read the third picture");
    // Ended by the signal at once, as the program is stopped everywhere, leaving nothing behind.
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber,
             qPrintable(QString::number(status)));
    // The folder listing must match the snapshot, with maps and tiled still empty: the signal left
    // no output and no temporary file.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    QVERIFY(QDir(Path("maps")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(QDir(Path("tiled")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TESSELLOR_TEST_GUILESS_MAIN(TestCliShared)
#include "test_cliShared.moc"
