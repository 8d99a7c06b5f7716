/*
 * Runs worker threads that decode map pictures ahead of a single consumer, which takes them
 * strictly in file order through TakeNext. All shared state sits in entries (one TSlot per file)
 * and a few counters, all guarded by lock. changed is notified whenever a slot finishes, a picture
 * is taken or let go, or the queue is cancelled, and every waiter checks its condition again.
 * Workers get their next index from NextToStart, which reads headers to learn each picture's
 * memory need and applies the jobs and memory limits. A picture that failed beside other loads is
 * reset, with everything after it, and read again alone; Stop must end the threads before the
 * object goes.
 */
#include "conversion/pictureQueue.h"

#include "settings/fileNames.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

namespace tessellor {

namespace {

// Adds without passing INT64_MAX; callers pass only non-negative b, so a = INT64_MAX - 5 and b =
// 10 give INT64_MAX instead of wrapping.
int64_t SaturatingAdd(int64_t a, int64_t b)
{
    return a > INT64_MAX - b ? INT64_MAX : a + b;
}

} // namespace

// jobs is clamped to 1..max(1, file count): with 3 files and jobs 8 it becomes 3, and with no
// files it becomes 1.
PictureQueue::PictureQueue(const QStringList &fileNames, int jobs)
    : files(fileNames)
    // One picture is read alone, as it always was.
    , jobs(std::clamp(jobs, 1, std::max(1, int(fileNames.size()))))
    , entries(size_t(fileNames.size()))
{
    // With no files this is 0 and no worker starts, so TakeNext answers NotAPicture at once.
    const int threads = std::min<int>(this->jobs, int(files.size()));
    workers.reserve(size_t(threads));
    // A constructor that throws runs no destructor, so the exception is let out only when workers
    // is empty and no thread holds this.
    try {
        for (int i = 0; i < threads; ++i)
            workers.emplace_back([this] { Work(); });
    } catch (const std::system_error &) {
        // Fewer threads read the same pictures, only later; none can read nothing.
        if (workers.empty())
            throw;
    }
}

// Workers capture this, so they must be joined before any member is destroyed.
PictureQueue::~PictureQueue()
{
    Stop();
}

// Setting ended as well as cancelled stops NextToStart from starting anything. Loads under way see
// their control's flag, and queued slots are left as they are.
void PictureQueue::Cancel()
{
    std::lock_guard<std::mutex> held(lock);
    cancelled = true;
    ended = true;
    for (TSlot &slot : entries) {
        if (slot.State == TState::Loading)
            slot.Control->Cancelled.store(true);
    }
    changed.notify_all();
}

// Cancel makes running loads end soon, and stopping makes NextToStart return -1 so each worker
// leaves its loop. The joins run outside the lock because workers need it to finish; a second call
// finds workers empty.
void PictureQueue::Stop()
{
    Cancel();
    {
        std::lock_guard<std::mutex> held(lock);
        stopping = true;
        changed.notify_all();
    }
    for (std::thread &worker : workers) {
        if (worker.joinable())
            worker.join();
    }
    workers.clear();
}

// Slots already taken stay Done with a Loaded result after their picture was moved out, so they
// are still counted.
int PictureQueue::Decoded() const
{
    std::lock_guard<std::mutex> held(lock);
    return int(std::count_if(entries.begin(), entries.end(), [](const TSlot &slot) {
        return slot.State == TState::Done && slot.Result == LoadResult::Loaded;
    }));
}

// Done slots count 1000, failed ones included, Loading slots their control's own permille, and
// Queued slots 0. For example, four files with one done and one at 500 give (1000 + 500) / 4 =
// 375.
int PictureQueue::Permille() const
{
    std::lock_guard<std::mutex> held(lock);
    if (entries.empty())
        return 1000;
    int64_t sum = 0;
    for (const TSlot &slot : entries) {
        if (slot.State == TState::Done)
            sum += 1000;
        else if (slot.State == TState::Loading)
            sum += slot.Control->Permille.load(std::memory_order_relaxed);
    }
    return int(sum / int64_t(entries.size()));
}

// A load still under way is told to stop, and the higher Attempt makes Work discard whatever it
// brings back. The old load keeps its own Control, since the slot gets a new one. Need is kept, so
// the header is not read again.
void PictureQueue::ResetSlot(TSlot &slot)
{
    if (slot.State == TState::Loading)
        slot.Control->Cancelled.store(true);
    slot.State = TState::Queued;
    ++slot.Attempt;
    slot.Control = std::make_shared<TLoadControl>();
    slot.AmongOthers = false;
    slot.Result = LoadResult::Failed;
    slot.Picture = QImage();
    slot.Indices = QImage();
    slot.Error.clear();
    slot.Thrown = nullptr;
}

// Sums what the caller holds, the header needs of loads under way and the decoded pictures not yet
// taken. The picture at index must fit beside that sum. With available 1000 MB, 300 held and one
// load needing 400, a need of 300 is admitted and 301 is not. An unknown amount of memory (0 or
// less) admits everything.
bool PictureQueue::MemoryAdmits(int index) const
{
    const int64_t available = AvailableMemoryBytes();
    if (available <= 0)
        return true;
    // What the pictures under way and in hand take, or will once decoded; those decoded are
    // counted although the system counts them already, which errs on the safe side.
    int64_t reserved = holding ? heldBytes : 0;
    for (int k = taken; k < nextStart; ++k) {
        const TSlot &slot = entries[size_t(k)];
        if (slot.State == TState::Loading)
            reserved = SaturatingAdd(reserved, std::max<int64_t>(slot.Need, 0));
        else if (slot.State == TState::Done && slot.Result == LoadResult::Loaded)
            reserved = SaturatingAdd(reserved, slot.Picture.sizeInBytes());
    }
    return reserved <= available && entries[size_t(index)].Need <= available - reserved;
}

// Each pass checks everything again, because both the wait and the unlocked header read let other
// threads change the queue.
int PictureQueue::NextToStart(std::unique_lock<std::mutex> &held)
{
    for (;;) {
        if (stopping)
            return -1;
        if (!ended && nextStart < Count()) {
            const int index = nextStart;
            TSlot &slot = entries[size_t(index)];
            // A header that cannot be read gives a need of 0, so the picture is admitted and its
            // failure comes from the load itself.
            if (slot.Need < 0) {
                // The header tells what the picture will take; read without the lock.
                const QString fileName = files.at(index);
                held.unlock();
                const QSize size = PictureHeaderSize(fileName);
                const int64_t need =
                    size.isValid() ? PictureMemoryNeed(size.width(), size.height()) : 0;
                held.lock();
                // Another worker may have stored the same file's need meanwhile; the first value
                // stored is kept.
                if (entries[size_t(index)].Need < 0)
                    entries[size_t(index)].Need = need;
                continue; // the queue may have changed meanwhile
            }
            // While a picture is retried alone, every worker waits until that index can start with
            // no load running.
            if (alone >= 0) {
                // A failed picture is read again with nothing else under way, as it was read the
                // first time when nothing ran beside it.
                if (index == alone && loading == 0)
                    return index;
            } else {
                // inHand counts pictures started but not taken, plus the one the caller holds.
                // With jobs 2, taken 3, nextStart 4 and holding, inHand is 2 and nothing starts.
                const int inHand = nextStart - taken + (holding ? 1 : 0);
                // The picture the caller waits for next, with nothing in hand, is read as the
                // plain loop reads it; one ahead only where memory holds it too.
                const bool needed = index == taken && !holding;
                // The picture the caller needs next skips the memory test, so the queue always
                // moves forward.
                if (inHand < jobs && (needed || MemoryAdmits(index)))
                    return index;
            }
        }
        changed.wait(held);
    }
}

// Claims the index by advancing nextStart under the lock, loads it without the lock, then stores
// the outcome only if the slot's Attempt is unchanged.
void PictureQueue::Work()
{
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        const int index = NextToStart(held);
        if (index < 0)
            return;
        ++nextStart;
        ++loading;
        TSlot &slot = entries[size_t(index)];
        slot.State = TState::Loading;
        // False with jobs 1 or for a picture retried alone; a failure of such a load is final.
        slot.AmongOthers = jobs > 1 && index != alone;
        const int attempt = slot.Attempt;
        // Held by shared_ptr so the control outlives a ResetSlot that replaces slot.Control while
        // the load runs.
        const std::shared_ptr<TLoadControl> control = slot.Control;
        control->AmongOthers = slot.AmongOthers;
        const QString fileName = files.at(index);
        held.unlock();

        QImage picture, indices;
        QString error;
        LoadResult result = LoadResult::Failed;
        std::exception_ptr thrown;
        // Only bad_alloc is caught; it is kept in the slot so TakeNext can throw it in the
        // consumer's thread.
        try {
            result = LoadMapPicture(picture, fileName, &error, control.get(), &indices);
        } catch (const std::bad_alloc &) {
            thrown = std::current_exception();
        }

        held.lock();
        --loading;
        // entries is never resized, so index still names the same slot; the Attempt check tells
        // whether the slot was reset meanwhile.
        TSlot &done = entries[size_t(index)];
        if (done.Attempt == attempt) {
            if (index == alone) {
                alone = -1;
                // A failure alone is final: nothing after it is read.
                if (result == LoadResult::Failed || thrown)
                    ended = true;
            } else if (!done.AmongOthers && (result == LoadResult::Failed || thrown)) {
                ended = true;
            }
            done.State = TState::Done;
            done.Result = result;
            done.Picture = std::move(picture);
            done.Indices = std::move(indices);
            done.Error = error;
            done.Thrown = thrown;
        }
        changed.notify_all();
        // Only a load whose attempt was dropped still holds its images here, and freeing large
        // images is done outside the lock.
        if (!picture.isNull() || !indices.isNull()) {
            // A dropped load's picture is freed without the lock.
            held.unlock();
            picture = QImage();
            indices = QImage();
            held.lock();
        }
    }
}

