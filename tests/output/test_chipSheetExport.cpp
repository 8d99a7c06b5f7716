/*
 * Checks ExportChipSheet and WriteChipSheet, which turn the shared ChipSheet into a picture file
 * or into bytes on a device. Each test fills ChipSheet and ChipCount through FillSheet, adjusts
 * AppSettings, exports, and then reads the result back through ReadPicture or as raw bytes. init
 * restores the default settings, clears OutputReport and makes a new temporary folder first, so no
 * test sees another's state. A successful export appends its summary lines to OutputReport, and
 * the failure tests check that a failure adds none.
 */
#include "conversion/chipSheet.h"
#include "failingDevice.h"
#include "output/chipSheetExport.h"
#include "output/outputReport.h"
#include "settings/appSettings.h"
#include "testFiles.h"
#include "testMain.h"
#include "windowSaves.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace tessellor;

namespace {

// A colour of its own for every slot, so that a moved or cut slot shows.
QRgb SlotColour(int32_t k)
{
    // Red and green repeat together only every 251 × 251 = 63001 slots, far beyond the default
    // 2048; slot 0 is (0, 0, 100) and slot 252 is (1, 1, 100).
    return qRgb(k % 251, (k / 251) % 251, 100 + k % 7);
}

// Resets the sheet and fills the first chipCount slots that lie on it, as a conversion would.
void FillSheet(int32_t chipCount)
{
    // Resetting first means no earlier row's colours remain in slots past chipCount.
    ResetChipSheet();
    // The second bound stops at the sheet's slot count, 32 × 64 = 2048 by default, so a chipCount
    // of 2100 paints only 2048 slots.
    for (int32_t k = 0; k < chipCount && k < AppSettings.ChipsAcross * AppSettings.ChipsDown; ++k) {
        const QPoint at = SlotPosition(k);
        for (int y = 0; y < AppSettings.ChipHeight; ++y) {
            for (int x = 0; x < AppSettings.ChipWidth; ++x)
                ChipSheet.setPixel(at.x() + x, at.y() + y, SlotColour(k));
        }
    }
    // ChipCount takes the requested count even when fewer slots were painted, which is what the
    // past-a-full-sheet rows rely on.
    ChipCount = chipCount;
}

QImage ReadPicture(const QString &path)
{
    // Reading by content means the check does not lean on the extension to pick the decoder.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // RGB32 gives pixel values that compare directly with ChipSheet's whatever depth the file was
    // written in; a failed read gives a null image and fails the size check.
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestChipSheetExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writtenSize_data();
    void writtenSize();
    void formatByExtension_data();
    void formatByExtension();
    void refusedExtension_data();
    void refusedExtension();
    void failedWriteKeepsOldFile();
    void unwritableFile();
    void bufferHoldsTheFileBytes_data();
    void bufferHoldsTheFileBytes();
    void failingDevice_data();
    void failingDevice();

private:
    // Replaced in init, which destroys the previous folder together with its files.
    std::unique_ptr<QTemporaryDir> dir;
};

// QVERIFY here stops the test at once if no temporary folder could be made.
void TestChipSheetExport::init()
{
    SetDefaultSettings();
    OutputReport.clear();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestChipSheetExport::writtenSize_data()
{
    // minimumSize cuts the output to the rows of slots in use; across replaces ChipsAcross after
    // the sheet is filled; height is the expected written height, and every row expects a width of
    // 256.
    QTest::addColumn<bool>("minimumSize");
    QTest::addColumn<int>("chipCount");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("height");

    // Default sheet: 32 x 64 slots of 8 x 8 pixels, 256 x 512.
    QTest::newRow("min, 1 chip") << true << 1 << 32 << 8;
    QTest::newRow("min, 32 chips") << true << 32 << 32 << 8;
    // 33 chips need a second row of 32 slots: 2 × 8 = 16 pixels.
    QTest::newRow("min, 33 chips") << true << 33 << 32 << 16;
    // 70 chips fill rows of 32, 32 and 6, three rows or 24 pixels; the last row below gives 24
    // too, since 33 chips at 16 across fill rows of 16, 16 and 1.
    QTest::newRow("min, 70 chips") << true << 70 << 32 << 24;
    // 2048 chips are every slot: 64 rows × 8 = 512.
    QTest::newRow("min, sheet full") << true << 2048 << 32 << 512;
    // Chips past a full sheet are on no picture: the sheet is written whole, never taller.
    QTest::newRow("min, past a full sheet") << true << 2100 << 32 << 512;
    // Without the cut, even one chip writes the whole 512-pixel sheet.
    QTest::newRow("whole, 1 chip") << false << 1 << 32 << 512;
    QTest::newRow("whole, past a full sheet") << false << 2100 << 32 << 512;
    // The cut follows the current ChipsAcross even when the sheet was made with another.
    QTest::newRow("min, 33 chips, across changed to 16") << true << 33 << 16 << 24;
}

void TestChipSheetExport::writtenSize()
{
    QFETCH(bool, minimumSize);
    QFETCH(int, chipCount);
    QFETCH(int, across);
    QFETCH(int, height);

    FillSheet(chipCount);
    // Set after FillSheet, so the slots keep the places a 32-across sheet gave them while the
    // export cuts by the new ChipsAcross.
    AppSettings.MinimumSizeOutput = minimumSize;
    AppSettings.ChipsAcross = across;

    const QString path = dir->filePath(QStringLiteral("sheet.png"));
    // A non-empty starting error shows that a successful export clears it rather than leaving it
    // untouched.
    QString error = QStringLiteral("stale");
    QVERIFY(ExportChipSheet(path, &error));
    QVERIFY(error.isEmpty());
    const QImage written = ReadPicture(path);
    QCOMPARE(written.size(), QSize(256, height));

    // Every pixel: the sheet's where the sheet reaches, white below it.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Any written row below the sheet's own height must be white.
            const QRgb expected =
                y < ChipSheet.height() ? ChipSheet.pixel(x, y) : qRgb(255, 255, 255);
            // Failing at the first mismatch keeps the log to one line, with both colours in
            // hexadecimal.
            if (written.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(written.pixel(x, y), 8, 16)
                                     .arg(expected, 8, 16)));
        }
    }

    // A successful export appends these lines in this order: a heading, the quoted file name, the
    // written size carrying the cut height, the chip size, and a final newline entry.
    const QStringList expected = {
        QStringLiteral("マップチップ出力結果"),
        QStringLiteral("ファイル名：\"%1\"").arg(path),
        QStringLiteral("出力サイズ：256×%1").arg(height),
        QStringLiteral("チップサイズ：8×8"),
        QStringLiteral("\n"),
    };
    QCOMPARE(OutputReport, expected);
}

