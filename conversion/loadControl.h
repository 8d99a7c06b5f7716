#pragma once

#include <QString>

#include <algorithm>
#include <atomic>

namespace tessellor {

// Shared between a picture load and the thread that waits for it: the load raises Permille as it
// reads and decodes (0 to 1000), and stops soon after Cancelled is set, freeing what it holds and
// failing with CancelledReason().
struct TLoadControl
{
    std::atomic<bool> Cancelled{false};
    std::atomic<int> Permille{0};
    // Set before the load by a caller that runs several at once: what a decoding library prints
    // to standard error meanwhile is dropped, since the prints of loads at once cannot be told
    // apart, and the load waits for no other. Such a caller loads a failed picture again alone
    // for the reason in full.
    bool AmongOthers = false;
};

inline bool LoadCancelled(const TLoadControl *control)
{
    return control && control->Cancelled.load(std::memory_order_relaxed);
}

// Progress only rises, whichever step reports it.
inline void ReportLoadProgress(TLoadControl *control, int permille)
{
    if (!control)
        return;
    permille = std::clamp(permille, 0, 1000);
    int now = control->Permille.load(std::memory_order_relaxed);
    while (now < permille &&
           !control->Permille.compare_exchange_weak(now, permille, std::memory_order_relaxed)) {
    }
}

// Why a cancelled load failed.
QString CancelledReason();

// The share of a load's progress its reading of the file's bytes takes; decoding takes the rest.
inline constexpr int ReadingPermille = 200;

} // namespace tessellor
