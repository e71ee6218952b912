#pragma once
#include "common/threads/IQuorThreadObserver.h"
#include "common/threads/QuorMutex.h"

#include <condition_variable>
#include <cstdint>
#include <memory>

namespace DeviceLib {
class IQuorThread;
}

namespace CommonLib {

// Calls its observer after every period, on a thread of its own, from construction until
// destruction. The time between two calls is the period plus the time of the previous call.
class Timer : public DeviceLib::IQuorThreadObserver {
public:
    class ITimerObserver {
    public:
        virtual ~ITimerObserver() = default;
        virtual void onTimer() = 0;
    };

    // observer may be null (the timer then only waits). name names the thread.
    Timer(const char* name, std::uint32_t periodMs, ITimerObserver* observer);
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void threadStart() override { }
    void threadEnd() override { }
    void threadRunLoop() override;
    void threadRunLoopStart() override { }
    void threadRunLoopPause() override { }

private:
    const std::uint32_t m_periodMs;
    ITimerObserver* const m_timerObserver;
    // Destruction cuts the current period short instead of waiting it out.
    DeviceLib::QuorMutex m_waitLock;
    std::condition_variable_any m_closing;
    bool m_closed = false;
    std::unique_ptr<DeviceLib::IQuorThread> m_thread;
};

} // namespace CommonLib