void TestChipSheetExport::formatByExtension_data()
{
    QTest::addColumn<QString>("name");
    // magic is the byte prefix the file must start with, whatever the extension's case; only
    // lossless rows also compare pixels, because JPEG does not keep them exactly.
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<bool>("lossless");

    QTest::newRow(".bmp") << QStringLiteral("sheet.bmp") << QByteArray("BM") << true;
    QTest::newRow(".BMP") << QStringLiteral("sheet.BMP") << QByteArray("BM") << true;
    QTest::newRow(".png") << QStringLiteral("sheet.png") << QByteArray("\x89PNG") << true;
    QTest::newRow(".PNG") << QStringLiteral("sheet.PNG") << QByteArray("\x89PNG") << true;
    QTest::newRow(".jpg") << QStringLiteral("sheet.jpg") << QByteArray("\xFF\xD8\xFF") << false;
    QTest::newRow(".Jpeg") << QStringLiteral("sheet.Jpeg") << QByteArray("\xFF\xD8\xFF") << false;
    // The dot in the folder name must not be taken as the extension; the file's own .png decides.
    QTest::newRow("dot in the folder too")
        << QStringLiteral("v1.2/sheet.png") << QByteArray("\x89PNG") << true;
}

void TestChipSheetExport::formatByExtension()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QFETCH(bool, lossless);

    FillSheet(40);
    AppSettings.MinimumSizeOutput = true;
    const QString path = dir->filePath(name);
    // mkpath makes the v1.2 subfolder for that row; for the other rows the folder already exists.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // Called without an error string, a form the other tests do not use.
    QVERIFY(ExportChipSheet(path));

    const QByteArray data = ReadAll(path);
    QVERIFY(data.startsWith(magic));
    if (magic == "BM") {
        // BITMAPINFOHEADER: compression BI_RGB (0) at offset 30.
        QCOMPARE(data.mid(30, 4), QByteArray(4, '\0'));
    }
    const QImage written = ReadPicture(path);
    // 40 chips fill one row of 32 and 8 slots of the next: two rows, 16 pixels.
    QCOMPARE(written.size(), QSize(256, 16));
    if (lossless)
        QCOMPARE(written, ChipSheet.copy(0, 0, 256, 16));
}

