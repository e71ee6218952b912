#pragma once
#include "app/firmware/programming/machine/AsmEvent.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace QuorKitLib {

// Told of every transition of a QuorSM.
class IQuorSmObs {
public:
    virtual ~IQuorSmObs() = default;
    virtual void onEnterState(std::string /*text*/) { }
    virtual void onExitState(std::string /*text*/) { }
};

// Raw observer pointers in attach order, not owned and not locked: observers are attached
// before the machine is driven and detached after its driver stopped.
template <typename Observer> class Observer_T {
public:
    virtual ~Observer_T() = default;

    // 0 when already attached, else 1.
    virtual int attach(Observer* observer)
    {
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            return 0;
        m_observers.push_back(observer);
        return 1;
    }
    virtual bool detach(Observer* observer)
    {
        const auto before = m_observers.size();
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
        return m_observers.size() != before;
    }

protected:
    std::vector<Observer*> m_observers;
};

// What a state handler answers: a transition to value, or (no transition) 1 handled and any
// other value not handled.
struct DispatchResult {
    bool transition = false;
    std::int32_t value = 2;

    static DispatchResult handled() { return { false, 1 }; }
    static DispatchResult unhandled() { return { false, 2 }; }
    static DispatchResult to(std::int32_t state) { return { true, state }; }
};

// A state machine of integer states driven one event per step by its owner's thread. Other
// threads only post; the timed list's lock is always taken before the pending queue's.
class QuorSM : public Observer_T<IQuorSmObs> {
public:
    using EventPtr = std::shared_ptr<AsmEvent>;

    QuorSM() = default;
    QuorSM(const QuorSM&) = delete;
    QuorSM& operator=(const QuorSM&) = delete;
    ~QuorSM() override = default;

    virtual void reset();
    virtual void clearEvents();
    virtual void notifyEnterState(const std::string& text);
    virtual void notifyExitState(const std::string& text);

    void post(std::int32_t signal, std::int32_t code = 0);
    void post(EventPtr event);
    void postInTime(std::shared_ptr<AsmPendingEvent> event);
    void postAfter(std::int32_t signal, std::int32_t delayMs);
    // Sets the state without leaving the old one and posts ASIG_ENTRY.
    void startAt(std::int32_t state);
    // Handles at most one event; true when it was handled or caused a transition. An exception
    // of a handler leaves step and reaches the caller.
    bool step();
    void clearPending();
    void clearTimed();

    std::int32_t currentState() const { return m_state; }
    std::uint32_t lastEventStamp() const { return m_lastEventStamp; }
    std::uint32_t handledCount() const { return m_handledCount; }
    std::size_t pendingCount();
    std::size_t timedCount();

protected:
    virtual DispatchResult dispatch(std::int32_t state, const EventPtr& event) = 0;
    virtual void beforeStep() = 0;

private:
    void fireOneTimed();
    void markHandled();

    std::list<EventPtr> m_pending;
    std::list<std::shared_ptr<AsmPendingEvent>> m_timed;
    std::mutex m_pendingLock;
    std::mutex m_timedLock;
    std::int32_t m_state = 0;
    std::uint32_t m_lastEventStamp = 0;
    std::uint32_t m_handledCount = 0;
};

} // namespace QuorKitLib
