/*
 * Looks up the colour for a message variant in a fixed table that is built on the first call and
 * only read afterwards, so lookups need no lock.
 */
#include "model/messages/MsgVariantToColour.h"

#include <map>

namespace {

const std::map<int, std::uint32_t>& colourTable()
{
    // A function-local static is built once even when two threads make the first call.
    static const std::map<int, std::uint32_t> table = {
        { 0, 0x00FFFF },
        { 256, 0x13458B },
        { 512, 0 },
        { 513, 0x0000FF },
        { 514, 0x0000FF },
        { 515, 0x0000FF },
        { 768, 0x6030B0 },
        { 769, 0xA000A0 },
        { 770, 0 },
        { 771, 0x0000FF },
        { 772, 0x0000FF },
        { 1024, 0x008000 },
        { 1025, 0x008000 },
        { 1026, 0x008000 },
        { 1027, 0x008000 },
        { 1028, 0x008000 },
        { 1029, 0xFF0000 },
        { 1030, 0x800000 },
        { 1031, 0x008000 },
        { 1032, 0xA000A0 },
        { 1280, 0 },
        { 1536, 0xD30094 },
        { 1537, 0xD30094 },
        { 1792, 0x008CFF },
        { 1793, 0x008CFF },
        { 1794, 0x008CFF },
    };
    return table;
}

} // namespace

std::uint32_t MsgVariantToColour(int variant)
{
    const auto& table = colourTable();
    // Only exact keys match: 512 is found and gives its stored 0, while 516 has no entry and gives
    // kNoColour instead of falling back to 512.
    const auto found = table.find(variant);
    return found != table.end() ? found->second : kNoColour;
}
