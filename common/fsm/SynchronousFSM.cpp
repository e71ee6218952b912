/*
 * Runs a state machine on the thread that calls processEvents, while other threads feed it through
 * postEvent. Each turn takes the oldest event, looks its name up in the current state's table,
 * enters the target if there is one and the guard agrees, then tells the observers. Exceptions
 * raised in that loop end the run through fail, which stores the code and reports it. Reaching the
 * final state leaves m_resultCode as it was. States, the initial and final state and the observers
 * should be set before the run.
 */
#include "common/fsm/SynchronousFSM.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/fsm/FSMEvent.h"
#include "common/fsm/IFSMEventObserver.h"
#include "common/fsm/State.h"

#include <exception>
#include <future>
#include <mutex>
#include <vector>

namespace CommonLib {

using DeviceLib::QuorMutex;

void SynchronousFSM::postEvent(std::shared_ptr<FSMEvent> event)
{
    {
        std::lock_guard<QuorMutex> guard(m_lock);
        m_events.push_back(std::move(event));
    }
    // Notified after the block has released its lock, so the woken thread need not wait for this
    // one.
    m_eventPosted.notify_all();
}

void SynchronousFSM::setFinalState(std::shared_ptr<State> state)
{
    std::lock_guard<QuorMutex> guard(m_lock);
    m_finalState = std::move(state);
}

void SynchronousFSM::addObserver(IFSMEventObserver* observer)
{
    std::lock_guard<QuorMutex> guard(m_lock);
    m_observers.push_back(observer);
}

void SynchronousFSM::removeObserver(IFSMEventObserver* observer)
{
    std::lock_guard<QuorMutex> guard(m_lock);
    m_observers.remove(observer);
}

void SynchronousFSM::notifyProgress()
{
    std::lock_guard<QuorMutex> guard(m_lock);
    for (IFSMEventObserver* observer : m_observers)
        observer->onEvent(std::make_shared<OnProgressEvent>(progress(), progressMax()));
}

std::shared_ptr<FSMEvent> SynchronousFSM::waitForEvent()
{
    std::unique_lock<QuorMutex> lock(m_lock);
    // The wait gives up one level of the lock. Call this without holding m_lock, or no other
    // thread could post. The condition is tested first, so an event posted earlier is taken at
    // once.
    m_eventPosted.wait(lock, [this] { return !m_events.empty(); });
    std::shared_ptr<FSMEvent> event = m_events.front();
    m_events.pop_front();
    return event;
}

void SynchronousFSM::notifyStep(const std::shared_ptr<FSMEvent>& event)
{
    // The lock is held during the calls, so other threads that post wait until the observers
    // return.
    std::lock_guard<QuorMutex> guard(m_lock);
    for (IFSMEventObserver* observer : m_observers)
        observer->onEvent(std::make_shared<OnProgressEvent>(progress(), progressMax()));
    for (IFSMEventObserver* observer : m_observers)
        observer->onEvent(event);
}

void SynchronousFSM::fail(int code, const std::string& text)
{
    // Set before the observers are told, so that they can already read the result.
    m_resultCode = code;
    std::vector<IFSMEventObserver*> observers;
    {
        std::lock_guard<QuorMutex> guard(m_lock);
        observers.assign(m_observers.begin(), m_observers.end());
    }
    // Told without the lock. One observer failing again must not keep the others from
    // hearing that the run is over.
    for (IFSMEventObserver* observer : observers) {
        try {
            observer->onEvent(std::make_shared<OnFSMEvent>(text, code));
            observer->onEvent(std::make_shared<OnCompleteEvent>(code));
        } catch (...) {
        }
    }
}

void SynchronousFSM::processEvents()
{
    // Copies keep both states alive and fixed for this run; a later setFinalState does not change
    // where it stops.
    std::shared_ptr<State> initialState;
    std::shared_ptr<State> finalState;
    {
        std::lock_guard<QuorMutex> guard(m_lock);
        initialState = m_initialState;
        finalState = m_finalState;
    }
    if (!initialState) {
        m_resultCode = QVN_ERR_FSM_NO_INITIAL_STATE;
        return;
    }
    if (!finalState) {
        fail(QVN_ERR_FSM_NO_FINAL_STATE, "State machine '" + initialState->name() + "' has no final state");
        return;
    }

    try {
        initialState->onEntry();
        m_currentState = initialState;
        // Compared by name, while targets come from m_states: the final state must also be
        // registered with addState to be reached by a transition. An initial state of the same
        // name ends the run without taking an event.
        while (m_currentState->name() != finalState->name()) {
            const std::shared_ptr<FSMEvent> event = waitForEvent();
            const State::TransitionTable& table = m_currentState->transitions();
            const auto transition = table.find(event->name());
            bool targetMissing = false;
            if (transition == table.end()) {
                m_currentState->onEvent(event);
            } else {
                std::shared_ptr<State> target;
                {
                    std::lock_guard<QuorMutex> guard(m_lock);
                    const auto found = m_states.find(transition->second);
                    if (found != m_states.end())
                        target = found->second;
                }
                if (!target) {
                    targetMissing = true;
                } else if (m_currentState->guard(event)) {
                    // Entry comes before the switch: if onEntry throws, m_currentState is still
                    // the old state. Events posted by onEntry wait in the queue and are looked up
                    // in the new state's table. A refused event is used up all the same.
                    target->onEntry();
                    m_currentState = target;
                }
            }
            // Observers hear of the event before a missing target ends the run.
            notifyStep(event);
            if (targetMissing)
                throw QuorErr(QVN_ERR_FSM_UNKNOWN_STATE,
                    "Event '" + event->name() + "' leads to unknown state '" + transition->second + "'",
                    "SynchronousFSM::processEvents");
        }
    } catch (const QuorErr& error) {
        // Caught ahead of std::exception, its base, to keep its own code; the others report -1.
        fail(error.code(), error.getMessage());
    } catch (const std::future_error& error) {
        fail(-1, error.what());
    } catch (const std::exception& error) {
        fail(-1, error.what());
    } catch (...) {
        fail(-1, "Unknown");
    }

    std::lock_guard<QuorMutex> guard(m_lock);
    if (!m_events.empty())
        m_events.pop_front();
}

} // namespace CommonLib
