/*
 * Checks LoadMapPicture against BMP, PNG and JPEG bytes that the tests build in memory, write into
 * a fresh temporary folder and then load back. The helpers in the anonymous namespace make
 * gradients, hand-built RLE8 BMPs, headers with a false size and expected pixel grids, and each
 * _data slot turns them into rows that its test slot fetches. Two globals are shared by all tests
 * and reset by init before each one: PictureMemoryCap and the PictureBytesRead hook, which runs
 * once the file's bytes are in. TLoadControl carries a progress value in permille and a cancel
 * flag, and threads read and write both. Failed loads must leave the target as it was and name the
 * path and the reason.
 */
#include "conversion/mapPicture.h"

#include "pictureBytes.h"
#include "testMain.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace tessellor;

namespace {

// A picture with a different colour in every pixel, so that a missing row cannot pass unseen.
QImage Gradient(int width, int height)
{
    // Format_RGB32 is the format LoadMapPicture hands back, so the result can be compared with
    // QImage equality directly; for example, pixel (40, 20) is (280 % 256, 260 % 256, 300 % 256) =
    // (24, 4, 44).
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) * 5 % 256));
    return image;
}

// An 8-bit BMP of width x height with RLE8 pixel data as given; palette entry i is (i, 2i, 3i).
QByteArray Rle8Bmp(int width, int height, const QByteArray &pixels)
{
    // 14 bytes of file header plus a 40-byte info header; fields it does not set stay zero, so the
    // colour count is 0 and all 256 palette entries count.
    QByteArray header(14 + 40, '\0');
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette.append(char(3 * i)).append(char(2 * i)).append(char(i)).append('\0');
    const auto put32 = [&header](int at, quint32 value) {
        qToLittleEndian(value, header.data() + at);
    };
    header[0] = 'B';
    header[1] = 'M';
    // File size: for 8 pixel bytes it is 54 + 1024 + 8 = 1086.
    put32(2, quint32(header.size() + palette.size() + pixels.size()));
    // Pixel data offset, just past the palette: 54 + 1024 = 1078.
    put32(10, quint32(header.size() + palette.size()));
    put32(14, 40);
    put32(18, quint32(width));
    // A positive height means the rows are stored bottom row first, so the first RLE row becomes
    // image row height - 1.
    put32(22, quint32(height));
    qToLittleEndian<quint16>(1, header.data() + 26);
    qToLittleEndian<quint16>(8, header.data() + 28);
    // Compression 1 is RLE8 in the BMP format, and the 8 bits per pixel set just above are what
    // that compression requires.
    put32(30, 1); // RLE8
    put32(34, quint32(pixels.size()));
    return header + palette + pixels;
}

// Overwrites the width and height a JPEG's frame header or a PNG's IHDR gives.
QByteArray WithClaimedSize(QByteArray data, quint32 width, quint32 height)
{
    // The PNG signature is 8 bytes, followed by IHDR's 4-byte length and 4-byte type, so the width
    // starts at byte 16 and the height at 20, both big-endian.
    if (data.startsWith("\x89PNG")) {
        qToBigEndian(width, data.data() + 16);
        qToBigEndian(height, data.data() + 20);
        return data;
    }
    // Starts at 2 to step past the SOI marker and stops while 9 bytes remain, enough for the
    // marker, length, precision, height and width.
    for (qsizetype i = 2; i + 9 < data.size(); ++i) {
        // 0xC0 and 0xC2 are the baseline and progressive frame markers; after the marker come the
        // 2-byte length and 1-byte precision, which puts the height at i + 5 and the width at i +
        // 7.
        if (uchar(data[i]) == 0xFF && (uchar(data[i + 1]) == 0xC0 || uchar(data[i + 1]) == 0xC2)) {
            qToBigEndian(quint16(height), data.data() + i + 5);
            qToBigEndian(quint16(width), data.data() + i + 7);
            // Only the first frame header is changed.
            break;
        }
    }
    return data;
}

// The expected picture, top row first, from 0xRRGGBB values.
QImage Pixels(const QList<QList<QRgb>> &rows)
{
    // The width comes from the first row, so every row is expected to have the same length.
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | rows[y][x]);
    return image;
}

} // namespace

// Each slot is run by QTest with init before it, and once per data row where a _data slot exists.
class TestMapPicture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void goodPicturesLoad_data();
    void goodPicturesLoad();
    void damagedPicturesAreErrors_data();
    void damagedPicturesAreErrors();
    void rleSkipsAreDefined();
    void exactPictures_data();
    void exactPictures();
    void indexedPicturesKeepTheirIndices_data();
    void indexedPicturesKeepTheirIndices();
    void specialFilesAreRefused_data();
    void specialFilesAreRefused();
    void memoryLimit();
    void changedWhileRead();
    void progressAndCancel_data();
    void progressAndCancel();
    void cancelledWhileDecoding_data();
    void cancelledWhileDecoding();
    void readsAtOnceKeepStandardError();

