/*
 * Records what a run reports and lets a test block until it is over. Events and progress arrive
 * through the observer callbacks and are stored under one mutex; the readers return copies, so a
 * test can inspect them while the run goes on. Only events wake a waiting test.
 */
#pragma once
#include "common/fsm/FSMEvent.h"
#include "common/fsm/IFSMEventObserver.h"
#include "common/progress/IQuorProgressCtrl.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The firmware progress dialog as the controllers see it: keeps every state-machine event and
// every progress report, from any thread, and lets a test wait for the run's end.
class RunWatcher : public CommonLib::IFSMEventObserver, public IQuorProgressCtrl {
public:
    struct Event {
        std::string name;
        int code;
        int progress;
        int progressMax;
    };

    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override
    {
        {
            // The inner scope releases the mutex before the notification, so the woken thread can
            // take it at once.
            std::lock_guard lock(m_mutex);
            m_events.push_back({ event->name(), event->code(), event->progress(), event->progressMax() });
        }
        m_changed.notify_all();
    }
    void setPercent(double) override { }
    void setProgress(std::uint64_t done, std::uint64_t total) override
    {
        // No notification here, as the wait depends on events alone.
        std::lock_guard lock(m_mutex);
        ++m_progressReports;
        m_lastProgress = { done, total };
    }
    void step() override { }

    // The code of the run's OnComplete; empty when none came within the limit.
    std::optional<int> waitForComplete(int limitMs = 60000)
    {
        // A completion that came before this call ends the wait at once. The first OnComplete in
        // the list wins, so call clear() before a second run or the earlier run's code is
        // returned.
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return completions() > 0; });
        for (const Event& event : m_events)
            if (event.name == "OnComplete")
                return event.code;
        return std::nullopt;
    }

    std::vector<Event> events()
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<Event> named(const std::string& name)
    {
        std::vector<Event> out;
        // Works on the copy from events() and takes no lock itself; holding the non-recursive
        // mutex across that call would deadlock.
        for (const Event& event : events())
            if (event.name == name)
                out.push_back(event);
        return out;
    }
    int progressReports()
    {
        std::lock_guard lock(m_mutex);
        return m_progressReports;
    }
    std::pair<std::uint64_t, std::uint64_t> lastProgress()
    {
        std::lock_guard lock(m_mutex);
        return m_lastProgress;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_events.clear();
        m_progressReports = 0;
    }

private:
    // The caller must hold m_mutex; the wait's predicate does, since the condition variable
    // evaluates it with the lock taken.
    int completions() const
    {
        int count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Event& event : m_events)
            count += event.name == "OnComplete";
        return count;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
    int m_progressReports = 0;
    std::pair<std::uint64_t, std::uint64_t> m_lastProgress { 0, 0 };
};
