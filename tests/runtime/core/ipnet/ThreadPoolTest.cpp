#include "runtime/core/ipnet/ThreadPool.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace thread_pool_test_cases {

using QCCompLib::ThreadPool;

namespace {

std::string currentThreadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(ThreadPoolTest, EveryWorkerTakesAJobUnderItsOwnName)
{
    ThreadPool pool(10);
    // Each job holds its worker until all ten run at once, so every worker takes exactly one.
    std::mutex mutex;
    std::condition_variable allStarted;
    int started = 0;
    std::vector<std::future<std::string>> names;
    for (int i = 0; i < 10; ++i)
        names.push_back(pool.enqueue([&] {
            std::unique_lock lock(mutex);
            if (++started == 10)
                allStarted.notify_all();
            allStarted.wait(lock, [&] { return started == 10; });
            return currentThreadName();
        }));
    std::set<std::string> seen;
    for (auto& name : names)
        seen.insert(name.get());
    std::set<std::string> expected;
    for (int i = 0; i < 10; ++i)
        expected.insert("ThreadPool " + std::to_string(i));
    EXPECT_EQ(seen, expected);
}

TEST(ThreadPoolTest, AJobsExceptionStaysInItsFuture)
{
    ThreadPool pool(1);
    auto failing = pool.enqueue([] {
        throw std::logic_error("job failed");
        return 0;
    });
    auto next = pool.enqueue([](int a, int b) { return a + b; }, 2, 3);
    EXPECT_THROW(failing.get(), std::logic_error);
    EXPECT_EQ(next.get(), 5);
}

TEST(ThreadPoolTest, DestructionRunsTheQueuedJobsAndRefusesNewOnes)
{
    auto pool = std::make_unique<ThreadPool>(1);
    ThreadPool* const raw = pool.get();
    std::atomic<int> ran { 0 };
    std::string refusal;
    // The first job holds the only worker until the pool refuses work, that is until the
    // destructor has begun; the jobs queued behind it must still run.
    pool->enqueue([&] {
        for (;;) {
            try {
                raw->enqueue([] {});
            } catch (const std::runtime_error& error) {
                refusal = error.what();
                return;
            }
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 5; ++i)
        pool->enqueue([&] { ++ran; });
    std::thread destroyer([&] { pool.reset(); });
    destroyer.join();
    EXPECT_EQ(ran, 5);
    EXPECT_EQ(refusal, "enqueue after ThreadPool stop");
}

} // namespace

} // namespace thread_pool_test_cases
