/*
 * Checks commands whose result depends on several messages, or on telling apart answers that share
 * one id. The helpers build the product information either as five numbered parts or as one
 * message, and the tests script these on a fake device and compare the returned code, the request
 * count and the decoded fields. Success needs the complete set in reply to a single request;
 * anything less ends in a timeout once the repetitions are used up. The tunnel cases apply the
 * same rule to answers of the wrong kind.
 */
#include "runtime/protocol/commands/CommandSet.h"

#include "CommandTestSupport.h"
#include "common/errors/QVNErrorCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace multi_part_commands_test_cases {

using namespace QCCompLib;
using namespace command_test;

namespace {

// Gives a text field of fixed width, filled up with zeros. The text must not exceed 32 characters,
// because the copy is bounded only by the text's own length.
Bytes text32(const char* text)
{
    Bytes b(32, 0);
    std::memcpy(b.data(), text, std::strlen(text));
    return b;
}

// The five-message form of the product information, part n (1 to 5).
Bytes productPart(int n)
{
    // The part number travels as the sequence number of the answer, which lets the command place
    // parts that arrive out of order.
    const std::uint8_t sequence = static_cast<std::uint8_t>(n);
    if (n == 1)
        return bemResponse(0xA041, le16(2100) + le16(0x1234) + Bytes { 2, 1 }, 0, sequence);
    // Parts 2 to 5 carry one text each, so part 3 takes texts[1], "1.2.3". A number outside 1 to 5
    // would index past the array.
    const char* texts[] = { "Gateway", "1.2.3", "Rev B", "SN42" };
    return bemResponse(0xA041, text32(texts[n - 2]), 0, sequence);
}

// Uses the class's default of three repetitions, so an incomplete answer shows as four requests.
int productInfo(CommandLink& link, ProductInfoResult& result)
{
    GetNMEAProductInfo command(
        link.frontend(), &result, &link.encrypt, kTimeoutMs, GetNMEAProductInfo::kDefaultRetries);
    return command.execute(nullptr);
}

} // namespace

// The order of the parts does not matter, but the request they answer does. In the last row all
// five parts arrive, three for the first request and two for the second, and the command still
// times out.
TEST(GetNMEAProductInfo, CompletesOnceAllFivePartsOfOneRequestAreIn)
{
    struct Row {
        const char* what;
        FakeDevice::Answers answers;
        int code;
        std::size_t requests;
    } rows[] = {
        { "in order", { { productPart(1), productPart(2), productPart(3), productPart(4), productPart(5) } }, 0, 1 },
        { "shuffled", { { productPart(5), productPart(3), productPart(1), productPart(4), productPart(2) } }, 0, 1 },
        { "part 5 missing", { { productPart(1), productPart(2), productPart(3), productPart(4) } }, QVN_ERR_CMD_TIMEOUT,
            4 },
        // Parts left over from an earlier request do not complete a later one.
        { "parts spread over repetitions",
            { { productPart(1), productPart(2), productPart(3) }, { productPart(4), productPart(5) } },
            QVN_ERR_CMD_TIMEOUT, 4 },
    };
    for (const Row& r : rows) {
        CommandLink link;
        link.device.script(0xA141, r.answers);
        ProductInfoResult result {};
        EXPECT_EQ(productInfo(link, result), r.code) << r.what;
        EXPECT_EQ(link.device.requestCount(0xA141), r.requests) << r.what;
        if (r.code == 0) {
            // Part 1 supplies the product code, part 3 the software version and part 5 the serial
            // code, so these checks cover both ends of the set and its middle.
            EXPECT_EQ(result.info.productCode, 0x1234);
            EXPECT_STREQ(result.info.softwareVersion, "1.2.3");
            EXPECT_STREQ(result.info.modelSerialCode, "SN42");
        }
    }
}

TEST(GetNMEAProductInfo, TheOneMessageFormCompletesAtOnce)
{
    CommandLink link;
    // The same fields as in the five parts, in the same order, behind four leading bytes that the
    // parts lack: 4 + 2 + 2 + 2 + 4 * 32 = 138 bytes. It is sent with sequence number 6, outside
    // the 1 to 5 of the parts.
    const Bytes whole = le32(17) + le16(2100) + le16(0x4321) + Bytes { 2, 1 } + text32("Gateway") + text32("1.2.3")
        + text32("Rev B") + text32("SN42");
    link.device.script(0xA141, { { bemResponse(0xA041, whole, 0, 6) } });
    ProductInfoResult result {};
    EXPECT_EQ(productInfo(link, result), 0);
    EXPECT_EQ(result.info.productCode, 0x4321);
}