private:
    QString write(const QString &name, const QByteArray &data);

    // A new temporary folder for each test, so files named the same in different rows or tests
    // cannot meet; the old folder is deleted when the pointer is replaced.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestMapPicture::init()
{
    // Runs before every test function and every data row, so each one writes into an empty folder.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Both globals are reset because memoryLimit, changedWhileRead and progressAndCancel change
    // them, and a hook left behind would fire inside a later test's load.
    PictureMemoryCap = 0;
    PictureBytesRead = nullptr;
}

QString TestMapPicture::write(const QString &name, const QByteArray &data)
{
    // Returns the path whichever way the write went, so a test that never wrote can still pass the
    // name on and get a load failure.
    const QString path = dir->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    return path;
}

void TestMapPicture::goodPicturesLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    // False for JPEG, which is lossy, and for the RLE8 row, which is a different picture from the
    // gradient.
    QTest::addColumn<bool>("exact");
    const QImage picture = Gradient(37, 23);
    QTest::newRow("24-bit BMP") << "a.bmp" << Encoded(picture, "BMP") << true;
    QTest::newRow("PNG, upper-case name") << "A.PNG" << Encoded(picture, "PNG") << true;
    // Quality 90; the pixels are not compared, only the load result and format.
    QTest::newRow("JPEG") << "a.jpeg" << Encoded(picture, "JPEG", 90) << false;
    // Data after the pixels is no damage: writers pad files, and the rows are all there.
    QTest::newRow("BMP with trailing bytes")
        << "t.bmp" << Encoded(picture, "BMP") + QByteArray(16, 'x') << true;
    // Two rows of four: a run of index 5, end of line, a run of index 6, end of bitmap, so every
    // pixel is written.
    QTest::newRow("RLE8 BMP ending with its end code")
        << "r.bmp" << Rle8Bmp(4, 2, QByteArray("\x04\x05\x00\x00\x04\x06\x00\x01", 8)) << false;
}

void TestMapPicture::goodPicturesLoad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(bool, exact);
    QImage loaded;
    QString error;
    // The error string must stay empty on success, not merely be ignored.
    QCOMPARE(LoadMapPicture(loaded, write(name, data), &error), LoadResult::Loaded);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(loaded.format(), QImage::Format_RGB32);
    if (exact) {
        // Converting both sides to RGB32 makes the comparison a pixel-by-pixel one, with no format
        // difference.
        QCOMPARE(loaded, Gradient(37, 23).convertToFormat(QImage::Format_RGB32));
    }
}

