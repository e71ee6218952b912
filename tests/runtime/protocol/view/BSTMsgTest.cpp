/*
 * Wraps raw messages in a BSTMsg and compares the titles, rows and cells that the view shows. The
 * form of a message decides its id and payload bounds, and id and part select a record in the
 * library. With a record there is a row for each decoded field, ending early when the payload runs
 * out; without one there are rows of plain bytes. The first tests pin down single messages with
 * known contents, while the last two walk the whole library to check its order and that field
 * texts do not depend on bytes beyond the payload.
 */
#include "BstMessageBytes.h"

#include "common/models/IdentifierNames.h"
#include "model/messages/QuorZoz.h"
#include "runtime/protocol/view/BSTMsg.h"
#include "runtime/protocol/view/BstFieldText.h"
#include "runtime/protocol/view/BstMessageLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bst_msg_test_cases {

using namespace QuorKitLib;
using bst_test::bemCommand;
using bst_test::bemResponse;
using bst_test::hardwareInfoPayload;

namespace {

// The view keeps its own copy of the bytes, so it may outlive the vector and the temporary
// QuorZoz.
std::unique_ptr<BSTMsg> viewOf(const std::vector<std::uint8_t>& bytes)
{
    return std::make_unique<BSTMsg>(QuorZoz(bytes.data(), bytes.size(), bytes.size()));
}

std::vector<std::string> column(BSTMsg& msg, const char* heading)
{
    std::vector<std::string> texts;
    for (unsigned row = 0; row < msg.rowCount(); ++row)
        texts.push_back(msg.cellText(row, heading));
    return texts;
}

} // namespace

TEST(BSTMsg, HardwareInformationDecodesEveryField)
{
    // 0xA010 joins the BST id 0xA0 and the BEM id 0x10. After it come part 1, model 14, the serial
    // number and error code 0.
    auto msg = viewOf(bemResponse(0xA010, 1, 14, 305419896, 0, hardwareInfoPayload()));
    ASSERT_EQ(msg->rowCount(), 10u);
    // 90061 = 86400 + 3600 + 60 + 1. The text in brackets stops at minutes, so the last second
    // shows only in the total, and the blank after the bracket is part of the text.
    EXPECT_EQ(column(*msg, "Data"),
        (std::vector<std::string> { "v1.23", "02/01/1900", "12:00:00", "v2.345", "02/01/1900", "06:00:00", "v2.00",
            "90061 seconds (1 day, 1 hour, 1 minute) ", CommonLib::interfaceTypeName(3) + " (3)",
            "Transfer Rx All (2)" }));
    EXPECT_EQ(msg->cellText(0, "Name"), "Bootloader version");
    // Fld counts from 1 while rows count from 0, so row 9 is field 10 and row 10 is already past
    // the end.
    EXPECT_EQ(msg->cellText(9, "Fld"), "10");
    EXPECT_EQ(msg->cellText(10, "Fld"), "Row Out Of Range");

    EXPECT_EQ(msg->title(0), "ddHardwareInfo");
    EXPECT_EQ(msg->title(1), "BEM Response 0xA010::1");
    EXPECT_EQ(msg->title(2), "Hardware Info response");
    EXPECT_EQ(msg->title(3), std::string(CommonLib::modelName(14)) + ", Serial ID 305419896");
    // The error line stays empty for error code 0.
    EXPECT_EQ(msg->title(4), "");
    EXPECT_EQ(msg->title(6), "Bad row");
    EXPECT_EQ(msg->rowName(3), "field = 3");
    EXPECT_EQ(msg->columnTitle(2), "Data");
    EXPECT_EQ(msg->columnTitle(3), "None");
    EXPECT_EQ(msg->listText({ 5 }), "ddHardwareInfo");
    // The length byte 0x22 = 34 leaves out the id and itself, so the whole message has 36 bytes.
    EXPECT_EQ(msg->listText({ 8 }), "36");
    EXPECT_EQ(msg->listText({ 9 }).substr(0, 11), "A0 22 10 01");
}

