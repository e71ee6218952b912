#pragma once
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace CommonLib {

// The observer calls an observer table has under way, by observer and thread, so that a removal
// can wait until no other thread is inside a call of the observer it takes away. Every member is
// used under the owning table's lock, which is never held over a call itself.
class CallsUnderWay {
public:
    void beginLocked(const void* observer) { m_calls.push_back({ observer, std::this_thread::get_id() }); }

    // Told under the lock: a removal that sees the call over may destroy the table at once.
    void endLocked(const void* observer)
    {
        const auto me = std::this_thread::get_id();
        const auto found = std::find_if(m_calls.begin(), m_calls.end(),
            [&](const Call& call) { return call.observer == observer && call.thread == me; });
        if (found != m_calls.end())
            m_calls.erase(found);
        m_ended.notify_all();
    }

    // Waits until no other thread is inside a call of the observer (of any observer for null).
    // A call of this thread's own is not waited for: a removal from inside the call returns.
    void waitLocked(std::unique_lock<std::mutex>& lock, const void* observer)
    {
        const auto me = std::this_thread::get_id();
        m_ended.wait(lock, [&] {
            return std::none_of(m_calls.begin(), m_calls.end(), [&](const Call& call) {
                return call.thread != me && (observer == nullptr || call.observer == observer);
            });
        });
    }

private:
    struct Call {
        const void* observer;
        std::thread::id thread;
    };

    std::condition_variable m_ended;
    std::vector<Call> m_calls;
};

} // namespace CommonLib