void TestMapPicture::damagedPicturesAreErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");

    const QImage picture = Gradient(64, 48);
    const QByteArray bmp = Encoded(picture, "BMP");
    const QByteArray jpeg = Encoded(picture, "JPEG", 90);
    const QByteArray png = Encoded(picture, "PNG");
    QByteArray offsetPastEnd = bmp;
    // Byte 10 of a BMP is the pixel data offset; pointing it 100 bytes past the end must be
    // reported as outside the file.
    qToLittleEndian(quint32(bmp.size() + 100), offsetPastEnd.data() + 10);

    QTest::newRow("BMP cut to two thirds")
        << "a.bmp" << bmp.left(bmp.size() * 2 / 3) << "cut short";
    QTest::newRow("BMP cut inside the last row")
        << "b.bmp" << bmp.left(bmp.size() - 10) << "cut short";
    QTest::newRow("BMP data offset past the end") << "c.bmp" << offsetPastEnd << "outside the file";
    // 30 bytes end inside the 40-byte info header.
    QTest::newRow("BMP header only") << "d.bmp" << bmp.left(30) << "header";
    // Fills one row of four and then ends the line, leaving three rows that the data never
    // reaches.
    QTest::newRow("RLE8 data ending before the picture")
        << "e.bmp" << Rle8Bmp(4, 4, QByteArray("\x04\x05\x00\x00", 4)) << "ends before";
    // An absolute run announcing 8 pixels with only 2 data bytes after it.
    QTest::newRow("RLE8 absolute run cut")
        << "f.bmp" << Rle8Bmp(8, 1, QByteArray("\x00\x08\x01\x02", 4)) << "ends before";
    QTest::newRow("JPEG cut to 70%") << "g.jpg" << jpeg.left(jpeg.size() * 7 / 10) << "damaged";
    // Claimed sizes far beyond what the data holds; the error must quote the claimed size back.
    QTest::newRow("JPEG claiming 30000 x 30000")
        << "h.jpg" << WithClaimedSize(jpeg, 30000, 30000) << "30000 x 30000";
    QTest::newRow("PNG claiming 60000 x 60000")
        << "i.png" << WithClaimedSize(png, 60000, 60000) << "60000 x 60000";
    QTest::newRow("PNG cut short") << "j.png" << png.left(png.size() / 2) << "PNG";
    QTest::newRow("text named .png") << "k.png" << QByteArray("not a picture") << "PNG";
    // The same empty file is used twice: the message must name the JPEG type from the extension
    // and also say the file is empty.
    QTest::newRow("empty file") << "l.jpg" << QByteArray() << "JPEG";
    QTest::newRow("empty JPEG says it is empty") << "m.jpg" << QByteArray() << "empty";
    // The type is judged from the contents, and the message names both what the file really is.
    QTest::newRow("PNG named .bmp") << "n.bmp" << png << "is a PNG file";
    QTest::newRow("BMP named .jpg") << "o.jpg" << bmp << "is a BMP file";

    TBmpLayout missing;
    missing.Table = {0x000000, 0xFFFFFF};
    // Index 9 with a two-entry table must be an error naming that colour, not a read past the
    // table.
    missing.Rows = {{0, 1, 9}};
    QTest::newRow("pixel naming a colour the table lacks")
        << "p.bmp" << BuiltBmp(missing) << "colour 9";
    TBmpLayout overrun;
    overrun.Bits = 8;
    overrun.Compression = 1;
    overrun.Table = {0x000000, 0xFFFFFF};
    overrun.Width = 4;
    overrun.Height = 1;
    // One run of 6 pixels of index 1 in a row only 4 wide.
    overrun.Packed = QByteArray("\x06\x01\x00\x01", 4);
    QTest::newRow("RLE8 run past its row") << "q.bmp" << BuiltBmp(overrun) << "past the end";
    TBmpLayout scattered;
    scattered.Bits = 16;
    scattered.Compression = 3;
    // The red mask 0xF00F is not one contiguous run of bits, which the loader must refuse.
    scattered.Masks = {0xF00F, 0x07E0, 0x001F};
    scattered.Rows = {{0}};
    QTest::newRow("BMP mask with gaps") << "r.bmp" << BuiltBmp(scattered) << "masks";
}

void TestMapPicture::damagedPicturesAreErrors()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    const QString path = write(name, data);
    // A non-empty target shows that a failed load does not clear or partly overwrite it.
    QImage target = Gradient(3, 3);
    const QImage before = target;
    QString error;
    QCOMPARE(LoadMapPicture(target, path, &error), LoadResult::Failed);
    // Each message must hold the full path as well as the reason.
    QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
    QCOMPARE(target, before);
}

void TestMapPicture::rleSkipsAreDefined()
{
    // A delta and an early end skip pixels; they take the cleared value, the same every time.
    const QByteArray pixels("\x02\x07\x00\x02\x01\x01\x01\x09\x00\x01", 10);
    const QString path = write(QStringLiteral("skips.bmp"), Rle8Bmp(4, 3, pixels));
    QImage first, second;
    // The file is loaded twice so that pixels left unset would show up as differing values rather
    // than passing by chance.
    QCOMPARE(LoadMapPicture(first, path), LoadResult::Loaded);
    QCOMPARE(LoadMapPicture(second, path), LoadResult::Loaded);
    QCOMPARE(first, second);
    // Bottom row: two pixels of index 7, then the delta moves to (3, 1): index 9 there.
    QCOMPARE(first.pixel(0, 2), qRgb(7, 14, 21));
    // Pixel (2, 2) comes after the run and before the delta's target, so it is skipped and must be
    // black.
    QCOMPARE(first.pixel(2, 2), qRgb(0, 0, 0));
    QCOMPARE(first.pixel(3, 1), qRgb(9, 18, 27));
    // The top row is never reached before the end code, so it too is black.
    QCOMPARE(first.pixel(0, 0), qRgb(0, 0, 0));
}

