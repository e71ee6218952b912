#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// Collects what worker threads report, in order, and lets a test wait until a condition over
// the record holds. Waits are bounded generously: a test that gets stuck fails instead of
// hanging, and nothing is asserted about how long anything took.
class EventRecorder {
public:
    static constexpr std::chrono::seconds kPatience { 20 };

    void add(std::string entry)
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_entries.push_back(std::move(entry));
        }
        m_changed.notify_all();
    }

    std::vector<std::string> entries() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_entries;
    }

    std::size_t count(const std::string& entry) const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::size_t n = 0;
        for (const std::string& e : m_entries)
            n += e == entry ? 1 : 0;
        return n;
    }

    // True once the condition holds; false if it still does not after kPatience.
    bool waitUntil(const std::function<bool(const std::vector<std::string>&)>& condition) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return condition(m_entries); });
    }

    bool waitForCount(const std::string& entry, std::size_t n) const
    {
        return waitUntil([&](const std::vector<std::string>& entries) {
            std::size_t seen = 0;
            for (const std::string& e : entries)
                seen += e == entry ? 1 : 0;
            return seen >= n;
        });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_entries;
};

// Polls a condition that no recorder announces (a counter of the object under test) until it
// holds; false if it still does not after EventRecorder::kPatience.
inline bool waitFor(const std::function<bool()>& condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + EventRecorder::kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A one-way gate a worker waits at until the test opens it.
class Gate {
public:
    void open()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, EventRecorder::kPatience, [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

} // namespace TestSupport
