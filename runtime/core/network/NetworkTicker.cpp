/*
 * Runs a handler periodically on its own thread, with one mutex guarding the thread handle and the
 * stop flag that start, stop and the loop share.
 */
#include "runtime/core/network/NetworkTicker.h"

#include "platform/threads/ThreadName.h"

namespace QCCompLib {

NetworkTicker::NetworkTicker(std::string name, std::chrono::milliseconds period, std::function<void()> onTick)
    : m_name(std::move(name))
    , m_period(period)
    , m_onTick(std::move(onTick))
{
}

NetworkTicker::~NetworkTicker()
{
    stop();
}

void NetworkTicker::start()
{
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable())
        return;
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
}

// The handle is moved out and joined without the lock, because run needs the mutex to see the
// flag. Called from the handler itself, it detaches instead, as a thread cannot join itself.
void NetworkTicker::stop()
{
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        thread = std::move(m_thread);
    }
    m_stopRequested.notify_all();
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
    else if (thread.joinable())
        thread.detach();
}

bool NetworkTicker::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_thread.joinable() && !m_stopping;
}

void NetworkTicker::run()
{
    PlatformLib::setCurrentThreadName(m_name);
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopRequested.wait_for(lock, m_period, [this] { return m_stopping; }))
            return;
        // Unlocked so that the handler can call stop or isRunning.
        lock.unlock();
        m_onTick();
        lock.lock();
    }
}

} // namespace QCCompLib