void TestMapPicture::exactPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QImage>("expected");

    // A colour table shorter than the bit depth allows, the pixel data right after it.
    const QList<QRgb> eight = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                               0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080};
    const QList<QList<quint32>> indices = {{0, 1, 2, 3, 4}, {5, 6, 7, 1, 2}, {3, 3, 7, 0, 6}};
    QList<QList<QRgb>> colours;
    for (const auto &row : indices) {
        colours.append(QList<QRgb>());
        for (const quint32 i : row)
            colours.last().append(eight[int(i)]);
    }
    TBmpLayout shortTable;
    shortTable.Table = eight;
    shortTable.Rows = indices;
    QTest::newRow("8-bit BMP, 8 colours stored, colour count 0")
        << "s.bmp" << BuiltBmp(shortTable) << Pixels(colours);
    // A 12-byte header is the OS/2 layout, whose table entries are 3 bytes, not 4.
    shortTable.HeaderSize = 12;
    QTest::newRow("8-bit OS/2 BMP, 8 colours stored")
        << "o.bmp" << BuiltBmp(shortTable) << Pixels(colours);
    shortTable.HeaderSize = 124;
    // A 124-byte V5 header, rows stored top row first.
    shortTable.TopDown = true;
    QTest::newRow("8-bit V5 BMP stored from the top")
        << "v.bmp" << BuiltBmp(shortTable) << Pixels(colours);

    // 16-bit channels: v * 255 / 31 (or 63), rounded.
    TBmpLayout x555;
    x555.Bits = 16;
    // Third pixel: red 1, green 3, blue 16 give 1*255/31 = 8.2 -> 0x08, 3*255/31 = 24.7 -> 0x19
    // and 16*255/31 = 131.6 -> 0x84; the fourth gives 30*255/31 = 246.8 -> 0xF7.
    x555.Rows = {{0x7FFF, 0x0000, 1u << 10 | 3u << 5 | 16u, 30u << 10 | 31u}};
    QTest::newRow("16-bit BMP 5-5-5")
        << "a.bmp" << BuiltBmp(x555) << Pixels({{0xFFFFFF, 0x000000, 0x081984, 0xF700FF}});
    TBmpLayout x565 = x555;
    x565.Compression = 3;
    x565.Masks = {0xF800, 0x07E0, 0x001F};
    // Green has 6 bits here: 1, 1, 1 give 8, 1*255/63 = 4.05 -> 4 and 8, so 0x080408; 16, 32, 3
    // give 132, 129.5 -> 130 and 24.7 -> 25, so 0x848219.
    x565.Rows = {{0xFFFF, 1u << 11 | 1u << 5 | 1u, 16u << 11 | 32u << 5 | 3u}};
    QTest::newRow("16-bit BMP 5-6-5")
        << "b.bmp" << BuiltBmp(x565) << Pixels({{0xFFFFFF, 0x080408, 0x848219}});
    // With 56 bytes the masks sit inside the header and not after it; the expected pixels are
    // unchanged.
    x565.HeaderSize = 56; // masks inside the header
    QTest::newRow("16-bit V3 BMP 5-6-5")
        << "c.bmp" << BuiltBmp(x565) << Pixels({{0xFFFFFF, 0x080408, 0x848219}});

    // Alpha laid over white, as a PNG's: hidden colours under full transparency are gone.
    TBmpLayout argb;
    argb.HeaderSize = 124;
    argb.Bits = 32;
    argb.Compression = 3;
    argb.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // Alpha 0 over white gives white whatever the colour; alpha 0x80 over black gives 255 * (255 -
    // 128) / 255 = 127 = 0x7F in each channel.
    argb.Rows = {{0x00FF0000, 0x000000FF, 0xFF102030, 0x80000000}};
    QTest::newRow("32-bit V5 BMP with an alpha mask")
        << "d.bmp" << BuiltBmp(argb) << Pixels({{0xFFFFFF, 0xFFFFFF, 0x102030, 0x7F7F7F}});
    TBmpLayout plain32 = argb;
    plain32.Compression = 0;
    plain32.HeaderSize = 40;
    plain32.Masks = {};
    // Without masks the fourth byte is alpha only where it varies, as browsers and ImageMagick
    // read it.
    QTest::newRow("32-bit BMP, fourth byte varying")
        << "e.bmp" << BuiltBmp(plain32) << Pixels({{0xFFFFFF, 0xFFFFFF, 0x102030, 0x7F7F7F}});
    // With every fourth byte 0 the pixels must load opaque, not turn into white.
    plain32.Rows = {{0x00FF0000, 0x000000FF, 0x00102030}};
    QTest::newRow("32-bit BMP, fourth byte all 0")
        << "h.bmp" << BuiltBmp(plain32) << Pixels({{0xFF0000, 0x0000FF, 0x102030}});

    TBmpLayout mono;
    mono.Bits = 1;
    mono.Table = {0x112233, 0xFFEEDD};
    // Nine pixels at one bit each take two bytes, so the row's last pixel sits in a second byte.
    mono.Rows = {{1, 0, 1, 1, 0, 0, 0, 1, 1}};
    QTest::newRow("1-bit BMP") << "f.bmp" << BuiltBmp(mono)
                               << Pixels({{0xFFEEDD, 0x112233, 0xFFEEDD, 0xFFEEDD, 0x112233,
                                           0x112233, 0x112233, 0xFFEEDD, 0xFFEEDD}});
    TBmpLayout rle4;
    rle4.Bits = 4;
    rle4.Compression = 2;
    rle4.Table = {0x000000, 0x0000FF, 0x00FF00};
    // Only three colours are stored, so the table's length comes from this count.
    rle4.ColoursUsed = 3;
    rle4.Width = 5;
    rle4.Height = 2;
    // Bottom row: a run of 5 alternating 1, 2; top row: 3 absolute pixels 2, 1, 2, then 2 of 0.
    rle4.Packed = QByteArray("\x05\x12\x00\x00\x00\x03\x21\x20\x02\x00\x00\x01", 12);
    QTest::newRow("RLE4 BMP") << "g.bmp" << BuiltBmp(rle4)
                              << Pixels({{0x00FF00, 0x0000FF, 0x00FF00, 0x000000, 0x000000},
                                         {0x0000FF, 0x00FF00, 0x0000FF, 0x00FF00, 0x0000FF}});

    // ImageMagick codes the padding of a 3-pixel row too: the fourth pixel is dropped.
    TBmpLayout padded;
    padded.Compression = 1;
    padded.Table = {0x000000, 0x0000FF, 0x00FF00};
    padded.ColoursUsed = 3;
    padded.Width = 3;
    padded.Height = 1;
    // A run of 1 of index 2 and a run of 3 of index 1 make four pixels for a row three wide, then
    // end of line and end of bitmap.
    padded.Packed = QByteArray("\x01\x02\x03\x01\x00\x00\x00\x01", 8);
    QTest::newRow("RLE8 BMP coding its row padding")
        << "i.bmp" << BuiltBmp(padded) << Pixels({{0x00FF00, 0x0000FF, 0x0000FF}});

    // 16-bit RGB PNG with a key colour: the key's pixels are transparent, the others v / 257.
    QTest::newRow("16-bit RGB PNG with a tRNS key")
        << "k.png"
        << WideRgbPng(
               {{{65535, 0, 0}, {0, 65535, 0}}, {{1000, 2000, 3000}, {0x1234, 0x5678, 0x9ABC}}},
               {0, 65535, 0})
        << Pixels({{0xFF0000, 0xFFFFFF}, {0x04080C, 0x12569A}});
    QTest::newRow("16-bit RGB PNG without a key")
        << "n.png" << WideRgbPng({{{65535, 0, 0}, {0, 65535, 0}}}, {})
        << Pixels({{0xFF0000, 0x00FF00}});
}

