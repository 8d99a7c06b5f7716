// Map pictures handed out in order while worker threads decode the next ones ahead: the same
// pictures, results and messages as reading the files one after another, in bounded memory.
#include "conversion/mapPicture.h"
#include "conversion/pictureQueue.h"

#include "pictureBytes.h"
#include "testFiles.h"
#include "testMain.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <future>
#include <mutex>

using namespace tessellor;

namespace {

QImage Gradient(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 13) % 256, (x + y + seed) % 256));
    return image;
}

struct TRead
{
    LoadResult Result;
    QString Error;
    QImage Picture;
};

} // namespace

class TestPictureQueue : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // Six readable pictures of three formats, each of its own pixels.
        for (int i = 0; i < 6; ++i) {
            const char *format = i % 3 == 1 ? "bmp" : "png";
            QVERIFY(
                Gradient(64, 64, i * 40).save(Path(QStringLiteral("%1.%2").arg(i).arg(format))));
        }
        QVERIFY(Gradient(40, 24, 9).save(Path("photo.jpg"), "jpeg", 90));
        // libpng says why in its own words, printed to standard error.
        QVERIFY(WriteFile(Path("broken.png"), Encoded(Gradient(64, 64, 3), "png").left(300)));
        // A JPEG cut short decodes with a warning of Qt's.
        const QByteArray jpeg = Encoded(Gradient(64, 64, 5), "jpeg");
        QVERIFY(WriteFile(Path("short.jpg"), jpeg.left(jpeg.size() / 2)));
        QVERIFY(Gradient(256, 256, 1).save(Path("large.png")));
        QVERIFY(WriteFile(Path("notes.txt"), "not a picture"));
    }
    void cleanup()
    {
        PictureBytesRead = nullptr;
        PictureMemoryCap = 0;
    }

    void sameAsOneByOne_data();
    void sameAsOneByOne();
    void holdsNoMoreThanJobs_data();
    void holdsNoMoreThanJobs();
    void cancelStopsEveryLoad();

private:
    QString Path(const QString &name) const { return dir->filePath(name); }
    QStringList Paths(const QStringList &names) const
    {
        QStringList paths;
        for (const QString &name : names)
            paths << Path(name);
        return paths;
    }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestPictureQueue::sameAsOneByOne_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<qint64>("memoryCap"); // 0: the system's

    const QStringList six{"0.png", "1.bmp", "2.png", "3.png", "4.bmp", "5.png"};
    for (const int jobs : {1, 2, 4, 8})
        QTest::addRow("six pictures, %d jobs", jobs) << six << jobs << qint64(0);
    QTest::newRow("damaged PNG in the middle")
        << QStringList{"0.png", "1.bmp", "broken.png", "3.png", "4.bmp"} << 3 << qint64(0);
    QTest::newRow("JPEG cut short after a good one")
        << QStringList{"photo.jpg", "short.jpg", "0.png"} << 2 << qint64(0);
    QTest::newRow("missing file first")
        << QStringList{"none.png", "0.png", "1.bmp"} << 2 << qint64(0);
    QTest::newRow("a name that is no picture is passed over")
        << QStringList{"0.png", "notes.txt", "2.png"} << 2 << qint64(0);
    // 256 x 256 needs 512 KiB to read: more than the memory there is, whatever came before.
    QTest::newRow("too large for memory, third")
        << QStringList{"0.png", "1.bmp", "large.png", "3.png"} << 4 << qint64(300 << 10);
}

void TestPictureQueue::sameAsOneByOne()
{
    QFETCH(QStringList, names);
    QFETCH(int, jobs);
    QFETCH(qint64, memoryCap);
    PictureMemoryCap = memoryCap;
    const QStringList paths = Paths(names);

    // As a plain loop reads them, up to the first failure.
    std::vector<TRead> expected;
    for (const QString &path : paths) {
        TRead read{LoadResult::Failed, {}, {}};
        read.Result = LoadMapPicture(read.Picture, path, &read.Error);
        expected.push_back(read);
        if (read.Result == LoadResult::Failed)
            break;
    }

    PictureQueue queue(paths, jobs);
    QCOMPARE(queue.Count(), paths.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        TRead read{LoadResult::Failed, {}, {}};
        read.Result = queue.TakeNext(read.Picture, &read.Error);
        QCOMPARE(read.Result, expected[i].Result);
        QCOMPARE(read.Error, expected[i].Error);
        QCOMPARE(read.Picture, expected[i].Picture);
    }
    // Nothing after the end or after a failure.
    QImage after;
    QCOMPARE(queue.TakeNext(after, nullptr), LoadResult::NotAPicture);
    QVERIFY(after.isNull());
}

