#pragma once
#include "common/errors/QVNErrorCode.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace QCCompLib {

// The observers that the program registers through a stream's traffic interface (not owned).
// The lock is held for the whole of every walk, so an observer is never called after its
// removal has returned. It is not re-entrant: an observer must not add or remove observers of
// the same stream from inside a notification.
template <typename Observer> class TypedObserverList {
public:
    // -2997 when already listed.
    int add(Observer* observer)
    {
        std::lock_guard lock(m_mutex);
        if (std::find(m_items.begin(), m_items.end(), observer) != m_items.end())
            return QVN_ERR_OBSERVER_REGISTERED;
        m_items.push_back(observer);
        return 0;
    }

    int clear()
    {
        std::lock_guard lock(m_mutex);
        m_items.clear();
        return 0;
    }

    int remove(Observer* observer)
    {
        std::lock_guard lock(m_mutex);
        m_items.erase(std::remove(m_items.begin(), m_items.end(), observer), m_items.end());
        return 0;
    }

    // The lock that a whole message dispatch holds.
    std::mutex& mutex() { return m_mutex; }

    // Walks the list; the caller holds mutex().
    template <typename F> void forEachLocked(F&& f) const
    {
        for (Observer* observer : m_items)
            f(*observer);
    }

    template <typename F> void forEach(F&& f)
    {
        std::lock_guard lock(m_mutex);
        forEachLocked(f);
    }

private:
    std::mutex m_mutex;
    std::vector<Observer*> m_items;
};

} // namespace QCCompLib
