#pragma once

namespace PlatformLib {

// Where diagnostic lines for a developer go when no debugger window collects them: the
// process's standard error, written whole so lines of several threads do not interleave.
void debuggerOutput(const char* text);

} // namespace PlatformLib
