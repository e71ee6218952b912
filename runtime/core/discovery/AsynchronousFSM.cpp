/*
 * Runs a state machine on one worker thread, with state and event names as keys. A post appends to
 * the queue under m_lock, then sets a flag under m_wakeMutex that ends the worker's wait. The
 * worker takes the oldest event and looks its name up in the current state's transitions: a match
 * asks the state's guard and enters the target, anything else goes to the state's onEvent. Start
 * and stop hold m_lifecycleMutex from beginning to end, so neither may be called from code that
 * the other is running.
 */
#include "runtime/core/discovery/AsynchronousFSM.h"

#include "common/fsm/FSMEvent.h"
#include "common/fsm/State.h"
#include "common/threads/QuorThread.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace QCCompLib {

namespace {

constexpr auto kUnhandledEventDelay = std::chrono::milliseconds(1);

} // namespace

AsynchronousFSM::AsynchronousFSM() = default;

AsynchronousFSM::~AsynchronousFSM()
{
    // The worker calls into this object; it must end before the object does.
    std::lock_guard lifecycle(m_lifecycleMutex);
    if (DeviceLib::IQuorThread* thread = worker())
        stopWorker(thread);
}

DeviceLib::IQuorThread* AsynchronousFSM::worker() const
{
    std::lock_guard lock(m_threadMutex);
    return m_thread.get();
}

void AsynchronousFSM::start(const std::string& threadName)
{
    std::lock_guard lifecycle(m_lifecycleMutex);
    if (isRunning())
        return;
    std::shared_ptr<CommonLib::State> initial;
    {
        std::lock_guard<DeviceLib::QuorMutex> lock(m_lock);
        initial = m_initialState;
        if (!initial)
            return;
        m_currentState = initial;
    }
    {
        std::lock_guard lock(m_wakeMutex);
        // Cleared before the worker exists: a flag left from the last stop would make the first
        // pauseUnlessStopped of the new run return false at once.
        m_stopRequested = false;
    }
    std::unique_ptr<DeviceLib::IQuorThread> thread(DeviceLib::QuorThread::create(threadName.c_str(), false));
    thread->setObserver(this);
    DeviceLib::IQuorThread* started = thread.get();
    {
        // The previous worker, if any, has been joined by stop.
        std::lock_guard lock(m_threadMutex);
        m_thread = std::move(thread);
    }
    // The worker starts before the initial entry because postEvent drops events while it is not
    // running; in the other order, what the entry posts would be lost.
    started->start();
    initial->onEntry();
}

void AsynchronousFSM::stop()
{
    std::lock_guard lifecycle(m_lifecycleMutex);
    const std::shared_ptr<CommonLib::State> current = currentState();
    if (!current)
        return;
    // The guard runs on the calling thread while the worker may still be in a step. The current
    // state stays, so a second stop asks it again; a guard has to bear both.
    current->guard(std::make_shared<CommonLib::OnRetryEvent>());
    // Not under m_threadMutex: the worker asks isRunning while it finishes its step.
    if (DeviceLib::IQuorThread* thread = worker()) {
        thread->clearObserver();
        stopWorker(thread);
    }
}

void AsynchronousFSM::stopWorker(DeviceLib::IQuorThread* thread)
{
    // The request precedes the wake so that the woken worker finds it. A worker in waitForPost
    // leaves on m_posted, one in pauseUnlessStopped on m_stopRequested; without them the join
    // would last as long as the wait.
    thread->requestStop();
    {
        std::lock_guard lock(m_wakeMutex);
        m_stopRequested = true;
    }
    wakeWorker();
    thread->stop();
}

// Once a stop is requested, further pauses return false without waiting, so a state that pauses
// several times does not hold up the join.
bool AsynchronousFSM::pauseUnlessStopped(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_wakeMutex);
    // Posts wake the same condition; they do not end the pause.
    return !m_wake.wait_for(lock, duration, [this] { return m_stopRequested; });
}

// Setting the flag under the mutex closes the gap between the worker's check and its sleep, where
// a bare notify would be lost.
void AsynchronousFSM::wakeWorker()
{
    {
        std::lock_guard lock(m_wakeMutex);
        m_posted = true;
    }
    m_wake.notify_all();
}

void AsynchronousFSM::waitForPost()
{
    DeviceLib::IQuorThread* thread = worker();
    std::unique_lock lock(m_wakeMutex);
    // A post or stop that came after the queue was found empty has set the flag already.
    m_wake.wait(lock, [&] { return m_posted || thread == nullptr || !thread->isRunning(); });
    // A flag, not a count: three posts set it once, and step empties the queue before it waits
    // again. A flag left by an event already taken costs one empty pass.
    m_posted = false;
}

void AsynchronousFSM::postEvent(std::shared_ptr<CommonLib::FSMEvent> event)
{
    if (!event || !isRunning())
        return;
    {
        std::lock_guard<DeviceLib::QuorMutex> lock(m_lock);
        m_events.push_back(std::move(event));
    }
    wakeWorker();
}

bool AsynchronousFSM::isRunning() const
{
    std::lock_guard lock(m_threadMutex);
    return m_thread && m_thread->isRunning();
}

std::shared_ptr<CommonLib::State> AsynchronousFSM::currentState() const
{
    std::lock_guard<DeviceLib::QuorMutex> lock(m_lock);
    return m_currentState;
}

std::size_t AsynchronousFSM::queuedEvents() const
{
    std::lock_guard<DeviceLib::QuorMutex> lock(m_lock);
    return m_events.size();
}

// Null means an empty queue and nothing else, since postEvent refuses null events.
std::shared_ptr<CommonLib::FSMEvent> AsynchronousFSM::takeEvent()
{
    std::lock_guard<DeviceLib::QuorMutex> lock(m_lock);
    if (m_events.empty())
        return nullptr;
    std::shared_ptr<CommonLib::FSMEvent> event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

void AsynchronousFSM::step()
{
    const std::shared_ptr<CommonLib::FSMEvent> event = takeEvent();
    if (!event) {
        waitForPost();
        return;
    }
    const std::shared_ptr<CommonLib::State> current = currentState();
    if (!current)
        return;

    const auto& transitions = current->transitions();
    const auto transition = transitions.find(event->name());
    if (transition == transitions.end()) {
        // A state may answer an event by posting it again; the sleep holds such a loop to about
        // 1000 rounds a second instead of letting it spin.
        std::this_thread::sleep_for(kUnhandledEventDelay);
        current->onEvent(event);
        return;
    }

    std::shared_ptr<CommonLib::State> target;
    {
        std::lock_guard<DeviceLib::QuorMutex> lock(m_lock);
        const auto found = m_states.find(transition->second);
        if (found != m_states.end())
            target = found->second;
    }
    // The target is checked first, so a state is not asked to leave for a name that is not
    // registered. In either case the event is used up and the current state stays.
    if (!target || !current->guard(event))
        return;
    // The target's entry runs while the old state is still current: an entry that posts meets
    // its own events only once it is done and current.
    target->onEntry();
    std::lock_guard<DeviceLib::QuorMutex> lock(m_lock);
    m_currentState = target;
}

void AsynchronousFSM::threadEnd()
{
    std::lock_guard<DeviceLib::QuorMutex> lock(m_lock);
    if (!m_events.empty())
        m_events.pop_front();
}

} // namespace QCCompLib
