#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace QCCompLib {

// The wake-up of an event queue's worker. A notification is remembered until a wait consumes
// it, so one that arrives between the worker's empty check and its wait is not lost.
class WakeSignal {
public:
    explicit WakeSignal(std::string ownerName);

    void notify();
    // true when a notification was pending or arrived within the time (it is consumed), false
    // on time-out.
    bool waitFor(unsigned milliseconds);
    const std::string& name() const { return name_; }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    std::thread::id builder_;
    std::string name_;
    bool pending_ = false;
};

} // namespace QCCompLib
