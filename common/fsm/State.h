#pragma once
#include <map>
#include <memory>
#include <string>

namespace CommonLib {

class FSMEvent;

// A named state with its table from event names to target state names. Derived states fill
// the table, normally in their constructor, and override what they do on entry. Held by
// shared pointer.
class State {
public:
    using TransitionTable = std::map<std::string, std::string>;

    explicit State(std::string name)
        : m_stateName(std::move(name))
    {
    }
    virtual ~State() = default;

    // Called when the machine enters the state.
    virtual void onEntry() { }
    // Called with an event that has no entry in the table; the machine stays in the state.
    virtual void onEvent(std::shared_ptr<FSMEvent>) { }
    // Asked before a transition; false keeps the machine in this state.
    virtual bool guard(std::shared_ptr<FSMEvent>) { return true; }

    const std::string& name() const { return m_stateName; }
    const TransitionTable& transitions() const { return m_transitions; }

protected:
    // Sets the target for an event name, replacing an earlier one.
    void addTransition(const std::string& eventName, const std::string& targetState)
    {
        m_transitions[eventName] = targetState;
    }

    TransitionTable m_transitions;

private:
    std::string m_stateName;
};

} // namespace CommonLib
