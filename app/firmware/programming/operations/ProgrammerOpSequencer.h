#pragma once
#include "app/firmware/programming/operations/IProgrammerOp.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

namespace QuorKitLib {

// The queue of a programming job. execute runs the operation at the front once per call of
// the Programmer's worker; a watchdog ends the run when an operation waits too long without
// progress. The watchdog runs on the steady clock, so setting the wall clock (by hand or by a
// time service) during a run neither ends it nor keeps it alive. The lock is held while an
// operation runs.
class ProgrammerOpSequencer {
public:
    // Milliseconds that never go back; the steady clock unless a test gives its own.
    using MillisecondClock = std::uint64_t (*)();
    // 30.001 s.
    static constexpr std::uint64_t kWatchdogMs = 30'001;
    // What execute answers besides the operation results it passes on.
    static constexpr int kIdle = 0;
    // The job ended without finishing: an operation was refused, a check failed or an abort
    // was asked for. The queue is cleared; the worker disconnects and stops.
    static constexpr int kFailed = PRGOP_FAILED;

    explicit ProgrammerOpSequencer(MillisecondClock clock = nullptr);
    ~ProgrammerOpSequencer();
    ProgrammerOpSequencer(const ProgrammerOpSequencer&) = delete;
    ProgrammerOpSequencer& operator=(const ProgrammerOpSequencer&) = delete;

    // Takes ownership; arms the watchdog.
    void enqueue(IProgrammerOp* operation);
    // Without the lock, from inside execute.
    void append(IProgrammerOp* operation);
    void start();
    bool isBusy();
    bool isDone() const { return m_done.load(); }
    void requestAbort() { m_abort = true; }
    // Re-arms the watchdog.
    void touch();
    void clear();
    // PRGOP_DONE, PRGOP_WAITING, PRGOP_ALIVE or PRGOP_FINISHED as the front operation answered,
    // kIdle with nothing to run, kFailed when the job ended. QuorErr QVN_ERR_PRG_TIMEOUT when
    // the front operation waited past the watchdog.
    int execute();

private:
    void dropFront();

    std::recursive_mutex m_lock;
    std::list<std::unique_ptr<IProgrammerOp>> m_queue;
    const MillisecondClock m_clock;
    std::uint64_t m_lastActivity = 0;
    bool m_running = false;
    std::atomic<bool> m_done { false };
    std::atomic<bool> m_abort { false };
};

} // namespace QuorKitLib
