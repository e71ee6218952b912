#include "platform/threads/ThreadNameById.h"

#include "platform/threads/ThreadName.h"
#include "platform/files/CloseOnExecFile.h"

#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace PlatformLib {

std::uint32_t currentSystemThreadId()
{
    return static_cast<std::uint32_t>(gettid());
}

bool setThreadNameBySystemId(std::uint32_t systemThreadId, const std::string& name)
{
    if (systemThreadId == currentSystemThreadId()) {
        setCurrentThreadName(name);
        return true;
    }
    OutputFile comm("/proc/self/task/" + std::to_string(systemThreadId) + "/comm");
    if (!comm)
        return false;
    comm << name.substr(0, kKernelThreadNameLength);
    comm.flush();
    return static_cast<bool>(comm);
}

bool setThreadNameById(std::thread::id id, const std::string& name)
{
    if (id == std::this_thread::get_id()) {
        setCurrentThreadName(name);
        return true;
    }
    if (id == std::thread::id())
        return false;
    // libstdc++ keeps the pthread handle as the only member of std::thread::id; there is no
    // public accessor, and this is the one standard library we build with.
    static_assert(sizeof(std::thread::id) == sizeof(pthread_t));
    pthread_t handle;
    std::memcpy(&handle, &id, sizeof handle);
    return pthread_setname_np(handle, name.substr(0, kKernelThreadNameLength).c_str()) == 0;
}

} // namespace PlatformLib
