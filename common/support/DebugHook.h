#pragma once
#include <cstdint>

// The process-wide debug-text sink of the runtime library: a callback and a text buffer of a
// chosen size. Installing and printing may happen on different threads; both take the
// hook's lock, and the callback runs under it (it may print again from inside).

using DebugCallback = int (*)(int code, const char* text);

// The same callback and size as installed: nothing. Otherwise uninstalls, then installs when
// callback is not null and size is above 10, announcing itself through debugPrint.
void debugInstallCallback(DebugCallback callback, std::uint32_t size);
// Formats into the hook's buffer (cut to size - 1 characters) and hands it to the callback.
// Returns the callback's result; 0 when nothing is installed.
int debugPrint(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));
