/*
 * Recognises programming files by the end of their path alone, without opening them.
 */
#include "common/kit/ProgrammingFiles.h"

namespace QuorKitLib {

bool hasProgrammingFileExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    // The dot is kept: "a.b.hxe" gives ".hxe".
    const std::string extension = path.substr(dot);
    return extension == ".quop" || extension == ".quoe" || extension == ".hxex" || extension == ".hxe";
}

} // namespace QuorKitLib
