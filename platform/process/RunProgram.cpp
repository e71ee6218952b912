#include "platform/process/RunProgram.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace PlatformLib {

pid_t spawnProgram(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty())
        return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    return pid;
}

int runProgram(const std::vector<std::string>& argv)
{
    const pid_t pid = spawnProgram(argv);
    if (pid < 0)
        return RUN_PROGRAM_NOT_STARTED;
    return waitForProgram(pid);
}

int waitForProgram(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return RUN_PROGRAM_NOT_STARTED;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return RUN_PROGRAM_KILLED;
}

} // namespace PlatformLib
