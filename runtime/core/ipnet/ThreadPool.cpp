/*
 * Runs queued jobs on worker threads that share one queue and sleep on m_wake until a job or the
 * stop flag appears.
 */
#include "runtime/core/ipnet/ThreadPool.h"

#include "common/threads/ThreadFunctions.h"

#include <string>

namespace QCCompLib {

ThreadPool::ThreadPool(std::size_t count)
{
    m_workers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_workers.emplace_back([this] { work(); });
    for (std::size_t i = 0; i < count; ++i)
        DeviceLib::setThreadName(m_workers[i].get_id(), "ThreadPool " + std::to_string(i));
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void ThreadPool::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            // Stopping alone is not enough to leave: the queue must be empty too, so remaining
            // jobs still run.
            if (m_stop && m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop();
        }
        // Runs outside the lock, so other workers can take jobs meanwhile.
        task();
    }
}

} // namespace QCCompLib
