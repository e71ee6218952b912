#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace QCCompLib {

// A named thread that calls its handler every period (the period plus the handler's own time)
// until stopped. The first call comes one period after start.
class NetworkTicker {
public:
    NetworkTicker(std::string name, std::chrono::milliseconds period, std::function<void()> onTick);
    ~NetworkTicker();
    NetworkTicker(const NetworkTicker&) = delete;
    NetworkTicker& operator=(const NetworkTicker&) = delete;

    void start();
    // Returns once the thread has ended; no call follows.
    void stop();
    bool isRunning() const;

private:
    void run();

    const std::string m_name;
    const std::chrono::milliseconds m_period;
    const std::function<void()> m_onTick;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopRequested;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace QCCompLib