TEST(BSTMsg, ShortPayloadEndsInAnEntryNamedAfterTheFirstMissingField)
{
    std::vector<std::uint8_t> payload = hardwareInfoPayload();
    // Six bytes hold exactly the first three fields, so the fourth row is the entry for the field
    // that is missing.
    payload.resize(6);
    auto msg = viewOf(bemResponse(0xA010, 1, 14, 1, 0, payload));
    ASSERT_EQ(msg->rowCount(), 4u);
    EXPECT_EQ(column(*msg, "Fld"), (std::vector<std::string> { "1", "2", "3", "4" }));
    EXPECT_EQ(msg->cellText(3, "Name"), "Application version");
    EXPECT_EQ(msg->cellText(3, "Data"), "Null / non-present field");

    // An error answer without payload still shows where the message stops.
    auto empty = viewOf(bemResponse(0xA010, 1, 14, 1, -5, {}));
    ASSERT_EQ(empty->rowCount(), 1u);
    EXPECT_EQ(empty->cellText(0, "Name"), "Bootloader version");
}

TEST(BSTMsg, UnknownMessagesShowTheirBytes)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* idTitle;
        const char* firstHex;
    };
    const Case cases[] = {
        { "id not in the library", bemResponse(0xA0EE, 1, 14, 1, 0, { 0x41, 0x05 }), "Invalid Message ID = 0xA0EE",
            "0xA0" },
        { "part not in the library", bemResponse(0xA041, 7, 14, 1, 0, { 0x41, 0x05 }), "Invalid Message ID = 0xA041",
            "0xA0" },
        { "record not available", bemResponse(0xA500, 1, 14, 1, 0, { 0x41, 0x05 }), "Invalid Message ID = 0xA500",
            "0xA5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto msg = viewOf(c.bytes);
        EXPECT_EQ(msg->definition(), nullptr);
        EXPECT_EQ(msg->title(0), "BST/BEM Unknown");
        EXPECT_EQ(msg->title(1), c.idTitle);
        EXPECT_EQ(msg->title(2), "");
        EXPECT_EQ(msg->title(3), "");
        EXPECT_EQ(msg->longName(), "Not found in BST Message Library");
        EXPECT_EQ(msg->decodedFieldCount(), 0u);
        // One row per payload byte; the byte columns count from the BST id.
        ASSERT_EQ(msg->rowCount(), 2u);
        EXPECT_EQ(msg->cellText(1, "Index"), "1");
        EXPECT_EQ(msg->cellText(0, "Hex"), c.firstHex);
        // Byte 1 is the length byte: 12 header bytes and 2 payload bytes make 14. The model number
        // is also 14 but stands further back. As a control character this byte has an empty Char
        // cell.
        EXPECT_EQ(msg->cellText(1, "Decimal"), "14");
        EXPECT_EQ(msg->cellText(0, "Char"), std::string(1, static_cast<char>(c.bytes[0])));
        EXPECT_EQ(msg->cellText(1, "Char"), "");
        EXPECT_EQ(msg->cellText(2, "Hex"), "Row Out Of Range");
        // An unknown heading gives an empty text, whereas a bad row gives a message.
        EXPECT_EQ(msg->cellText(0, "Colour"), "");
    }
}

