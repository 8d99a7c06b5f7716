#pragma once

#include "conversion/loadControl.h"
#include "conversion/mapPicture.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tessellor {

// Hands out map pictures one by one in the order given, as LoadMapPicture reads them, while worker
// threads decode the next ones ahead. Whatever the timing, every picture, result and error is the
// one reading the files one after another gives: a load that failed beside others is done again
// alone when its turn comes, once the picture before it was let go and nothing else is read, and
// nothing is read after a failure. At most `jobs` pictures are being decoded or held at once, the
// one taken last included, so with `jobs` 1 a file is read only once the picture before it was let
// go (the order of work of a plain loop); and no picture is decoded ahead unless the memory
// available holds it beside those.
class PictureQueue
{
public:
    PictureQueue(const QStringList &fileNames, int jobs);
    ~PictureQueue(); // Stop()
    PictureQueue(const PictureQueue &) = delete;
    PictureQueue &operator=(const PictureQueue &) = delete;

    // The next picture in the order given, once it is read; the caller has let go of the one it
    // took before. whileWaiting, when given, is called about ten times a second while the picture
    // is not ready. indices, when given, gets the picture's palette indices as LoadMapPicture
    // gives them. A bad_alloc thrown by the load is thrown here. After the last picture, or after
    // a failure, NotAPicture.
    LoadResult TakeNext(QImage &target, QString *error,
                        const std::function<void()> &whileWaiting = {}, QImage *indices = nullptr);

    // Stops every load soon; TakeNext then fails with CancelledReason(). Any thread.
    void Cancel();
    // Cancels and waits until no load runs: afterwards nothing of this queue touches standard
    // error or the pictures' files.
    void Stop();

    int Count() const { return int(files.size()); }
    // Pictures read so far, those taken included.
    int Decoded() const;
    // How far the reading of all pictures is, 0 to 1000.
    int Permille() const;

private:
    enum class TState { Queued, Loading, Done };
    struct TSlot
    {
        TState State = TState::Queued;
        int Attempt = 0; // a load of an earlier attempt (dropped meanwhile) keeps nothing
        std::shared_ptr<TLoadControl> Control = std::make_shared<TLoadControl>();
        int64_t Need = -1; // memory its header asks for, -1 before it was read
        bool AmongOthers = false;
        LoadResult Result = LoadResult::Failed;
        QImage Picture;
        QImage Indices;
        QString Error;
        std::exception_ptr Thrown;
    };

    void Work();
    // The picture a worker may start now (the lock held), or -1; header reads are done for it.
    int NextToStart(std::unique_lock<std::mutex> &held);
    bool MemoryAdmits(int index) const;
    void ResetSlot(TSlot &slot);

    const QStringList files; // read by every thread: never detached
    int jobs;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::vector<TSlot> entries;
    std::vector<std::thread> workers;
    int nextStart = 0;    // the next picture to start in order
    int taken = 0;        // pictures handed out
    bool holding = false; // the caller still holds the picture taken last
    int64_t heldBytes = 0;
    int loading = 0; // loads under way
    int alone = -1;  // a failed picture to load again with nothing else under way
    bool aloneRunning = false;
    bool ended = false; // cancelled, or a failure handed out: nothing more starts
    bool cancelled = false;
    bool stopping = false;
};

} // namespace tessellor
