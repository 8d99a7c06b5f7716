#pragma once

#include "conversion/pictureQueue.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace tessellor {

// What a load of one or more files gave: the last picture read before the end or before the first
// unreadable file, and that file's error.
struct TPictureLoadResult
{
    QImage Picture; // null when no file of the list was a picture that could be read
    QImage Indices; // the picture's palette indices when its file is indexed (LoadMapPicture)
    QString FileName;
    QString Error; // empty when every file was read or passed over
};

// Reads map pictures with LoadMapPicture off the user-interface thread, so a big map never freezes
// the window. Files are taken in order and only the last picture is kept; an unreadable file ends
// the list. The files after the first are decoded ahead on as many threads as the machine has
// processors (PictureQueue), with the pictures and errors of reading them one after another. A
// new Start supersedes the load under way; a cancelled or superseded load stops every decode soon,
// frees its memory and never reports.
class PictureLoader : public QObject
{
    Q_OBJECT

public:
    explicit PictureLoader(QObject *parent = nullptr);
    ~PictureLoader() override; // stops the loads under way and waits for them to end

    void Start(const QStringList &fileNames);
    void Cancel();
    bool Busy() const { return busy; }
    // Whether a worker thread of any load, cancelled and superseded ones too, has yet to end.
    bool HasWorkers() const { return !workers.empty(); }

signals:
    // On the thread of this object, for the newest load only.
    void Finished(const tessellor::TPictureLoadResult &result);
    // How far the newest load is, 0 to 1000, over all its files; a few times a second.
    void Progress(int permille);
    // The last worker thread has ended, after whatever it had to report: nothing a load began
    // can arrive any more.
    void WorkersEnded();

private:
    struct Job
    {
        explicit Job(const QStringList &fileNames);
        PictureQueue Queue;
        std::atomic<bool> Cancelled{false};
    };
    struct Worker
    {
        std::thread Thread;
        std::shared_ptr<Job> State;
        std::shared_ptr<std::atomic<bool>> Done;
    };
    void JoinFinishedWorkers();
    void WorkerEnded();
    void ReportProgress();

    std::vector<Worker> workers;
    std::shared_ptr<Job> current;
    uint64_t generation = 0;
    bool busy = false;
    int shownPermille = 0;
    QTimer progressTimer;
};

} // namespace tessellor