TEST(BSTMsg, RepeatGroupsFollowTheirCount)
{
    // System status: individual buffers (six bytes each), unified buffers (four bytes each), CAN
    // error counts and status, operating mode.
    auto none = viewOf(bemResponse(0xA0F2, 1, 14, 1, 0, { 0, 1, 10, 20, 30, 40, 3, 4, 0x05, 2, 0 }));
    // In 9.1.1 the parts are the field number, the repeat and the place within the group. The
    // first count is 0, so fields 2 to 7 get no rows and the next byte is read as field 8, the
    // second count.
    EXPECT_EQ(column(*none, "Fld"),
        (std::vector<std::string> { "1", "8", "9.1.1", "10.1.2", "11.1.3", "12.1.4", "13", "14", "15", "16" }));
    EXPECT_EQ(none->cellText(1, "Name"), "Unified buffers");
    EXPECT_EQ(none->cellText(1, "Data"), "1");
    EXPECT_EQ(none->cellText(5, "Data"), "40");
    EXPECT_EQ(none->cellText(8, "Data"), "00000101 (b)");
    EXPECT_EQ(none->cellText(9, "Data"), "Transfer Rx All (2)");

    // The payload is the count 2, twelve bytes for two buffers of six, and 0 as the unified count.
    std::vector<std::uint8_t> two { 2 };
    for (std::uint8_t b = 1; b <= 12; ++b)
        two.push_back(b);
    two.push_back(0);
    auto twice = viewOf(bemResponse(0xA0F2, 1, 14, 1, 0, two));
    // Row 0 is the count, so row 12 is the sixth value of the second buffer. The byte values equal
    // their row numbers, which makes a shifted offset show up at once.
    EXPECT_EQ(twice->cellText(12, "Fld"), "7.2.6");
    EXPECT_EQ(twice->cellText(12, "Data"), "12");
    // The payload ends after the unified count: the next field is the one missing.
    EXPECT_EQ(twice->cellText(14, "Name"), "CAN Rx errors");
    EXPECT_EQ(twice->cellText(14, "Data"), "Null / non-present field");
    // One count, 12 values, the second count and the closing entry.
    EXPECT_EQ(twice->rowCount(), 15u);
}

TEST(BSTMsg, ErrorCodeOfAResponseIsInTheTitle)
{
    auto failed = viewOf(bemResponse(0xA011, 1, 14, 1, -5, { 2, 0 }));
    EXPECT_EQ(failed->errorCode(), -5);
    EXPECT_EQ(failed->title(4), "Error code = -5");
    // Only the lead-in is compared, so the wording after it is free to change.
    EXPECT_EQ(failed->title(5).substr(0, 5), "  => ");
    // An error code does not stop the decoding of a payload that came with it.
    EXPECT_EQ(failed->cellText(0, "Data"), "Transfer Rx All (2)");
}

TEST(BSTMsg, MultiPartAnswersAreLookedUpByPart)
{
    // 0xFF fills the unused end of the text field, and the shown text has to stop before it.
    std::vector<std::uint8_t> text(32, 0xFF);
    std::copy_n("Mdl2", 4, text.begin());
    auto part4 = viewOf(bemResponse(0xA041, 4, 14, 1, 0, text));
    EXPECT_EQ(part4->title(1), "BEM Response 0xA041::4");
    EXPECT_EQ(part4->cellText(0, "Name"), "Model version");
    EXPECT_EQ(part4->cellText(0, "Data"), "Mdl2");

    // Numbers are stored low byte first: 34 08 is 0x0834 = 2100, shown as v2.100, and 39 30 is
    // 0x3039 = 12345.
    auto part1 = viewOf(bemResponse(0xA041, 1, 14, 1, 0, { 0x34, 0x08, 0x39, 0x30, 2, 1 }));
    EXPECT_EQ(part1->cellText(0, "Data"), "v2.100");
    EXPECT_EQ(part1->cellText(1, "Data"), "12345");
}

