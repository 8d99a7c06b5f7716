// The window's loads: several dropped files decoded ahead, with progress over all of them, and a
// cancel that stops every decode of the drop.
#include "app/pictureLoader.h"
#include "conversion/mapPicture.h"
#include "testMain.h"
#include "testPictures.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <future>

using namespace tessellor;

// Drives PictureLoader on its own, using the five PNGs from init and PictureBytesRead, a hook
// given each file name, which is set to stall a worker so progress and cancel can be seen at fixed
// points.
class TestPictureLoader : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // Widths 300 to 304 tell the files apart: the last, 4.png, is 304 x 200.
        for (int i = 0; i < 5; ++i)
            QVERIFY(Filled(300 + i, 200, qRgb(40 * i, 0, 255 - 40 * i))
                        .save(dir->filePath(QStringLiteral("%1.png").arg(i))));
    }
    // Clears the hook so no lambda holding a finished test's locals stays set for the next test.
    void cleanup() { PictureBytesRead = nullptr; }

    void severalFilesShowProgressAndKeepTheLast()
    {
        PictureLoader loader;
        QSignalSpy finished(&loader, &PictureLoader::Finished);
        QSignalSpy progress(&loader, &PictureLoader::Progress);
        // Held in the fourth file until progress over the three before it has been shown.
        std::promise<void> shown;
        // Shared so the worker's wait and the test's set_value can run on different threads.
        const std::shared_future<void> progressShown = shown.get_future().share();
        PictureBytesRead = [&](const QString &fileName) {
            if (fileName.endsWith(QLatin1String("3.png")))
                progressShown.wait();
        };
        loader.Start(Names(5));
        QVERIFY(loader.Busy());
        // 600 permille is three of the five files, 3 / 5 of 1000, shown while the fourth is held.
        QTRY_VERIFY(!progress.isEmpty() && progress.last().first().toInt() >= 600);
        shown.set_value();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!loader.Busy());
        const auto result = finished.first().first().value<TPictureLoadResult>();
        QVERIFY2(result.Error.isEmpty(), qPrintable(result.Error));
        QCOMPARE(result.FileName, Names(5).last());
        QCOMPARE(result.Picture.size(), QSize(304, 200));
        // Each progress value must rise above the one before it and stay at most 1000.
        int before = 0;
        for (const QList<QVariant> &step : progress) {
            QVERIFY(step.first().toInt() > before && step.first().toInt() <= 1000);
            before = step.first().toInt();
        }
    }

    void cancelStopsTheWholeDrop()
    {
        auto loader = std::make_unique<PictureLoader>();
        QSignalSpy finished(loader.get(), &PictureLoader::Finished);
        // The drop is cancelled while its third file is being read.
        std::atomic<bool> reading{false};
        std::promise<void> cancelled;
        const std::shared_future<void> cancelDone = cancelled.get_future().share();
        PictureBytesRead = [&](const QString &fileName) {
            if (fileName.endsWith(QLatin1String("2.png"))) {
                reading.store(true);
                cancelDone.wait();
            }
        };
        loader->Start(Names(5));
        QTRY_VERIFY(reading.load());
        // Cancel returns with the loader idle even though a worker still waits inside 2.png.
        loader->Cancel();
        QVERIFY(!loader->Busy());
        // Lets the stalled worker go on after the cancel; nothing it produces may be reported.
        cancelled.set_value();
        // A load right after it reports alone.
        loader->Start({dir->filePath(QStringLiteral("0.png"))});
        QTRY_COMPARE(finished.size(), 1);
        loader.reset(); // waits for every thread of both loads
        // Delivers any queued signal; there is still one Finished, so the cancelled drop reported
        // nothing.
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 1);
        const auto result = finished.first().first().value<TPictureLoadResult>();
        // 300 x 200 is 0.png, so the single result is the second load's.
        QCOMPARE(result.Picture.size(), QSize(300, 200));
    }

private:
    // Paths of 0.png up to count - 1 in the temporary folder.
    QStringList Names(int count) const
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << dir->filePath(QStringLiteral("%1.png").arg(i));
        return names;
    }
    std::unique_ptr<QTemporaryDir> dir;
};

TESSELLOR_TEST_MAIN(TestPictureLoader)
#include "test_pictureLoader.moc"