// Letting go of the picture taken before happens first, and the notify lets workers start loads
// that memory or jobs held back. cancelled answers Failed with the cancel reason. Past the end, or
// once ended with this slot unfinished and not being retried alone, the answer is NotAPicture.
LoadResult PictureQueue::TakeNext(QImage &target, QString *error,
                                  const std::function<void()> &whileWaiting, QImage *indices)
{
    std::unique_lock<std::mutex> held(lock);
    holding = false;
    heldBytes = 0;
    changed.notify_all();
    const int index = taken;
    for (;;) {
        if (cancelled) {
            if (error && index < Count())
                *error = QCoreApplication::translate("MapPicture",
                                                     "Cannot read the map picture \"%1\": %2")
                             .arg(AbsoluteFileName(files.at(index)), CancelledReason());
            return LoadResult::Failed;
        }
        if (index >= Count() ||
            (ended && entries[size_t(index)].State != TState::Done && alone != index))
            return LoadResult::NotAPicture;
        TSlot &slot = entries[size_t(index)];
        if (slot.State == TState::Done) {
            // Accepted as it is unless it failed or threw while other loads ran beside it.
            if (!slot.AmongOthers || (slot.Result != LoadResult::Failed && !slot.Thrown))
                break;
            // It failed beside other loads, which may have taken the memory it lacked or printed
            // what explains its failure: it is read again alone, and everything after it later.
            for (int k = index; k < nextStart; ++k)
                ResetSlot(entries[size_t(k)]);
            nextStart = index;
            alone = index;
            changed.notify_all();
            continue;
        }
        // With a callback, the wait wakes every 100 ms and runs whileWaiting without the lock, so
        // the callback may take its time.
        if (!whileWaiting) {
            changed.wait(held);
        } else if (changed.wait_for(held, std::chrono::milliseconds(100)) ==
                   std::cv_status::timeout) {
            held.unlock();
            whileWaiting();
            held.lock();
        }
    }

    TSlot &slot = entries[size_t(index)];
    // taken advances before a rethrow too, and ended is set so that nothing more starts after the
    // exception.
    ++taken;
    if (slot.Thrown) {
        ended = true;
        const std::exception_ptr thrown = slot.Thrown;
        slot.Thrown = nullptr;
        std::rethrow_exception(thrown);
    }
    const LoadResult result = slot.Result;
    if (result == LoadResult::Loaded) {
        target = std::move(slot.Picture);
        slot.Picture = QImage();
        // Charged against memory in MemoryAdmits until the next TakeNext releases it.
        heldBytes = target.sizeInBytes() + slot.Indices.sizeInBytes();
        if (indices)
            *indices = std::move(slot.Indices);
        slot.Indices = QImage();
        holding = true;
    } else if (result == LoadResult::Failed) {
        // A failure handed out ends the queue; the next call returns NotAPicture.
        ended = true;
        if (error)
            *error = slot.Error;
    }
    changed.notify_all();
    return result;
}

} // namespace tessellor
