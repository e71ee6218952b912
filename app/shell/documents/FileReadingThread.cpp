/*
 * A queue with one worker: read wraps the call in a packaged task, queues it under the mutex and
 * wakes run, which executes the tasks in order outside the lock. The destructor sets m_ending and
 * joins.
 */
#include "app/shell/documents/FileReadingThread.h"

FileReadingThread::~FileReadingThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

std::future<ConfigFileRead_s> FileReadingThread::read(Reader reader, const std::string& path)
{
    std::packaged_task<ConfigFileRead_s()> reading([reader = std::move(reader), path] { return reader(path); });
    std::future<ConfigFileRead_s> result = reading.get_future();
    {
        std::lock_guard lock(m_mutex);
        m_readings.push_back(std::move(reading));
        if (!m_thread.joinable())
            m_thread = std::thread(&FileReadingThread::run, this);
    }
    m_wake.notify_one();
    return result;
}

void FileReadingThread::run()
{
    for (;;) {
        std::packaged_task<ConfigFileRead_s()> reading;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ending || !m_readings.empty(); });
            // Tests the queue and not m_ending, so that readings still queued when the end is
            // asked for are run and their futures get a result.
            if (m_readings.empty())
                return;
            reading = std::move(m_readings.front());
            m_readings.pop_front();
        }
        reading();
    }
}
