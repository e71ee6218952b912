#pragma once
#include <string>

namespace PlatformLib {

// The kernel keeps at most 15 characters of a thread's name; the full name stays with the
// thread for logs and debuggers.
constexpr std::size_t kKernelThreadNameLength = 15;

// Names the calling thread: the first 15 characters go to the kernel, the whole name is kept.
void setCurrentThreadName(const std::string& name);

// The full name given to the calling thread, or the empty text when it was never named.
std::string currentThreadName();

// The name the kernel holds for the calling thread (at most 15 characters).
std::string kernelThreadName();

} // namespace PlatformLib