void TestChipSheetExport::refusedExtension_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow(".gif") << QStringLiteral("sheet.gif");
    QTest::newRow(".tif") << QStringLiteral("sheet.tif");
    // Only the last extension counts, so .png.txt is refused, as are a missing or empty extension
    // and a dot that lies only in the folder.
    QTest::newRow(".png.txt") << QStringLiteral("sheet.png.txt");
    QTest::newRow("no extension") << QStringLiteral("sheet");
    QTest::newRow("name ending in a dot") << QStringLiteral("sheet.");
    QTest::newRow("dot in the folder only") << QStringLiteral("out.png/sheet");
}

void TestChipSheetExport::refusedExtension()
{
    QFETCH(QString, name);

    FillSheet(3);
    // A line already in the report must come through the refusal unchanged.
    OutputReport << QStringLiteral("earlier line");
    const QString path = dir->filePath(name);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QString error = QStringLiteral("stale");
    // A refused extension returns false yet leaves the error empty, unlike the write failures
    // below, which give a message.
    QVERIFY(!ExportChipSheet(path, &error));
    QVERIFY(error.isEmpty());
    // The refusal comes before anything is created on disk.
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(OutputReport, QStringList{"earlier line"});
}

void TestChipSheetExport::failedWriteKeepsOldFile()
{
    // A sheet one slot wide and 10000 slots down: 8 x 80000 pixels, taller than JPEG can hold.
    // The encoder fails after the file was opened.
    AppSettings.ChipsAcross = 1;
    AppSettings.ChipsDown = 10000;
    FillSheet(3);

    const QString path = dir->filePath(QStringLiteral("sheet.jpg"));
    {
        // Its own scope closes the old file before the export tries to replace it.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old picture");
    }
    QString error;
    QVERIFY(!ExportChipSheet(path, &error));
    QVERIFY2(
        error.startsWith(QStringLiteral("Cannot write the chip sheet picture \"%1\": ").arg(path)),
        qPrintable(error));
    QCOMPARE(ReadAll(path), QByteArray("old picture"));
    // Listing hidden files as well shows that no temporary or partial file remains beside the one
    // that was kept.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sheet.jpg"});
    // A failed export adds nothing to the report.
    QVERIFY(OutputReport.isEmpty());
}

void TestChipSheetExport::unwritableFile()
{
    FillSheet(3);
    // The folder does not exist, so the file cannot be created at all.
    const QString missing = dir->filePath(QStringLiteral("no such folder/sheet.bmp"));
    QString error;
    QVERIFY(!ExportChipSheet(missing, &error));
    QVERIFY2(error.startsWith(
                 QStringLiteral("Cannot write the chip sheet picture \"%1\": ").arg(missing)),
             qPrintable(error));
    // The prefix is the path plus 40 characters (37 before it, 3 after), so this demands at least
    // 6 characters of reason after the prefix.
    QVERIFY2(error.size() > missing.size() + 45, qPrintable(error));
    QVERIFY(OutputReport.isEmpty());
}

