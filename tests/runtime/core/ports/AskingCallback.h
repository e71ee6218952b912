#pragma once
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// What a callback of the runtime (an observer's call, a raw consumer's delivery) does in these
// tests: while the test changes the link, it keeps calling back into the runtime as a program's
// callback may, from the moment the change begins for as long as it is under way, at most
// kAskFor. A change that held a lock these calls need while it waited for the callback would
// never end.
class AskingCallback {
public:
    static constexpr auto kAskFor = std::chrono::milliseconds(300);
    static constexpr auto kLimit = std::chrono::seconds(5);

    explicit AskingCallback(std::function<void()> ask)
        : m_ask(std::move(ask))
    {
    }

    // From the callback, on whatever thread the runtime calls it.
    void called()
    {
        if (!m_changing.load()) {
            set(m_heard);
            return;
        }
        set(m_inside);
        const auto until = std::chrono::steady_clock::now() + kAskFor;
        while (m_changing.load() && std::chrono::steady_clock::now() < until) {
            m_ask();
            m_asked.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // True once the callback has been called.
    bool waitUntilHeard() { return waitFor(m_heard); }

    // Makes the change while the callback is inside a call, asking. False, and no change, when
    // no call came. cause makes the runtime call the callback, for one it does not call all
    // along.
    bool during(const std::function<void()>& change, const std::function<void()>& cause = {})
    {
        m_changing.store(true);
        if (cause)
            cause();
        const bool inside = waitFor(m_inside);
        if (inside)
            change();
        m_changing.store(false);
        std::lock_guard lock(m_mutex);
        m_inside = false;
        return inside;
    }

    int asked() const { return m_asked.load(); }

private:
    void set(bool& flag)
    {
        {
            std::lock_guard lock(m_mutex);
            flag = true;
        }
        m_changed.notify_all();
    }

    bool waitFor(bool& flag)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kLimit, [&] { return flag; });
    }

    std::function<void()> m_ask;
    std::atomic<bool> m_changing { false };
    std::atomic<int> m_asked { 0 };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_heard = false;
    bool m_inside = false;
};

// An observer of a runtime's NMEA 2000 traffic whose every message is the callback's call.
struct AskingTraffic : QCCompLib::INMEA2kObserver_s {
    explicit AskingTraffic(AskingCallback& asking)
        : callback(asking)
    {
    }
    void onN2kMessage(const N2KMsg_s&) override { callback.called(); }
    void onError(int) override { }
    AskingCallback& callback;
};
