#pragma once
#include <string>

namespace QuorKitLib {

// True when the text from the path's last "." is exactly ".quop", ".quoe", ".hxex" or ".hxe"
// (case matters); false for any other extension and for a path without ".".
bool hasProgrammingFileExtension(const std::string& path);

} // namespace QuorKitLib
