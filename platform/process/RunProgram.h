#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace PlatformLib {

// What became of a program run by runProgram.
enum RunProgramResult_e : int {
    RUN_PROGRAM_NOT_STARTED = -1, // not found on PATH, or could not be started
    RUN_PROGRAM_KILLED = -2, // ended by a signal
};

// Runs argv[0], found on PATH, with argv as its arguments, each passed as it stands (no shell
// reads them), and waits for it to end. Its exit status 0-255, or a RunProgramResult_e. It
// inherits standard input, output and error, and no other descriptor of this process.
int runProgram(const std::vector<std::string>& argv);

// Starts argv[0] as runProgram does, without waiting: its process id, which the caller must
// wait for, or -1 when it could not be started.
pid_t spawnProgram(const std::vector<std::string>& argv);

// Waits for the program of pid to end: its exit status 0-255, or a RunProgramResult_e.
int waitForProgram(pid_t pid);

} // namespace PlatformLib
