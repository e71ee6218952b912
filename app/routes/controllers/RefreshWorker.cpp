/*
 * Runs a job on one thread, driven by two flags under m_mutex: request sets m_pending, stop sets
 * m_stopping, and run waits for either. start must come before request, since it clears both
 * flags.
 */
#include "app/routes/controllers/RefreshWorker.h"

#include "platform/threads/ThreadName.h"

RefreshWorker::RefreshWorker(std::function<void()> job, std::string threadName)
    : m_job(std::move(job))
    , m_threadName(std::move(threadName))
{
}

RefreshWorker::~RefreshWorker()
{
    stop();
}

void RefreshWorker::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable())
        return;
    m_stopping = false;
    m_pending = false;
    m_thread = std::thread([this] { run(); });
}

void RefreshWorker::request()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = true;
    }
    m_wake.notify_one();
}

void RefreshWorker::stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        // Moved out so that the join happens without the mutex, which run needs to see m_stopping
        // and return.
        thread = std::move(m_thread);
    }
    m_wake.notify_one();
    // A job that calls stop is on this very thread, which cannot join itself.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
    else if (thread.joinable())
        thread.detach();
}

void RefreshWorker::run()
{
    PlatformLib::setCurrentThreadName(m_threadName);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_stopping; });
        if (m_stopping)
            return;
        // Cleared before the job, so a request made during it causes one more run.
        m_pending = false;
        lock.unlock();
        try {
            m_job();
        } catch (...) {
            // A refresh that fails leaves the list as it was; the next change tries again.
        }
        lock.lock();
    }
}
