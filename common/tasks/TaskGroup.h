#pragma once
#include "common/tasks/CommandRing.h"
#include "common/tasks/IActiveObject.h"
#include "common/threads/IQuorThreadObserver.h"
#include "common/threads/QuorMutex.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace DeviceLib {
class IQuorThread;
}

namespace CommonLib {

class ITaskGroupObserver;

// A batch of up to 30 commands run once, in order, on a thread of its own, stopping at the
// first command that fails. Up to 10 observers learn how the run ended; they are forgotten at
// the end of every run.
class TaskGroup : public IActiveObject, public DeviceLib::IQuorThreadObserver {
public:
    static constexpr std::size_t kCapacity = 30;
    static constexpr std::size_t kObserverSlots = 10;

    // name is copied and names the thread. ownsCommands: the group deletes every command it
    // was given, after it ran, when a run is abandoned, or at destruction.
    TaskGroup(const char* name, bool ownsCommands);
    ~TaskGroup() override;
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Runs the queued commands. A group that has run once needs stop before the next start.
    void start() override;
    void stop() override;
    // False when 30 commands are already queued; the command then stays the caller's.
    virtual bool add(ITaskCommand* command);
    // Ignored when all 10 slots are taken.
    void addObserver(ITaskGroupObserver* observer);

    void threadStart() override { }
    void threadEnd() override { }
    void threadRunLoop() override;
    void threadRunLoopStart() override { }
    void threadRunLoopPause() override { }

private:
    CommandRing m_queue;
    const std::string m_groupName;
    const bool m_ownsCommands;
    std::unique_ptr<DeviceLib::IQuorThread> m_thread;
    DeviceLib::QuorMutex m_groupLock;
    std::array<ITaskGroupObserver*, kObserverSlots> m_groupObservers {};
    std::atomic<int> m_failureCode { 0 };
};

} // namespace CommonLib
