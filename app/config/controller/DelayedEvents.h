#pragma once
#include "app/config/ports/IEventScheduler.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

// Runs calls once their time has come, on a thread of its own started with the first call.
// Calls still waiting when it goes are dropped; a call under way is finished first.
class DelayedEvents : public QuorKitLib::IEventScheduler {
public:
    DelayedEvents() = default;
    ~DelayedEvents() override;
    DelayedEvents(const DelayedEvents&) = delete;
    DelayedEvents& operator=(const DelayedEvents&) = delete;

    bool runAfter(std::chrono::milliseconds delay, std::function<void()> call) override;

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> m_calls;
    bool m_stopping = false;
    std::thread m_thread;
};
