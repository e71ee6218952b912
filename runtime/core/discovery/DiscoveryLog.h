#pragma once
#include <string>

namespace QCCompLib {

class IRuntime;

// One line with a code in the runtime's log.
void logDiscoveryLine(IRuntime* runtime, int code, const std::string& text);

} // namespace QCCompLib
