#include "app/pictureLoader.h"

#include "conversion/mapPicture.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace tessellor {

PictureLoader::Job::Job(const QStringList &fileNames)
    : Queue(fileNames, QThread::idealThreadCount())
{}

PictureLoader::PictureLoader(QObject *parent)
    : QObject(parent)
{
    progressTimer.setInterval(100);
    connect(&progressTimer, &QTimer::timeout, this, &PictureLoader::ReportProgress);
}

PictureLoader::~PictureLoader()
{
    // Cancelled first, so that closing the window does not wait for a big decode to end.
    for (Worker &worker : workers) {
        worker.State->Cancelled.store(true);
        worker.State->Queue.Cancel();
    }
    for (Worker &worker : workers)
        worker.Thread.join();
}

void PictureLoader::Start(const QStringList &fileNames)
{
    Cancel();
    JoinFinishedWorkers();
    const uint64_t job = generation;
    busy = true;
    current = std::make_shared<Job>(fileNames);
    shownPermille = 0;
    progressTimer.start();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, job, fileNames, state = current, done] {
        TPictureLoadResult result;
        for (const QString &fileName : fileNames) {
            QImage picture, indices;
            QString error;
            const LoadResult loaded = state->Queue.TakeNext(picture, &error, {}, &indices);
            if (state->Cancelled.load())
                break;
            if (loaded == LoadResult::Failed) {
                result.Error = error;
                break;
            }
            if (loaded == LoadResult::Loaded) {
                result.Picture = std::move(picture);
                result.Indices = std::move(indices);
                result.FileName = fileName;
            }
        }
        // A cancelled load's picture is freed here, on its own thread.
        if (state->Cancelled.load())
            result = TPictureLoadResult();
        // Queued to this object: dropped by Qt if it is gone, and by the check if superseded.
        QMetaObject::invokeMethod(
            this,
            [this, job, result = std::move(result)] {
                if (job != generation || !busy)
                    return;
                busy = false;
                progressTimer.stop();
                emit Finished(result);
            },
            Qt::QueuedConnection);
        done->store(true);
        // After the result: once this has come, nothing of the worker is on its way.
        QMetaObject::invokeMethod(this, &PictureLoader::WorkerEnded, Qt::QueuedConnection);
    });
    workers.push_back({std::move(thread), current, std::move(done)});
}

void PictureLoader::Cancel()
{
    if (current) {
        current->Cancelled.store(true);
        current->Queue.Cancel();
    }
    current.reset();
    busy = false;
    progressTimer.stop();
    ++generation;
}

void PictureLoader::ReportProgress()
{
    if (!current)
        return;
    const int permille = current->Queue.Permille();
    // Never backwards, even while a file that failed beside others is read again.
    if (permille <= shownPermille)
        return;
    shownPermille = permille;
    emit Progress(permille);
}

void PictureLoader::WorkerEnded()
{
    // A worker already joined by a Start has nothing left to end.
    if (workers.empty())
        return;
    JoinFinishedWorkers();
    if (workers.empty())
        emit WorkersEnded();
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
