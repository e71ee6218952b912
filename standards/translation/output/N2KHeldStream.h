#pragma once
#include <cstdint>

#include "common/support/ByteZoz.h"
#include "standards/tables/FieldValue.h"

// The items of a stream PGN whose fields after a variable-length field have no bit offset of
// their own: where they go is known only once every item before them has arrived, and the
// stream does not send its items in field order. They are held here until the stream ends.

inline constexpr std::uint32_t kN2KHeldItemsMax = 48;
inline constexpr std::uint32_t kN2KHeldBytesMax = 224;

struct N2KHeldItem {
    std::uint8_t type; // repository data type
    std::uint8_t isBytes;
    std::uint16_t byteAt; // into the held bytes
    std::uint16_t byteCount;
    FieldValue value; // of a numeric item
};

struct N2KHeldStream {
    std::uint8_t active;
    std::uint8_t itemCount;
    std::uint16_t bytesUsed;
    N2KHeldItem items[kN2KHeldItemsMax];
    std::uint8_t bytes[kN2KHeldBytesMax];
};

void N2KHeldStream_clear(N2KHeldStream* held);
// 0, or QVN_ERR_TR_STREAM_TOO_LONG when the stream holds more items or bytes than a PGN can.
int N2KHeldStream_addValue(N2KHeldStream* held, std::uint32_t type, const FieldValue* value);
int N2KHeldStream_addBytes(N2KHeldStream* held, std::uint32_t type, const ByteZoz* item);
// The last item of the type, or null.
const N2KHeldItem* N2KHeldStream_last(const N2KHeldStream* held, std::uint32_t type);
// A byte view over a bytes item's data.
void N2KHeldStream_view(const N2KHeldStream* held, const N2KHeldItem* item, ByteZoz* view);