TEST(BSTMsg, FormsAndPayloadBounds)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        BSTMsg::Form_e form;
        std::uint32_t id;
        std::size_t payloadLength;
        const char* idText;
    };
    // The payload is what remains after the header of 14 bytes for a response, 3 for a command and
    // 2 for plain BST. A length byte of 20 asks for 22 bytes; only 16 came, so that message is
    // read as plain BST with 14 payload bytes. Plain ids end in FF, but 0xC1 takes its low byte
    // from the first payload byte, which still counts as payload.
    const Case cases[] = {
        { "response", bemResponse(0xA011, 1, 14, 7, 0, { 2, 0 }), BSTMsg::BEM_RESPONSE, 0xA011, 2,
            "BEM Response 0xA011::1" },
        { "command", bemCommand(0xA111, { 2, 0 }), BSTMsg::BEM_COMMAND, 0xA111, 2, "BEM Command 0xA111::1" },
        { "plain BST", { 0xC0, 3, 1, 2, 3 }, BSTMsg::PLAIN_BST, 0xC0FF, 3, "0xC0FF::1" },
        { "file transfer block", { 0xC1, 2, 0x01, 9 }, BSTMsg::PLAIN_BST, 0xC101, 2, "0xC101::1" },
        { "response missing bytes", { 0xA0, 20, 0x11, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0 }, BSTMsg::PLAIN_BST,
            0xA0FF, 14, "0xA0FF::1" },
        // Store lengths that announce more than arrived, or less than a header, must not send
        // a read past the message.
        { "response store length below header", { 0xA0, 5, 0x11, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0 },
            BSTMsg::BEM_RESPONSE, 0xA011, 2, "BEM Response 0xA011::1" },
        { "command store length 0", { 0xA1, 0, 0x11, 7 }, BSTMsg::BEM_COMMAND, 0xA111, 1, "BEM Command 0xA111::1" },
        { "plain BST store length beyond the bytes", { 0xC0, 200, 1 }, BSTMsg::PLAIN_BST, 0xC0FF, 1, "0xC0FF::1" },
        { "empty", {}, BSTMsg::PLAIN_BST, 0x00FF, 0, "0x00FF::1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto msg = viewOf(c.bytes);
        EXPECT_EQ(msg->form(), c.form);
        EXPECT_EQ(msg->messageId(), c.id);
        EXPECT_EQ(msg->payloadLength(), c.payloadLength);
        EXPECT_EQ(msg->payload().size(), c.payloadLength);
        // Reading just past the payload gives 0xFF, not a neighbouring byte.
        EXPECT_EQ(msg->payloadByte(c.payloadLength), 0xFF);
        EXPECT_EQ(msg->messageIdText(), c.idText);
        // Goes one row past the end. The texts are not compared; the loop only makes the view read
        // each cell.
        for (unsigned row = 0; row < msg->rowCount() + 1; ++row)
            msg->cellText(row, "Data");
    }
    EXPECT_EQ(viewOf(bemCommand(0xA111, { 2, 0 }))->title(3), "Application");
    // A real 0 at the last index, told apart from the 0xFF that a read past the end gives.
    EXPECT_EQ(viewOf(bemResponse(0xA011, 1, 14, 7, 0, { 2, 0 }))->payloadByte(1), 0);
}

TEST(BstMessageLibrary, SortedForTheSearchAndOnlyAvailableRecordsAreFound)
{
    // This total and the 89 below must change together with the table, when a record is added or
    // its available flag is switched.
    ASSERT_EQ(bstMessageCount(), 214u);
    unsigned available = 0;
    for (std::size_t i = 0; i < bstMessageCount(); ++i) {
        const BstMessageDef& def = bstMessageAt(i);
        if (i > 0) {
            const BstMessageDef& before = bstMessageAt(i - 1);
            // Strictly ascending by id and then part, so no pair occurs twice and a search has a
            // single answer.
            EXPECT_TRUE(before.id < def.id || (before.id == def.id && before.part < def.part)) << std::hex << def.id;
        }
        // Addresses are compared, so the search has to return the table's own record. One that is
        // not available counts as not found.
        EXPECT_EQ(bstFindMessage(def.id, def.part), def.available ? &def : nullptr) << std::hex << def.id;
        available += def.available;
        // A group starting at field f must end within its record: with 5 fields, a group of 3 can
        // start at index 2 at the latest.
        for (std::uint32_t f = 0; f < def.fieldCount; ++f)
            EXPECT_LE(f + def.fields[f].groupSize, def.fieldCount) << std::hex << def.id;
    }
    EXPECT_EQ(available, 89u);
    EXPECT_EQ(bstMessageAt(bstMessageCount() - 1).id, 0xFFFFu);
}

