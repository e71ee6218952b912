#include "runtime/protocol/framing/ip/IPDeserialiser.h"
#include "runtime/protocol/framing/ip/IPSerialiser.h"

#include "FramingTestSupport.h"
#include "common/errors/QVNErrorCode.h"

#include <gtest/gtest.h>

using namespace framing_test;
using CommonLib::IPDeserialiser;
using CommonLib::IPLegacyDeserialiser;
using CommonLib::IPLegacySerialiser;
using CommonLib::IPSerialiser;

namespace {

const Bytes kHeader = hex("51 56 4E 31 00 01 00 00 00 00 00 00");

Bytes frame(const Bytes& message, const std::string& extensionWord = "00 00", const Bytes& extensions = {})
{
    Bytes h = kHeader;
    const Bytes word = hex(extensionWord);
    h[6] = word[0];
    h[7] = word[1];
    return h + extensions + message;
}

std::uint16_t sequenceOf(const Bytes& frame)
{
    return static_cast<std::uint16_t>(frame[8] << 8 | frame[9]);
}

std::vector<Bytes> readAll(CommonLib::IDeserialiser& d, const Bytes& input, std::vector<int>* errors = nullptr)
{
    RecordingDeserialiserObserver o;
    d.addObserver(&o);
    d.deserialise(input.data(), input.size());
    d.removeObserver(&o);
    if (errors != nullptr)
        *errors = o.errors;
    return o.messages;
}

} // namespace

TEST(IpSerialiser, FramesWithTheLibraryWideSequenceNumber)
{
    IPSerialiser first, second;
    RecordingSerialiserObserver out;
    first.addObserver(&out);
    second.addObserver(&out);
    const Bytes message = hex("A0 03 01 02 03");
    const ByteZoz m = view(message);
    EXPECT_EQ(first.serialise(&m), 0);
    EXPECT_EQ(second.serialise(&m), 0);
    ASSERT_EQ(out.frames.size(), 2u);
    Bytes withoutSequence = out.frames[0];
    withoutSequence[8] = withoutSequence[9] = 0;
    EXPECT_EQ(withoutSequence, hex("51 56 4E 31 00 01 00 00 00 00 00 00 A0 03 01 02 03"));
    EXPECT_EQ(sequenceOf(out.frames[1]), static_cast<std::uint16_t>(sequenceOf(out.frames[0]) + 1));

    // Too long: reported and returned, and the sequence number is used up.
    const Bytes tooLong(489, 0x01);
    const ByteZoz t = view(tooLong);
    EXPECT_EQ(first.serialise(&t), QVN_ERR_BUFFER_DID_NOT_FIT);
    EXPECT_EQ(out.errors, std::vector<int> { QVN_ERR_BUFFER_DID_NOT_FIT });
    const Bytes longest(488, 0x01);
    const ByteZoz l = view(longest);
    EXPECT_EQ(first.serialise(&l), 0);
    EXPECT_EQ(sequenceOf(out.frames[2]), static_cast<std::uint16_t>(sequenceOf(out.frames[0]) + 3));
}

TEST(IpLegacySerialiser, WritesMessagesBare)
{
    IPLegacySerialiser serialiser;
    RecordingSerialiserObserver out;
    out.result = -5;
    serialiser.addObserver(&out);
    const Bytes message = hex("A0 03 01 02 03");
    const ByteZoz m = view(message);
    EXPECT_EQ(serialiser.serialise(&m), 0);
    EXPECT_EQ(out.frames, std::vector<Bytes> { message });
}

