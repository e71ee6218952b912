#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds a call that an observer receives on another thread until the test lets it go, so that
// the call stays under way while the test does what it must do meanwhile.
class HeldCall {
public:
    // From inside the observer's call: returns once the test lets it go.
    void hold()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    // False when no call was held in time.
    bool waitUntilHeld(int limitMs = 15000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_held; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
};
