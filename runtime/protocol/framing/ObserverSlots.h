#pragma once
#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/framing/QuorRecursiveMutex.h"

#include <array>
#include <cstddef>
#include <mutex>

namespace CommonLib {

// The fixed table of four observers that every serialiser and deserialiser keeps. Observers
// are not owned. Every walk holds the table's recursive lock, so an observer removed on
// another thread is not called once removal has returned, and an observer may call back into
// its owner from inside a notification.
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
        std::lock_guard lock(m_mutex);
        for (auto& slot : m_slots) {
            if (slot == observer) {
                slot = nullptr;
                return;
            }
        }
    }

    // Calls f on every listed observer in slot order; the first non-zero result ends the walk
    // and is returned.
    template <typename F> int untilFailure(F&& f)
    {
        std::lock_guard lock(m_mutex);
        for (Observer* slot : m_slots) {
            if (slot == nullptr)
                continue;
            const int rc = f(*slot);
            if (rc != 0)
                return rc;
        }
        return 0;
    }

    template <typename F> void forEach(F&& f)
    {
        std::lock_guard lock(m_mutex);
        for (Observer* slot : m_slots) {
            if (slot != nullptr)
                f(*slot);
        }
    }

private:
    QuorRecursiveMutex m_mutex;
    std::array<Observer*, kSlots> m_slots {};
};

} // namespace CommonLib
