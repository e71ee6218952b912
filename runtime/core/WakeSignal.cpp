/*
 * A mutex-guarded flag backs the condition variable, so several notifies before one wait merge
 * into a single wake-up.
 */
#include "runtime/core/WakeSignal.h"

#include <chrono>
#include <utility>

namespace QCCompLib {

WakeSignal::WakeSignal(std::string ownerName)
    : builder_(std::this_thread::get_id())
    , name_(std::move(ownerName))
{
}

void WakeSignal::notify()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = true;
    }
    condition_.notify_one();
}

bool WakeSignal::waitFor(unsigned milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate keeps a spurious wake-up from ending the wait early.
    const bool notified
        = condition_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return pending_; });
    // Cleared under the same lock, so a later notify stays pending for the next wait.
    pending_ = false;
    return notified;
}

} // namespace QCCompLib
