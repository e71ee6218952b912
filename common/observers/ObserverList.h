#pragma once
#include "common/errors/QVNErrorCode.h"
#include "common/observers/CallsUnderWay.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace CommonLib {

// A list of observers in registration order, without duplicates. Handle is how the list holds
// an observer: a plain pointer (not owned) or a shared pointer (kept alive for a walk).
//
// Walk policy:
// - A walk takes a snapshot of the list under the list's lock and calls the observers outside
//   it, so an observer may add or remove observers (itself too) from inside its call, and a
//   slow observer does not hold up registrations on other threads.
// - An observer added during a walk is first called by the next walk.
// - Before each call the walk checks, under the lock, that the observer is still listed: one
//   removed during the walk (by an earlier observer or by another thread) is not called
//   afterwards.
// - remove() and clear() wait while another thread is inside a call of an observer they take
//   away, so once they return that observer is never called again and may be destroyed. Called
//   from inside that observer's own call they return at once. Two observers that remove each
//   other while both are being called on two threads would wait for each other: don't.
// - Walks on different threads may run at the same time; an owner whose observers must be
//   told one thread at a time holds a lock of its own around its walks.
template <typename Observer, typename Handle = Observer*> class ObserverList {
public:
    ObserverList() = default;
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;

    // 0; QVN_ERR_OBSERVER_REGISTERED when already listed; QVN_ERR_NO_OBJECT for a null one.
    int add(Handle observer)
    {
        if (observer == nullptr)
            return QVN_ERR_NO_OBJECT;
        std::lock_guard lock(m_mutex);
        if (findLocked(address(observer)) != m_items.end())
            return QVN_ERR_OBSERVER_REGISTERED;
        m_items.push_back(std::move(observer));
        return 0;
    }

    // True when it was listed.
    bool remove(const Observer* observer)
    {
        std::unique_lock lock(m_mutex);
        const auto found = findLocked(observer);
        // Released after the lock: an observer's destructor may use the list.
        Handle gone {};
        if (found != m_items.end()) {
            gone = std::move(*found);
            m_items.erase(found);
        }
        m_calls.waitLocked(lock, observer);
        lock.unlock();
        return gone != nullptr;
    }

    bool remove(const std::shared_ptr<Observer>& observer) { return remove(observer.get()); }

    void clear()
    {
        std::unique_lock lock(m_mutex);
        // Released after the lock: an observer's destructor may use the list.
        const std::vector<Handle> gone = std::exchange(m_items, {});
        m_calls.waitLocked(lock, nullptr);
        lock.unlock();
    }

    bool contains(const Observer* observer) const
    {
        std::lock_guard lock(m_mutex);
        return findLocked(observer) != m_items.end();
    }

    std::size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_items.size();
    }

    bool empty() const { return size() == 0; }

    // A copy of the list, for a walk that must not touch the list after its calls (an observer
    // may destroy the owner from inside its call) or for handing the observers out.
    std::vector<Handle> snapshot() const
    {
        std::lock_guard lock(m_mutex);
        return m_items;
    }

    // Calls f(Observer&) on every observer by the walk policy above.
    template <typename F> void forEach(F&& f)
    {
        untilFailure([&](Observer& observer) {
            f(observer);
            return 0;
        });
    }

    // As forEach, for an f that answers an int: the first non-zero answer ends the walk and is
    // returned.
    template <typename F> int untilFailure(F&& f)
    {
        for (const Handle& handle : snapshot()) {
            Observer* observer = address(handle);
            if (!beginCall(observer))
                continue;
            const CallEnd end { *this, observer };
            const int result = f(*observer);
            if (result != 0)
                return result;
        }
        return 0;
    }

private:
    struct CallEnd {
        ObserverList& list;
        const Observer* observer;
        ~CallEnd() { list.endCall(observer); }
    };

    static Observer* address(const Handle& handle) { return std::to_address(handle); }

    auto findLocked(const Observer* observer) const
    {
        return std::find_if(
            m_items.begin(), m_items.end(), [observer](const Handle& item) { return address(item) == observer; });
    }

    bool beginCall(const Observer* observer)
    {
        std::lock_guard lock(m_mutex);
        if (findLocked(observer) == m_items.end())
            return false;
        m_calls.beginLocked(observer);
        return true;
    }

    void endCall(const Observer* observer)
    {
        std::lock_guard lock(m_mutex);
        m_calls.endLocked(observer);
    }

    mutable std::mutex m_mutex;
    std::vector<Handle> m_items;
    CallsUnderWay m_calls; // so that a removal can wait for them
};

} // namespace CommonLib
