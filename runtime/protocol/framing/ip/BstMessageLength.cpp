/*
 * Works out from a message's first two or three bytes how long it is, so that a reader knows how
 * much to wait for.
 */
#include "runtime/protocol/framing/ip/BstMessageLength.h"

namespace CommonLib {

std::size_t bstMessageLength(const std::uint8_t* bytes, std::size_t available)
{
    if (available < 2)
        return 0;
    // A length byte of 5 gives 7: the id, the length byte and five more.
    if (bytes[0] != 0xD0)
        return static_cast<std::size_t>(bytes[1]) + 2;
    if (available < 3)
        return 0;
    const std::size_t total = bytes[1] | static_cast<std::size_t>(bytes[2]) << 8;
    return total < 3 ? kBstLengthInvalid : total;
}

} // namespace CommonLib
