/*
 * Checks what a viewer shows for elements of a recorded log, from the raw bytes to the cell texts
 * and colours. Helpers build a time stamp, a message and an element, and makeGrid picks a grid by
 * the element's variant; some tests construct a grid adapter directly to cover the case without an
 * element. The last test covers the step that picks the bytes to show when one message carries
 * another. Expected texts follow from the bytes built here, so a change to a helper changes them
 * too.
 */
#include "BstMessageBytes.h"

#include "common/models/IdentifierNames.h"
#include "common/support/ByteZoz.h"
#include "common/support/SixBit.h"
#include "common/tables/GridCellTraits.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridTable.h"
#include "model/messages/MsgVariantToColour.h"
#include "runtime/protocol/ebl/EBLElement.h"
#include "runtime/protocol/ebl/MsgVariantToGroup.h"
#include "runtime/protocol/view/BST95MsgGridAdapter.h"
#include "runtime/protocol/view/BemMsgGridAdapter.h"
#include "runtime/protocol/view/ElementGridBytes.h"
#include "runtime/protocol/view/ElementTime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace recorded_element_grids_test_cases {

using namespace QuorKitLib;
using bst_test::bemResponse;
using bst_test::hardwareInfoPayload;

namespace {

// The time a log gives an element: ticks x 10000, and the number of runs made under it.
EBLTimeStamp recordedAt(std::uint32_t ms, unsigned runs = 1)
{
    EBLTimeStamp stamp;
    // Widened to 64 bits before multiplying: 3723004 ms is 37230040000 ticks, which does not fit
    // in 32 bits.
    stamp.setTime(std::uint64_t { ms } * 10000, true);
    // The number of runs decides the stamp's colour: two give kColourLater in the tests below.
    for (unsigned i = 0; i < runs; ++i)
        stamp.bump();
    return stamp;
}

// Every grid is asked for after its element is gone: nothing may refer back to it.
std::shared_ptr<CommonLib::IGrid> gridOf(
    std::int32_t variant, const std::vector<std::uint8_t>& payload, const EBLTimeStamp& stamp = recordedAt(0))
{
    // The default stamp is a valid time of zero, which is not the same as an empty EBLTimeStamp:
    // the first shows as 00:00:00:000, the second as no text.
    auto element = std::make_unique<EBLElement>(stamp, variant);
    element->setData(payload.size(), payload.data());
    return element->makeGrid();
}

// Reads the colour of a cell in row 0, the one row a list table has here.
std::uint32_t textColour(CommonLib::IGridTable& table, const char* column)
{
    CommonLib::GridCellTraits traits;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(table.cellTraits(0, column, traits));
    return traits.textColour;
}

// A CAN frame: id 0x95, store length, gateway time (16), source, PDU specific, PDU format, data
// page and priority, data.
std::vector<std::uint8_t> canFrame(std::uint32_t pgn, std::uint8_t priority, std::uint8_t source, std::uint16_t time,
    const std::vector<std::uint8_t>& data)
{
    // The store length counts the six header bytes after it plus the data. The last of them packs
    // the priority above the page bits: PGN 127250 is 0x1F112, so with priority 2 it is 2 << 2 | 1
    // = 9, after 12 and F1.
    std::vector<std::uint8_t> out { 0x95, static_cast<std::uint8_t>(6 + data.size()), static_cast<std::uint8_t>(time),
        static_cast<std::uint8_t>(time >> 8), source, static_cast<std::uint8_t>(pgn),
        static_cast<std::uint8_t>(pgn >> 8), static_cast<std::uint8_t>(priority << 2 | pgn >> 16) };
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Eight bytes, the most a classic CAN frame holds, so PGN 127250 fits a single packet.
const std::vector<std::uint8_t> kHeading { 0x01, 0x34, 0x12, 0xFF, 0x7F, 0xFF, 0x7F, 0xFD };

// An NMEA 2000 message in its received BST form (0x93).
std::vector<std::uint8_t> n2kMessage(std::uint32_t pgn, const std::vector<std::uint8_t>& data)
{
    // Eleven bytes lie between the length byte and the data: the 2, three PGN bytes low first,
    // 255, 0x23, four zeros and the data size. Eight data bytes therefore give a length of 19.
    std::vector<std::uint8_t> out { 0x93, static_cast<std::uint8_t>(11 + data.size()), 2,
        static_cast<std::uint8_t>(pgn), static_cast<std::uint8_t>(pgn >> 8), static_cast<std::uint8_t>(pgn >> 16), 255,
        0x23, 0, 0, 0, 0, static_cast<std::uint8_t>(data.size()) };
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

} // namespace

TEST(ElementTime, RecordedTimeIsTheTimeSinceTheRecordingStarted)
{
    struct Case {
        std::uint64_t ms;
        const char* text;
    };
    // Hours do not roll over into days, so 90000000 ms is 25 hours. The last case is the largest
    // 32-bit count of milliseconds: 1193 h, 2 min and 47.295 s.
    const Case cases[] = {
        { 0, "00:00:00:000" },
        { 3723004, "01:02:03:004" },
        { 90000000, "25:00:00:000" },
        { 4294967295u, "1193:02:47:295" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(elapsedTimeText(c.ms), c.text);
    EXPECT_EQ(elementTimeText(recordedAt(1500)), "00:00:01:500");
    // A stamp that was never set gives an empty text, so it cannot be mistaken for the start of
    // the recording.
    EXPECT_EQ(elementTimeText(EBLTimeStamp {}), "");
}

TEST(BemMsgGridAdapter, RecordedResponseAsThreeTables)
{
    // The element's time, 3723004 ms, is 1 h + 2 min + 3 s + 4 ms, and it is what the list's
    // "Timestamp" cell must show.
    const auto grid = gridOf(0x0405, bemResponse(0xA010, 1, 14, 9, 0, hardwareInfoPayload()), recordedAt(3723004));
    EXPECT_EQ(grid->name(), "BemMsg");
    ASSERT_EQ(grid->tableCount(), 3u);
    EXPECT_EQ(grid->tableAt(0)->name(), "list");
    EXPECT_EQ(grid->tableAt(1)->name(), "title");
    EXPECT_EQ(grid->tableAt(2)->name(), "fields");

    const auto list = grid->tableByName("list");
    EXPECT_EQ(list->title(), "BEM Message");
    EXPECT_EQ(list->columnCount(), 9u);
    EXPECT_EQ(list->cellText(0, "Name"), "ddHardwareInfo");
    EXPECT_EQ(list->cellText(0, "Timestamp"), "01:02:03:004");
    // Nine two-byte fields and one four-byte field make 22 payload bytes; the number is padded to
    // three characters.
    EXPECT_EQ(list->cellText(0, "Size"), " 22");
    // The data column starts at the payload, after the response header: 7B 00 is 123, the
    // bootloader version, and 02 00 is the day.
    EXPECT_EQ(list->cellText(0, "Data").substr(0, 11), "7B 00 02 00");
    // The column exists in this table but has no value for such a message, so the cell is empty
    // and not an error text.
    EXPECT_EQ(list->cellText(0, "PGN"), "");
    EXPECT_EQ(list->cellText(1, "Name"), "Row Out Of Range");
    CommonLib::GridCellTraits traits;
    // This list sets no cell colours: the call returns false and leaves the traits unset.
    EXPECT_FALSE(list->cellTraits(0, "Timestamp", traits));
    EXPECT_FALSE(traits.textColourSet);

    const auto title = grid->tableByName("title");
    EXPECT_EQ(title->rowCount(), 4u);
    EXPECT_EQ(title->cellText(0, ""), "ddHardwareInfo (BEM Response 0xA010::1)");
    EXPECT_EQ(title->cellText(1, ""), "Hardware Info response");
    EXPECT_EQ(title->cellText(2, ""), std::string(CommonLib::modelName(14)) + ", Serial ID 9, 10 data fields");
    EXPECT_EQ(title->cellText(3, ""), "");
    EXPECT_EQ(title->cellText(4, ""), "Bad row");

    const auto fields = grid->tableByName("fields");
    ASSERT_EQ(fields->rowCount(), 10u);
    EXPECT_EQ(fields->columnName(3), "Units");
    // Field numbers start at 1 while rows start at 0, so row 7 is field 8.
    EXPECT_EQ(fields->cellText(7, "Field"), "8");
    EXPECT_EQ(fields->cellText(7, "Name"), "Operating time");
    EXPECT_EQ(fields->cellText(0, "Data"), "v1.23");
    EXPECT_EQ(fields->cellText(0, "Units"), "");
    EXPECT_EQ(fields->cellText(10, "Data"), "Row Out Of Range");
    EXPECT_EQ(fields->cellText(0, "Colour"), "Column Out Of Range");
    // Ten rows and four columns, so row 9 and column 3 are the last valid cell.
    EXPECT_EQ(fields->cellMetaData(9, 3), "Valid");
    EXPECT_EQ(fields->cellMetaData(9, 4), "Error");
    EXPECT_EQ(fields->cellMetaData(10, 0), "Error");
}

TEST(BemMsgGridAdapter, TitleNamesTheDeviceErrorCode)
{
    struct Case {
        std::int32_t code;
        const char* start;
    };
    // The sign picks the word: negative codes are errors, positive ones warnings, and 0 leaves the
    // line empty.
    const Case cases[] = { { -5, "Error code -5 = " }, { 7, "Warning code 7 = " }, { 0, "" } };
    for (const Case& c : cases) {
        BemMsgGridAdapter grid(bemResponse(0xA011, 1, 14, 9, c.code, { 2, 0 }), 1);
        // Just the start is compared, because the code's description follows it. For code 0 the
        // start is empty and this check proves nothing, which is why the next one is needed.
        EXPECT_EQ(grid.tableByName("title")->cellText(3, "").substr(0, std::string(c.start).size()), c.start);
        EXPECT_EQ(grid.tableByName("title")->cellText(3, "").empty(), c.code == 0);
    }
}

TEST(BemMsgGridAdapter, MessageWithoutFieldsShowsItsPayloadBytes)
{
    // The library has no record for this id, so the fields table falls back to one row per payload
    // byte.
    BemMsgGridAdapter grid(bemResponse(0xA0EE, 1, 14, 9, 0, { 0x41, 0x05 }), 1);
    const auto fields = grid.tableByName("fields");
    ASSERT_EQ(fields->rowCount(), 2u);
    // In the fallback the "Field" cell is the byte's index from 0, not a field number from 1.
    EXPECT_EQ(fields->cellText(1, "Field"), "1");
    EXPECT_EQ(fields->cellText(1, "Name"), "");
    EXPECT_EQ(fields->cellText(1, "Data"), "0x05");
    EXPECT_EQ(fields->cellText(1, "Units"), "");
    // The title still counts decoded fields, so it says 0 although the table has two rows.
    EXPECT_EQ(grid.tableByName("title")->cellText(0, ""), "BST/BEM Unknown (0xA0EE::1)");
    EXPECT_EQ(grid.tableByName("title")->cellText(2, ""),
        std::string(CommonLib::modelName(14)) + ", Serial ID 9, 0 data fields");
    // Without a log element the message buffer's own stamp is shown, in the same form.
    EXPECT_THAT(
        grid.tableByName("list")->cellText(0, "Timestamp"), testing::MatchesRegex("[0-9]+:[0-9]{2}:[0-9]{2}:[0-9]{3}"));
    // A recorded element without a valid time shows none.
    EXPECT_EQ(gridOf(0x0400, bemResponse(0xA0EE, 1, 14, 9, 0, {}), EBLTimeStamp {})
                  ->tableByName("list")
                  ->cellText(0, "Timestamp"),
        "");
}

TEST(BST95MsgGridAdapter, SinglePacketFrameShowsTheMessageFields)
{
    // Two different times are used on purpose: 1500 ms for the element and 0x1234 for the frame.
    // The list must show the first and the title the second, as 4660 milliseconds.
    const auto grid = gridOf(kVariantCanFrame95, canFrame(127250, 2, 0x23, 0x1234, kHeading), recordedAt(1500, 2));
    EXPECT_EQ(grid->name(), "NMEA 2000 Single-packet message");
    ASSERT_EQ(grid->tableCount(), 3u);

    const auto list = grid->tableByName("list");
    // Source, priority and size are padded to three characters, so 0x23 shows as " 35". The last
    // pair asks for a column this list does not have.
    const std::vector<std::pair<const char*, const char*>> cells { { "Type", "SINGLE" }, { "PGN", "127250" },
        { "Src", " 35" }, { "Dest", "255" }, { "Pri", "  2" }, { "Size", "  8" }, { "Name", "Vessel Heading" },
        { "Timestamp", "00:00:01:500" }, { "Data", "01 34 12 FF 7F FF 7F FD" }, { "Line", "Column Out Of Range" } };
    for (const auto& [column, text] : cells)
        EXPECT_EQ(list->cellText(0, column), text) << column;
    EXPECT_EQ(list->cellText(1, "PGN"), "Row Out Of Range");
    // The time stamp's colour comes from the element (second run under its time: dark yellow).
    EXPECT_EQ(textColour(*list, "Timestamp"), EBLTimeStamp::kColourLater);
    EXPECT_EQ(textColour(*list, "PGN"), 0x008000u);

    const auto title = grid->tableByName("title");
    EXPECT_EQ(title->title(), "N2K Message");
    EXPECT_EQ(title->cellText(0, ""), "PGN 127250 / 1F112");
    EXPECT_EQ(title->cellText(1, ""), "Vessel Heading");
    // The frame carries no destination. The PDU format of this PGN is 0xF1, and from 0xF0 up a PGN
    // is broadcast, hence 255 (Global).
    EXPECT_EQ(title->cellText(2, ""), "Source Address 35 to 255 (Global), Priority 2, 8 data bytes");
    EXPECT_EQ(title->cellText(3, ""), "Single-Packet, Timestamp 4660 milliseconds");
    EXPECT_EQ(title->cellText(4, ""), "Bad row");

    const auto fields = grid->tableByName("fields");
    EXPECT_EQ(fields->title(), "BST 95 data payload");
    ASSERT_GE(fields->rowCount(), 2u);
    EXPECT_EQ(fields->columnName(0), "Field");
    EXPECT_EQ(fields->cellText(1, "Name"), "Heading");
    // The row count itself is the first index out of range, whatever number of fields the message
    // has.
    EXPECT_EQ(fields->cellText(fields->rowCount(), "Name"), "Row Out Of Range");
    EXPECT_EQ(fields->cellMetaData(0, 0), "Valid");
    EXPECT_EQ(fields->cellMetaData(0, fields->columnCount()), "Error");
}

TEST(BST95MsgGridAdapter, OtherFramesShowTheirDataBytes)
{
    // One frame of a fast-packet PGN holds just a part of the message, so its bytes are listed
    // instead of decoded fields. The null pointer stands for no element.
    BST95MsgGridAdapter fast(canFrame(129029, 3, 0x01, 7, { 0x10, 0xAB, 0, 0, 0, 0, 0, 0 }), nullptr, 1);
    EXPECT_EQ(fast.name(), "NMEA 2000 Fast-packet message");
    const auto fields = fast.tableByName("fields");
    ASSERT_EQ(fields->rowCount(), 8u);
    EXPECT_EQ(fields->columnCount(), 3u);
    // Offsets are counted from 1, so row 1 is the second byte, 0xAB = 171.
    EXPECT_EQ(fields->cellText(1, "Offset"), "2");
    EXPECT_EQ(fields->cellText(1, "Decimal"), "171");
    EXPECT_EQ(fields->cellText(1, "Hex"), "AB");
    EXPECT_EQ(fields->cellText(1, "Units"), "Units Unknown");
    EXPECT_EQ(fields->cellText(8, "Hex"), "Row Out Of Range");
    const auto list = fast.tableByName("list");
    EXPECT_EQ(list->cellText(0, "Type"), "FAST");
    // Without an element the "Timestamp" cell is coloured like the rest of the row.
    EXPECT_EQ(textColour(*list, "Timestamp"), MsgVariantToColour(kVariantCanFrame95));

    // A frame that cannot be decoded (store length 15) shows nothing decoded.
    std::vector<std::uint8_t> bad = canFrame(129029, 3, 0x01, 7, std::vector<std::uint8_t>(9, 0));
    // Nine data bytes make the length 6 + 9 = 15, one more than a full eight-byte frame has.
    BST95MsgGridAdapter broken(bad, nullptr, 1);
    EXPECT_EQ(broken.tableByName("title")->cellText(1, ""), "PGN Unknown");
    EXPECT_EQ(broken.tableByName("fields")->rowCount(), 0u);
}

TEST(EBLElementMakeGrid, GridChosenByVariant)
{
    const std::string sentence = "$GPGLL,4916.45,N,12311.12,W,225444,A";
    struct Case {
        std::int32_t variant;
        std::vector<std::uint8_t> payload;
        const char* grid;
    };
    // Both ends of the BEM range are listed, so a bound that is off by one shows up. The two
    // variants with a single 0x41 byte get the plain byte grid.
    const Case cases[] = {
        { kVariantEblElement, { 1, 0xEA, 3, 0, 0 }, "EBL Element" },
        { kVariantN183, std::vector<std::uint8_t>(sentence.begin(), sentence.end()), "NMEA 0183 Message" },
        { kVariantBemFirst, bemResponse(0xA011, 1, 14, 9, 0, { 2, 0 }), "BemMsg" },
        { kVariantBemLast, bemResponse(0xA011, 1, 14, 9, 0, { 2, 0 }), "BemMsg" },
        { kVariantN2K, n2kMessage(127250, kHeading), "NMEA 2000 Message" },
        { kVariantCanFrame95, canFrame(127250, 2, 0x23, 0, kHeading), "NMEA 2000 Single-packet message" },
        { kVariantRecorded, { 0x41 }, "QuorZoz" },
        { 0x0300, { 0x41 }, "QuorZoz" },
    };
    for (const Case& c : cases) {
        const auto grid = gridOf(c.variant, c.payload, recordedAt(20, 2));
        // The variant is printed in hex on failure, since it is what tells the rows apart.
        EXPECT_EQ(grid->name(), c.grid) << std::hex << c.variant;
        EXPECT_EQ(grid->tableCount(), 3u) << std::hex << c.variant;
    }
    // The NMEA 2000 grid colours its time stamp from its own copy of the element's.
    const auto n2k = gridOf(kVariantN2K, n2kMessage(127250, kHeading), recordedAt(20, 2));
    // The stamp had two runs, which gives the same later colour as in the CAN frame test.
    EXPECT_EQ(textColour(*n2k->tableByName("list"), "Timestamp"), EBLTimeStamp::kColourLater);
}

TEST(ElementGridBytes, ChangedVariantShowsTheCarriedMessage)
{
    // A command without payload: id high byte A1, length 1, id low byte 10, so the id is 0xA110.
    const std::vector<std::uint8_t> bst { 0xA1, 0x01, 0x10 };

    // An NMEA 2000 message whose data is the maker's two-byte header and a BST message.
    std::vector<std::uint8_t> carried { 0x11, 0x99 };
    carried.insert(carried.end(), bst.begin(), bst.end());
    const std::vector<std::uint8_t> n2k = n2kMessage(0x1EF00, carried);
    // The recorded variant does not name an NMEA 2000 message, yet the carried bytes are found,
    // without the two-byte header.
    EXPECT_EQ(elementGridBytes(kVariantRecorded, kVariantBemFirst, n2k.data(), n2k.size()), bst);
    EXPECT_EQ(elementGridBytes(kVariantN2K, 0x0302, n2k.data(), n2k.size()), bst);
    // With equal variants there is nothing to unwrap, and the whole message comes back, even
    // though it carries another.
    EXPECT_EQ(elementGridBytes(kVariantN2K, kVariantN2K, n2k.data(), n2k.size()), n2k);

    // A proprietary sentence: head, the message and its checksum byte in armour, "*hh".
    std::vector<std::uint8_t> withSum = bst;
    // Makes the bytes sum to zero modulo 256: A1 + 01 + 10 = B2, and its negative as a byte is 4E.
    withSum.push_back(static_cast<std::uint8_t>(-(0xA1 + 0x01 + 0x10)));
    ByteZoz source {};
    byteZozInitView(&source, withSum.data(), withSum.size());
    // Four bytes are 32 bits, which take six characters of six bits each, so 16 are enough.
    char armour[16] = {};
    ByteZoz text {};
    byteZozInitExternal(&text, armour, sizeof armour);
    ASSERT_EQ(sixBitEncodeRange(&source, 0, withSum.size(), &text), 0);
    // The armour is cut to the encoded length, so unused characters of the array do not get into
    // the sentence.
    const std::string sentence = "!PQVNB,1,1," + std::string(armour, text.length) + "*5C";
    const std::vector<std::uint8_t> n183(sentence.begin(), sentence.end());
    // The result equals the three message bytes: the sentence's head and the inner checksum byte
    // are both gone.
    EXPECT_EQ(elementGridBytes(kVariantN183, kVariantBemFirst, n183.data(), n183.size()), bst);

    // Nothing to unwrap: the whole payload.
    const std::vector<std::uint8_t> plain { 0x01, 0x02 };
    EXPECT_EQ(elementGridBytes(kVariantRecorded, kVariantBemFirst, plain.data(), plain.size()), plain);
    // No bytes at all, passed as a null pointer with size 0, is accepted and gives an empty
    // result.
    EXPECT_TRUE(elementGridBytes(kVariantRecorded, kVariantBemFirst, nullptr, 0).empty());
}

} // namespace recorded_element_grids_test_cases
