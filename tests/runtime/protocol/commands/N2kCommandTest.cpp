/*
 * Runs an NMEA 2000 group function command against a scripted device and checks the code that
 * comes back for each kind of answer. run() places one answer under the group function's request
 * id, then builds the command and executes it, so the answer is ready before the request goes out.
 * Every table row gets a link and a result of its own, and nothing carries over to the next row.
 * An answer belonging to some other request ends in a timeout, while a refusing or malformed
 * answer to this request ends in a failure code.
 */
#include "runtime/protocol/commands/N2kComplexGFCommand.h"
#include "runtime/protocol/frontends/N2kFrontend.h"

#include "CommandTestSupport.h"
#include "common/errors/QVNErrorCode.h"
#include "standards/tables/LibN2K.h"

#include <gtest/gtest.h>

namespace n2k_command_test_cases {

using namespace QCCompLib;
using namespace command_test;

namespace {

constexpr std::uint32_t kGroupFunction = 126208;
constexpr std::uint8_t kDevice = 0x23;
// Product information: fixed-width fields 1 and 2 (16 bits each).
constexpr std::uint32_t kTargetPgn = 126996;

// A read-fields request (function 3) for fields 1 and 2, unique id 0x55.
const Bytes kRead = { 3, 0x14, 0xF0, 0x01, 0x55, 0, 2, 1, 2 };

struct N2kLink : CommandLink {
    N2kLink() { stream.addObserver(&n2k); }
    ~N2kLink()
    {
        // The device must fall idle before the observer is removed: n2k is a member here and is
        // destroyed before the base that holds the stream and the device.
        device.waitIdle();
        stream.removeObserver(&n2k);
    }
    // The empty owner makes a shared pointer that owns nothing, so the command cannot delete the
    // member. The link has to outlive the command.
    std::shared_ptr<N2kFrontend> n2kFrontend() { return { std::shared_ptr<void>(), &n2k }; }

