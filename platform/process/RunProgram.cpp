#include "platform/process/RunProgram.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

    // The program gets standard input, output and error and nothing else, whatever this process
    // holds: a browser or mail client left open for hours must not keep the serial port (and
    // its lock) or the sockets, nor anything a library opened without close-on-exec.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    pid_t pid = 0;
    const bool started = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0
        && posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? pid : -1;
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
