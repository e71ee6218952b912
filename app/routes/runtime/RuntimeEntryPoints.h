#pragma once
#include <cstdint>
#include <string>

namespace QCCompLib {
class IRuntime;
}

// The two entry points of the runtime library that the program imports. Only RuntimeManager
// calls them.
extern "C" {
QCCompLib::IRuntime* CreateRuntime(std::string mediumName, std::uint8_t connectionKind, std::uint8_t flag);
void DestroyRuntime(QCCompLib::IRuntime* runtime);
}
