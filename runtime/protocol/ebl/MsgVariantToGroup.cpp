/*
 * Looks a variant up in a short table of ranges and throws when none holds it.
 */
#include "runtime/protocol/ebl/MsgVariantToGroup.h"

#include <stdexcept>

namespace QuorKitLib {

std::int32_t MsgVariantToGroup(std::int32_t variant)
{
    struct Range {
        std::int32_t first, last, group;
    };
    // Both ends are inclusive and no ranges overlap, so their order does not affect the result:
    // 0x0203 gives 2, 0x0408 gives 3.
    static constexpr Range kGroups[] = {
        { 0x0000, 0x0000, 0 },
        { 0x0100, 0x0100, 1 },
        { 0x0200, 0x0203, 2 },
        { 0x0300, 0x0304, 3 },
        { 0x0400, 0x0408, 3 },
        { 0x0500, 0x0500, 4 },
        { 0x0700, 0x0702, 5 },
        { 0x0601, 0x0601, 6 },
        { 0x0600, 0x0600, 7 },
    };
    for (const Range& range : kGroups)
        if (variant >= range.first && variant <= range.last)
            return range.group;
    throw std::runtime_error("MsgVariantToGroup unrecognised variant");
}

} // namespace QuorKitLib
