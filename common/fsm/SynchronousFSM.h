#pragma once
#include "common/fsm/FSM.h"

#include <condition_variable>
#include <list>
#include <memory>
#include <string>

namespace CommonLib {

class IFSMEventObserver;

// A state machine run on the calling thread until it reaches its final state, reporting every
// step to its observers. Other threads, its states and its observers drive it by posting
// events. Tasks derive from it and run it from their execute.
class SynchronousFSM : public FSM {
public:
    // Appends the event; the running machine takes events in the order posted.
    void postEvent(std::shared_ptr<FSMEvent> event) override;

    virtual int progress() { return 0; }
    virtual int progressMax() { return 100; }

    void setFinalState(std::shared_ptr<State> state);
    // Duplicates are kept: an observer added twice hears everything twice.
    void addObserver(IFSMEventObserver* observer);
    // Removes every occurrence.
    void removeObserver(IFSMEventObserver* observer);
    void setResult(int code) { m_resultCode = code; }
    int resultCode() const { return m_resultCode; }
    // Gives every observer an OnProgressEvent of progress() and progressMax().
    void notifyProgress();

    // Enters the initial state and serves events until the final state is entered, waiting
    // while none is queued. The outcome is in resultCode and in what the observers were told.
    // A failure (an exception from a state or an observer, an event leading to a state that
    // was never added, a machine without final state) sets resultCode to its code and gives
    // every observer an OnFSMEvent named by the failure text followed by an OnCompleteEvent
    // with the code. A machine without initial state only sets resultCode.
    void processEvents();

protected:
    std::shared_ptr<State> m_finalState;
    std::list<IFSMEventObserver*> m_observers;
    int m_resultCode = 0;

private:
    std::shared_ptr<FSMEvent> waitForEvent();
    void notifyStep(const std::shared_ptr<FSMEvent>& event);
    void fail(int code, const std::string& text);

    std::condition_variable_any m_eventPosted;
};

} // namespace CommonLib
