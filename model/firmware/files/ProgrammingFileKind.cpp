/*
 * Classifies a path by comparing its extension, dot included, with a fixed list; a path without a
 * dot matches nothing and yields false.
 */
#include "model/firmware/files/ProgrammingFileKind.h"

#include <array>

bool isEncipheredFileKind(std::string_view path)
{
    static constexpr std::array<std::string_view, 4> kinds { ".quop", ".quoe", ".hxex", ".hxe" };
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = path.substr(dot);
    for (const auto kind : kinds)
        if (extension == kind)
            return true;
    return false;
}
