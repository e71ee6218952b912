#include "platform/process/StartProgram.h"

#include "platform/process/RunProgram.h"

#include <thread>

namespace PlatformLib {

bool startProgram(const std::vector<std::string>& argv)
{
    return startProgram(argv, [](int) {});
}

bool startProgram(const std::vector<std::string>& argv, std::function<void(int result)> whenEnded)
{
    const pid_t pid = spawnProgram(argv);
    if (pid < 0)
        return false;
    // The program may outlive the caller's interest in it; a watcher collects its exit status so
    // that it leaves no zombie behind.
    std::thread([pid, whenEnded = std::move(whenEnded)] { whenEnded(waitForProgram(pid)); }).detach();
    return true;
}

} // namespace PlatformLib
