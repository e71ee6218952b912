/*
 * Drives an integer state machine by one event per step. A step first moves at most one due timed
 * event to the back of the pending queue, then takes the front event and gives it to the
 * subclass's dispatch, whose answer may change the state. Each queue has its own lock, and neither
 * is held while dispatch or an observer runs, so a handler can post or clear from inside dispatch.
 */
#include "app/firmware/programming/machine/QuorSM.h"

#include "common/ticks/TickCounter.h"

namespace QuorKitLib {

namespace {
// Observers are told of a transition, not of the state's name.
const std::string kTransitionText = "...";
}

// The current state, the handled count and the observers survive a reset.
void QuorSM::reset()
{
    m_lastEventStamp = tickCount();
    clearTimed();
    clearPending();
}

void QuorSM::clearEvents()
{
    // The timed list is emptied first: an event that fireOneTimed has just moved to the pending
    // queue is then caught by the second call, while the reverse order could let it slip through.
    clearTimed();
    clearPending();
}

void QuorSM::notifyEnterState(const std::string& text)
{
    for (IQuorSmObs* observer : m_observers)
        observer->onEnterState(text);
}

void QuorSM::notifyExitState(const std::string& text)
{
    for (IQuorSmObs* observer : m_observers)
        observer->onExitState(text);
}

void QuorSM::post(std::int32_t signal, std::int32_t code)
{
    post(std::make_shared<AsmEvent>(signal, code));
}

void QuorSM::post(EventPtr event)
{
    std::lock_guard lock(m_pendingLock);
    m_pending.push_back(std::move(event));
}

void QuorSM::postInTime(std::shared_ptr<AsmPendingEvent> event)
{
    std::lock_guard lock(m_timedLock);
    m_timed.push_back(std::move(event));
}

void QuorSM::postAfter(std::int32_t signal, std::int32_t delayMs)
{
    postInTime(std::make_shared<AsmEvent_PostInTime>(signal, delayMs));
}

void QuorSM::startAt(std::int32_t state)
{
    m_state = state;
    post(ASIG_ENTRY);
}

void QuorSM::clearPending()
{
    std::lock_guard lock(m_pendingLock);
    m_pending.clear();
}

void QuorSM::clearTimed()
{
    std::lock_guard lock(m_timedLock);
    m_timed.clear();
}

std::size_t QuorSM::pendingCount()
{
    std::lock_guard lock(m_pendingLock);
    return m_pending.size();
}

std::size_t QuorSM::timedCount()
{
    std::lock_guard lock(m_timedLock);
    return m_timed.size();
}

void QuorSM::fireOneTimed()
{
    std::lock_guard timedLock(m_timedLock);
    for (auto entry = m_timed.begin(); entry != m_timed.end(); ++entry) {
        auto* timed = dynamic_cast<AsmEvent_PostInTime*>(entry->get());
        const bool wasExpired = timed != nullptr && timed->isExpired();
        const bool due = (*entry)->isDue();
        if (due)
            post(*entry);
        if (due || wasExpired) {
            // Erasing invalidates the iterator, so the loop must end here; other due events wait
            // for later steps.
            m_timed.erase(entry);
            return;
        }
    }
}

void QuorSM::markHandled()
{
    m_lastEventStamp = tickCount();
    ++m_handledCount;
}

bool QuorSM::step()
{
    beforeStep();
    fireOneTimed();
    EventPtr event;
    {
        std::lock_guard lock(m_pendingLock);
        if (m_pending.empty())
            return false;
        // The event leaves the queue before dispatch, so one whose handler throws is not tried
        // again.
        event = std::move(m_pending.front());
        m_pending.pop_front();
    }
    const DispatchResult result = dispatch(m_state, event);
    if (result.transition) {
        // The old state gets ASIG_EXIT while m_state still names it. The answers to ASIG_EXIT and
        // ASIG_ENTRY are dropped, so a transition asked for there is not made.
        dispatch(m_state, std::make_shared<AsmEvent>(ASIG_EXIT));
        notifyExitState(kTransitionText);
        m_state = result.value;
        notifyEnterState(kTransitionText);
        dispatch(m_state, std::make_shared<AsmEvent>(ASIG_ENTRY));
        markHandled();
        return true;
    }
    if (result.value == 1) {
        markHandled();
        return true;
    }
    return false;
}

} // namespace QuorKitLib
