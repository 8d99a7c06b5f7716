/*
 * Round-trip tests of the writers: a picture is converted with ConvertPicture, the chip sheet and
 * map array file are written, and VerifySavedFiles rebuilds the picture from them. Conversion
 * leaves process-wide state (SourceImage, ChipCount, MapArray, GridColumns, GridRows) that these
 * tests read next to AppSettings. init resets settings and the report before each test function,
 * so one row's settings do not leak into the next. Rows cover every map form, order and entry
 * width, files spoilt after writing that verify must catch with a given result and message, and
 * golden map array files under tests/data that must rebuild their picture too.
 */
#include "testMain.h"
#include "testPictures.h"
#include "windowSaves.h"

#include "conversion/chipSheet.h"
#include "conversion/mapPicture.h"
#include "output/chipSheetExport.h"
#include "output/mapArrayFile.h"
#include "output/mapVerify.h"
#include "output/outputReport.h"
#include "settings/appSettings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tessellor;

namespace {

struct Case
{
    QSize picture;
    QSize chip;
    int chipsAcross = 32;
    int distinct = 9;
};

// The sheet is written first; because of &&, the map is not written when the sheet fails, and
// error then holds the sheet's failure.
bool WriteBoth(const QString &sheetPath, const QString &mapPath, QString *error)
{
    return ExportChipSheet(sheetPath, error) && WriteMapArrayFile(mapPath, error);
}

// The golden map array files are named <order>-<width>.<form>, such as rows-byte.bin.
const QRegularExpression GoldenName(QStringLiteral("^(rows|columns)-(byte|word)\\.(bin|c|cpp)$"));

} // namespace

class TestRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function: default settings, an empty report and a fresh folder, so
    // each row's AppSettings changes start from the same values.
    void init()
    {
        SetDefaultSettings();
        OutputReport.clear();
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
    }

    void everyFormRebuildsThePicture_data();
    void everyFormRebuildsThePicture();
    void spoiltFilesAreCaught_data();
    void spoiltFilesAreCaught();
    void goldenCasesRoundTrip_data();
    void goldenCasesRoundTrip();

private:
    std::unique_ptr<QTemporaryDir> folder;
};

void TestRoundTrip::everyFormRebuildsThePicture_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("chipSize");
    QTest::addColumn<int>("chipsAcross");
    QTest::addColumn<int>("distinct");
    QTest::addColumn<QString>("mapName");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("oneByte");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<bool>("minimumSize");

    // Every form, order and width, with the sheet in turns PNG or BMP, whole or cut.
    int turn = 0;
    // 2 forms x 2 orders x 2 widths give 8 rows. Turns 0 to 3 give PNG cut, BMP cut, PNG whole and
    // BMP whole, and turns 4 to 7 repeat that, so each sheet kind appears twice. "cut" fills the
    // minimumSize column.
    for (const char *map : {"map.bin", "map.c"}) {
        for (int order : {0, 1}) {
            for (bool oneByte : {true, false}) {
                const bool png = turn % 2 == 0;
                const bool cut = turn / 2 % 2 == 0;
                ++turn;
                QTest::addRow("%s %s %s, %s sheet%s", map, order == 0 ? "rows" : "columns",
                              oneByte ? "byte" : "word", png ? "PNG" : "BMP", cut ? " cut" : "")
                    << QSize(45, 30) << QSize(8, 8) << 32 << 9 << QString::fromLatin1(map) << order
                    << oneByte << QString::fromLatin1(png ? "sheet.png" : "sheet.bmp") << cut;
            }
        }
    }
    // 160 x 160 in 8 x 8 chips is a 20 x 20 grid of 400 cells holding 300 distinct chips, more
    // than one byte can number, although one-byte data is asked for.
    QTest::newRow("more than 256 chips turn bytes to words")
        << QSize(160, 160) << QSize(8, 8) << 32 << 300 << "map.bin" << 0 << true << "sheet.png"
        << true;
    // 52 x 33 in 5 x 7 chips rounds up to 11 x 5 cells with edge cells on the right and bottom, 3
    // chips across the sheet and upper-case extensions.
    QTest::newRow("odd chips on a narrow sheet, C++ columns first")
        << QSize(52, 33) << QSize(5, 7) << 3 << 11 << "map.CPP" << 1 << true << "sheet.PNG"
        << false;
    // A 3 x 2 picture is smaller than one 8 x 8 chip, so the grid is a single edge cell.
    QTest::newRow("one edge cell, no extension")
        << QSize(3, 2) << QSize(8, 8) << 32 << 1 << "map" << 1 << false << "sheet.bmp" << true;
}

