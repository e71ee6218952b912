#pragma once
#include "common/errors/QVNErrorCode.h"
#include "common/observers/ObserverList.h"

#include <mutex>

namespace QCCompLib {

// The observers that the program registers through a stream's traffic interface (not owned):
// the common observer list under the stream's dispatch lock. That lock is held over every
// registration and the whole of every walk, so each message reaches the observers before the
// next one does. It is re-entrant: the stream hands its NMEA 2000 messages and responses to its
// front ends under it, and their observers may add or remove observers of this stream from
// inside their calls on the same thread (the list's walk allows it).
template <typename Observer> class TypedObserverList {
public:
    // QVN_ERR_OBSERVER_REGISTERED when already listed.
    int add(Observer* observer)
    {
        std::lock_guard lock(m_mutex);
        return m_items.add(observer);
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
        m_items.remove(observer);
        return 0;
    }

    // The lock that a whole message dispatch holds.
    std::recursive_mutex& mutex() { return m_mutex; }

    // Walks the list; the caller holds mutex().
    template <typename F> void forEachLocked(F&& f) { m_items.forEach(std::forward<F>(f)); }

    template <typename F> void forEach(F&& f)
    {
        std::lock_guard lock(m_mutex);
        forEachLocked(std::forward<F>(f));
    }

private:
    std::recursive_mutex m_mutex;
    CommonLib::ObserverList<Observer> m_items;
};

} // namespace QCCompLib
