#pragma once
#include <chrono>
#include <functional>

namespace QuorKitLib {

// Runs a call later on a thread of its own, so that a wait does not block the caller's thread.
class IEventScheduler {
public:
    virtual ~IEventScheduler() = default;
    // False when the call was not taken (it then never runs).
    virtual bool runAfter(std::chrono::milliseconds delay, std::function<void()> call) = 0;
};

} // namespace QuorKitLib