void TestRoundTrip::everyFormRebuildsThePicture()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, chipSize);
    QFETCH(int, chipsAcross);
    QFETCH(int, distinct);
    QFETCH(QString, mapName);
    QFETCH(int, order);
    QFETCH(bool, oneByte);
    QFETCH(QString, sheetName);
    QFETCH(bool, minimumSize);

    // Settings are set before the conversion, so it and the writers use them.
    AppSettings.ChipWidth = chipSize.width();
    AppSettings.ChipHeight = chipSize.height();
    AppSettings.ChipsAcross = chipsAcross;
    AppSettings.MapArrayOrder = TMapArrayOrder(order);
    AppSettings.OneByteMapData = oneByte;
    AppSettings.MinimumSizeOutput = minimumSize;
    QVERIFY(ConvertPicture(PatternPicture(pictureSize.width(), pictureSize.height(),
                                          chipSize.width(), chipSize.height(), distinct)));

    const QString sheetPath = folder->filePath(sheetName);
    const QString mapPath = folder->filePath(mapName);
    QString error;
    QVERIFY2(WriteBoth(sheetPath, mapPath, &error), qPrintable(error));

    // The two-argument verify uses the process-wide picture and settings.
    const TRebuildResult result = VerifySavedFiles(sheetPath, mapPath);
    QVERIFY2(result.Ok(), qPrintable(result.Message));
    QVERIFY(result.Message.startsWith(QLatin1String("Verified")));

    // Given the picture and settings the files were written with, the verify reads them by
    // those, whatever the process-wide values have become since.
    const TAppSettings given = AppSettings;
    const QImage picture = SourceImage;
    // Each setting the files depend on is changed and the picture cleared, so this verify can pass
    // only on what it is given. MapFlipMode and ChipCount are passed as they stand.
    AppSettings.ChipWidth = chipSize.width() + 1;
    AppSettings.MapArrayOrder = TMapArrayOrder(1 - order);
    AppSettings.OneByteMapData = !oneByte;
    SourceImage = QImage();
    const TRebuildResult again =
        VerifySavedFiles(sheetPath, mapPath, picture, MapFlipMode, ChipCount, given);
    QVERIFY2(again.Ok(), qPrintable(again.Message));
}

// The ways a row spoils the written files or settings before the verify.
enum class Spoil { MapEntry, SheetPixel, JpegSheet, SettingsChanged, MapMissing };

void TestRoundTrip::spoiltFilesAreCaught_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("mapName");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");

    // 45 x 30 pixels in 8 x 8 chips: 6 x 4 cells, edge cells in the last column and row.
    QTest::newRow("binary entry of cell (4, 2) changed")
        << Spoil::MapEntry << "map.bin" << int(TRebuildResult::Differs)
        << "Mismatch: cell (4, 2) differs first at pixel (";
    // Same change to cell (4, 2) as the row above, in the C text form.
    QTest::newRow("C entry of cell (4, 2) changed")
        << Spoil::MapEntry << "map.c" << int(TRebuildResult::Differs)
        << "Mismatch: cell (4, 2) differs first at pixel (";
    // The flipped pixel is at (5, 5) of the sheet, and the message expects it in cell (0, 0) at
    // that same pixel.
    QTest::newRow("a pixel of chip 0 changed")
        << Spoil::SheetPixel << "map.bin" << int(TRebuildResult::Differs)
        << "cell (0, 0) differs first at pixel (5, 5)";
    // A JPEG sheet gets CannotVerify rather than Differs.
    QTest::newRow("JPEG sheet") << Spoil::JpegSheet << "map.bin"
                                << int(TRebuildResult::CannotVerify) << "JPEG";
    // The order is changed after the files are written, so the verify reads the file by a
    // different order than it was written with.
    QTest::newRow("order changed after writing")
        << Spoil::SettingsChanged << "map.c" << int(TRebuildResult::Failed) << "not the order";
    QTest::newRow("map array file missing")
        << Spoil::MapMissing << "map.bin" << int(TRebuildResult::Failed) << "Cannot read";
}

void TestRoundTrip::spoiltFilesAreCaught()
{
    QFETCH(Spoil, spoil);
    QFETCH(QString, mapName);
    QFETCH(int, result);
    QFETCH(QString, message);

    // With one-byte entries, each binary map entry takes one byte, so entry 16 is byte 16.
    AppSettings.OneByteMapData = true;
    QVERIFY(ConvertPicture(PatternPicture(45, 30, 8, 8, 9)));
    const QString sheetPath = folder->filePath(
        spoil == Spoil::JpegSheet ? QStringLiteral("sheet.jpg") : QStringLiteral("sheet.png"));
    const QString mapPath = folder->filePath(mapName);
    QString error;
    QVERIFY2(WriteBoth(sheetPath, mapPath, &error), qPrintable(error));

    switch (spoil) {
    case Spoil::MapEntry: {
        // Cell (4, 2), entry 16 of the rows-first grid, gets the next chip instead of its own.
        MapRow row = MapArray[2];
        // Rebuilds one row as the C text is expected to hold it: a tab, braces, comma-separated
        // entries as 0x with two upper-case hex digits, and CRLF. If that format is wrong, the
        // contains check below fails and prints the file.
        const auto line = [](const MapRow &entries) {
            QByteArray text = "\t{";
            for (size_t c = 0; c < entries.size(); ++c)
                text += (c > 0 ? "," : "") + QByteArray("0x") +
                        QByteArray::number(entries[c], 16).toUpper().rightJustified(2, '0');
            return text + "},\r\n";
        };
        const QByteArray before = line(row);
        // Taken modulo ChipCount so the entry stays a valid chip: with 9 chips, 8 becomes 0.
        row[4] = (row[4] + 1) % uint32_t(ChipCount);
        QFile file(mapPath);
        // The whole file is read, changed in memory and written back from offset 0. The text
        // replacement keeps two hex digits, so the length stays the same.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        if (mapName.endsWith(QLatin1String(".bin"))) {
            // Rows first with 6 columns, cell (4, 2) is entry 2 x 6 + 4 = 16.
            bytes[16] = char(row[4]);
        } else {
            QVERIFY2(bytes.contains(before), bytes.constData());
            bytes.replace(before, line(row));
        }
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
        break;
    }
    case Spoil::SheetPixel: {
        QImage sheet(sheetPath);
        // Flips the lowest bit of blue, a change too small to see but one the verify must still
        // find.
        sheet.setPixel(5, 5, sheet.pixel(5, 5) ^ 0x000001u);
        QVERIFY(sheet.save(sheetPath));
        break;
    }
    case Spoil::SettingsChanged:
        // The two-argument verify reads this changed order, not the one the files were written
        // with.
        AppSettings.MapArrayOrder = MapOrderColumnsFirst;
        break;
    case Spoil::MapMissing:
        QVERIFY(QFile::remove(mapPath));
        break;
    case Spoil::JpegSheet:
        break;
    }

    const TRebuildResult outcome = VerifySavedFiles(sheetPath, mapPath);
    QCOMPARE(int(outcome.Result), result);
    QVERIFY2(outcome.Message.contains(message), qPrintable(outcome.Message));
}