TEST(BSTMsg, EveryLibraryMessageReadsOnlyItsOwnBytes)
{
    // Payloads of every length class, with counts and sizes that point past the end. Every field
    // the view decodes lies inside the payload, and its text is the same when the payload is
    // followed by zeros or by 0xFF bytes: a read past the payload would change it (and, in the
    // sanitizer build, overflow the view's own copy).
    std::size_t fieldsChecked = 0;
    std::size_t cutShort = 0;
    for (std::size_t i = 0; i < bstMessageCount(); ++i) {
        const BstMessageDef& def = bstMessageAt(i);
        // 243 is the longest payload a response can announce: its length byte also counts 12
        // header bytes, and 243 + 12 = 255.
        for (std::size_t length : { 0, 1, 2, 5, 13, 40, 243 }) {
            std::vector<std::uint8_t> payload(length);
            // The bytes run F0, F7, FE, 05 and so on, wrapping at 256, so a count in the first
            // byte reads 240, far more than the short payloads hold.
            for (std::size_t b = 0; b < length; ++b)
                payload[b] = static_cast<std::uint8_t>(0xF0 + b * 7);
            const auto id = static_cast<std::uint16_t>(def.id);
            for (const auto& bytes :
                { bemResponse(id, static_cast<std::uint8_t>(def.part), 14, 1, 0, payload), bemCommand(id, payload) }) {
                SCOPED_TRACE(::testing::Message() << std::hex << def.id << "::" << def.part << std::dec << ", "
                                                  << length << " payload bytes, " << bytes.size() << " in all");
                auto msg = viewOf(bytes);
                // Taken from the view and not from payload above, because the id can give the
                // message another form, with other payload bounds.
                const std::vector<std::uint8_t> own = msg->payload();
                ASSERT_EQ(own.size(), msg->payloadLength());
                ASSERT_LE(msg->payloadLength(), bytes.size());
                // Both copies are read with own.size() as the length; only the 64 bytes behind it
                // differ.
                std::vector<std::uint8_t> zeros = own;
                zeros.resize(own.size() + 64, 0x00);
                std::vector<std::uint8_t> ones = own;
                ones.resize(own.size() + 64, 0xFF);
                for (unsigned row = 0; row < msg->decodedFieldCount(); ++row) {
                    const BSTMsg::Field& field = *msg->fieldAt(row);
                    const bool last = row + 1 == msg->decodedFieldCount();
                    // Both conditions matter: a BSTK_NULL entry anywhere but at the end is checked
                    // like any other field.
                    if (field.definition->kind == BSTK_NULL && last) {
                        ++cutShort; // the entry for the first field the payload did not hold
                        continue;
                    }
                    EXPECT_LT(field.offset, own.size()) << "field " << row;
                    const std::string text = msg->cellText(row, "Data");
                    EXPECT_EQ(text, msg->fieldText(field));
                    EXPECT_EQ(bstFieldText(field.definition->kind, zeros.data(), own.size(), field.offset,
                                  msg->modelId()),
                        text)
                        << "field " << row;
                    EXPECT_EQ(
                        bstFieldText(field.definition->kind, ones.data(), own.size(), field.offset, msg->modelId()),
                        text)
                        << "field " << row;
                    ++fieldsChecked;
                }
                // Covers the byte rows of messages without a record too, which have no decoded
                // fields for the loop above, and goes one row past the end.
                for (unsigned row = 0; row <= msg->rowCount(); ++row) {
                    for (const char* heading : { "Fld", "Name", "Data", "Hex" })
                        msg->cellText(row, heading);
                }
                for (unsigned line = 0; line < msg->titleCount(); ++line)
                    msg->title(line);
            }
        }
    }
    // Both kinds of walk were taken: fields read, and payloads that ran out.
    EXPECT_GT(fieldsChecked, 1000u);
    EXPECT_GT(cutShort, 100u);
}

} // namespace bst_msg_test_cases
