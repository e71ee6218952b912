#pragma once
#include <cstdint>
#include <string>

namespace QCCompLib {

// The library's own debug-text sink. The first runtime installs it; it is removed when the
// last runtime goes, so that destroying one runtime does not silence the others. The sink writes
// to standard error only when the user asked for it: QUOR_RUNTIME_DEBUG set (and not "0") in the
// environment when a runtime is created. Otherwise the texts reach only a callback the program
// installs itself.
constexpr const char* kDebugEnvironmentVariable = "QUOR_RUNTIME_DEBUG";

// The line the sink writes for a code and a text: an error prefix for negative codes, the
// library's tag, and a final newline when the text does not already end in its only one.
std::string debugOutputLine(std::int32_t code, const char* text, bool outputEnabled);
int debugOutputCallback(int code, const char* text);
// Whether a value of QUOR_RUNTIME_DEBUG asks for the texts on standard error: set, not empty
// and not "0".
bool debugOutputRequested(const char* environmentValue);

// Called as a runtime is created: reads QUOR_RUNTIME_DEBUG, installs the sink (a 300-byte
// buffer) and counts the runtime.
void debugOutputRuntimeCreated();
// Called as a runtime is destroyed (or a null one is passed): once no runtime is left, removes
// whatever callback the hook holds.
void debugOutputRuntimeDestroyed(bool wasRuntime);
bool debugOutputEnabled();
int liveRuntimeCount();

} // namespace QCCompLib
