/*
 * Runs device commands against a scripted fake device and checks the code each returns, how many
 * requests went out and, in some cases, their exact bytes. A test scripts the answers under the
 * request's id, executes a command and then asks the device what it received. The link also holds
 * the cipher slot, so a cipher set there changes the bytes of the commands that follow. The cases
 * separate silence, which leads to a repetition, from errors and refusals that end a command
 * early.
 */
#include "runtime/protocol/commands/CommandSet.h"
#include "runtime/protocol/commands/ICommandEndPoint.h"

#include "CommandTestSupport.h"
#include "common/errors/QVNErrorCode.h"
#include "model/firmware/ciphers/IEncrypt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace command_execution_test_cases {

using namespace QCCompLib;
using namespace command_test;

namespace {

// Counts the replies a command reports to its end point, so that a test can tell an answered
// command from one that timed out.
struct ReplyCounter final : ICommandEndPoint {
    int replies = 0;
    void markReplyReceived() override { ++replies; }
};

// An answer without a body. Its id is the request's id 0xA100 less 0x100, and the other answers
// here pair up the same way, such as 0xA011 for 0xA111.
const Bytes kAck = bemResponse(0xA000);

// Gives no retry count, so the command's default applies: one repetition, which shows as two
// requests when the device stays silent.
int reInit(CommandLink& link, BemResult& result)
{
    ReInitMainApp command(link.frontend(), &result, &link.encrypt, kTimeoutMs);
    return command.execute(nullptr);
}

} // namespace

// How often the request goes out and what the caller gets, by what the device does.
TEST(CommandExecution, RetriesOnlyAfterSilence)
{
    struct Row {
        const char* what;
        // One inner list for each request, in order. { {}, { kAck } } ignores the first request
        // and answers the second, while { { kAck, x } } sends two messages for one request, of
        // which the first decides the result. Requests past the end of the list meet silence.
        FakeDevice::Answers answers;
        int code;
        std::size_t requests;
    } rows[] = {
        { "answers", { { kAck } }, 0, 1 },
        { "silent", {}, QVN_ERR_CMD_TIMEOUT, 2 },
        { "answers the repetition", { {}, { kAck } }, 0, 2 },
        { "answers twice", { { kAck, bemResponse(0xA000, {}, -5) } }, 0, 1 },
        { "device error", { { bemResponse(0xA000, {}, -1234) } }, -1234, 1 },
        { "another device on the bus", { { carriedFrom(0x23, kAck) } }, QVN_ERR_CMD_TIMEOUT, 2 },
    };
    for (const Row& r : rows) {
        // A new link for each row starts without recorded requests, so one row's count cannot leak
        // into the next.
        CommandLink link;
        link.device.script(0xA100, r.answers);
        BemResult result {};
        EXPECT_EQ(reInit(link, result), r.code) << r.what;
        EXPECT_EQ(link.device.requestCount(0xA100), r.requests) << r.what;
    }
}

