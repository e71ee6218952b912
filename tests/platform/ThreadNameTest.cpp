/*
 * Checks that a long thread name is kept in full while the kernel gets its first fifteen
 * characters.
 */
#include "platform/threads/ThreadName.h"

#include <gtest/gtest.h>
#include <thread>

namespace thread_name_test_cases {

namespace {

TEST(ThreadName, KernelGetsFifteenCharactersWhileTheFullNameIsKept)
{
    const std::string name = "RuntimeAO_SerialWithALongName";
    std::string full, kernel;
    // A separate thread, so the test runner's own name stays.
    std::thread worker([&] {
        PlatformLib::setCurrentThreadName(name);
        full = PlatformLib::currentThreadName();
        kernel = PlatformLib::kernelThreadName();
    });
    worker.join();
    EXPECT_EQ(full, name);
    EXPECT_EQ(kernel, name.substr(0, 15));
}

} // namespace

} // namespace thread_name_test_cases
