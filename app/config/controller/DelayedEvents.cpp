/*
 * Keeps the waiting calls ordered by due time in a map that callers and a single worker thread
 * share under one mutex; the worker sleeps until the first is due and runs it with the mutex
 * released.
 */
#include "app/config/controller/DelayedEvents.h"

#include "platform/threads/ThreadName.h"

DelayedEvents::~DelayedEvents()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_calls.clear();
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool DelayedEvents::runAfter(std::chrono::milliseconds delay, std::function<void()> call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping || !call)
        return false;
    m_calls.emplace(std::chrono::steady_clock::now() + delay, std::move(call));
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_changed.notify_all();
    return true;
}

void DelayedEvents::run()
{
    PlatformLib::setCurrentThreadName("Config events");
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (m_calls.empty()) {
            m_changed.wait(lock);
            continue;
        }
        const auto due = m_calls.begin()->first;
        if (std::chrono::steady_clock::now() < due) {
            // A call added meanwhile with an earlier due time wakes this wait, and the loop looks
            // at the first entry afresh.
            m_changed.wait_until(lock, due);
            continue;
        }
        std::function<void()> call = std::move(m_calls.begin()->second);
        m_calls.erase(m_calls.begin());
        // Released for the call, so that the call can use runAfter itself without blocking on the
        // mutex.
        lock.unlock();
        try {
            call();
        } catch (...) {
            // An observer's failure ends nothing else.
        }
        lock.lock();
    }
}
