#pragma once
#include <cstdio>

namespace PlatformLib {

// Creates or empties the file at path for reading and writing by the user only; nullptr when
// it cannot be opened. An existing regular file loses any access others had to it; a device
// node keeps its mode. The descriptor is closed on exec.
std::FILE* createPrivateFile(const char* path);

} // namespace PlatformLib
