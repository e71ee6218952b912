#pragma once
#include <string>
#include <vector>

namespace PlatformLib {

// Starts argv[0], found on PATH, with argv as its arguments, each passed as it stands (no shell
// reads them), and returns without waiting for it (it is reaped when it ends). False when it
// could not be started.
bool startProgram(const std::vector<std::string>& argv);

} // namespace PlatformLib
