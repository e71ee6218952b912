/*
 * Checks how an N2KMsg is made from views, frames and received buffers, and what it hands back:
 * key, send form, content comparison, texts and grid cells. Cases build a message through
 * message() or frameOf() and compare the results with literal values, in tables of cases where one
 * rule has several inputs. isEmpty() describes what refused input leaves behind. The tests share
 * no fixture, and the stamp test sets the tick counter itself, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/tables/IGrid.h"
#include "common/ticks/TickCounter.h"
#include "model/messages/N2KMsg.h"
#include "model/messages/QuorZoz.h"
#include "N2KTestMessages.h"

namespace n2_k_msg_test_cases {

namespace {

using n2ktest::frameOf;
using n2ktest::message;

// Takes length() bytes, not capacity(), so comparing with a vector checks the length in use as
// well as the content.
std::vector<std::uint8_t> bytesOf(const QuorZoz& zoz)
{
    return { zoz.data(), zoz.data() + zoz.length() };
}

// N2KMsg has a length() method that hides the inherited field of that name, hence the qualified
// N2KMsg_s::length. The payload bytes are not looked at.
bool isEmpty(const N2KMsg& m)
{
    return m.timestamp == 0 && m.PGN == 0 && m.priority == 0 && m.source == 0 && m.destination == 0
        && m.N2KMsg_s::length == 0;
}

// --- Construction -----------------------------------------------------------------------------

TEST(N2KMsgConstruct, ViewsAreAcceptedWithDataAndALengthOf1To223)
{
    // One byte more than the longest accepted payload, so the length 224 case still points at
    // memory of that size.
    const std::vector<std::uint8_t> payload(224, 0x5A);
    struct Case {
        const char* name;
        std::uint32_t length;
        const std::uint8_t* data;
        bool accepted;
    };
    const Case cases[] = {
        { "length 0", 0, payload.data(), false },
        { "null data", 8, nullptr, false },
        { "length 224", 224, payload.data(), false },
        { "length 1", 1, payload.data(), true },
        { "length 223", 223, payload.data(), true },
    };
    for (const Case& c : cases) {
        // The capacity stays 224 in every case, so only the length and the data pointer decide
        // whether the view is taken.
        const N2KMsgView view { 77, 130306, 2, 3, 255, c.length, 224, c.data };
        const N2KMsg m(view);
        if (!c.accepted) {
            // A refused view loses its header too: neither the stamp 77 nor the PGN reaches the
            // message.
            EXPECT_TRUE(isEmpty(m)) << c.name;
            continue;
        }
        EXPECT_EQ(m.timestamp, 77u) << c.name;
        EXPECT_EQ(m.pgn(), 130306u) << c.name;
        EXPECT_EQ(m.length(), c.length) << c.name;
        EXPECT_EQ(std::memcmp(m.data(), payload.data(), c.length), 0) << c.name;
    }
}

TEST(N2KMsgConstruct, FramesOfLength0AreKeptAndOf224Refused)
{
    // Unlike a view, a frame may be empty: with length 0 the PGN, addresses and stamp are still
    // taken over.
    N2KMsg_s frame = frameOf(59904, {}, 7, 9, 6, 1234);
    const N2KMsg empty(frame);
    EXPECT_EQ(empty.pgn(), 59904u);
    EXPECT_EQ(empty.source, 7);
    EXPECT_EQ(empty.destination, 9);
    EXPECT_EQ(empty.timestamp, 1234u);
    EXPECT_EQ(empty.length(), 0u);

    // Only the length changes, from 0 to 224, so the length alone makes the otherwise good header
    // vanish.
    frame.length = 224;
    EXPECT_TRUE(isEmpty(N2KMsg(frame)));
}

TEST(N2KMsgConstruct, FromABstBufferTheDecodedFrameOrAnInvalidMessage)
{
    // The second byte, 0x0E, counts what follows it: 16 bytes in all less 2 is 14. Then come
    // priority 3, the PGN low byte first (00 EF 01 is 0x1EF00), destination FF, source 2A, the
    // stamp low byte first, the payload length 3 and the payload.
    const std::uint8_t received[]
        = { 0x93, 0x0E, 0x03, 0x00, 0xEF, 0x01, 0xFF, 0x2A, 0x78, 0x56, 0x34, 0x12, 0x03, 0x11, 0x22, 0x33 };
    const N2KMsg good(QuorZoz(received, sizeof received, sizeof received));
    EXPECT_EQ(good.valid(), 1);
    EXPECT_EQ(good.pgn(), 0x1EF00u);
    EXPECT_EQ(good.source, 0x2A);
    EXPECT_EQ(good.timestamp, 0x12345678u);
    EXPECT_EQ(good.length(), 3u);

    std::uint8_t broken[sizeof received];
    std::memcpy(broken, received, sizeof received);
    broken[1] = 0x0F; // the store length no longer matches
    // 0x0F announces 15 bytes where 14 follow, so the message reports itself invalid and shows
    // neither the stamp nor the payload.
    const N2KMsg bad(QuorZoz(broken, sizeof broken, sizeof broken));
    EXPECT_EQ(bad.valid(), 0);
    EXPECT_EQ(bad.length(), 0u);
    EXPECT_EQ(bad.timestamp, 0u);
}

TEST(N2KMsgConstruct, ACopyKeepsTheFrameButDecodesAndMakesItsGridAnew)
{
    N2KMsg original = message(130306, { 0x01, 0x10, 0x00, 0x20, 0x00, 0xFA, 0xFF, 0xFF });
    // The original is decoded and has its grid before it is copied, so state wrongly shared
    // between the two would show in the pointer checks below.
    ASSERT_GT(original.fieldCount(), 0u);
    const auto originalGrid = original.grid();
    N2KMsg copy(original);
    EXPECT_EQ(copy.pgn(), original.pgn());
    EXPECT_EQ(std::memcmp(copy.data(), original.data(), 8), 0);
    EXPECT_EQ(copy.fieldCount(), original.fieldCount());
    EXPECT_NE(copy.grid(), originalGrid);
    EXPECT_EQ(original.grid(), originalGrid);
}

TEST(N2KMsgView, CopyingBackTakesTheDataOnlyBelow224Bytes)
{
    const N2KMsg_s source = frameOf(130306, {1, 2, 3}, 3, 4, 5, 6);
    N2KMsgView view;
    N2KMsg_fillDecodeView(&source, &view);
    EXPECT_EQ(view.capacity, 224u);
    // The view borrows the frame's own data, so the frame has to outlive it.
    EXPECT_EQ(view.data, source.data);
    // Four bytes of 9 against a source of three: data[3] still being 9 afterwards proves that
    // copying stops at the view's length.
    N2KMsg_s target = frameOf(1, {9, 9, 9, 9});
    N2KMsg_copyFromDecodeView(&view, &target);
    EXPECT_EQ(target.PGN, 130306u);
    EXPECT_EQ(target.destination, 4);
    EXPECT_EQ(target.timestamp, 6u);
    EXPECT_EQ(target.length, 3u);
    EXPECT_EQ(target.data[2], 3);
    EXPECT_EQ(target.data[3], 9);

    // 224 is the first length refused. The target's length then drops to 0 instead of keeping the
    // 3 of the previous copy.
    view.length = 224;
    N2KMsg_copyFromDecodeView(&view, &target);
    EXPECT_EQ(target.length, 0u);
}

// --- Key, wire form and the ISO acknowledgement -----------------------------------------------

TEST(N2KMsgKey, NamesPgnInstanceSourceAndDestination)
{
    // The instance is the first payload byte in three decimal digits, 2 giving i002, while the
    // addresses are two hex digits: 0x23 gives s23 and the default destination 255 gives dFF.
    EXPECT_EQ(message(127488, { 2, 0x10, 0x27, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF }, 0x23).key(), "p127488_i002_s23_dFF");
    // 127250 has no instance field.
    EXPECT_EQ(message(127250, { 9, 1, 2, 3, 4, 5, 6, 7 }, 5, 0x10).key(), "p127250_i000_s05_d10");
    // The instance byte is read only where the payload holds it.
    EXPECT_EQ(message(127488, {}, 0x23).key(), "p127488_i000_s23_dFF");
}

TEST(N2KMsgToZoz, WritesTheSendFormWithSourceAndLength)
{
    N2KMsg m = message(127250, { 1, 2, 3, 4, 5, 6, 7, 8 }, 5, 255, 2);
    const auto zoz = m.toZoz();
    ASSERT_NE(zoz, nullptr);
    // Room for the longest message whatever the payload: 9 leading bytes plus 223 of data.
    EXPECT_EQ(zoz->capacity(), 232u);
    // 15 counts the bytes after itself, 7 more leading bytes and 8 of data. PGN 127250 is 0x1F112,
    // written low byte first as 12 F1 01, and destination 255 comes before source 5.
    EXPECT_EQ(
        bytesOf(*zoz), (std::vector<std::uint8_t> { 148, 15, 2, 0x12, 0xF1, 0x01, 255, 5, 8, 1, 2, 3, 4, 5, 6, 7, 8 }));

    // Priority 10 is binary 1010; its low 3 bits are 010, so 2 is written.
    N2KMsg longest = message(130816, std::vector<std::uint8_t>(223, 0xAB), 1, 255, 10);
    const auto full = longest.toZoz();
    EXPECT_EQ(full->length(), 232u);
    EXPECT_EQ(full->data()[2], 2); // the priority keeps its 3 bits
    EXPECT_EQ(full->data()[231], 0xAB);
}

TEST(N2KMsgRejectedPgn, OnlyANegativeIsoAcknowledgementOfEightBytes)
{
    // Byte 0 must be 1, and the rejected PGN sits in bytes 5 to 7, low byte first: 00 EE 00 is
    // 0xEE00, or 60928. The next three lines each break one condition, the control byte, the
    // length or the PGN, and get 0.
    EXPECT_EQ(message(59392, { 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xEE, 0x00 }).rejectedPgn(), 60928u);
    EXPECT_EQ(message(59392, { 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xEE, 0x00 }).rejectedPgn(), 0u);
    EXPECT_EQ(message(59392, { 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xEE }).rejectedPgn(), 0u);
    EXPECT_EQ(message(59904, { 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xEE, 0x00 }).rejectedPgn(), 0u);
}

// --- Same content -----------------------------------------------------------------------------

TEST(N2KMsgSameContent, SequenceAndReservedBitsAreExcusedOtherBytesAreNot)
{
    // Vessel Heading: SID in byte 0, 6 reserved bits at the top of byte 7.
    const std::vector<std::uint8_t> heading { 0x10, 0x20, 0x4E, 0xFF, 0x7F, 0xFF, 0x7F, 0xFD };
    N2KMsg a = message(127250, heading);
    struct Case {
        const char* name;
        std::size_t byte;
        std::uint8_t value;
        bool same;
    };
    // In byte 7 only the low 2 bits count. 0xFD and 0x01 both end in 01 and compare equal, while
    // 0xFE ends in 10 and differs.
    const Case cases[] = {
        { "identical", 0, 0x10, true },
        { "other sequence id", 0, 0x11, true },
        { "other reserved bits", 7, 0x01, true },
        { "other reference bits", 7, 0xFE, false },
        { "other heading", 1, 0x21, false },
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> other = heading;
        // Each case starts from the full heading and changes one byte, so a wrong result points to
        // that byte alone.
        other[c.byte] = c.value;
        EXPECT_EQ(a.sameContent(message(127250, other)), c.same) << c.name;
    }
    // The same payload under another PGN is different content, and so is a payload cut to 2 bytes.
    EXPECT_FALSE(a.sameContent(message(127251, heading)));
    EXPECT_FALSE(a.sameContent(message(127250, { 0x10, 0x20 })));
}

TEST(N2KMsgSameContent, OneMoreTrailingByteCountsOnlyWhenItIsASequenceId)
{
    // PGN 126464's trailing field is a PGN, not a sequence id.
    N2KMsg list = message(126464, { 0, 0x00, 0xEE, 0x00 });
    EXPECT_FALSE(list.sameContent(message(126464, { 0, 0x00, 0xEE, 0x00, 0x01 })));
}

// --- Texts ------------------------------------------------------------------------------------

TEST(N2KMsgText, OneLineTextKeepsTwoBlanksBeforeTheData)
{
    N2KMsg m = message(130306, { 0x01, 0xFF }, 3, 255, 2);
    EXPECT_EQ(m.oneLineText(), "PGN 130306/0x1FD02, Src: 3, Dst: 255, Pri: 2, Size: 2,  Data: 01 FF");
}

TEST(N2KMsgText, PartTextsInDecimalAndHex)
{
    N2KMsg m = message(1234, { 10, 255 }, 0x0A, 0x0B, 3);
    // Decimal PGNs are padded with blanks to six places, hex ones with zeros to five digits: 1234
    // is 0x004D2.
    EXPECT_EQ(m.pgnText(false), "  1234");
    EXPECT_EQ(m.pgnText(true), "0x004D2");
    EXPECT_EQ(m.sourceText(true), "0x0A");
    EXPECT_EQ(m.destinationText(false), "11");
    EXPECT_EQ(m.priorityText(true), "0x03");
    EXPECT_EQ(m.sizeText(false), "2");
    // The first flag picks hex, the second commas instead of blanks. Decimal text keeps a
    // separator after the last value, hex text does not.
    EXPECT_EQ(m.dataText(false, true), "10,255,");
    EXPECT_EQ(m.dataText(false, false), "10 255 ");
    EXPECT_EQ(m.dataText(true, true), "0A,FF");
}

TEST(N2KMsgText, ListTextByColumnKind)
{
    N2KMsg m = message(130306, { 0x01, 0xFF }, 3, 4, 2);
    // Source 3 and destination 4 differ, so kinds 11 and 12 cannot be swapped unnoticed. Kinds 0
    // and 3 have no text here and give an empty string.
    const std::pair<std::uint32_t, std::string> cases[] = {
        { 5, "PGN 130306 (1FD02)" },
        { 8, "2" },
        { 9, "01 FF" },
        { 10, "130306" },
        { 11, "3" },
        { 12, "4" },
        { 13, "2" },
        { 0, "" },
        { 3, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(m.listText(ListColumn { c.first }), c.second) << c.first;
}

TEST(N2KMsgGridRender, TitlesHeadingsAndOutOfRangeTexts)
{
    N2KMsg wind = message(130306, { 0x01, 0x10, 0x00, 0x20, 0x00, 0xFA, 0xFF, 0xFF }, 3, 255, 2);
    EXPECT_EQ(wind.titleCount(), 4u);
    EXPECT_EQ(wind.title(0), "PGN 130306 (1FD02)");
    EXPECT_EQ(wind.title(1), "Wind Data");
    EXPECT_EQ(wind.title(2), "Source address 3 to Global, at priority 2");
    EXPECT_EQ(wind.title(3), "Number of fields = 5");
    // Titles are numbered 0 to 3, so 4 is the first index past the end and gets a fixed text
    // instead of failing.
    EXPECT_EQ(wind.title(4), "Bad row");
    EXPECT_EQ(message(59904, { 0, 0xEE, 0 }, 3, 9, 6).title(2), "Source address 3 to 9, at priority 6");

    EXPECT_EQ(wind.columnCount(), 4u);
    EXPECT_EQ(wind.columnTitle(0), "Fld");
    EXPECT_EQ(wind.columnTitle(3), "Units");
    EXPECT_EQ(wind.columnTitle(4), "None");
    EXPECT_EQ(wind.rowName(2), "field = 2");
    // Rows count from 0 but the Fld cell counts from 1, so row 1 shows 2. rowName() above prints
    // its argument unchanged.
    EXPECT_EQ(wind.cellText(1, "Fld"), "2");
    EXPECT_EQ(wind.cellText(1, "Name"), "Wind Speed");
    EXPECT_EQ(wind.cellText(wind.rowCount(), "Fld"), "Row Out Of Range");
    EXPECT_EQ(wind.cellText(0, "Foo"), "Column Out Of Range");
}

TEST(N2KMsgGridRender, UnitsCellIsEmptyWhenTheValueCarriesItsUnit)
{
    N2KMsg wind = message(130306, { 0x01, 0x10, 0x00, 0x20, 0x00, 0xFA, 0xFF, 0xFF });
    ASSERT_NE(wind.fieldAt(1), nullptr);
    const std::string units = wind.cellText(1, "Units");
    EXPECT_EQ(units, wind.fieldAt(1)->unitsText(false));
    // The switch is set on the field the message itself holds, so the next cellText() call already
    // sees it; the cell is worked out anew, not remembered.
    wind.fieldAt(1)->setUnitsInValue(true);
    EXPECT_EQ(wind.cellText(1, "Units"), "");
}

TEST(N2KMsgName, UnknownPgnGetsTheCatchAllRow)
{
    // A PGN without a definition of its own still yields one field, so its message can be listed
    // like the others.
    N2KMsg unknown = message(127003, { 1, 2, 3, 4, 5, 6, 7, 8 });
    EXPECT_EQ(unknown.name(), "Unknown Single-Frame PGN");
    EXPECT_EQ(unknown.fieldCount(), 1u);
}

TEST(N2KMsgGrid, TheSameAdapterOnEveryCall)
{
    N2KMsg m = message(130306, { 0x01, 0x10, 0x00, 0x20, 0x00, 0xFA, 0xFF, 0xFF });
    const auto first = m.grid();
    ASSERT_NE(first, nullptr);
    // Compares pointers: repeated calls on one message must hand back one adapter, whereas a
    // copied message makes its own.
    EXPECT_EQ(m.grid(), first);
    EXPECT_EQ(first->name(), "NMEA 2000 Message");
}

TEST(N2KMsgStamp, StampNowTakesTheTickCounter)
{
    tickSet(98765);
    // message() leaves the stamp at 0, so 98765 can only come from stampNow().
    N2KMsg m = message(130306, { 1 });
    m.stampNow();
    EXPECT_EQ(m.timestamp, 98765u);
}

} // namespace

} // namespace n2_k_msg_test_cases
