#pragma once
#include <cstddef>

namespace PlatformLib {

// Fills n bytes from the system's cryptographic random source (the kernel's, through
// getrandom). 0 on success, else the errno of the failure; the bytes are then not to be used.
int systemRandomBytes(void* out, std::size_t n);

} // namespace PlatformLib
