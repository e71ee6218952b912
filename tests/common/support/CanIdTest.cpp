/*
 * Checks how source, priority, PGN and destination are taken from a nine-byte frame, with rows on
 * both sides of the PDU1/PDU2 boundary.
 */
#include "common/support/CanId.h"

#include <gtest/gtest.h>

namespace {

TEST(CanId, DecodesFieldsOfPdu1AndPdu2Frames)
{
    struct Case {
        const char* name;
        std::uint8_t frame[9];
        std::uint8_t source;
        // Taken from bits 2 to 4 of byte 7: 0x09 gives 2. Bit 0 is the data page, which adds
        // 0x10000 to the PGN.
        std::uint8_t priority;
        // From PDU format 240 up, the ps byte is part of the PGN. Below that it is the destination
        // and the PGN ends in 00, so 0xEA with 0x23 gives 0xEA00, or 59904.
        std::uint32_t pgn;
        std::uint8_t destination;
    };
    // bytes:       0  1  2  dst   src   ps    pf    dp/prio flags
    const Case cases[] = {
        { "PDU2 broadcast 129025", { 0, 0, 0, 0x00, 0x17, 0x01, 0xF8, 0x09, 0 }, 0x17, 2, 129025, 255 },
        { "PDU2 with explicit destination", { 0, 0, 0, 0x42, 0x17, 0x01, 0xF8, 0x09, 2 }, 0x17, 2, 129025, 0x42 },
        { "PDU1 ISO request to 0x23", { 0, 0, 0, 0x00, 0x05, 0x23, 0xEA, 0x18, 0 }, 0x05, 6, 59904, 0x23 },
        { "PDU1 data page 1, priority 7", { 0, 0, 0, 0x00, 0xFE, 0x10, 0x01, 0x1D, 1 }, 0xFE, 7, 0x10100, 0x10 },
        { "flags other than 2 do not name it", { 0, 0, 0, 0x42, 0x01, 0x10, 0xF0, 0x00, 3 }, 0x01, 0, 0xF010, 255 },
        { "PDU format 239 is still PDU1", { 0, 0, 0, 0x00, 0x01, 0x99, 0xEF, 0x00, 0 }, 0x01, 0, 0xEF00, 0x99 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(canIdSource(c.frame), c.source);
        EXPECT_EQ(canIdPriority(c.frame), c.priority);
        EXPECT_EQ(canIdPgn(c.frame), c.pgn);
        EXPECT_EQ(canIdDestination(c.frame), c.destination);
    }
}

} // namespace
