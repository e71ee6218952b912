// A program that only decodes NMEA 2000, as a user's program on the standards and message model
// libraries does: one Vessel Heading message made into its fields and their texts, printed one
// per line. check_outside_libraries.sh reads which shared libraries it needs.

#include "model/messages/N2KFieldInfo.h"
#include "model/messages/N2KMsg.h"

#include <cstdio>

int main()
{
    N2KMsg_s frame {};
    frame.PGN = 127250;
    frame.priority = 2;
    frame.source = 35;
    frame.destination = kN2KGlobalAddress;
    // SID 0, heading 3.1248 rad, deviation and variation not available, magnetic reference.
    const std::uint8_t payload[] = { 0x00, 0x10, 0x7A, 0xFF, 0x7F, 0xFF, 0x7F, 0xFD };
    frame.length = sizeof payload;
    for (std::uint32_t i = 0; i < frame.length; ++i)
        frame.data[i] = payload[i];

    N2KMsg message(frame);
    const unsigned count = message.fieldCount();
    std::printf("%s\n", message.name().c_str());
    for (unsigned i = 0; i < count; ++i) {
        N2KFieldInfo* field = message.fieldAt(i);
        std::printf("%s = %s\n", field->name().c_str(), field->valueText(false).c_str());
    }
    return count != 0 ? 0 : 1;
}