void TestMapPicture::exactPictures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(QImage, expected);
    QImage loaded;
    QString error;
    QCOMPARE(LoadMapPicture(loaded, write(name, data), &error), LoadResult::Loaded);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(loaded.format(), QImage::Format_RGB32);
    QCOMPARE(loaded, expected);
}

void TestMapPicture::indexedPicturesKeepTheirIndices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    // A null indices image must come back for pictures that have no colour table.
    QTest::addColumn<QList<QList<int>>>("indices"); // empty: the file is not indexed
    QTest::addColumn<QList<QRgb>>("table");

    const QList<QList<int>> rows = {{0, 1, 2, 3, 15}, {5, 6, 7, 1, 2}, {3, 3, 14, 0, 6}};
    QList<QRgb> sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen << qRgb(16 * i, 255 - 8 * i, (i * 37) % 256);
    QTest::newRow("4-bit palette PNG")
        << "a.png" << PalettePng(rows, sixteen, 4) << rows << sixteen;
    QTest::newRow("8-bit palette PNG")
        << "b.png" << PalettePng(rows, sixteen, 8) << rows << sixteen;
    const QList<QList<int>> binary = {{0, 1, 1, 0, 1, 0, 0, 0, 1}};
    const QList<QRgb> two = {qRgb(1, 2, 3), qRgb(250, 240, 230)};
    QTest::newRow("1-bit palette PNG") << "c.png" << PalettePng(binary, two, 1) << binary << two;
    // Transparent palette colours are laid over white, in the table as in the picture.
    QByteArray keyed = PalettePng(binary, two, 2);
    // Four bytes before "IDAT" is that chunk's length field, so the tRNS chunk goes in front of
    // the whole IDAT chunk; its one byte sets the alpha of entry 0 only.
    keyed.insert(keyed.indexOf("IDAT") - 4, PngChunk("tRNS", QByteArray("\x80", 1)));
    QTest::newRow("2-bit palette PNG, colour 0 half transparent")
        << "d.png" << keyed << binary << QList<QRgb>{qRgb(128, 128, 129), two[1]};

    TBmpLayout eight;
    eight.Table = sixteen.mid(0, 16);
    for (const QList<int> &row : rows)
        eight.Rows << QList<quint32>(row.begin(), row.end());
    QTest::newRow("8-bit BMP") << "e.bmp" << BuiltBmp(eight) << rows << sixteen;
    TBmpLayout four = eight;
    four.Bits = 4;
    QTest::newRow("4-bit BMP") << "f.bmp" << BuiltBmp(four) << rows << sixteen;
    TBmpLayout one;
    one.Bits = 1;
    one.Table = two;
    one.Rows = {{0, 1, 1, 0, 1, 0, 0, 0, 1}};
    QTest::newRow("1-bit BMP") << "g.bmp" << BuiltBmp(one) << binary << two;
    // Pixels a delta skips take colour 0, and index 0.
    TBmpLayout rle4;
    rle4.Bits = 4;
    rle4.Compression = 2;
    rle4.Table = {0x000000, 0x0000FF, 0x00FF00};
    rle4.Width = 5;
    rle4.Height = 2;
    // A run of 5 alternating 1 and 2, end of line, a delta of 3 across, then end of bitmap, so the
    // top row is written by nothing.
    rle4.Packed = QByteArray("\x05\x12\x00\x00\x00\x02\x03\x00\x00\x01", 10);
    QTest::newRow("RLE4 BMP") << "h.bmp" << BuiltBmp(rle4)
                              << QList<QList<int>>{{0, 0, 0, 0, 0}, {1, 2, 1, 2, 1}}
                              << QList<QRgb>{0xFF000000, 0xFF0000FF, 0xFF00FF00};

    QImage grey(3, 2, QImage::Format_Grayscale8);
    grey.fill(77);
    QByteArray greyPng;
    QBuffer buffer(&greyPng);
    buffer.open(QIODevice::WriteOnly);
    grey.save(&buffer, "PNG");
    QTest::newRow("grey PNG") << "i.png" << greyPng << QList<QList<int>>{} << QList<QRgb>{};
    TBmpLayout rgb;
    rgb.Bits = 24;
    rgb.Rows = {{0x102030, 0x405060}};
    QTest::newRow("24-bit BMP") << "j.bmp" << BuiltBmp(rgb) << QList<QList<int>>{} << QList<QRgb>{};
}

