#pragma once
#include "common/threads/QuorMutex.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace CommonLib {

class FSMEvent;
class State;

// The core of a string-named state machine: its states by name, its queue of events and its
// initial and current state. How the queue is served is up to the derived machine.
class FSM {
public:
    FSM() = default;
    virtual ~FSM() = default;
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;

    virtual void postEvent(std::shared_ptr<FSMEvent> event) = 0;

    // Registers the state under its name, replacing a state of the same name.
    void addState(std::shared_ptr<State> state);
    void setInitialState(std::shared_ptr<State> state);

protected:
    // The holding thread may lock it again: observers and states post events from inside
    // notifications.
    mutable DeviceLib::QuorMutex m_lock;
    std::deque<std::shared_ptr<FSMEvent>> m_events; // oldest first
    std::shared_ptr<State> m_initialState;
    std::shared_ptr<State> m_currentState;
    std::map<std::string, std::shared_ptr<State>> m_states;
};

} // namespace CommonLib
