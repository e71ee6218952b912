#pragma once
#include "common/fsm/FSM.h"
#include "common/threads/IQuorThreadObserver.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace DeviceLib {
class IQuorThread;
}

namespace QCCompLib {

// A string-named state machine served by a worker thread of its own: posts from any thread
// queue events, and the worker takes them one at a time, making transitions or handing the
// event to the current state. State operations run without the queue lock, so they may post.
// The initial state's entry runs on the thread that calls start.
class AsynchronousFSM : public CommonLib::FSM, public DeviceLib::IQuorThreadObserver {
public:
    AsynchronousFSM();
    ~AsynchronousFSM() override;

    // Starts the worker under that name, then enters the initial state. The current state is
    // the initial one before the worker takes any event, so that events left from an earlier
    // run meet the initial state. Nothing happens without an initial state.
    void start(const std::string& threadName);
    // Asks the current state to leave (with an OnRetry event; the answer does not matter) and
    // joins the worker, cutting short a pause it is in. The current state and the queued events
    // stay.
    void stop();
    // Queues the event while the worker runs; drops it otherwise.
    void postEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;
    // Whether the worker runs; false before the first start.
    bool isRunning() const;

    std::shared_ptr<CommonLib::State> currentState() const;
    std::size_t queuedEvents() const;

    // For the states on the worker: waits that long, or until a stop asks the worker to end.
    // False when the stop cut the wait short, so that the state gives up what it waited for.
    bool pauseUnlessStopped(std::chrono::milliseconds duration);

protected:
    // One pass of the worker: the oldest event, or a wait for the next post (or the stop) when
    // there is none.
    void step();

private:
    void threadStart() override { }
    // Drops the oldest queued event.
    void threadEnd() override;
    void threadRunLoop() override { step(); }
    void threadRunLoopStart() override { }
    void threadRunLoopPause() override { }

    std::shared_ptr<CommonLib::FSMEvent> takeEvent();
    DeviceLib::IQuorThread* worker() const;
    void waitForPost();
    void wakeWorker();
    // Wakes a waiting worker so that it sees the stop, then joins it.
    void stopWorker(DeviceLib::IQuorThread* thread);

    std::mutex m_lifecycleMutex; // serialises start and stop
    mutable std::mutex m_threadMutex; // guards m_thread, which the worker reads too
    std::unique_ptr<DeviceLib::IQuorThread> m_thread;
    std::mutex m_wakeMutex; // guards m_posted
    std::condition_variable m_wake;
    bool m_posted = false;
    bool m_stopRequested = false; // guarded by m_wakeMutex; set by a stop, cleared by a start
};

} // namespace QCCompLib
