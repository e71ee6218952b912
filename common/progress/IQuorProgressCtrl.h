#pragma once
// Deliberately free of window code: the programmer and the maintenance tasks report progress
// through this interface from their worker threads.
#include <algorithm>
#include <cmath>
#include <cstdint>

// A progress bar that any thread may move. The bar itself changes only on its window's thread.
class IQuorProgressCtrl {
public:
    virtual ~IQuorProgressCtrl() = default;
    // Shows percent, held to 0..100.
    virtual void setPercent(double percent) = 0;
    // Shows done * 100 / (total - 1) percent, 100 when total is below 2.
    virtual void setProgress(std::uint64_t done, std::uint64_t total) = 0;
    // One more done of the last total.
    virtual void step() = 0;
};

// The percentage shown for done of total: a job of n steps reports done = 0 .. n-1, so
// done = total - 1 is complete already; done = total (or beyond) stays at 100.
inline double progressPercent(std::uint64_t done, std::uint64_t total)
{
    if (total < 2)
        return 100.0;
    return std::min(100.0, static_cast<double>(done) * 100.0 / static_cast<double>(total - 1));
}

// A percentage held to 0..100; a value that is not a number shows as 0.
inline double clampPercent(double percent)
{
    if (std::isnan(percent))
        return 0.0;
    return std::clamp(percent, 0.0, 100.0);
}
