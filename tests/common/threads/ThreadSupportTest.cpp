/*
 * Checks the small helpers around threads and files: the mutex its holder can lock repeatedly,
 * naming another thread, reading file facts and the current file time. Results are compared with
 * what the system itself reports, such as the thread name kept by the Linux kernel.
 */
#include "common/threads/FileInfo.h"
#include "common/threads/QuorMutex.h"
#include "common/threads/ThreadFunctions.h"
#include "common/threads/EventRecorder.h"
#include "platform/threads/ThreadNameById.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace thread_support_test_cases {

namespace {

TEST(QuorMutex, TheHoldingThreadMayLockAgainAndOthersWaitForTheLastUnlock)
{
    DeviceLib::QuorMutex mutex;
    mutex.lock();
    mutex.lock();
    mutex.unlock();

    std::atomic<bool> acquired { false };
    std::thread other([&] {
        DeviceLib::QuorMutexLock lock(mutex);
        acquired = true;
    });
    EXPECT_FALSE(acquired.load()) << "one unlock of two must keep the mutex held";
    mutex.unlock();
    other.join();
    EXPECT_TRUE(acquired.load());
}

// Reads the name from the proc file system. The entry exists only while the thread lives; if it
// cannot be opened, the result is an empty string.
std::string kernelNameOf(std::uint32_t systemThreadId)
{
    std::ifstream comm("/proc/self/task/" + std::to_string(systemThreadId) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

TEST(SetThreadName, NamesAnotherThreadByEitherId)
{
    TestSupport::Gate named;
    std::atomic<std::uint32_t> systemId { 0 };
    std::thread worker([&] {
        systemId = PlatformLib::currentSystemThreadId();
        // Keeps the worker alive until both names have been read back.
        named.wait();
    });
    // 0 means that the worker has not stored its id yet.
    while (systemId.load() == 0)
        std::this_thread::yield();

    DeviceLib::setThreadName(worker.get_id(), "ByStandardIdLongerThan15");
    // Linux keeps 15 characters of a thread name, so the rest, "gerThan15", is cut.
    EXPECT_EQ(kernelNameOf(systemId), "ByStandardIdLon");
    DeviceLib::setThreadName(systemId.load(), "BySystemId");
    EXPECT_EQ(kernelNameOf(systemId), "BySystemId");

    named.open();
    worker.join();
}

TEST(GetFileInfo, FolderFileAndMissingPath)
{
    const std::string folder = ::testing::TempDir();
    DeviceLib::FileInfo info;
    ASSERT_EQ(DeviceLib::getFileInfo(folder.c_str(), info), 0);
    EXPECT_TRUE(info.isDirectory);

    const std::string file = folder + "/file_info_probe.bin";
    {
        // The block closes the stream, so all five bytes are written before the size is read.
        std::ofstream out(file, std::ios::binary);
        out << "12345";
    }
    ASSERT_EQ(DeviceLib::getFileInfo(file.c_str(), info), 0);
    EXPECT_FALSE(info.isDirectory);
    EXPECT_EQ(info.size, 5);
    EXPECT_EQ(info.mode & 0xF000, 0x8000);
    EXPECT_GT(info.modifiedTime, 1577836800) << "modified after 2020";
    std::remove(file.c_str());

    DeviceLib::FileInfo untouched;
    untouched.size = 77;
    EXPECT_EQ(DeviceLib::getFileInfo((folder + "/no_such_file").c_str(), untouched), -1);
    EXPECT_EQ(untouched.size, 77);
}

TEST(FileTimeNow, CountsHundredsOfNanosecondsSince1601)
{
    // 2020-01-01 and 2100-01-01 as FILETIME values.
    const std::int64_t now = DeviceLib::fileTimeNow();
    // In seconds this is 13,222,310,400; less the 11,644,473,600 from 1601 to 1970 it gives
    // 1,577,836,800, the Unix time of 2020-01-01.
    EXPECT_GT(now, 132223104000000000LL);
    EXPECT_LT(now, 157469184000000000LL);
}

} // namespace

} // namespace thread_support_test_cases
