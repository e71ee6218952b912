#pragma once
#include "common/tasks/CommandRing.h"
#include "common/tasks/IActiveObject.h"
#include "common/tasks/ITaskInfo.h"
#include "common/threads/IQuorThreadObserver.h"
#include "common/threads/QuorMutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace DeviceLib {
class IQuorThread;
}

namespace CommonLib {

class ILogger;

// A queue of commands served one at a time, in order, by a looping thread of its own that
// waits while the queue is empty. Commands are posted from any thread and run on the task's.
class Task : public IActiveObject, public ITaskInfo, public DeviceLib::IQuorThreadObserver {
public:
    // logger may be null. name is copied and names the thread. ownsCommands: each command is
    // deleted after it has run, and commands still queued at destruction are deleted too.
    // The fourth argument is not used. The worker is started and waits until start or post.
    Task(ILogger* logger, const char* name, bool ownsCommands, int unused, std::size_t capacity);
    ~Task() override;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    void start() override;
    // Ends the worker after its current command and joins it.
    void stop() override;
    // False, and the command stays the caller's, when the queue is full or the task is being
    // destroyed. The worker is woken either way.
    bool post(ITaskCommand* command) override;

    bool isBusy() const override;
    std::size_t pendingCount() const override;
    std::uint64_t pushedCount() const override;
    std::uint64_t poppedCount() const override;
    std::uint64_t elapsedTicks() const override;
    std::string currentName() const override;
    bool isQueued(const ITaskCommand* command) const override;

    // The result of the last command run.
    int lastResult() const { return m_lastResult.load(); }

    void threadStart() override { }
    void threadEnd() override { }
    void threadRunLoop() override;
    void threadRunLoopStart() override;
    void threadRunLoopPause() override { }

private:
    void dropQueuedCommands();

    ILogger* m_logger;
    const std::string m_taskName;
    const bool m_ownsCommands;
    CommandRing m_queue;
    std::unique_ptr<DeviceLib::IQuorThread> m_thread;
    std::atomic<int> m_lastResult { 0 };
    std::atomic<bool> m_stopping { false };
    std::atomic<std::uint64_t> m_ticks { 0 };
    mutable DeviceLib::QuorMutex m_nameLock;
    std::string m_currentCommandName;
    std::atomic<bool> m_started { false };
};

} // namespace CommonLib
