#pragma once
#include <cstdint>
#include <string>
#include <thread>

namespace PlatformLib {

// The kernel's id of the calling thread (what /proc/self/task lists).
std::uint32_t currentSystemThreadId();

// Names the thread with that kernel id. The calling thread keeps its full name (as
// setCurrentThreadName does); another thread of this process gets the first 15 characters in
// the kernel. False when no thread of this process has that id or the kernel refused.
bool setThreadNameBySystemId(std::uint32_t systemThreadId, const std::string& name);

// The same for a thread given by its standard id. The id must belong to a live thread of this
// process; the calling thread's own id is always safe.
bool setThreadNameById(std::thread::id id, const std::string& name);

} // namespace PlatformLib
