#pragma once
#include <cstddef>

namespace PlatformLib {

// Whether writes to the descriptor return at once when the device's buffer is full rather
// than wait for room (O_NONBLOCK).
bool writesWithoutWaiting(int fd);
// Writes as much of the bytes as the device takes now, retrying interrupted calls: the count
// written, which is short when the device's buffer is full or the write failed. Meant for
// descriptors that write without waiting.
std::size_t writeAvailable(int fd, const void* data, std::size_t length);

} // namespace PlatformLib
