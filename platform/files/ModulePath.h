#pragma once
#include <string>

namespace PlatformLib {

// The file of a loaded module: module is a handle from dlopen, or null for the program itself.
// Empty when it cannot be told.
std::string modulePath(void* module);

// The file of the loaded module that holds the address (a function or object of it); empty when
// no module holds it.
std::string modulePathOfAddress(const void* address);

} // namespace PlatformLib
