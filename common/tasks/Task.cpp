/*
 * Runs commands posted from any thread on one looping worker. post pushes into the ring and
 * resumes the worker; each threadRunLoop step executes the oldest command and then removes it, or
 * pauses the worker when there is none. Destruction refuses new posts, joins the worker and only
 * then drops what is left.
 */
#include "common/tasks/Task.h"

#include "common/logging/ILogger.h"
#include "common/tasks/ITaskCommand.h"
#include "common/threads/QuorThread.h"
#include "common/ticks/TickCounter.h"

#include <cstdio>
#include <mutex>

namespace CommonLib {

using DeviceLib::QuorMutex;

// The ring is told it owns nothing, because the task deletes commands itself and reports those
// left unrun. m_taskName must stay declared before m_thread, which is created from it.
Task::Task(ILogger* logger, const char* name, bool ownsCommands, int /*unused*/, std::size_t capacity)
    : m_logger(logger)
    , m_taskName(name != nullptr ? name : "")
    , m_ownsCommands(ownsCommands)
    , m_queue(capacity, false)
    , m_thread(DeviceLib::QuorThread::create(m_taskName.c_str(), false))
{
    m_thread->setObserver(this);
    m_thread->start();
    m_thread->pause();
}

Task::~Task()
{
    m_stopping.store(true);
    // The worker must be joined before the queue is emptied, since the command it is running is
    // still at the front of the ring.
    m_thread->stop();
    m_thread.reset();
    dropQueuedCommands();
}

void Task::dropQueuedCommands()
{
    for (ITaskCommand* command : m_queue.takeAll()) {
        const char* name = command->name();
        if (m_logger != nullptr)
            m_logger->logf(0, "Task '%s' closed with command '%s' not run", m_taskName.c_str(), name ? name : "");
        else
            std::fprintf(stderr, "Task '%s' closed with command '%s' not run\n", m_taskName.c_str(), name ? name : "");
        if (m_ownsCommands)
            delete command;
    }
}

void Task::start()
{
    m_lastResult.store(0);
    m_stopping.store(false);
    m_thread->resume();
}

void Task::stop()
{
    m_thread->stop();
}

bool Task::post(ITaskCommand* command)
{
    if (m_stopping.load()) {
        m_thread->resume();
        return false;
    }
    // The push is under the ring's lock, and the worker holds that lock from finding the queue
    // empty until it has paused; so this resume always comes after such a pause and wakes it.
    const bool taken = m_queue.push(command);
    m_thread->resume();
    return taken;
}

bool Task::isBusy() const
{
    // A running command is popped only after it has ended, so an empty ring also means that
    // nothing is executing.
    if (m_queue.isEmpty())
        return false;
    return m_thread->isRunning();
}

std::size_t Task::pendingCount() const
{
    return m_queue.pendingCount();
}

std::uint64_t Task::pushedCount() const
{
    return m_queue.pushedCount();
}

std::uint64_t Task::poppedCount() const
{
    return m_queue.poppedCount();
}

std::uint64_t Task::elapsedTicks() const
{
    return m_ticks.load();
}

std::string Task::currentName() const
{
    std::lock_guard<QuorMutex> guard(m_nameLock);
    return m_currentCommandName;
}

bool Task::isQueued(const ITaskCommand* command) const
{
    return m_queue.contains(command);
}

void Task::threadRunLoopStart()
{
    if (!m_started.load() && m_logger != nullptr)
        m_logger->logf(0, "Task::threadRunLoopStart '%s'", m_taskName.c_str());
    m_started.store(true);
}

void Task::threadRunLoop()
{
    // Steps that come before the first threadRunLoopStart do nothing, so commands wait until the
    // worker has been resumed.
    if (!m_started.load())
        return;

    ITaskCommand* command = nullptr;
    {
        // Without this lock a push and its resume could fall between the check and the pause, and
        // the new command would wait until some later resume.
        std::lock_guard<QuorMutex> guard(m_queue.lock());
        if (!m_queue.front(command)) {
            m_thread->pause();
            return;
        }
    }

    const std::uint32_t startTick = tickCount();
    const char* name = command->name();
    {
        std::lock_guard<QuorMutex> guard(m_nameLock);
        // The text is copied because the command that supplies it may be deleted below, while
        // currentName can still be asked for it.
        m_currentCommandName = name != nullptr ? name : "";
    }
    if (m_logger != nullptr)
        m_logger->logf(0, "TaskStart");
    const int rc = command->execute();
    if (m_logger != nullptr)
        m_logger->logf(rc, "TaskEnd");
    m_lastResult.store(rc);
    // Popping after execute keeps the running command visible to isQueued and pendingCount;
    // popping before the delete keeps a dangling pointer out of the ring.
    m_queue.pop();
    if (m_ownsCommands)
        delete command;
    m_ticks.fetch_add(ticksSince(startTick));

    m_thread->sleep(1);
}

} // namespace CommonLib
