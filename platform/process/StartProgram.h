#pragma once
#include <functional>
#include <string>
#include <vector>

namespace PlatformLib {

// Starts argv[0], found on PATH, with argv as its arguments, each passed as it stands (no shell
// reads them), and returns without waiting for it (it is reaped when it ends). False when it
// could not be started.
bool startProgram(const std::vector<std::string>& argv);

// The same, and once the program has ended, whenEnded gets what runProgram would have answered
// (its exit status 0-255, or a RunProgramResult_e), on a thread of its own. Not called when the
// program could not be started.
bool startProgram(const std::vector<std::string>& argv, std::function<void(int result)> whenEnded);

} // namespace PlatformLib
