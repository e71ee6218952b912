#pragma once
#include "common/threads/IQuorThread.h"
#include "common/threads/QuorMutex.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <thread>

namespace DeviceLib {

// A named system thread that runs its observer's step once, or loops over it until stopped.
//
// A thread cannot be suspended from outside here, so pausing is cooperative: a looping worker
// notices the pause at the top of its next pass, tells the observer (threadRunLoopPause) and
// waits until resume or stop. A run-once worker waits only if it is paused before its step
// begins; once the step runs it is not interrupted.
class QuorThread final : public IQuorThread {
public:
    static constexpr std::size_t kMaxNameLength = 25;

    // A thread object, not started. The name is copied and cut to 25 characters. The caller
    // owns the object and deletes it through the interface, never from the worker itself (its
    // destructor joins the worker). A step may call stop or requestStop of its own thread.
    static IQuorThread* create(const char* name, bool runOnce);

    ~QuorThread() override;

    int start() override;
    int stop() override;
    void sleep(std::uint32_t milliseconds) override;
    int pause() override;
    int resume() override;
    int yield() override;
    void setName(const char* name) override;
    const char* name() const override { return m_threadName; }
    bool isRunning() const override { return m_running.load(); }
    void requestStop() override { m_running.store(false); }
    int setObserver(IQuorThreadObserver* observer) override;
    int clearObserver() override;

private:
    QuorThread(const char* name, bool runOnce);

    void body();
    bool takeResumeRequest();
    bool isPaused();
    void waitWhilePaused();
    void wakeForStop();
    bool onWorkerThread() const;
    void wakeAndJoin();

    std::thread m_worker;
    std::atomic<std::thread::id> m_workerId {};
    QuorMutex m_lifecycleLock; // guards m_worker between start, stop and destruction

    char m_threadName[kMaxNameLength + 1] = {};
    const bool m_runOnce;

    QuorMutex m_observerLock;
    IQuorThreadObserver* m_observer = nullptr;

    std::atomic<bool> m_running { false };

    QuorMutex m_controlLock;
    std::condition_variable_any m_controlChanged;
    bool m_paused = false;
    bool m_resumeRequested = false;
};

} // namespace DeviceLib