void TestPictureQueue::holdsNoMoreThanJobs_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<qint64>("memoryCap");
    QTest::addColumn<int>("inHand"); // pictures decoded or held at once, at the most

    // Each picture is 64 x 64: 16 KiB decoded, 32 KiB counted while it is read.
    QTest::newRow("one job: each file only once the one before is let go") << 1 << qint64(0) << 1;
    QTest::newRow("two jobs") << 2 << qint64(0) << 2;
    QTest::newRow("four jobs") << 4 << qint64(0) << 4;
    QTest::newRow("memory for one picture only: nothing ahead") << 4 << qint64(40 << 10) << 1;
    QTest::newRow("memory for one being read beside the one in hand") << 4 << qint64(50 << 10) << 2;
}

void TestPictureQueue::holdsNoMoreThanJobs()
{
    QFETCH(int, jobs);
    QFETCH(qint64, memoryCap);
    QFETCH(int, inHand);
    PictureMemoryCap = memoryCap;
    const QStringList paths = Paths({"0.png", "1.bmp", "2.png", "3.png", "4.bmp", "5.png"});

    // Every file read is checked against the pictures the caller has let go so far.
    std::atomic<int> released{0};
    std::mutex seenLock;
    QStringList beyond;
    PictureBytesRead = [&](const QString &fileName) {
        const int index = int(paths.indexOf(fileName));
        if (index >= released.load() + inHand) {
            const std::lock_guard<std::mutex> held(seenLock);
            beyond << QStringLiteral("%1 read with %2 let go").arg(index).arg(released.load());
        }
    };

    PictureQueue queue(paths, jobs);
    for (int i = 0; i < int(paths.size()); ++i) {
        released.store(i); // TakeNext lets go of the picture taken before
        QImage picture;
        QString error;
        QCOMPARE(queue.TakeNext(picture, &error), LoadResult::Loaded);
        QCOMPARE(picture, QImage(paths[i]).convertToFormat(QImage::Format_RGB32));
        if (i == 0)
            // While the first is held, the reading ahead fills what it may, and no more.
            QTRY_COMPARE(queue.Decoded(), std::min(inHand, int(paths.size())));
    }
    queue.Stop();
    const std::lock_guard<std::mutex> held(seenLock);
    QVERIFY2(beyond.isEmpty(), qPrintable(beyond.join(QStringLiteral("; "))));
    QCOMPARE(queue.Permille(), 1000);
}

void TestPictureQueue::cancelStopsEveryLoad()
{
    const QStringList paths = Paths({"0.png", "1.bmp", "2.png", "3.png", "4.bmp", "5.png"});
    // Cancelled while the third picture is being read, ahead of the caller or not.
    std::atomic<PictureQueue *> reading{nullptr};
    std::promise<void> started;
    const std::shared_future<void> queueStarted = started.get_future().share();
    PictureBytesRead = [&](const QString &fileName) {
        if (fileName == paths[2]) {
            queueStarted.wait();
            reading.load()->Cancel();
        }
    };
    PictureQueue queue(paths, 3);
    reading.store(&queue);
    started.set_value();
    QImage picture;
    QString error;
    // The first two may or may not be in before the cancel; the third never is.
    LoadResult result = LoadResult::Loaded;
    int taken = 0;
    while (result == LoadResult::Loaded && taken < 3) {
        result = queue.TakeNext(picture, &error);
        ++taken;
    }
    QCOMPARE(result, LoadResult::Failed);
    QVERIFY2(error.contains(CancelledReason()), qPrintable(error));
    QVERIFY(taken <= 3);
    queue.Stop(); // returns once every thread has ended
    QCOMPARE(queue.TakeNext(picture, &error), LoadResult::Failed);
}

TESSELLOR_TEST_GUILESS_MAIN(TestPictureQueue)
#include "test_pictureQueue.moc"
