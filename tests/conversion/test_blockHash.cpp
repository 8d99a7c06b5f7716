#include "conversion/blockHash.h"
#include "testMain.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTest>

#include <cstring>

using namespace tessellor;

class TestBlockHash : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithScalar_data();
    void agreesWithScalar();
};

void TestBlockHash::agreesWithScalar_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Every unrolled width, widths around them (tails of 1 to 3 pixels), and blocks big enough
    // for the keys to repeat.
    for (int width : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 32, 33, 64}) {
        for (int height : {1, 3, 8, 16}) {
            const QByteArray name = QByteArray::number(width) + "x" + QByteArray::number(height);
            QTest::newRow(name.constData()) << width << height;
        }
    }
    QTest::newRow("64x64, keys repeat") << 64 << 64;
    QTest::newRow("100x50, keys repeat, tails") << 100 << 50;
}

void TestBlockHash::agreesWithScalar()
{
    QFETCH(int, width);
    QFETCH(int, height);
    // Two blocks side by side on one picture with random alpha bytes, which must not count.
    QImage picture(2 * width + 3, height, QImage::Format_ARGB32);
    QRandomGenerator random(uint(width * 1000 + height));
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<quint32 *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = random.generate();
    }
    const qsizetype stride = picture.bytesPerLine();
    const uchar *a = picture.constBits();
    uchar *b = picture.bits() + (width + 3) * 4;
    // b: a copy of a with other alpha bytes.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            quint32 pixel;
            std::memcpy(&pixel, a + y * stride + x * 4, 4);
            pixel = (pixel & 0x00FFFFFFu) | (random.generate() & 0xFF000000u);
            std::memcpy(b + y * stride + x * 4, &pixel, 4);
        }
    }

    BlockHashFunction hash = nullptr;
    BlockSameFunction same = nullptr;
    ChooseBlockFunctions(width, height, hash, same);
    const uint64_t expected = HashBlockScalar(a, stride, width, height);
    QCOMPARE(HashBlock(a, stride, width, height), expected);
    QCOMPARE(hash(a, stride, width, height), expected);
    QCOMPARE(hash(b, stride, width, height), expected);
    QVERIFY(SameBlockScalar(a, stride, b, stride, width, height));
    QVERIFY(SameBlock(a, stride, b, stride, width, height));
    QVERIFY(same(a, stride, b, stride, width, height));

    // One bit of one colour changed anywhere: every form sees it, and the hash changes.
    for (const QPoint at :
         {QPoint(0, 0), QPoint(width - 1, height - 1), QPoint(width / 2, height / 2)}) {
        uchar *pixel = b + at.y() * stride + at.x() * 4;
        pixel[1] ^= 0x10;
        QVERIFY(!SameBlockScalar(a, stride, b, stride, width, height));
        QVERIFY(!SameBlock(a, stride, b, stride, width, height));
        QVERIFY(!same(a, stride, b, stride, width, height));
        const uint64_t changed = HashBlockScalar(b, stride, width, height);
        QVERIFY(changed != expected);
        QCOMPARE(hash(b, stride, width, height), changed);
        pixel[1] ^= 0x10;
    }
}

TESSELLOR_TEST_MAIN(TestBlockHash)
#include "test_blockHash.moc"