void TestMapPicture::indexedPicturesKeepTheirIndices()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(QList<QList<int>>, indices);
    QFETCH(QList<QRgb>, table);
    QImage loaded, loadedIndices;
    QString error;
    // The fourth argument is the load control and the fifth asks for the index picture.
    QCOMPARE(LoadMapPicture(loaded, write(name, data), &error, nullptr, &loadedIndices),
             LoadResult::Loaded);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (indices.isEmpty()) {
        QVERIFY(loadedIndices.isNull());
        return;
    }
    QCOMPARE(loadedIndices.format(), QImage::Format_Indexed8);
    QCOMPARE(loadedIndices.size(), loaded.size());
    QList<QRgb> opaque;
    for (const QRgb colour : table)
        opaque << (0xFF000000u | colour);
    // Only as many entries as the file defines are compared, so the loader may pad its table to
    // more.
    QCOMPARE(loadedIndices.colorTable().mid(0, opaque.size()), opaque);
    for (int y = 0; y < loaded.height(); ++y) {
        for (int x = 0; x < loaded.width(); ++x) {
            QCOMPARE(loadedIndices.pixelIndex(x, y), indices[y][x]);
            // The picture is the same as without indices: the table's colour at each index.
            QCOMPARE(loaded.pixel(x, y), loadedIndices.color(indices[y][x]));
        }
    }
    QImage without;
    // Loading without asking for indices must give the same colour picture.
    QCOMPARE(LoadMapPicture(without, write(name, data)), LoadResult::Loaded);
    QCOMPARE(without, loaded);
}

void TestMapPicture::specialFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "fifo"
                          << "FIFO";
    QTest::newRow("device through a link") << "device"
                                           << "device";
    QTest::newRow("folder") << "folder"
                            << "folder";
    // Nothing is created for "missing", so the open fails with the system's message.
    QTest::newRow("missing") << "missing"
                             << "No such file";
    QTest::newRow("name too long") << "long"
                                   << "too long";
}

void TestMapPicture::specialFilesAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString path = dir->filePath(QStringLiteral("special.png"));
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("long"))
        path = dir->filePath(QString(5000, QLatin1Char('a')) + QStringLiteral(".png"));

    QImage target;
    QString error;
    // A FIFO with no writer would block a plain open for ever; the test would time out.
    QCOMPARE(LoadMapPicture(target, path, &error), LoadResult::Failed);
    QVERIFY2(error.contains(reason), qPrintable(error.left(300)));
    // Every refusal leaves the target null, since it started out null.
    QVERIFY(target.isNull());
}

