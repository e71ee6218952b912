#pragma once
#include <string>

namespace QuorKitLib {

// The user's documents folder, without a trailing separator.
std::string getPersonalFolderPath();

} // namespace QuorKitLib
