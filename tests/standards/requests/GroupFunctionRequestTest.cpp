// Payload bytes of the group-function requests and the requests that are refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/errors/QVNErrorCode.h"
#include "standards/requests/GroupFunctionRequest.h"

namespace group_function_request_test_cases {

using namespace StandardsLib;

namespace {

// Copies only the bytes in use, which may be fewer than the capacity, so comparisons do not depend
// on the size of the buffer.
std::vector<std::uint8_t> bytesOf(const GroupFunctionRequest& request)
{
    return std::vector<std::uint8_t>(request.payload.data, request.payload.data + request.payload.length);
}

// PGNs go into the payload with the low byte first: 127245 is 0x01F10D and appears below as 0D F1
// 01.
constexpr std::uint32_t kRudder = 127245; // 1 Instance (8 bits), 4 Angle Order (16 bits), 6 fields
constexpr std::uint32_t kAisStaticB = 129038; // field 11 Communication State: 19 bits
constexpr std::uint32_t kProductInformation = 126996; // fields 4-7: texts of 256 bits
constexpr std::uint32_t kConfigurationInformation = 126998; // field 1: a text of variable length

} // namespace

TEST(GroupFunctionRequest, CommandsCarryTheirPairs)
{
    GroupFunctionRequest request;
    ASSERT_EQ(commandDeviceInstance(request, 0x23, 21, 0xF8), QVN_SUCCESS);
    // Function code 1, PGN 60928 (00 EE 00), the priority byte and the number of pairs, then the
    // pairs. Device instance 21 is split over two fields: the low three bits, 5, go in field 3 and
    // the rest, 21 / 8 = 2, in field 4.
    EXPECT_EQ(
        bytesOf(request), (std::vector<std::uint8_t> { 0x01, 0x00, 0xEE, 0x00, 0xF8, 0x02, 0x03, 0x05, 0x04, 0x02 }));
    EXPECT_EQ(request.destination, 0x23u);
    EXPECT_EQ(request.payload.capacity, 10u);

    // The same record built again holds only the new request.
    const std::uint8_t angle[] = { 0x10, 0x27 };
    // The caller states the value size here, so no row of the PGN table is needed and pgnRow stays
    // null. The value bytes are copied in the order given.
    ASSERT_EQ(commandField(request, 7, kRudder, 4, 2, angle, 0xF8), QVN_SUCCESS);
    EXPECT_EQ(bytesOf(request), (std::vector<std::uint8_t> { 0x01, 0x0D, 0xF1, 0x01, 0xF8, 0x01, 0x04, 0x10, 0x27 }));
    EXPECT_EQ(request.payload.capacity, 9u);
    EXPECT_EQ(request.pgnRow, nullptr);
    EXPECT_TRUE(request.fields.empty());
    EXPECT_EQ(commandPgn(), 126208u);
    EXPECT_EQ(commandPriority(), 3u);
}

TEST(GroupFunctionRequest, ReadAndWriteTakeTheFieldWidthsFromThePgnTable)
{
    GroupFunctionRequest request;
    // Field 1 is 8 bits wide, so only 0x02 may reach the payload. The two bytes after it would
    // show up if the width were not taken from the table.
    const std::uint8_t instance[] = { 0x02, 0xAA, 0xBB };
    ASSERT_EQ(readField(request, 0x10, kRudder, 7, 1, instance, 5), QVN_SUCCESS);
    // After the PGN come the unique ID 7, one selection pair, one field to read, the pair 01 02,
    // and the number of the field to read.
    EXPECT_EQ(
        bytesOf(request), (std::vector<std::uint8_t> { 0x03, 0x0D, 0xF1, 0x01, 0x07, 0x01, 0x01, 0x01, 0x02, 0x05 }));
    ASSERT_NE(request.pgnRow, nullptr);
    EXPECT_EQ(request.pgnRow->pgn, kRudder);
    ASSERT_EQ(request.fields.size(), request.pgnRow->fieldCount);
    // Field numbers start at 1 and this list at 0, so field 4 is at index 3.
    EXPECT_STREQ(request.fields[3]->name, "Angle Order");

    // 19 bits take three bytes of the selection value.
    const std::uint8_t state[] = { 0x11, 0x22, 0x33, 0x44 };
    // Widths are rounded up to whole bytes: 19 bits need 3, so 0x44 is left out.
    ASSERT_EQ(readField(request, 0x10, kAisStaticB, 1, 11, state, 1), QVN_SUCCESS);
    EXPECT_EQ(bytesOf(request),
        (std::vector<std::uint8_t> { 0x03, 0x0E, 0xF8, 0x01, 0x01, 0x01, 0x01, 0x0B, 0x11, 0x22, 0x33, 0x01 }));

    const std::uint8_t angle[] = { 0x10, 0x27 };
    ASSERT_EQ(writeField(request, 0x10, kRudder, 9, 1, instance, 4, angle), QVN_SUCCESS);
    // A write has the layout of a read, with the new value after the field number: 16 bits, so
    // both angle bytes.
    EXPECT_EQ(bytesOf(request),
        (std::vector<std::uint8_t> { 0x05, 0x0D, 0xF1, 0x01, 0x09, 0x01, 0x01, 0x01, 0x02, 0x04, 0x10, 0x27 }));
}

TEST(GroupFunctionRequest, RefusedRequestsHoldNothingToSend)
{
    // Long enough for a 32-byte text, so the size cases are refused for their payload and not for
    // lack of input.
    const std::uint8_t bytes[64] = { 1 };
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and each row can
        // carry its own call.
        int (*build)(GroupFunctionRequest&, const std::uint8_t*);
        int expected;
    };
    const Case cases[] = {
        { "selection field 0",
            [](GroupFunctionRequest& r, const std::uint8_t* v) { return readField(r, 1, kRudder, 1, 0, v, 4); },
            QVN_ERR_GROUP_FUNCTION_FIELD },
        { "read field beyond the PGN's fields",
            [](GroupFunctionRequest& r, const std::uint8_t* v) { return readField(r, 1, kRudder, 1, 1, v, 7); },
            QVN_ERR_GROUP_FUNCTION_FIELD },
        { "written field 0",
            [](GroupFunctionRequest& r, const std::uint8_t* v) { return writeField(r, 1, kRudder, 1, 1, v, 0, v); },
            QVN_ERR_GROUP_FUNCTION_FIELD },
        { "command of field 0",
            [](GroupFunctionRequest& r, const std::uint8_t* v) { return commandField(r, 1, kRudder, 0, 2, v, 0xF8); },
            QVN_ERR_GROUP_FUNCTION_FIELD },
        { "two 32-byte texts do not fit 50 bytes",
            [](GroupFunctionRequest& r, const std::uint8_t* v) {
                // 8 bytes up to the selection value, 32 for the first text, 1 for the field number
                // and 32 for the second make 73, over the limit of 50.
                return writeField(r, 1, kProductInformation, 1, 4, v, 5, v);
            },
            QVN_ERR_BUFFER_DID_NOT_FIT },
        { "a variable-length selection value",
            [](GroupFunctionRequest& r, const std::uint8_t* v) {
                // The field has no fixed width in the table, so its size cannot be worked out;
                // this is reported with the same code as a payload that is too long.
                return readField(r, 1, kConfigurationInformation, 1, 1, v, 2);
            },
            QVN_ERR_BUFFER_DID_NOT_FIT },
        { "no value bytes",
            [](GroupFunctionRequest& r, const std::uint8_t*) { return readField(r, 1, kRudder, 1, 1, nullptr, 4); },
            QVN_ERR_NO_OBJECT },
    };
    for (const Case& c : cases) {
        GroupFunctionRequest request;
        // Fills the request first, so the checks below prove that a refusal clears the old
        // content. Otherwise a caller that missed the error could send the previous command.
        ASSERT_EQ(commandDeviceInstance(request, 1, 1, 0xF8), QVN_SUCCESS);
        EXPECT_EQ(c.build(request, bytes), c.expected) << c.what;
        EXPECT_EQ(request.payload.length, 0u) << c.what;
        EXPECT_EQ(request.payload.data, nullptr) << c.what;
        EXPECT_EQ(request.pgnRow, nullptr) << c.what;
        EXPECT_TRUE(request.fields.empty()) << c.what;
    }

    // One 32-byte text still fits: 8 + 32 + 1 bytes.
    GroupFunctionRequest read;
    EXPECT_EQ(readField(read, 1, kProductInformation, 1, 4, bytes, 5), QVN_SUCCESS);
    EXPECT_EQ(read.payload.length, 41u);
}

} // namespace group_function_request_test_cases
