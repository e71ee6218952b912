#pragma once
#include <string>

namespace PlatformLib {

// True when the folder exists. When it is missing and create is true, makes that one folder
// (not its parents); a folder that appears meanwhile counts as made. False when the folder is
// missing and was not made.
bool ensureDirectory(const std::string& folder, bool create);

} // namespace PlatformLib
