#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

// The best of `repeats` runs of work, in seconds: the figure least disturbed by the machine.
inline double Best(int repeats, const std::function<void()> &work)
{
    double best = 1e100;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}
