#pragma once
#include "common/errors/QVNErrorCode.h"
#include "common/observers/CallsUnderWay.h"

#include <array>
#include <cstddef>
#include <mutex>

namespace CommonLib {

// The fixed table of four observers that every serialiser and deserialiser keeps. Observers
// are not owned. A walk calls the observers outside the table's lock, so an observer may call
// back into its owner, or into anything that adds or removes observers of this table on
// another thread, from inside a notification. An observer removed (on another thread, or by an
// earlier observer of the walk) is not called afterwards: a removal waits while another thread
// is inside a call of the observer, and returns at once from inside the observer's own call.
template <typename Observer> class ObserverSlots {
public:
    static constexpr std::size_t kSlots = 4;

    // 0 when the observer is listed (already or now); QVN_ERR_OBSERVER_TABLE_FULL when every slot holds another.
    int add(Observer* observer)
    {
        if (observer == nullptr)
            return QVN_ERR_NO_OBJECT;
        std::lock_guard lock(m_mutex);
        Observer** freeSlot = nullptr;
        for (auto& slot : m_slots) {
            if (slot == observer)
                return 0;
            if (slot == nullptr && freeSlot == nullptr)
                freeSlot = &slot;
        }
        if (freeSlot == nullptr)
            return QVN_ERR_OBSERVER_TABLE_FULL;
        *freeSlot = observer;
        return 0;
    }

    void remove(Observer* observer)
    {
        std::unique_lock lock(m_mutex);
        for (auto& slot : m_slots) {
            if (slot == observer) {
                slot = nullptr;
                break;
            }
        }
        m_calls.waitLocked(lock, observer);
    }

    // Calls f on every listed observer in slot order; the first non-zero result ends the walk
    // and is returned.
    template <typename F> int untilFailure(F&& f)
    {
        std::array<Observer*, kSlots> listed {};
        {
            std::lock_guard lock(m_mutex);
            listed = m_slots;
        }
        for (Observer* observer : listed) {
            if (observer == nullptr || !beginCall(observer))
                continue;
            const CallEnd end { *this, observer };
            const int rc = f(*observer);
            if (rc != 0)
                return rc;
        }
        return 0;
    }

    template <typename F> void forEach(F&& f)
    {
        untilFailure([&](Observer& observer) {
            f(observer);
            return 0;
        });
    }

private:
    struct CallEnd {
        ObserverSlots& slots;
        const Observer* observer;
        ~CallEnd()
        {
            std::lock_guard lock(slots.m_mutex);
            slots.m_calls.endLocked(observer);
        }
    };

    // False when the observer left its slot since the walk's copy was taken.
    bool beginCall(const Observer* observer)
    {
        std::lock_guard lock(m_mutex);
        for (const Observer* slot : m_slots) {
            if (slot == observer) {
                m_calls.beginLocked(observer);
                return true;
            }
        }
        return false;
    }

    std::mutex m_mutex;
    std::array<Observer*, kSlots> m_slots {};
    CallsUnderWay m_calls;
};

} // namespace CommonLib
