/*
 * Checks BDTP framing, in which a message travels between 10 02 and 10 03 with a checksum at its
 * end and each 10 in the body doubled. The serialiser tests compare exact frames and probe the
 * size limits; the deserialiser tests feed good, damaged and noisy input and compare both messages
 * and errors. Frames made by the serialiser also serve as input for the deserialiser. The last
 * test shows that the result does not depend on how the bytes are split into chunks.
 */
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"
#include "runtime/protocol/framing/bdtp/BDTPSerialiser.h"

#include "FramingTestSupport.h"
#include "common/errors/QVNErrorCode.h"

#include <gtest/gtest.h>

#include <random>

namespace bdtp_framing_test_cases {

using namespace framing_test;
using CommonLib::BDTPDeserialiser;
using CommonLib::BDTPSerialiser;

namespace {

// Builds the frame with the real serialiser. If that fails, the expectation is reported and an
// empty result returned, so the calling test goes on without reading a missing frame.
Bytes frameOf(const Bytes& message)
{
    BDTPSerialiser serialiser;
    RecordingSerialiserObserver out;
    serialiser.addObserver(&out);
    const ByteZoz m = view(message);
    EXPECT_EQ(serialiser.serialise(&m), 0);
    return out.frames.empty() ? Bytes {} : out.frames.front();
}

// The tests fill with 0x01, which is never doubled, so that the frame length follows directly from
// the message length.
Bytes filled(std::size_t n, std::uint8_t value)
{
    return Bytes(n, value);
}

} // namespace

TEST(BdtpSerialiser, WritesFramesWithDoubledDleAndZeroSumChecksum)
{
    struct Case {
        const char* name;
        std::string message;
        std::string frame;
    };
    // The checksum brings the byte sum to zero modulo 256: A0 + 03 + 01 + 02 + 03 = A9, so it is
    // 57. It is taken over the message before doubling, so a 10 counts once (sum B7, checksum 49).
    // The checksum itself is doubled when it happens to be 10.
    const Case cases[] = {
        { "plain message", "A0 03 01 02 03", "10 02 A0 03 01 02 03 57 10 03" },
        { "DLE in the message", "A0 02 10 05", "10 02 A0 02 10 10 05 49 10 03" },
        { "checksum that is DLE", "A0 02 01 4D", "10 02 A0 02 01 4D 10 10 10 03" },
        { "empty message", "", "10 02 00 10 03" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameOf(hex(c.message)), hex(c.frame)) << c.name;
}

TEST(BdtpSerialiser, RefusesMessagesWhoseFrameDoesNotFit)
{
    struct Case {
        const char* name;
        Bytes message;
        int result;
        // Error observers hear only of a frame that overflows while being written. Messages that
        // fail earlier, when they are staged or their checksum is appended, are reported through
        // the result alone.
        bool errorObserversTold;
    };
    // The overhead is two start bytes, one checksum and two end bytes, so 463 + 5 = 468 just fits.
    // With one 10 among 463 bytes the frame grows to 469 and is refused.
    const Case cases[] = {
        { "463 plain bytes fill the 468-byte frame", filled(463, 0x01), 0, false },
        { "464 plain bytes do not", filled(464, 0x01), QVN_ERR_BUFFER_NONE_OR_FULL, true },
        { "each DLE costs a byte", Bytes { 0x10 } + filled(462, 0x01), QVN_ERR_BUFFER_NONE_OR_FULL, true },
        { "469 bytes leave no room for the checksum", filled(469, 0x01), QVN_ERR_BUFFER_NONE_OR_FULL, false },
        { "470 bytes do not stage", filled(470, 0x01), QVN_ERR_BUFFER_DID_NOT_FIT, false },
    };
    for (const Case& c : cases) {
        BDTPSerialiser serialiser;
        RecordingSerialiserObserver out;
        serialiser.addObserver(&out);
        const ByteZoz m = view(c.message);
        EXPECT_EQ(serialiser.serialise(&m), c.result) << c.name;
        EXPECT_EQ(out.frames.size(), c.result == 0 ? 1u : 0u) << c.name;
        EXPECT_EQ(out.errors.size(), c.errorObserversTold ? 1u : 0u) << c.name;
    }
}

TEST(BdtpDeserialiser, ReadsFramesAndReportsFramingFaults)
{
    struct Case {
        const char* name;
        std::string input;
        std::vector<Bytes> messages;
        std::vector<int> errors;
    };
    // Outside a frame, plain bytes, a stray 10 03 and a doubled 10 are skipped silently, but 10
    // followed by some other byte is a framing error. Inside a frame that error drops the frame,
    // and its remaining bytes, including the final 10 03, then count as noise. A new start or an
    // empty frame raises no error, and reading recovers at the next good frame.
    const Case cases[] = {
        { "one frame", "10 02 A0 03 01 02 03 57 10 03", { hex("A0 03 01 02 03") }, {} },
        { "bad checksum", "10 02 A0 03 01 02 03 58 10 03", {}, { QVN_ERR_BAD_CHECKSUM } },
        { "doubled DLE inside", "10 02 A0 02 10 10 05 49 10 03", { hex("A0 02 10 05") }, {} },
        { "DLE then another byte outside a frame", "10 41", {}, { QVN_ERR_FRAMING } },
        { "noise and stray ETX and DLE DLE between frames", "55 10 03 10 10 AA 10 02 A0 03 01 02 03 57 10 03",
            { hex("A0 03 01 02 03") }, {} },
        { "DLE then another byte inside a frame ends it", "10 02 A0 10 41 03 01 02 03 57 10 03", {},
            { QVN_ERR_FRAMING } },
        { "new start abandons the frame in progress", "10 02 A0 03 01 10 02 A0 03 01 02 03 57 10 03",
            { hex("A0 03 01 02 03") }, {} },
        { "empty frame is not delivered", "10 02 10 03 10 02 A0 03 01 02 03 57 10 03", { hex("A0 03 01 02 03") }, {} },
    };
    for (const Case& c : cases) {
        BDTPDeserialiser d;
        RecordingDeserialiserObserver o;
        d.addObserver(&o);
        const Bytes input = hex(c.input);
        d.deserialise(input.data(), input.size());
        EXPECT_EQ(o.messages, c.messages) << c.name;
        EXPECT_EQ(o.errors, c.errors) << c.name;
    }
}

TEST(BdtpDeserialiser, ReportsFramesTooLongToHoldOrDeliver)
{
    // 473 body bytes: the 473rd finds the body full; the rest of that frame is skipped.
    const Bytes good = hex("10 02 A0 03 01 02 03 57 10 03");
    {
        BDTPDeserialiser d;
        RecordingDeserialiserObserver o;
        d.addObserver(&o);
        // The good frame behind the oversized one shows that reading resumes at the next start,
        // and the single error that the skipped rest is not reported again.
        const Bytes input = hex("10 02") + filled(473, 0x01) + hex("10 03") + good;
        d.deserialise(input.data(), input.size());
        EXPECT_EQ(o.errors, std::vector<int> { QVN_ERR_FRAME_TOO_LONG });
        EXPECT_EQ(o.messages, std::vector<Bytes> { hex("A0 03 01 02 03") });
    }
    // A valid frame whose message is 238 bytes can be held but not delivered.
    {
        BDTPDeserialiser d;
        RecordingDeserialiserObserver o;
        d.addObserver(&o);
        // The two messages lie on either side of the delivery limit: 238 bytes give an error, 237
        // are delivered.
        const Bytes input = frameOf(filled(238, 0x01)) + frameOf(filled(237, 0x01));
        d.deserialise(input.data(), input.size());
        EXPECT_EQ(o.errors, std::vector<int> { QVN_ERR_FRAME_TOO_LONG });
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_EQ(o.messages[0].size(), 237u);
    }
}

TEST(BdtpDeserialiser, DeliversOnlyExtendedMessagesWhenFiltered)
{
    // With the flag set, the valid A0 message is dropped and only the one starting with D0 gets
    // through.
    BDTPDeserialiser d(true);
    RecordingDeserialiserObserver o;
    d.addObserver(&o);
    const Bytes input = frameOf(hex("A0 03 01 02 03")) + frameOf(hex("D0 0E 00 05 0A 05 EF 0D 03 00 00 00 00 11"));
    d.deserialise(input.data(), input.size());
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(o.messages[0][0], 0xD0);
}

TEST(BdtpDeserialiser, ChunkingDoesNotChangeWhatIsRead)
{
    // Frames with doubled DLEs, noise between them, a bad checksum and a framing error.
    Bytes stream;
    for (int i = 0; i < 40; ++i) {
        // The two 10 bytes in each message are doubled in its frame, and the counter adds a third
        // at i = 16. At i = 10 the message bytes sum to F0, so the checksum is 10 and is doubled
        // as well.
        Bytes message = { 0xA0, 0x06, static_cast<std::uint8_t>(i), 0x10, 0x10, 0x1B, 0x03, 0x02 };
        stream = stream + frameOf(message);
        if (i % 7 == 3)
            stream = stream + hex("03 55 10 10 AA");
        if (i % 11 == 5)
            stream = stream + hex("10 02 A0 03 01 02 03 58 10 03");
        if (i % 13 == 8)
            stream = stream + hex("10 41");
    }
    BDTPDeserialiser whole;
    RecordingDeserialiserObserver expected;
    whole.addObserver(&expected);
    whole.deserialise(stream.data(), stream.size());
    // Guards the comparison below: all 40 messages must survive the disturbances and at least one
    // error must occur, or equal results would prove little.
    ASSERT_EQ(expected.messages.size(), 40u);
    ASSERT_FALSE(expected.errors.empty());

    // The fixed seed makes the sizes the same on every run, so a failure can be repeated. Sizes
    // lie between 1 and 37 and are never zero.
    std::mt19937 random(12345);
    std::vector<std::size_t> randomSizes(64);
    for (auto& size : randomSizes)
        size = 1 + random() % 37;
    // Chunks of one byte split every pair, such as a 10 and the byte after it, so the deserialiser
    // has to carry its state from call to call. The random sizes put the cuts at irregular places.
    for (const auto& sizes : { std::vector<std::size_t> { 1 }, randomSizes }) {
        BDTPDeserialiser d;
        RecordingDeserialiserObserver o;
        d.addObserver(&o);
        feedInChunks(d, stream, sizes);
        EXPECT_EQ(o.events, expected.events);
        EXPECT_EQ(o.messages, expected.messages);
    }
}

} // namespace bdtp_framing_test_cases