TEST(IpDeserialiser, ReadsFrameHeadersAndExtensions)
{
    const Bytes message = hex("A0 03 01 02 03");
    struct Case {
        const char* name;
        Bytes input;
        std::vector<Bytes> messages;
        std::vector<int> errors;
    };
    const Case cases[] = {
        { "plain frame", frame(message), { message }, {} },
        { "extension word 1 means none", frame(message, "01 00"), { message }, {} },
        { "odd extension word: frame skipped", frame(message, "03 00"), {}, {} },
        { "one extension block", frame(message, "02 00", hex("00 00 06 00 AA BB")), { message }, {} },
        { "two extension blocks", frame(message, "02 00", hex("04 00 04 00 00 00 05 00 CC")), { message }, {} },
        { "block shorter than its header", frame(message, "02 00", hex("00 00 02 00")) + frame(message), { message },
            { QVN_ERR_FRAME_EXTENSION } },
        { "block of length 0", frame(message, "02 00", hex("02 00 00 00")), {}, { QVN_ERR_FRAME_EXTENSION } },
        { "wrong magic in any position", hex("51 56 4E 32 00 01 00 00 00 00 00 00 A0 03 01 02 03"), {}, {} },
        { "wrong first byte", hex("50 56 4E 31 00 01 00 00 00 00 00 00 A0 03 01 02 03"), {}, {} },
        { "11 bytes wait for more", Bytes(kHeader.begin(), kHeader.begin() + 11), {}, {} },
        { "garbage before a frame is skipped", hex("00 51 56 01 02") + frame(message), { message }, {} },
    };
    for (const Case& c : cases) {
        IPDeserialiser d;
        std::vector<int> errors;
        EXPECT_EQ(readAll(d, c.input, &errors), c.messages) << c.name;
        EXPECT_EQ(errors, c.errors) << c.name;
    }
}

TEST(IpDeserialiser, ReportsMessagesTooLongToDeliver)
{
    // Extended messages carry a 16-bit length: one over 500 bytes is reported and skipped.
    Bytes big = hex("D0 F5 01") + Bytes(498, 0x00); // 501 bytes
    Bytes fits = hex("D0 F4 01") + Bytes(497, 0x00); // 500 bytes
    IPDeserialiser d;
    std::vector<int> errors;
    const auto messages = readAll(d, frame(big) + frame(fits), &errors);
    EXPECT_EQ(errors, std::vector<int> { QVN_ERR_FRAME_TOO_LONG });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].size(), 500u);
}

TEST(IpDeserialiser, ReassemblesFramesAcrossSegments)
{
    // Three frames (one with an extension block, one extended form) split at every position and
    // coalesced in one read: each is delivered once, in order.
    const Bytes a = hex("A0 03 01 02 03");
    const Bytes b = hex("D0 0E 00 05 0A 05 EF 0D 03 00 00 00 00 11");
    const Bytes c = hex("C0 00");
    const Bytes stream = frame(a) + frame(b, "02 00", hex("00 00 06 00 AA BB")) + frame(c);
    const std::vector<Bytes> expected = { a, b, c };
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        IPDeserialiser d;
        RecordingDeserialiserObserver o;
        d.addObserver(&o);
        d.deserialise(stream.data(), cut);
        d.deserialise(stream.data() + cut, stream.size() - cut);
        EXPECT_EQ(o.messages, expected) << "cut at " << cut;
    }
    IPDeserialiser d;
    RecordingDeserialiserObserver o;
    d.addObserver(&o);
    feedInChunks(d, stream, { 1 });
    EXPECT_EQ(o.messages, expected) << "byte by byte";
}

TEST(IpLegacyDeserialiser, ReassemblesBareMessagesAcrossSegments)
{
    const Bytes a = hex("A0 03 01 02 03");
    const Bytes b = hex("D0 0E 00 05 0A 05 EF 0D 03 00 00 00 00 11");
    const Bytes stream = a + b + a;
    const std::vector<Bytes> expected = { a, b, a };
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        IPLegacyDeserialiser d;
        RecordingDeserialiserObserver o;
        d.addObserver(&o);
        d.deserialise(stream.data(), cut);
        d.deserialise(stream.data() + cut, stream.size() - cut);
        EXPECT_EQ(o.messages, expected) << "cut at " << cut;
    }
    // An extended form shorter than its own length field is reported; reading goes on after it.
    IPLegacyDeserialiser d;
    std::vector<int> errors;
    EXPECT_EQ(readAll(d, hex("D0 01 00 A0 03 01 02 03"), &errors), std::vector<Bytes> { a });
    EXPECT_EQ(errors, std::vector<int> { QVN_ERR_FRAMING });
}