void TestMapPicture::memoryLimit()
{
    // 1024 x 512 RGB32 pixels are 2 MiB before any other allocation the loader counts.
    const QString path = write(QStringLiteral("big.png"), Encoded(Gradient(1024, 512), "PNG"));
    QImage target;
    QString error;
    // 1 << 20 is 1 MiB; the message must give the picture's size, the memory it needs and the cap.
    PictureMemoryCap = 1 << 20;
    QCOMPARE(LoadMapPicture(target, path, &error), LoadResult::Failed);
    QVERIFY2(error.contains(QStringLiteral("1024 x 512")) &&
                 error.contains(QStringLiteral("4 MiB")) && error.contains(QStringLiteral("1 MiB")),
             qPrintable(error));
    QVERIFY(target.isNull());

    // 64 << 20 is 64 MiB, enough for the same file to load.
    PictureMemoryCap = 64 << 20;
    QCOMPARE(LoadMapPicture(target, path, &error), LoadResult::Loaded);
    QCOMPARE(target.size(), QSize(1024, 512));
}

void TestMapPicture::changedWhileRead()
{
    const QImage first = Gradient(16, 8);
    const QImage second = Gradient(8, 16);
    const QString path = write(QStringLiteral("busy.bmp"), Encoded(first, "BMP"));
    {
        // Written a minute ago: the rewrite below is seen even by a clock that ticks coarsely.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Setting the time needs the file open for writing, which is why ReadWrite is used.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                 QFileDevice::FileModificationTime));
    }
    QImage target;
    QString error;

    // Rewritten in place while read: its bytes may be a mix, so it is refused.
    PictureBytesRead = [&](const QString &) {
        // Runs after the bytes have been read, inside the load, so the file's size and time differ
        // from what was seen when reading began.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Encoded(second, "BMP"));
    };
    QCOMPARE(LoadMapPicture(target, path, &error), LoadResult::Failed);
    QVERIFY2(error.contains(QStringLiteral("changed while it was being read")), qPrintable(error));
    QVERIFY(target.isNull());

    // Replaced by a new file under its name: the bytes read are the old picture's, whole.
    write(QStringLiteral("busy.bmp"), Encoded(first, "BMP"));
    PictureBytesRead = [&](const QString &) {
        const QString fresh = write(QStringLiteral("fresh.bmp"), Encoded(second, "BMP"));
        // The rename gives the name a new file while the one already read is left as it was.
        QVERIFY(::rename(QFile::encodeName(fresh).constData(),
                         QFile::encodeName(path).constData()) == 0);
    };
    QCOMPARE(LoadMapPicture(target, path, &error), LoadResult::Loaded);
    // Cleared at once so the hook cannot run again in any later load within this test.
    PictureBytesRead = nullptr;
    QCOMPARE(target, first);
}

void TestMapPicture::progressAndCancel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    const QImage picture = Gradient(300, 200);
    QTest::newRow("BMP") << "p.bmp" << Encoded(picture, "BMP");
    QTest::newRow("RLE8 BMP") << "r.bmp"
                              << Rle8Bmp(4, 2, QByteArray("\x04\x05\x00\x00\x04\x06\x00\x01", 8));
    QTest::newRow("PNG") << "p.png" << Encoded(picture, "PNG");
    QTest::newRow("JPEG") << "p.jpg" << Encoded(picture, "JPEG", 90);
}

void TestMapPicture::progressAndCancel()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    const QString path = write(name, data);
    QImage plain;
    QCOMPARE(LoadMapPicture(plain, path), LoadResult::Loaded);

    // Followed: the same picture, the reading's share once the bytes are in, all of it at the end.
    TLoadControl control;
    int afterReading = -1;
    // Records the progress at the moment the bytes are in, which must equal the reading's share
    // exactly.
    PictureBytesRead = [&](const QString &) { afterReading = control.Permille.load(); };
    QImage followed;
    QCOMPARE(LoadMapPicture(followed, path, nullptr, &control), LoadResult::Loaded);
    QCOMPARE(afterReading, ReadingPermille);
    QCOMPARE(control.Permille.load(), 1000);
    QCOMPARE(followed, plain);

    // Cancelled once the bytes are read: the decoder stops, and the target stays as it was.
    TLoadControl cancelled;
    // Setting the flag from the hook cancels between reading and decoding, so the decoder must
    // check it.
    PictureBytesRead = [&](const QString &) { cancelled.Cancelled.store(true); };
    QImage target = Gradient(3, 3);
    const QImage before = target;
    QString error;
    QCOMPARE(LoadMapPicture(target, path, &error, &cancelled), LoadResult::Failed);
    QVERIFY2(error.endsWith(CancelledReason()), qPrintable(error));
    QCOMPARE(target, before);
    // Progress stays below 1000 because the load ends before it is complete.
    QVERIFY(cancelled.Permille.load() < 1000);

    // Cancelled before it begins: not even the bytes are kept.
    PictureBytesRead = nullptr;
    // The flag is still set from the previous step, so this load is cancelled before it reads
    // anything.
    QCOMPARE(LoadMapPicture(target, path, &error, &cancelled), LoadResult::Failed);
    QVERIFY2(error.endsWith(CancelledReason()), qPrintable(error));
    QCOMPARE(target, before);
}