// Each row drives a different command class through its own lambda. A request count of 0 means the
// command refused its input before sending, and a count of 1 with an error means it gave up
// without a repetition.
TEST(CommandExecution, RequestBytesAndRetriesPerClass)
{
    struct Row {
        const char* what;
        int requestId;
        FakeDevice::Answers answers;
        std::function<int(CommandLink&)> run;
        int code;
        std::size_t requests;
        Bytes request; // empty: not checked
    } rows[] = {
        { "set operating mode", 0xA111, { { bemResponse(0xA011, le16(3)) } },
            [](CommandLink& l) {
                OperatingModeResult r {};
                // Sends 0xA1 0x03 0x11 0x03 0x00. The second byte counts the three bytes after it,
                // the first and third bytes form the id 0xA111, and mode 3 follows with its low
                // byte first.
                SetOperatingMode c(l.frontend(), &r, &l.encrypt, kTimeoutMs, 3);
                const int code = c.execute(nullptr);
                // Folds the decoded mode into the code, so a command that succeeds with the wrong
                // mode still fails the row.
                return code == 0 && r.operatingMode == 3 ? 0 : -1;
            },
            0, 1, { 0xA1, 0x03, 0x11, 0x03, 0x00 } },
        { "get operating mode, caller's retries", 0xA111, {},
            [](CommandLink& l) {
                OperatingModeResult r {};
                // The last argument counts repetitions, not requests: 2 gives three requests when
                // nothing answers.
                GetOperatingMode c(l.frontend(), &r, &l.encrypt, kTimeoutMs, 2);
                return c.execute(nullptr);
            },
            QVN_ERR_CMD_TIMEOUT, 3, { 0xA1, 0x01, 0x11 } },
        { "answer that does not decode ends the command", 0xA111, { { bemResponse(0xA011, { 1 }) } },
            [](CommandLink& l) {
                OperatingModeResult r {};
                // Two repetitions are allowed, yet only one request goes out. The one-byte body is
                // too short for the 16-bit mode, and for this command a bad answer is final.
                GetOperatingMode c(l.frontend(), &r, &l.encrypt, kTimeoutMs, 2);
                return c.execute(nullptr);
            },
            QVN_ERR_BEM_PAYLOAD_MISMATCH, 1, {} },
        { "program database erase is never repeated", 0xA401, {},
            [](CommandLink& l) {
                BemResult r {};
                // The row holds the class's default to no repetition at all: a larger default
                // would send a second erase and break the count of 1.
                ProgramDBErase c(l.frontend(), &r, &l.encrypt, kTimeoutMs, ProgramDBErase::kDefaultRetries);
                return c.execute(nullptr);
            },
            QVN_ERR_CMD_TIMEOUT, 1, {} },
        { "bootloader read of 129 bytes", 0xA804, {},
            [](CommandLink& l) {
                BootReadResult r {};
                BootReadFlash c(l.frontend(), &r, &l.encrypt, kTimeoutMs);
                // The size is refused when the command is executed, before anything is sent.
                c.setSize(129);
                return c.execute(nullptr);
            },
            -2240, 0, {} },
        { "bootloader write of 129 bytes", 0xA802, {},
            [](CommandLink& l) {
                BootWriteResult r {};
                BootWriteFlash c(l.frontend(), &r, &l.encrypt, kTimeoutMs);
                const Bytes block(129, 1);
                // The refusal shows twice, here and again from execute, so a caller that ignores
                // this result still sends nothing.
                EXPECT_EQ(c.setData(block.data(), 129), -2240);
                return c.execute(nullptr);
            },
            -2240, 0, {} },
        { "I2C write longer than a message", 0xA179, {},
            [](CommandLink& l) {
                BemResult r {};
                const Bytes bytes(300, 7);
                // 300 does not fit the single count byte that the operating mode requests above
                // carry, so no request can be built.
                SetI2C_WriteBytes c(l.frontend(), &r, &l.encrypt, kTimeoutMs, bytes.size(), bytes.data());
                return c.execute(nullptr);
            },
            QVN_ERR_CMD_DATA_TOO_LONG, 0, {} },
        { "database block longer than a message", 0xA402, {},
            [](CommandLink& l) {
                BemResult r {};
                ProgramDBWriteVerify c(l.frontend(), &r, &l.encrypt, kTimeoutMs, 0);
                const Bytes bytes(300, 7);
                // The result of setData is not looked at; execute has to report the error by
                // itself.
                c.setData(bytes.data(), bytes.size());
                return c.execute(nullptr);
            },
            -1076, 0, {} },
        { "installation description answered malformed", 0xA144,
            { { bemResponse(0xA044, { 1 }) }, { bemResponse(0xA044, { 1 }) } },
            [](CommandLink& l) {
                CanInfoFieldResult r {};
                // Unlike the operating mode command above, this one passes over an answer it
                // cannot decode, repeats the request and ends in a timeout. Both requests are
                // given the bad answer, so silence is not what causes the repetition.
                SetCANInfoField<41028> c(l.frontend(), &r, &l.encrypt, kTimeoutMs, "Engine room");
                return c.execute(nullptr);
            },
            QVN_ERR_CMD_TIMEOUT, 2, {} },
        { "installation description refused", 0xA143, { { bemResponse(0xA043, {}, -1095) } },
            [](CommandLink& l) {
                CanInfoFieldResult r {};
                SetCANInfoField<41027> c(l.frontend(), &r, &l.encrypt, kTimeoutMs, "AB");
                return c.execute(nullptr);
            },
            -1095, 1, {} },
        { "installation description set", 0xA143, { { bemResponse(0xA043, Bytes { 4, 1, 'A', 'B' }) } },
            [](CommandLink& l) {
                CanInfoFieldResult r {};
                // The answer's first byte, 4, is the size of the whole body 4, 1, 'A', 'B'. The
                // text read back is what remains after the first two bytes.
                SetCANInfoField<41027> c(l.frontend(), &r, &l.encrypt, kTimeoutMs, "AB");
                const int code = c.execute(nullptr);
                return code == 0 && std::string(r.text) == "AB" ? 0 : -1;
            },
            0, 1, {} },
    };
    for (const Row& r : rows) {
        CommandLink link;
        link.device.script(r.requestId, r.answers);
        EXPECT_EQ(r.run(link), r.code) << r.what;
        const auto requests = link.device.requests(r.requestId);
        EXPECT_EQ(requests.size(), r.requests) << r.what;
        // A failed EXPECT_EQ does not stop the test, so the emptiness check is what keeps
        // requests[0] valid when no request was sent.
        if (!r.request.empty() && !requests.empty()) {
            EXPECT_EQ(requests[0], r.request) << r.what;
        }
    }
}

