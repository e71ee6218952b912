#include "common/threads/QuorThread.h"

#include "common/threads/IQuorThreadObserver.h"
#include "platform/threads/ThreadName.h"

#include <chrono>
#include <mutex>
#include <string>

namespace DeviceLib {

IQuorThread* QuorThread::create(const char* name, bool runOnce)
{
    return new QuorThread(name, runOnce);
}

QuorThread::QuorThread(const char* name, bool runOnce)
    : m_runOnce(runOnce)
{
    setName(name);
}

QuorThread::~QuorThread()
{
    m_running.store(false);
    wakeForStop();
    std::lock_guard<QuorMutex> guard(m_lifecycleLock);
    if (m_worker.joinable())
        m_worker.join();
}

int QuorThread::start()
{
    // The worker cannot wait for itself to finish, so it cannot start its own successor.
    if (onWorkerThread())
        return 0;
    std::lock_guard<QuorMutex> guard(m_lifecycleLock);
    if (m_running.exchange(true))
        return 0;
    if (m_worker.joinable())
        m_worker.join();
    try {
        m_worker = std::thread(&QuorThread::body, this);
    } catch (...) {
        m_running.store(false);
        throw;
    }
    return 0;
}

int QuorThread::stop()
{
    m_running.store(false);
    wakeForStop();
    if (onWorkerThread())
        return 0; // the loop ends when the current step returns; whoever starts it next joins
    std::lock_guard<QuorMutex> guard(m_lifecycleLock);
    if (m_worker.joinable())
        m_worker.join();
    return 0;
}

void QuorThread::sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int QuorThread::pause()
{
    std::lock_guard<QuorMutex> guard(m_controlLock);
    m_paused = true;
    return 0;
}

int QuorThread::resume()
{
    {
        std::lock_guard<QuorMutex> guard(m_controlLock);
        m_resumeRequested = true;
        m_paused = false;
    }
    m_controlChanged.notify_all();
    return 0;
}

void QuorThread::wakeForStop()
{
    // A paused worker wakes to end, which is no resume: its observer is not told of one.
    {
        std::lock_guard<QuorMutex> guard(m_controlLock);
        m_paused = false;
    }
    m_controlChanged.notify_all();
}

int QuorThread::yield()
{
    std::this_thread::yield();
    return 0;
}

void QuorThread::setName(const char* name)
{
    std::lock_guard<QuorMutex> guard(m_controlLock);
    std::size_t length = 0;
    if (name != nullptr)
        while (length < kMaxNameLength && name[length] != '\0')
            ++length;
    for (std::size_t i = 0; i < length; ++i)
        m_threadName[i] = name[i];
    m_threadName[length] = '\0';
}

int QuorThread::setObserver(IQuorThreadObserver* observer)
{
    std::lock_guard<QuorMutex> guard(m_observerLock);
    m_observer = observer;
    return 0;
}

int QuorThread::clearObserver()
{
    std::lock_guard<QuorMutex> guard(m_observerLock);
    m_observer = nullptr;
    return 0;
}

bool QuorThread::takeResumeRequest()
{
    // Taken and cleared in one step, so a resume that arrives while the observer is being told
    // about the previous one is not lost.
    std::lock_guard<QuorMutex> guard(m_controlLock);
    const bool requested = m_resumeRequested;
    m_resumeRequested = false;
    return requested;
}

bool QuorThread::isPaused()
{
    std::lock_guard<QuorMutex> guard(m_controlLock);
    return m_paused;
}

void QuorThread::waitWhilePaused()
{
    std::unique_lock<QuorMutex> lock(m_controlLock);
    m_controlChanged.wait(lock, [this] { return !m_paused || !m_running.load(); });
    m_paused = false;
}

bool QuorThread::onWorkerThread() const
{
    return m_workerId.load() == std::this_thread::get_id();
}

void QuorThread::body()
{
    m_workerId.store(std::this_thread::get_id());
    // Ids of finished threads are handed out again; forget ours once the body is over.
    struct ForgetWorkerId {
        std::atomic<std::thread::id>& id;
        ~ForgetWorkerId() { id.store(std::thread::id()); }
    } forgetWorkerId { m_workerId };

    std::string name;
    {
        std::lock_guard<QuorMutex> guard(m_controlLock);
        name = m_threadName;
    }
    PlatformLib::setCurrentThreadName(name);

    IQuorThreadObserver* observer = nullptr;
    {
        std::lock_guard<QuorMutex> guard(m_observerLock);
        observer = m_observer;
    }
    if (observer == nullptr)
        return;

    observer->threadStart();
    if (m_runOnce) {
        waitWhilePaused();
        if (m_running.load())
            observer->threadRunLoop();
    } else {
        while (m_running.load()) {
            if (takeResumeRequest())
                observer->threadRunLoopStart();
            if (isPaused()) {
                observer->threadRunLoopPause();
                waitWhilePaused();
            } else {
                observer->threadRunLoop();
            }
            yield();
        }
    }
    observer->threadEnd();
}

} // namespace DeviceLib
