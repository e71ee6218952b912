#pragma once
#include <optional>
#include <string>
#include <sys/types.h>

namespace PlatformLib {

// The mode bits (permissions, set-id and sticky bits) of the regular file at path, through
// links; none where there is no regular file. A file written anew to replace another takes
// them, so that a rewrite leaves the access the user gave the file as it was.
std::optional<mode_t> regularFileMode(const std::string& path);

} // namespace PlatformLib