void TestChipSheetExport::bufferHoldsTheFileBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("minimumSize");

    // format travels as an int column and is turned back into TImageFormat when the test calls the
    // writer.
    QTest::newRow("BMP, used rows") << QStringLiteral("sheet.bmp") << int(ImageFormatBmp) << true;
    QTest::newRow("PNG, whole sheet")
        << QStringLiteral("sheet.png") << int(ImageFormatPng) << false;
    QTest::newRow("JPEG, used rows") << QStringLiteral("sheet.jpeg") << int(ImageFormatJpg) << true;
}

// The device form gives the bytes of the file, by the sheet and settings it is given even when
// the process-wide ones have changed since.
void TestChipSheetExport::bufferHoldsTheFileBytes()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(bool, minimumSize);

    FillSheet(40);
    AppSettings.MinimumSizeOutput = minimumSize;
    const QString path = dir->filePath(name);
    QString error;
    // The file export runs first, with the process-wide settings, to give the reference bytes.
    QVERIFY2(ExportChipSheet(path, &error), qPrintable(error));

    // The copies taken here are all WriteChipSheet gets; every change below alters the globals, so
    // any use of them would change the output.
    const TAppSettings given = AppSettings;
    QImage picture = ChipSheet;
    const TSheetToWrite sheet{picture, ChipCount, 0};
    AppSettings.MinimumSizeOutput = !minimumSize;
    // Cut by these values, 40 chips would be 10 rows of 4 at 16 pixels, 160 high, instead of 16.
    AppSettings.ChipHeight = 16;
    AppSettings.ChipsAcross = 4;
    ChipSheet = QImage();
    ChipCount = 0;

    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QString reason;
    QVERIFY2(WriteChipSheet(buffer, TImageFormat(format), sheet, given, &reason),
             qPrintable(reason));
    // Equal bytes mean the device form encodes exactly as the file form did.
    QCOMPARE(buffer.data(), ReadAll(path));
    // Two rows of 8-pixel chips give 16; the whole sheet gives 512.
    QCOMPARE(ExportedSheetSize(sheet, given), QSize(256, minimumSize ? 16 : 512));
}

void TestChipSheetExport::failingDevice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("chipCount");
    QTest::addColumn<QString>("because");

    QTest::newRow("buffer opened read-only") << QStringLiteral("read-only") << 40 << QString();
    QTest::newRow("full from the start") << QStringLiteral("0") << 40 << QString();
    QTest::newRow("full after 100 bytes") << QStringLiteral("100") << 40 << QString();
    // Only this row names a reason to look for; the others pass an empty string, which contains()
    // finds in any reason, so for them only a non-empty reason is required.
    QTest::newRow("no chips to write")
        << QStringLiteral("writable") << 0 << QStringLiteral("convert the map first");
}

// A device that refuses the bytes, or a sheet with nothing to write, is a failure with a reason.
void TestChipSheetExport::failingDevice()
{
    QFETCH(QString, device);
    QFETCH(int, chipCount);
    QFETCH(QString, because);

    FillSheet(chipCount);
    AppSettings.MinimumSizeOutput = true;
    QByteArray store;
    QBuffer buffer(&store);
    std::unique_ptr<QIODevice> failing;
    // The read-only and writable rows use the buffer; the numbered rows pass their number to
    // TFailingDevice and leave the buffer unopened.
    if (device == QLatin1String("read-only"))
        QVERIFY(buffer.open(QIODevice::ReadOnly));
    else if (device == QLatin1String("writable"))
        QVERIFY(buffer.open(QIODevice::WriteOnly));
    else
        failing = std::make_unique<TFailingDevice>(device.toInt());

    QString reason;
    // CurrentSheet() and AppSettings supply the sheet FillSheet has just made; in the 0-chip row
    // even the writable buffer must be refused.
    QVERIFY(!WriteChipSheet(failing ? *failing : buffer, ImageFormatPng, CurrentSheet(),
                            AppSettings, &reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY2(reason.contains(because), qPrintable(reason));
    // The buffer's backing array stays empty: on failure no byte may reach it, not even part of
    // the picture.
    QVERIFY(store.isEmpty());
}

TESSELLOR_TEST_MAIN(TestChipSheetExport)
#include "test_chipSheetExport.moc"
