/*
 * Keeps a thread's full name in thread-local storage beside the shortened one in the kernel.
 */
#include "platform/threads/ThreadName.h"

#include <pthread.h>

namespace PlatformLib {

namespace {
thread_local std::string fullThreadName;
}

void setCurrentThreadName(const std::string& name)
{
    fullThreadName = name;
    // Cut here because pthread_setname_np refuses a longer name instead of shortening it.
    const std::string shortName = name.substr(0, kKernelThreadNameLength);
    pthread_setname_np(pthread_self(), shortName.c_str());
}

std::string currentThreadName()
{
    return fullThreadName;
}

std::string kernelThreadName()
{
    // 15 characters and the terminating zero.
    char buffer[kKernelThreadNameLength + 1] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) != 0)
        return {};
    return buffer;
}

} // namespace PlatformLib
