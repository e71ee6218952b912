#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// A thread of its own that runs one job whenever it is asked, folding the requests that come
// while the job runs into one more run. Lets a runtime callback hand work off without running
// it on the runtime's thread.
class RefreshWorker {
public:
    // threadName names the worker's thread.
    explicit RefreshWorker(std::function<void()> job, std::string threadName = "DeviceMap Refresh");
    ~RefreshWorker();
    RefreshWorker(const RefreshWorker&) = delete;
    RefreshWorker& operator=(const RefreshWorker&) = delete;

    void start();
    // Never blocks; the job runs soon on the worker's thread.
    void request();
    // Waits for a running job to end; requests not yet taken are dropped.
    void stop();

private:
    void run();

    std::function<void()> m_job;
    std::string m_threadName;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_pending = false;
    bool m_stopping = false;
    std::thread m_thread;
};