void TestMapPicture::cancelledWhileDecoding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    // Big enough that its decode takes far longer than the watcher below needs to see it begin.
    QImage noise(2000, 2000, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < noise.height(); ++y) {
        // Filled through the scan lines directly, so no per-pixel setPixel call is needed for four
        // million pixels.
        auto *row = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            row[x] = 0xFF000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
    }
    QTest::newRow("BMP") << "n.bmp" << Encoded(noise, "BMP");
    QTest::newRow("PNG") << "n.png" << Encoded(noise, "PNG");
    QTest::newRow("JPEG") << "n.jpg" << Encoded(noise, "JPEG", 95);
}

// A cancel that comes while the rows are being decoded ends the load there.
void TestMapPicture::cancelledWhileDecoding()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    const QString path = write(name, data);
    TLoadControl control;
    int seen = 0;
    std::thread watcher([&control, &seen] {
        // Waits until progress is more than 10 permille past the reading's share, so decoding has
        // surely begun, before asking for the cancel.
        while ((seen = control.Permille.load()) <= ReadingPermille + 10)
            std::this_thread::yield();
        control.Cancelled.store(true);
    });
    QImage target;
    QString error;
    // Runs on this thread while the watcher polls the same control, which is why its fields are
    // atomics.
    const LoadResult result = LoadMapPicture(target, path, &error, &control);
    watcher.join();
    QCOMPARE(result, LoadResult::Failed);
    QVERIFY2(error.endsWith(CancelledReason()), qPrintable(error));
    QVERIFY(target.isNull());
    // A seen value below 1000 shows the cancel came before the decode had finished.
    QVERIFY2(seen < 1000, qPrintable(QString::number(seen)));
}

// What libpng prints is caught for each read, and standard error is the process's own again
// afterwards, however the reads of several threads overlap.
void TestMapPicture::readsAtOnceKeepStandardError()
{
    QByteArray png = Encoded(Gradient(64, 48), "PNG");
    const qsizetype idat = png.indexOf("IDAT");
    QVERIFY(idat > 0);
    // Four bytes past the type begins the data; after the 2-byte zlib header, byte 6 is in the
    // compressed stream, and XOR with 0x55 flips four of its bits.
    png[idat + 6] = char(png[idat + 6] ^ 0x55); // damaged inside the compressed data
    const QString broken = write(QStringLiteral("crc.png"), png);
    const QString good = write(QStringLiteral("good.png"), Encoded(Gradient(64, 48), "PNG"));

    struct stat own;
    // Records which open file descriptor 2 points to, by its device and inode, before any load
    // runs.
    QVERIFY(::fstat(STDERR_FILENO, &own) == 0);
    std::atomic<int> wrong{0};
    QString firstWrong;
    std::once_flag noted;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                QImage target;
                QString error;
                // Each thread alternates broken and good files, offset by its number, so at any
                // moment some threads read broken files and others good ones.
                const bool damaged = (i + t) % 2 == 0;
                const LoadResult result = LoadMapPicture(target, damaged ? broken : good, &error);
                // A broken file must fail with the caught libpng text in its message; a good one
                // must load.
                if (damaged ? result != LoadResult::Failed ||
                                  !error.contains(QStringLiteral("libpng error"))
                            : result != LoadResult::Loaded) {
                    ++wrong;
                    // Only the first bad message is kept, because several threads may fail at
                    // once.
                    std::call_once(noted, [&] { firstWrong = error; });
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QVERIFY2(wrong.load() == 0, qPrintable(firstWrong));
    struct stat now;
    QVERIFY(::fstat(STDERR_FILENO, &now) == 0);
    // The same device and inode after all threads finish show standard error points to the same
    // file as before.
    QCOMPARE(now.st_dev, own.st_dev);
    QCOMPARE(now.st_ino, own.st_ino);
}

TESSELLOR_TEST_MAIN(TestMapPicture)
#include "test_mapPicture.moc"