void TestRoundTrip::goldenCasesRoundTrip_data()
{
    QTest::addColumn<QString>("caseFolder");
    QTest::addColumn<QString>("goldenName");

    // QFINDTESTDATA gives an empty string when the folder is not found, which the next line
    // rejects.
    const QString data = QFINDTESTDATA("../data");
    QVERIFY(!data.isEmpty());
    int rows = 0;
    for (const QFileInfo &folderInfo :
         QDir(data).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir caseDir(folderInfo.absoluteFilePath());
        // Only subfolders that hold map.png count as cases.
        if (!caseDir.exists(QStringLiteral("map.png")))
            continue;
        for (const QString &name : caseDir.entryList(QDir::Files, QDir::Name)) {
            if (!GoldenName.match(name).hasMatch())
                continue;
            QTest::addRow("%s/%s", qPrintable(folderInfo.fileName()), qPrintable(name))
                << caseDir.absolutePath() << name;
            ++rows;
        }
    }
    // Stops the test from passing with zero rows when the data files are missing or misnamed.
    QVERIFY2(rows > 0, "no golden cases in tests/data");
}

void TestRoundTrip::goldenCasesRoundTrip()
{
    QFETCH(QString, caseFolder);
    QFETCH(QString, goldenName);

    const QRegularExpressionMatch name = GoldenName.match(goldenName);
    // Capture 1 gives the order, 2 the width and 3 the form: rows-byte.bin gives order 0, one-byte
    // entries and a written map.bin.
    const int order = name.captured(1) == QLatin1String("rows") ? 0 : 1;
    const bool oneByte = name.captured(2) == QLatin1String("byte");
    AppSettings.MapArrayOrder = TMapArrayOrder(order);
    AppSettings.OneByteMapData = oneByte;

    QImage picture;
    QString error;
    QCOMPARE(LoadMapPicture(picture, QDir(caseFolder).filePath(QStringLiteral("map.png")), &error),
             LoadResult::Loaded);
    // The loaded picture is converted with the order and width taken from the golden file's name.
    QVERIFY(ConvertPicture(picture));
    const QString sheetPath = folder->filePath(QStringLiteral("sheet.png"));
    const QString mapPath = folder->filePath(QStringLiteral("map.") + name.captured(3));
    QVERIFY2(WriteBoth(sheetPath, mapPath, &error), qPrintable(error));

    // What the writers write now rebuilds the picture...
    const TRebuildResult written = VerifySavedFiles(sheetPath, mapPath);
    QVERIFY2(written.Ok(), qPrintable(written.Message));

    // ...and so does the expected file kept beside the picture, read with what it must hold.
    TMapFileLayout layout;
    layout.Columns = GridColumns;
    layout.Rows = GridRows;
    // One byte only when asked for and the chips fit in a byte: with 300 chips, a "byte" golden
    // file holds 2-byte entries.
    layout.EntryBytes = oneByte && ChipCount <= 256 ? 1 : 2;
    layout.Order = order;
    const TChipLayout chips{AppSettings.ChipWidth, AppSettings.ChipHeight, AppSettings.ChipsAcross};
    // The golden file is checked against the sheet just written and the converted picture, with
    // the layout given above rather than read from settings.
    const TRebuildResult golden = VerifyWrittenMap(sheetPath, QDir(caseFolder).filePath(goldenName),
                                                   SourceImage, chips, layout);
    QVERIFY2(golden.Ok(), qPrintable(golden.Message));
}

TESSELLOR_TEST_GUILESS_MAIN(TestRoundTrip)
#include "test_roundtrip.moc"
