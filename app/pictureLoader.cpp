#include "app/pictureLoader.h"

#include "conversion/mapPicture.h"

#include <QMetaObject>

#include <algorithm>
#include <mutex>

namespace tessellor {

namespace {

// One picture is decoded at a time: the loader catches what decoders print by redirecting the
// process's standard error while it reads, which two reads at once would undo in the wrong order.
// A superseded load gives up before its next file.
std::mutex LoadLock;

} // namespace

PictureLoader::PictureLoader(QObject *parent)
    : QObject(parent)
{}

PictureLoader::~PictureLoader()
{
    for (Worker &worker : workers)
        worker.Thread.join();
}

void PictureLoader::Start(const QStringList &fileNames)
{
    JoinFinishedWorkers();
    const uint64_t job = ++generation;
    latest.store(job);
    busy = true;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, job, fileNames, done] {
        TPictureLoadResult result;
        for (const QString &fileName : fileNames) {
            if (job != latest.load())
                break;
            QImage picture;
            QString error;
            std::unique_lock lock(LoadLock);
            if (job != latest.load())
                break;
            const LoadResult loaded = LoadMapPicture(picture, fileName, &error);
            lock.unlock();
            if (loaded == LoadResult::Failed) {
                result.Error = error;
                break;
            }
            if (loaded == LoadResult::Loaded) {
                result.Picture = std::move(picture);
                result.FileName = fileName;
            }
        }
        // Queued to this object: dropped by Qt if it is gone, and by the check if superseded.
        QMetaObject::invokeMethod(
            this,
            [this, job, result = std::move(result)] {
                if (job != generation || !busy)
                    return;
                busy = false;
                emit Finished(result);
            },
            Qt::QueuedConnection);
        done->store(true);
    });
    workers.push_back({std::move(thread), std::move(done)});
}

void PictureLoader::Cancel()
{
    busy = false;
    latest.store(++generation);
}

void PictureLoader::JoinFinishedWorkers()
{
    const auto finished = std::stable_partition(
        workers.begin(), workers.end(), [](const Worker &worker) { return !worker.Done->load(); });
    for (auto it = finished; it != workers.end(); ++it)
        it->Thread.join();
    workers.erase(finished, workers.end());
}

} // namespace tessellor
