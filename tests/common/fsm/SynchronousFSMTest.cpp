/*
 * Runs a small state machine from its initial state to its end and compares two journals: what the
 * states did and what the observers were told. Events are queued by name, then processEvents works
 * through them on the calling thread until the final state is entered or a failure ends the run.
 * An observer hears a progress note and then the event itself; on a failure during a run it hears
 * the error text and OnComplete with the code. Hooks on the states and the observer let a test
 * throw or post from inside these calls.
 */
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/fsm/FSMEvent.h"
#include "common/fsm/IFSMEventObserver.h"
#include "common/fsm/State.h"
#include "common/fsm/SynchronousFSM.h"
#include "common/threads/EventRecorder.h"

#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace synchronous_fsm_test_cases {

using namespace CommonLib;
using TestSupport::EventRecorder;

namespace {

// A state that writes what happens to it into the journal and can be told to throw on entry or
// to refuse a number of transitions.
class JournalState : public State {
public:
    // The map allows one target per event name, and each pair is handed to the base class. The
    // journal is held by reference, so it must outlive the state.
    JournalState(std::string name, EventRecorder& journal, std::map<std::string, std::string> transitions = {})
        : State(std::move(name))
        , m_journal(journal)
    {
        for (const auto& [event, target] : transitions)
            addTransition(event, target);
    }
    void onEntry() override
    {
        // Written before the hook runs, so an entry that throws is still in the journal.
        m_journal.add("enter " + name());
        if (throwOnEntry)
            throwOnEntry();
    }
    void onEvent(std::shared_ptr<FSMEvent> event) override { m_journal.add(name() + " handles " + event->name()); }
    bool guard(std::shared_ptr<FSMEvent>) override
    {
        // Counts down one refusal per question: with refusals at 1 the first transition is refused
        // and the next one passes.
        if (refusals > 0) {
            --refusals;
            return false;
        }
        return true;
    }

    std::function<void()> throwOnEntry;
    int refusals = 0;

private:
    EventRecorder& m_journal;
};

// Writes every event it gets as "name code" or, for progress, "progress value/max".
class JournalObserver : public IFSMEventObserver {
public:
    explicit JournalObserver(EventRecorder& journal)
        : m_journal(journal)
    {
    }
    void onEvent(std::shared_ptr<FSMEvent> event) override
    {
        if (event->name() == "OnProgress")
            m_journal.add("progress " + std::to_string(event->progress()) + "/" + std::to_string(event->progressMax()));
        else
            m_journal.add(event->name() + " " + std::to_string(event->code()));
        // Runs after the event is in the journal, so a hook that throws still leaves a trace of
        // the event that set it off.
        if (onEventHook)
            onEventHook(*event);
    }
    std::function<void(const FSMEvent&)> onEventHook;

private:
    EventRecorder& m_journal;
};

// Idle --Go--> Busy --Done--> End, Idle --Jump--> Nowhere (never added).
struct Machine {
    Machine()
    {
        idle = std::make_shared<JournalState>(
            "Idle", states, std::map<std::string, std::string> { { "Go", "Busy" }, { "Jump", "Nowhere" } });
        busy = std::make_shared<JournalState>("Busy", states, std::map<std::string, std::string> { { "Done", "End" } });
        end = std::make_shared<JournalState>("End", states);
        machine.addState(idle);
        machine.addState(busy);
        machine.addState(end);
        machine.setInitialState(idle);
        machine.setFinalState(end);
        // The machine gets the address of a member, so a Machine has to stay where it was built;
        // the tests create it in place and pass it by reference.
        machine.addObserver(&observer);
    }

    void post(const std::vector<std::string>& names)
    {
        // Events carry code 0, which is why the journals show "Go 0" and "Done 0".
        for (const std::string& name : names)
            machine.postEvent(std::make_shared<OnFSMEvent>(name, 0));
    }

