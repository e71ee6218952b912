/*
 * Keeps the numeric and byte items of a stream in arrival order in fixed arrays, to be looked up
 * by type later. Both add functions get a slot from nextItem and count it only once every check
 * has passed, so a refused item leaves the counts as they were. Byte items share one buffer and
 * store an offset and length, from which N2KHeldStream_view makes a view.
 */
#include "standards/translation/output/N2KHeldStream.h"

#include <cstring>

#include "common/errors/QVNErrorCode.h"

void N2KHeldStream_clear(N2KHeldStream* held)
{
    held->active = 0;
    held->itemCount = 0;
    held->bytesUsed = 0;
}

namespace {

N2KHeldItem* nextItem(N2KHeldStream* held, std::uint32_t type)
{
    // The type is kept in one byte, so 0x100 would be stored as 0 and found under the wrong type.
    if (held->itemCount >= kN2KHeldItemsMax || type > 0xFF)
        return nullptr;
    N2KHeldItem* item = &held->items[held->itemCount];
    *item = {};
    item->type = static_cast<std::uint8_t>(type);
    return item;
}

} // namespace

int N2KHeldStream_addValue(N2KHeldStream* held, std::uint32_t type, const FieldValue* value)
{
    N2KHeldItem* item = nextItem(held, type);
    if (item == nullptr || value == nullptr)
        return QVN_ERR_TR_STREAM_TOO_LONG;
    item->value = *value;
    ++held->itemCount;
    return 0;
}

int N2KHeldStream_addBytes(N2KHeldStream* held, std::uint32_t type, const ByteZoz* bytes)
{
    N2KHeldItem* item = nextItem(held, type);
    // bytesUsed never exceeds 224, so the subtraction cannot wrap: with 200 used, 24 bytes fit and
    // 25 are refused.
    if (item == nullptr || bytes == nullptr || bytes->length > kN2KHeldBytesMax - held->bytesUsed)
        return QVN_ERR_TR_STREAM_TOO_LONG;
    item->isBytes = 1;
    item->byteAt = held->bytesUsed;
    item->byteCount = static_cast<std::uint16_t>(bytes->length);
    if (bytes->length > 0)
        std::memcpy(held->bytes + held->bytesUsed, bytes->data, bytes->length);
    held->bytesUsed = static_cast<std::uint16_t>(held->bytesUsed + bytes->length);
    ++held->itemCount;
    return 0;
}

const N2KHeldItem* N2KHeldStream_last(const N2KHeldStream* held, std::uint32_t type)
{
    for (std::uint32_t i = held->itemCount; i > 0; --i) {
        if (held->items[i - 1].type == type)
            return &held->items[i - 1];
    }
    return nullptr;
}

void N2KHeldStream_view(const N2KHeldStream* held, const N2KHeldItem* item, ByteZoz* view)
{
    byteZozInitView(view, held->bytes + item->byteAt, item->byteCount);
}
