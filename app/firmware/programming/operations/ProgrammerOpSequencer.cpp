/*
 * Runs a job's operations in queue order, one execute of the front operation per call. The answer
 * decides whether that operation stays, is dropped or takes the rest of the queue with it.
 * Operations can be enqueued before start, but execute leaves them alone until it is called.
 */
#include "app/firmware/programming/operations/ProgrammerOpSequencer.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "platform/time/Clocks.h"

namespace QuorKitLib {

ProgrammerOpSequencer::ProgrammerOpSequencer(MillisecondClock clock)
    : m_clock(clock != nullptr ? clock : &PlatformLib::steadyMilliseconds)
{
}

ProgrammerOpSequencer::~ProgrammerOpSequencer() { clear(); }

void ProgrammerOpSequencer::enqueue(IProgrammerOp* operation)
{
    std::lock_guard lock(m_lock);
    m_lastActivity = m_clock();
    m_queue.emplace_back(operation);
}

// The new operation goes behind all others and leaves the watchdog as it is. List nodes do not
// move, so the operation calling this from its own execute stays valid.
void ProgrammerOpSequencer::append(IProgrammerOp* operation) { m_queue.emplace_back(operation); }

void ProgrammerOpSequencer::start()
{
    std::lock_guard lock(m_lock);
    m_running = true;
    m_done = false;
    // An abort asked for during an earlier job that already ended must not end this one.
    m_abort = false;
}

bool ProgrammerOpSequencer::isBusy()
{
    std::lock_guard lock(m_lock);
    return !m_queue.empty() && m_running;
}

void ProgrammerOpSequencer::touch()
{
    std::lock_guard lock(m_lock);
    m_lastActivity = m_clock();
}

void ProgrammerOpSequencer::clear()
{
    std::lock_guard lock(m_lock);
    m_running = false;
    m_queue.clear();
}

void ProgrammerOpSequencer::dropFront() { m_queue.pop_front(); }

int ProgrammerOpSequencer::execute()
{
    std::lock_guard lock(m_lock);
    // An abort is seen only here, between two operation calls, so a running call is not cut short.
    if (m_abort) {
        m_abort = false;
        const bool hadJob = m_running && !m_queue.empty();
        // Takes the lock a second time on this thread, which is why the mutex is recursive.
        clear();
        return hadJob ? kFailed : kIdle;
    }
    if (m_queue.empty() || !m_running)
        return kIdle;
    const int result = m_queue.front()->execute();
    switch (result) {
    case PRGOP_DONE: dropFront(); return PRGOP_DONE;
    case PRGOP_WAITING:
        // The span counts from the last enqueue, touch or PRGOP_ALIVE; PRGOP_DONE does not restart
        // it. With activity at 1000, a wait at 31000 goes on and one at 31001 throws, leaving the
        // queue for the caller to clear.
        if (m_clock() - m_lastActivity >= kWatchdogMs)
            throw CommonLib::QuorErr(QVN_ERR_PRG_TIMEOUT, "Programmer timeout expired!", "ProgrammerOpSequencer::execute");
        return PRGOP_WAITING;
    case PRGOP_FINISHED:
        m_done = true;
        dropFront();
        m_running = false;
        return PRGOP_FINISHED;
    case PRGOP_ALIVE: m_lastActivity = m_clock(); return PRGOP_ALIVE;
    default: clear(); return kFailed;
    }
}

} // namespace QuorKitLib
