#include "platform/process/StartProgram.h"

#include "platform/process/RunProgram.h"

#include <cerrno>
#include <sys/wait.h>
#include <thread>

namespace PlatformLib {

bool startProgram(const std::vector<std::string>& argv)
{
    const pid_t pid = spawnProgram(argv);
    if (pid < 0)
        return false;
    // The program may outlive the caller's interest in it; a watcher collects its exit status so
    // that it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }).detach();
    return true;
}

} // namespace PlatformLib
