#pragma once
#include <cstdint>

#include "standards/tables/LibN2KRows.h"

// Where a repository data type's field lies inside an AIS message description.

// Skip nothing: skipFirst 1000, skipLast -1.
inline constexpr std::int32_t kAisSkipNoneFirst = 1000;
inline constexpr std::int32_t kAisSkipNoneLast = -1;

// The message's first map row whose repository data type is type, its position among the
// message's map rows (when position is given) and its bit offset from the start of the
// message. Positions skipFirst..skipLast neither match nor count. Null when absent; the bit
// offset is then the total of the counted fields. The variable-length binary field counts
// no bits.
const LibN2KAisFieldMap_s* LibN2K_findAisMessageField(const LibN2KAisMessage_s* message, std::uint32_t type,
    std::uint32_t* bitOffset, std::uint32_t* position, std::int32_t skipFirst, std::int32_t skipLast);
// Bit offset of the AIS field in the message, the binary field counted at its table length;
// 0 when the message does not contain it.
std::uint32_t LibN2K_aisFieldBitOffset(const LibN2KAisMessage_s* message, std::uint32_t aisField);
