#include "conversion/mapPicture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

using namespace tessellor;

namespace {

// A picture with a different colour in every pixel, so that a missing row cannot pass unseen.
QImage Gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) * 5 % 256));
    return image;
}

QByteArray Encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return data;
}

// An 8-bit BMP of width x height with RLE8 pixel data as given; palette entry i is (i, 2i, 3i).
QByteArray Rle8Bmp(int width, int height, const QByteArray &pixels)
{
    QByteArray header(14 + 40, '\0');
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette.append(char(3 * i)).append(char(2 * i)).append(char(i)).append('\0');
    const auto put32 = [&header](int at, quint32 value) {
        qToLittleEndian(value, header.data() + at);
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, quint32(header.size() + palette.size() + pixels.size()));
    put32(10, quint32(header.size() + palette.size()));
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    qToLittleEndian<quint16>(1, header.data() + 26);
    qToLittleEndian<quint16>(8, header.data() + 28);
    put32(30, 1); // RLE8
    put32(34, quint32(pixels.size()));
    return header + palette + pixels;
}

// Overwrites the width and height a JPEG's frame header or a PNG's IHDR gives.
QByteArray WithClaimedSize(QByteArray data, quint32 width, quint32 height)
{
    if (data.startsWith("\x89PNG")) {
        qToBigEndian(width, data.data() + 16);
        qToBigEndian(height, data.data() + 20);
        return data;
    }
    for (qsizetype i = 2; i + 9 < data.size(); ++i) {
        if (uchar(data[i]) == 0xFF && (uchar(data[i + 1]) == 0xC0 || uchar(data[i + 1]) == 0xC2)) {
            qToBigEndian(quint16(height), data.data() + i + 5);
            qToBigEndian(quint16(width), data.data() + i + 7);
            break;
        }
    }
    return data;
}

} // namespace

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
    void specialFilesAreRefused_data();
    void specialFilesAreRefused();
    void memoryLimit();

private:
    QString write(const QString &name, const QByteArray &data);

    std::unique_ptr<QTemporaryDir> dir;
};

void TestMapPicture::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    PictureMemoryCap = 0;
}

QString TestMapPicture::write(const QString &name, const QByteArray &data)
{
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
    QTest::addColumn<bool>("exact");
    const QImage picture = Gradient(37, 23);
    QTest::newRow("24-bit BMP") << "a.bmp" << Encoded(picture, "BMP") << true;
    QTest::newRow("PNG, upper-case name") << "A.PNG" << Encoded(picture, "PNG") << true;
    QTest::newRow("JPEG") << "a.jpeg" << Encoded(picture, "JPEG", 90) << false;
    // Data after the pixels is no damage: writers pad files, and the rows are all there.
    QTest::newRow("BMP with trailing bytes")
        << "t.bmp" << Encoded(picture, "BMP") + QByteArray(16, 'x') << true;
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
    QCOMPARE(LoadMapPicture(loaded, write(name, data), &error), LoadResult::Loaded);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(loaded.format(), QImage::Format_RGB32);
    if (exact) {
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
    qToLittleEndian(quint32(bmp.size() + 100), offsetPastEnd.data() + 10);

    QTest::newRow("BMP cut to two thirds")
        << "a.bmp" << bmp.left(bmp.size() * 2 / 3) << "cut short";
    QTest::newRow("BMP cut inside the last row")
        << "b.bmp" << bmp.left(bmp.size() - 10) << "cut short";
    QTest::newRow("BMP data offset past the end") << "c.bmp" << offsetPastEnd << "outside the file";
    QTest::newRow("BMP header only") << "d.bmp" << bmp.left(30) << "header";
    QTest::newRow("RLE8 data ending before the picture")
        << "e.bmp" << Rle8Bmp(4, 4, QByteArray("\x04\x05\x00\x00", 4)) << "ends before";
    QTest::newRow("RLE8 absolute run cut")
        << "f.bmp" << Rle8Bmp(8, 1, QByteArray("\x00\x08\x01\x02", 4)) << "ends before";
    QTest::newRow("JPEG cut to 70%") << "g.jpg" << jpeg.left(jpeg.size() * 7 / 10) << "damaged";
    QTest::newRow("JPEG claiming 30000 x 30000")
        << "h.jpg" << WithClaimedSize(jpeg, 30000, 30000) << "30000 x 30000";
    QTest::newRow("PNG claiming 60000 x 60000")
        << "i.png" << WithClaimedSize(png, 60000, 60000) << "60000 x 60000";
    QTest::newRow("PNG cut short") << "j.png" << png.left(png.size() / 2) << "PNG";
    QTest::newRow("text named .png") << "k.png" << QByteArray("not a picture") << "PNG";
    QTest::newRow("empty file") << "l.jpg" << QByteArray() << "JPEG";
}

void TestMapPicture::damagedPicturesAreErrors()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    const QString path = write(name, data);
    QImage target = Gradient(3, 3);
    const QImage before = target;
    QString error;
    QCOMPARE(LoadMapPicture(target, path, &error), LoadResult::Failed);
    QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));
    QCOMPARE(target, before);
}

void TestMapPicture::rleSkipsAreDefined()
{
    // A delta and an early end skip pixels; they take the cleared value, the same every time.
    const QByteArray pixels("\x02\x07\x00\x02\x01\x01\x01\x09\x00\x01", 10);
    const QString path = write(QStringLiteral("skips.bmp"), Rle8Bmp(4, 3, pixels));
    QImage first, second;
    QCOMPARE(LoadMapPicture(first, path), LoadResult::Loaded);
    QCOMPARE(LoadMapPicture(second, path), LoadResult::Loaded);
    QCOMPARE(first, second);
    // Bottom row: two pixels of index 7, then the delta moves to (3, 1): index 9 there.
    QCOMPARE(first.pixel(0, 2), qRgb(7, 14, 21));
    QCOMPARE(first.pixel(2, 2), qRgb(0, 0, 0));
    QCOMPARE(first.pixel(3, 1), qRgb(9, 18, 27));
    QCOMPARE(first.pixel(0, 0), qRgb(0, 0, 0));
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
    QVERIFY(target.isNull());
}

void TestMapPicture::memoryLimit()
{
    const QString path = write(QStringLiteral("big.png"), Encoded(Gradient(1024, 512), "PNG"));
    QImage target;
    QString error;
    PictureMemoryCap = 1 << 20;
    QCOMPARE(LoadMapPicture(target, path, &error), LoadResult::Failed);
    QVERIFY2(error.contains(QStringLiteral("1024 x 512")) &&
                 error.contains(QStringLiteral("4 MiB")) && error.contains(QStringLiteral("1 MiB")),
             qPrintable(error));
    QVERIFY(target.isNull());

    PictureMemoryCap = 64 << 20;
    QCOMPARE(LoadMapPicture(target, path, &error), LoadResult::Loaded);
    QCOMPARE(target.size(), QSize(1024, 512));
}

QTEST_MAIN(TestMapPicture)
#include "test_mapPicture.moc"