TEST(GetTxPGNEnableList, NeedsTheEnableBitsAfterTheEntries)
{
    // Both messages come under the id 0xA04F. What differs at their head is the 32-bit value after
    // the first byte, 0x1102 for the entries and 0x1103 for the enable bits.
    const Bytes entries = bemResponse(0xA04F, Bytes { 5 } + le32(0x1102) + Bytes { 1, 0, 1, 0x20, 3 } + le16(100));
    const Bytes bits = bemResponse(0xA04F, Bytes { 5 } + le32(0x1103) + Bytes { 1, 0x01, 1, 0x00 });
    struct Row {
        FakeDevice::Answers answers;
        int code;
    } rows[] = {
        { { { entries } }, QVN_ERR_CMD_TIMEOUT },
        { { { entries, bits } }, 0 },
    };
    for (const Row& r : rows) {
        CommandLink link;
        link.device.script(0xA14F, r.answers);
        TxPgnListResult result {};
        GetTxPGNEnableList command(link.frontend(), &result, &link.encrypt, kTimeoutMs, 1);
        EXPECT_EQ(command.execute(nullptr), r.code);
        if (r.code == 0) {
            // The rate is the last 16-bit value of the entries message, so this also shows that
            // the second message does not wipe what the first one filled in.
            EXPECT_EQ(result.transmitRate[0], 100);
            EXPECT_EQ(result.enabledPgnCount, 1);
        }
    }
}

// Both tunnels are answered under 0xA018; neither may take the other's answer.
TEST(Tunnels, EachTakesOnlyAnAnswerOfItsOwnKind)
{
    const Bytes echoed = { 'p', 'i', 'n', 'g' };
    const std::string json = R"({"id":1,"result":true})";
    const Bytes jsonBytes(json.begin(), json.end());
    const Bytes echoAnswer = bemResponse(0xA018, Bytes { 4 } + echoed);
    // The leading byte is the length of the text, 22 here and 4 for the echo. It is a single byte,
    // so a longer sample text must stay below 256 bytes.
    const Bytes jsonAnswer = bemResponse(0xA018, Bytes { static_cast<std::uint8_t>(jsonBytes.size()) } + jsonBytes);
    struct Row {
        const char* what;
        bool echo;
        // The id of the request to be answered, 0xA118 for the echo and 0xA119 for JSON, and not
        // the id inside the answer.
        std::uint16_t answerId;
        Bytes answer;
        int code;
    } rows[] = {
        { "echo answered", true, 0xA118, echoAnswer, 0 },
        { "echo handed a JSON answer", true, 0xA118, jsonAnswer, QVN_ERR_CMD_TIMEOUT },
        { "JSON answered", false, 0xA119, jsonAnswer, 0 },
        { "JSON handed an echo", false, 0xA119, echoAnswer, QVN_ERR_CMD_TIMEOUT },
        { "JSON answered under its request's own id", false, 0xA119,
            bemResponse(0xA019, Bytes { static_cast<std::uint8_t>(jsonBytes.size()) } + jsonBytes),
            QVN_ERR_CMD_TIMEOUT },
    };
    for (const Row& r : rows) {
        CommandLink link;
        // The same answer is scripted twice so that a repetition meets it as well; a timeout then
        // means the answer was rejected both times.
        link.device.script(r.answerId, { { r.answer }, { r.answer } });
        ByteArrayResult result {};
        const Bytes& request = r.echo ? echoed : jsonBytes;
        // A view onto the request bytes, which are declared outside the loop and so outlive the
        // command that is handed a pointer to it.
        ByteZoz requestView = viewOf(request);
        int code;
        if (r.echo) {
            EchoCommand command(link.frontend(), &requestView, &result, &link.encrypt, kTimeoutMs);
            code = command.execute(nullptr);
        } else {
            JSONRpcCommand command(link.frontend(), &requestView, &result, &link.encrypt, kTimeoutMs);
            code = command.execute(nullptr);
        }
        EXPECT_EQ(code, r.code) << r.what;
        if (code == 0) {
            // The JSON sample serves as both request and answer, and an echo returns what was
            // sent, so one comparison with the request covers both tunnels.
            EXPECT_EQ(Bytes(result.bytes, result.bytes + result.byteCount), request) << r.what;
        }
    }
}

} // namespace multi_part_commands_test_cases
