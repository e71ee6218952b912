/*
 * Runs a whole batch in a single threadRunLoop call. add fills the ring, and start attaches the
 * group as the thread's body and launches it. The run executes commands from the front until the
 * ring is empty or one returns a nonzero code, then reports completion or discards the rest, and
 * finally clears the observer slots.
 */
#include "common/tasks/TaskGroup.h"

#include "common/tasks/ITaskCommand.h"
#include "common/tasks/ITaskGroupObserver.h"
#include "common/threads/QuorThread.h"

#include <mutex>

namespace CommonLib {

using DeviceLib::QuorMutex;

TaskGroup::TaskGroup(const char* name, bool ownsCommands)
    : m_queue(kCapacity, ownsCommands)
    , m_groupName(name != nullptr ? name : "")
    , m_ownsCommands(ownsCommands)
    , m_thread(DeviceLib::QuorThread::create(m_groupName.c_str(), true))
{
    m_thread->setName(m_groupName.c_str());
}

TaskGroup::~TaskGroup()
{
    m_thread->clearObserver();
    m_thread->stop();
    m_thread.reset();
}

void TaskGroup::start()
{
    m_failureCode.store(0);
    m_thread->setObserver(this);
    m_thread->start();
}

void TaskGroup::stop()
{
    m_thread->clearObserver();
    m_thread->stop();
}

bool TaskGroup::add(ITaskCommand* command)
{
    std::lock_guard<QuorMutex> guard(m_groupLock);
    return m_queue.push(command);
}

void TaskGroup::addObserver(ITaskGroupObserver* observer)
{
    std::lock_guard<QuorMutex> guard(m_groupLock);
    // The first free slot is taken without looking for duplicates, so an observer added twice is
    // told twice.
    for (ITaskGroupObserver*& slot : m_groupObservers) {
        if (slot == nullptr) {
            slot = observer;
            return;
        }
    }
}

void TaskGroup::threadRunLoop()
{
    m_failureCode.store(0);
    for (;;) {
        ITaskCommand* command = nullptr;
        {
            // The group lock is released before execute, so add can be called while a command
            // runs; a command added then is picked up by this same run.
            std::lock_guard<QuorMutex> guard(m_groupLock);
            if (!m_queue.front(command))
                break;
        }
        const int rc = command->execute();
        {
            std::lock_guard<QuorMutex> guard(m_groupLock);
            // The command keeps its place in the ring while it executes, so with 30 queued, add is
            // refused until the first has ended. It must be popped before it is deleted, or an
            // owning ring could delete it again.
            m_queue.pop();
        }
        if (rc != 0) {
            const char* name = command->name();
            const std::string taskName = name != nullptr ? name : "";
            {
                std::lock_guard<QuorMutex> guard(m_groupLock);
                // By index: an observer may add another while it is being told.
                for (std::size_t i = 0; i < m_groupObservers.size(); ++i)
                    if (m_groupObservers[i] != nullptr)
                        m_groupObservers[i]->onTaskFailed(taskName.c_str(), rc);
            }
            m_failureCode.store(rc);
            if (m_ownsCommands)
                delete command;
            break;
        }
        if (m_ownsCommands)
            delete command;
    }

    std::lock_guard<QuorMutex> guard(m_groupLock);
    // If the second of three commands returns 5, observers have already received onTaskFailed with
    // 5; the third is removed without running and onGroupComplete is not called.
    if (m_failureCode.load() != 0) {
        for (ITaskCommand* command : m_queue.takeAll())
            if (m_ownsCommands)
                delete command;
    } else {
        for (std::size_t i = 0; i < m_groupObservers.size(); ++i)
            if (m_groupObservers[i] != nullptr)
                m_groupObservers[i]->onGroupComplete();
    }
    m_groupObservers.fill(nullptr);
}

} // namespace CommonLib