    // Members are destroyed from last to first: the machine goes before the states and the
    // observer it points to, and the journals they write into go last.
    EventRecorder states;
    EventRecorder told;
    JournalObserver observer { told };
    std::shared_ptr<JournalState> idle, busy, end;
    SynchronousFSM machine;
};

using Journal = std::vector<std::string>;

TEST(SynchronousFSM, TransitionsUnhandledEventsAndGuards)
{
    struct Case {
        const char* title;
        std::vector<std::string> events;
        int busyRefusals;
        Journal states;
        Journal told;
    };
    const std::vector<Case> cases = {
        { "straight through", { "Go", "Done" }, 0, { "enter Idle", "enter Busy", "enter End" },
            { "progress 0/100", "Go 0", "progress 0/100", "Done 0" } },
        { "an event without a transition reaches the state", { "Ping", "Go", "Done" }, 0,
            { "enter Idle", "Idle handles Ping", "enter Busy", "enter End" },
            { "progress 0/100", "Ping 0", "progress 0/100", "Go 0", "progress 0/100", "Done 0" } },
        { "a refusing guard keeps the state and skips onEvent", { "Go", "Done", "Done" }, 1,
            { "enter Idle", "enter Busy", "enter End" },
            { "progress 0/100", "Go 0", "progress 0/100", "Done 0", "progress 0/100", "Done 0" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Machine fresh;
        // The guard asked is that of the state being left. With one refusal in Busy, Go still
        // enters Busy, the first Done is refused and the second reaches End; were the target's
        // guard asked, Go would be the one refused. The refused Done is still told to the
        // observers.
        fresh.busy->refusals = c.busyRefusals;
        fresh.post(c.events);
        fresh.machine.processEvents();
        EXPECT_EQ(fresh.states.entries(), c.states);
        EXPECT_EQ(fresh.told.entries(), c.told);
        EXPECT_EQ(fresh.machine.resultCode(), 0);
    }
}

TEST(SynchronousFSM, FailuresEndTheRunWithAnErrorResultAndTellTheObservers)
{
    struct Case {
        const char* title;
        std::function<void(Machine&)> arrange;
        int code;
        std::string text; // empty: any text
        // What the observers hear ahead of the two closing events. It is empty when an entry
        // throws, because the event behind a transition is told only after the new state has been
        // entered.
        Journal toldBefore;
    };
    const std::vector<Case> cases = {
        { "QuorErr from the entry of a later state",
            [](Machine& m) { m.busy->throwOnEntry = [] { throw QuorErr(-1998, "No device"); }; }, -1998, "No device",
            {} },
        { "standard exception", [](Machine& m) { m.busy->throwOnEntry = [] { throw std::runtime_error("bad"); }; }, -1,
            "bad", {} },
        { "anything else", [](Machine& m) { m.busy->throwOnEntry = [] { throw 42; }; }, -1, "Unknown", {} },
        { "exception from the initial state's entry",
            [](Machine& m) { m.idle->throwOnEntry = [] { throw QuorErr(-1998, "Not ready"); }; }, -1998, "Not ready",
            {} },
        { "an observer that throws",
            [](Machine& m) {
                // Throws for Go alone, so the error text and OnComplete that follow still get
                // through to the same observer.
                m.observer.onEventHook = [](const FSMEvent& e) {
                    if (e.name() == "Go")
                        throw std::logic_error("observer broke");
                };
            },
            -1, "observer broke", { "progress 0/100", "Go 0" } },
        { "transition to a state that was never added",
            [](Machine& m) { m.machine.postEvent(std::make_shared<OnFSMEvent>("Jump", 0)); }, QVN_ERR_FSM_UNKNOWN_STATE,
            "", { "progress 0/100", "Jump 0" } },
        { "no final state", [](Machine& m) { m.machine.setFinalState(nullptr); }, QVN_ERR_FSM_NO_FINAL_STATE, "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Machine fresh;
        // Has to come before the post below: the Jump case queues its event here, so the machine
        // takes it while still in Idle, ahead of Go and Done.
        c.arrange(fresh);
        fresh.post({ "Go", "Done" });
        fresh.machine.processEvents();

        EXPECT_EQ(fresh.machine.resultCode(), c.code);
        Journal told = fresh.told.entries();
        // The two extra entries are the error text and OnComplete. For the first case the journal
        // is "No device -1998", "OnComplete -1998"; for the throwing observer it has four entries.
        ASSERT_EQ(told.size(), c.toldBefore.size() + 2);
        EXPECT_EQ(Journal(told.begin(), told.begin() + static_cast<long>(c.toldBefore.size())), c.toldBefore);
        // The cases without a text check only the code, so the wording of the machine's own errors
        // can change freely.
        if (!c.text.empty()) {
            EXPECT_EQ(told[told.size() - 2], c.text + " " + std::to_string(c.code));
        }
        EXPECT_EQ(told.back(), "OnComplete " + std::to_string(c.code));
        // Done may still be in the queue when the failure strikes; it must not carry the machine
        // on to End.
        EXPECT_EQ(fresh.states.count("enter End"), 0u);
    }
}

TEST(SynchronousFSM, WithoutInitialStateNothingIsCalledAndTheResultIsAnError)
{
    EventRecorder told;
    JournalObserver observer(told);
    // No final state is set either, so the expected code also shows that the missing initial state
    // is the one reported. Unlike the failures above, this one sends the observers nothing, and
    // the result code is the only sign of it.
    SynchronousFSM bare;
    bare.addObserver(&observer);
    bare.postEvent(std::make_shared<OnRetryEvent>());
    bare.processEvents();
    EXPECT_EQ(bare.resultCode(), QVN_ERR_FSM_NO_INITIAL_STATE);
    EXPECT_TRUE(told.entries().empty());
}

TEST(SynchronousFSM, ObserversAddedTwiceHearTwiceAndAreRemovedTogether)
{
    Machine m;
    JournalObserver other(m.told);
    // The constructor of Machine has already added this observer once.
    m.machine.addObserver(&m.observer); // now twice
    m.machine.addObserver(&other);
    m.machine.addObserver(&other);
    // One call must take out both registrations of other. It writes into the same journal, so one
    // left behind would raise the count of "Go 0" from 2 to 3.
    m.machine.removeObserver(&other);
    m.post({ "Go", "Done" });
    m.machine.processEvents();
    EXPECT_EQ(m.told.count("Go 0"), 2u);
    // Two events, each with a progress note, heard by two registrations: 2 x 2 = 4.
    EXPECT_EQ(m.told.count("progress 0/100"), 4u);
}

TEST(SynchronousFSM, WaitsForEventsPostedLaterFromOtherThreadsAndObservers)
{
    Machine m;
    // The observer answers Go with Done from inside its notification (the lock lets it in).
    m.observer.onEventHook = [&m](const FSMEvent& e) {
        if (e.name() == "Go")
            m.machine.postEvent(std::make_shared<OnFSMEvent>("Done", 0));
    };
    auto run = std::async(std::launch::async, [&m] { m.machine.processEvents(); });
    // Waits until the run has entered its first state, so Go is posted to a machine that is
    // already running with an empty queue.
    ASSERT_TRUE(m.states.waitForCount("enter Idle", 1));
    m.machine.postEvent(std::make_shared<OnFSMEvent>("Go", 0));
    // The bounded wait turns a machine that never wakes for the posted events into a failed check
    // here. The run can only finish if both Go and the Done posted by the hook are taken.
    ASSERT_EQ(run.wait_for(EventRecorder::kPatience), std::future_status::ready);
    EXPECT_EQ(m.states.entries(), (Journal { "enter Idle", "enter Busy", "enter End" }));
}

TEST(FSMEvents, NamesAndValuesOfTheFixedKinds)
{
    // Declared const, so this also requires the getters to be callable on a const event.
    const OnProgressEvent progress(3, 9);
    EXPECT_EQ(progress.name(), "OnProgress");
    EXPECT_EQ(progress.progress(), 3);
    EXPECT_EQ(progress.progressMax(), 9);
    EXPECT_EQ(OnCompleteEvent(-4).code(), -4);
    EXPECT_EQ(OnCompleteEvent(-4).name(), "OnComplete");
    EXPECT_EQ(OnRetryEvent().name(), "OnRetry");
    EXPECT_EQ(OnConnectEvent().name(), "OnConnect");
}

} // namespace

} // namespace synchronous_fsm_test_cases
