/*
 * Fills the state table and sets the initial state, both under m_lock.
 */
#include "common/fsm/FSM.h"

#include "common/fsm/State.h"

#include <mutex>

namespace CommonLib {

void FSM::addState(std::shared_ptr<State> state)
{
    if (!state)
        return;
    std::lock_guard<DeviceLib::QuorMutex> guard(m_lock);
    // The key is copied out before state is moved into the map.
    const std::string name = state->name();
    m_states[name] = std::move(state);
}

void FSM::setInitialState(std::shared_ptr<State> state)
{
    std::lock_guard<DeviceLib::QuorMutex> guard(m_lock);
    m_initialState = std::move(state);
}

} // namespace CommonLib
