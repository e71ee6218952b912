#pragma once
#include <cstdint>
#include <string>
#include <thread>

namespace DeviceLib {

// Names a thread for debuggers, logs and the system's process views. The thread is given by
// its kernel id (PlatformLib::currentSystemThreadId gives the caller's). Failures are swallowed:
// a thread without a name works just the same.
void setThreadName(std::uint32_t systemThreadId, const char* name);

// The same for a live thread given by its standard id.
void setThreadName(std::thread::id id, std::string name);

void sleepMilliseconds(std::uint32_t milliseconds);

// The current UTC time as a FILETIME: 100-nanosecond units since 1601-01-01.
std::int64_t fileTimeNow();

} // namespace DeviceLib
