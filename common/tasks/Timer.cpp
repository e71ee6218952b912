/*
 * Waits out one period in each loop step, then calls the observer with the wait lock released. The
 * destructor sets the closed flag, wakes the wait and then stops the thread.
 */
#include "common/tasks/Timer.h"

#include "common/threads/QuorThread.h"

#include <chrono>
#include <mutex>

namespace CommonLib {

using DeviceLib::QuorMutex;

Timer::Timer(const char* name, std::uint32_t periodMs, ITimerObserver* observer)
    : m_periodMs(periodMs)
    , m_timerObserver(observer)
    , m_thread(DeviceLib::QuorThread::create(name, false))
{
    m_thread->setObserver(this);
    m_thread->start();
}

Timer::~Timer()
{
    {
        std::lock_guard<QuorMutex> guard(m_waitLock);
        m_closed = true;
    }
    m_closing.notify_all();
    m_thread->clearObserver();
    m_thread->stop();
    m_thread.reset();
}

void Timer::threadRunLoop()
{
    {
        std::unique_lock<QuorMutex> lock(m_waitLock);
        // The predicate keeps a spurious wakeup from ending the period early; a true result means
        // closing, so the observer is not called.
        if (m_closing.wait_for(lock, std::chrono::milliseconds(m_periodMs), [this] { return m_closed; }))
            return;
    }
    if (m_timerObserver != nullptr)
        m_timerObserver->onTimer();
}

} // namespace CommonLib