TEST(CommandExecution, TellsTheEndPointOnlyOfRealAnswers)
{
    CommandLink link;
    link.device.script(0xA100, { { kAck } });
    auto endpoint = std::make_shared<ReplyCounter>();
    BemResult result {};
    ReInitMainApp answered(link.frontend(), &result, &link.encrypt, kTimeoutMs);
    EXPECT_EQ(answered.execute(endpoint), 0);
    // The script held a single answer and the first command used it up, so this one meets silence.
    ReInitMainApp silent(link.frontend(), &result, &link.encrypt, kTimeoutMs);
    EXPECT_EQ(silent.execute(endpoint), QVN_ERR_CMD_TIMEOUT);
    EXPECT_EQ(endpoint->replies, 1);
    // Both commands write to the same result; the timeout must leave the header of the earlier
    // answer in place.
    EXPECT_EQ(result.header.messageId, 0xA000u);
}

// The request still goes out once, but the closed link gives its own code and suppresses the
// repetition that silence would bring.
TEST(CommandExecution, AClosedLinkEndsTheWaitWithoutRepeating)
{
    CommandLink link;
    link.front.setTransportClosed(true);
    BemResult result {};
    EXPECT_EQ(reInit(link, result), QVN_ERR_CMD_TRANSPORT_CLOSED);
    EXPECT_EQ(link.device.requestCount(0xA100), 1u);
}

TEST(CommandExecution, ADeviceBehindTheGatewayAnswersOnlyFromItsAddress)
{
    struct Row {
        std::uint8_t from;
        int code;
    } rows[] = { { 0x23, 0 }, { 0x24, QVN_ERR_CMD_TIMEOUT } };
    for (const Row& r : rows) {
        CommandLink link;
        // The request and its repetition are both answered, so the row for 0x24 times out because
        // of the address and not for want of an answer.
        link.device.script(0xA100, { { carriedFrom(r.from, kAck) }, { carriedFrom(r.from, kAck) } });
        BemResult result {};
        ReInitMainApp command(link.frontend(), &result, &link.encrypt, kTimeoutMs);
        // Without this call an answer carried from 0x23 is passed over, as the row with another
        // device on the bus shows.
        command.setDevice(true, 0x23);
        EXPECT_EQ(command.execute(nullptr), r.code) << int(r.from);
    }
}

namespace {

// Adds 1 to every byte.
struct AddOneCipher : QuorKitLib::IEncrypt {
    void reset() override { }
    int id() override { return 3; }
    // Works in place and keeps the length, so the enciphered request can be worked out byte by
    // byte.
    int encrypt(ByteZoz& b) override
    {
        for (std::uint64_t i = 0; i < b.length; ++i)
            ++b.data[i];
        return 0;
    }
    int decrypt(ByteZoz&) override { return 0; }
};

// Refuses to encipher.
struct BrokenCipher : AddOneCipher {
    int encrypt(ByteZoz&) override { return -1234; }
};

} // namespace

// The cipher's own code has to come back, not a timeout, and the request must not go out in plain
// form instead.
TEST(CommandExecution, AFailedEncipherFailsEachAttemptWithoutWaiting)
{
    // With a minute's timeout, a wait would show as a hung test.
    CommandLink link;
    BrokenCipher cipher;
    link.encrypt.setCipher(&cipher);
    BemResult result {};
    ReInitMainApp command(link.frontend(), &result, &link.encrypt, 60000);
    EXPECT_EQ(command.execute(nullptr), -1234);
    EXPECT_EQ(command.attempts(), 1u);
    // The cipher is declared after the link and so is destroyed before it; clearing the slot keeps
    // the link from holding a pointer to a dead object.
    link.encrypt.setCipher(nullptr);
    EXPECT_EQ(link.device.requestCount(0xA100), 0u);
}

TEST(CommandExecution, SendsEncipheredRequestsWhileACipherIsSet)
{
    CommandLink link;
    AddOneCipher cipher;
    link.encrypt.setCipher(&cipher);
    BemResult result {};
    // Nothing is scripted, so each call sends its request twice and times out. Only the recorded
    // bytes matter, hence the unused result.
    reInit(link, result);
    link.encrypt.setCipher(nullptr);
    reInit(link, result);
    // Enciphered, 0xA1 0x01 0x00 becomes 0xA2 0x02 0x01 and files under another id.
    EXPECT_EQ(link.device.requests(0xA201), (std::vector<Bytes> { { 0xA2, 0x02, 0x01 }, { 0xA2, 0x02, 0x01 } }));
    // The repetition equals the first request in both lists. Had it been enciphered on top of the
    // first, it would have read 0xA3 0x03 0x02.
    EXPECT_EQ(link.device.requests(0xA100), (std::vector<Bytes> { { 0xA1, 0x01, 0x00 }, { 0xA1, 0x01, 0x00 } }));
}

} // namespace command_execution_test_cases
