#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <queue>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

namespace QCCompLib {

// A fixed set of workers taking jobs in the order they were queued. Destroying the pool lets
// the workers finish every job still queued, then joins them. A job's exception stays in its
// future and never reaches the worker.
class ThreadPool {
public:
    // Names the workers "ThreadPool 0", "ThreadPool 1", ...
    explicit ThreadPool(std::size_t count);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Throws std::runtime_error once the pool is being destroyed.
    template <typename F, typename... Args>
    auto enqueue(F&& f, Args&&... args) -> std::future<std::invoke_result_t<F, Args...>>
    {
        using Result = std::invoke_result_t<F, Args...>;
        auto task = std::make_shared<std::packaged_task<Result()>>(
            std::bind(std::forward<F>(f), std::forward<Args>(args)...));
        std::future<Result> result = task->get_future();
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                throw std::runtime_error("enqueue after ThreadPool stop");
            m_tasks.emplace([task] { (*task)(); });
        }
        m_wake.notify_one();
        return result;
    }

    std::size_t size() const { return m_workers.size(); }

private:
    void work();

    std::vector<std::thread> m_workers;
    std::queue<std::function<void()>> m_tasks;
    std::mutex m_mutex; // guards m_tasks and m_stop
    std::condition_variable m_wake;
    bool m_stop = false;
};

} // namespace QCCompLib