    N2kFrontend n2k { &hostSerialiser };
};

int run(
    N2kLink& link, const Bytes& answer, std::uint8_t from, GroupFunctionResult& result, const Bytes& request = kRead)
{
    // The outer list has one entry per request and the inner one the messages sent for it, so a
    // second request would find no answer.
    link.device.script(
        FakeDevice::n2kRequestId(kGroupFunction), { { fake_device::n2kMessage(kGroupFunction, from, answer) } });
    N2kComplexGFCommand command(link.n2kFrontend(), &result, &link.encrypt, 3, kGroupFunction, kDevice,
        static_cast<std::uint32_t>(request.size()), request.data(), kTimeoutMs);
    return command.execute();
}

} // namespace

// After the function code 2 come the PGN, low byte first (14 F0 01 is 0x01F014, or 126996), the
// PGN error code and the parameter count. Parameter codes follow two to a byte, the first in the
// low half: 0x03 blames the first value, 0x30 the second.
TEST(N2kComplexGFCommand, Acknowledgements)
{
    struct Row {
        const char* what;
        Bytes answer;
        std::uint8_t from;
        int code;
    } rows[] = {
        { "accepted", { 2, 0x14, 0xF0, 0x01, 0x00, 0x02 }, kDevice, 0 },
        { "accepted, each parameter's code", { 2, 0x14, 0xF0, 0x01, 0x00, 0x02, 0x00, 0xFF }, kDevice, 0 },
        { "accepted, one code and the unused half", { 2, 0x14, 0xF0, 0x01, 0x00, 0x01, 0xF0 }, kDevice, 0 },
        { "PGN error", { 2, 0x14, 0xF0, 0x01, 0x01, 0x02 }, kDevice, QVN_ERR_GROUP_FUNCTION_FAILED },
        { "parameters refused", { 2, 0x14, 0xF0, 0x01, 0x00, 0xFF }, kDevice, QVN_ERR_GROUP_FUNCTION_FAILED },
        { "first value out of range", { 2, 0x14, 0xF0, 0x01, 0x00, 0x02, 0x03, 0xFF }, kDevice,
            QVN_ERR_GROUP_FUNCTION_FAILED },
        { "second value out of range", { 2, 0x14, 0xF0, 0x01, 0x00, 0x02, 0x30, 0xFF }, kDevice,
            QVN_ERR_GROUP_FUNCTION_FAILED },
        // The device's acknowledgement of another request (another PGN) is no answer to this one.
        { "another PGN acknowledged", { 2, 0x00, 0xEF, 0x01, 0x00, 0x04, 0x00, 0x00 }, kDevice, QVN_ERR_CMD_TIMEOUT },
        { "another device", { 2, 0x14, 0xF0, 0x01, 0x00, 0x02 }, 0x24, QVN_ERR_CMD_TIMEOUT },
        { "unknown function", { 9, 0x14, 0xF0, 0x01, 0x00, 0x02 }, kDevice, QVN_ERR_CMD_TIMEOUT },
    };
    for (const Row& r : rows) {
        N2kLink link;
        GroupFunctionResult result {};
        EXPECT_EQ(run(link, r.answer, r.from, result), r.code) << r.what;
    }
}

TEST(N2kComplexGFCommand, ReadRepliesAreBoundedByTheFieldList)
{
    const LibN2KPGN_s* pgn = LibN2K_findPGN(kTargetPgn);
    ASSERT_NE(pgn, nullptr);
    ASSERT_GE(pgn->fieldCount, 2);
    // The hand-written replies give each value two bytes, so they hold only while both fields are
    // 16 bits wide.
    ASSERT_EQ(pgn->firstField[0].bitLength, 16);
    ASSERT_EQ(pgn->firstField[1].bitLength, 16);
    // Field numbers start at 1, so this is the first number past the end of the list.
    const std::uint8_t beyond = static_cast<std::uint8_t>(pgn->fieldCount + 1);
    struct Row {
        const char* what;
        Bytes answer;
        int code;
    } rows[] = {
        { "two fields", { 4, 0x14, 0xF0, 0x01, 0x55, 0, 2, 1, 0x34, 0x08, 2, 0x78, 0x56 }, 0 },
        // Replies to other requests: the wait goes on.
        { "foreign unique id", { 4, 0x14, 0xF0, 0x01, 0x56, 0, 2, 1, 0x34, 0x08, 2, 0x78, 0x56 }, QVN_ERR_CMD_TIMEOUT },
        { "another PGN", { 4, 0x11, 0xF0, 0x01, 0x55, 0, 2, 1, 0x34, 0x08, 2, 0x78, 0x56 }, QVN_ERR_CMD_TIMEOUT },
        { "field 0", { 4, 0x14, 0xF0, 0x01, 0x55, 0, 1, 0, 0x34, 0x08 }, QVN_ERR_GROUP_FUNCTION_FAILED },
        { "field beyond the list", { 4, 0x14, 0xF0, 0x01, 0x55, 0, 1, beyond, 0x34, 0x08 },
            QVN_ERR_GROUP_FUNCTION_FAILED },
        { "value cut short", { 4, 0x14, 0xF0, 0x01, 0x55, 0, 2, 1, 0x34, 0x08, 2, 0x78 },
            QVN_ERR_GROUP_FUNCTION_FAILED },
        { "more pairs than bytes", { 4, 0x14, 0xF0, 0x01, 0x55, 200, 200 }, QVN_ERR_GROUP_FUNCTION_FAILED },
    };
    for (const Row& r : rows) {
        N2kLink link;
        GroupFunctionResult result {};
        EXPECT_EQ(run(link, r.answer, kDevice, result), r.code) << r.what;
        // The field numbers 1 and 2 are stripped from the result, leaving just the two values back
        // to back.
        if (r.code == 0) {
            EXPECT_EQ(Bytes(result.values, result.values + result.valueByteCount), (Bytes { 0x34, 0x08, 0x78, 0x56 }));
        }
    }
}

TEST(N2kComplexGFCommand, AFailedSendIsReturnedAtOnce)
{
    N2kLink link;
    GroupFunctionResult result {};
    // Parentheses matter: this is 225 bytes of value 3, where braces would give two bytes.
    const Bytes tooLong(225, 3);
    N2kComplexGFCommand command(
        link.n2kFrontend(), &result, &link.encrypt, 3, kGroupFunction, kDevice, 225, tooLong.data(), 60000);
    // With a timeout of 60000 ms, a command that waited after the failed send would hold the test
    // up for a minute.
    EXPECT_EQ(command.execute(), QVN_ERR_N2K_SEND_TOO_LONG);
    EXPECT_EQ(link.device.requestCount(FakeDevice::n2kRequestId(kGroupFunction)), 0u);
}

} // namespace n2k_command_test_cases
