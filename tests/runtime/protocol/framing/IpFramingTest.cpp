/*
 * Drives the IP serialisers and deserialisers through recording observers and compares the bytes,
 * messages and error codes that come out. Input frames are built by hand from a fixed header, so
 * the reader is tested without help from the writer. The reading tests pass the same stream whole,
 * cut in two, byte by byte or in larger chunks, because what is delivered must not depend on where
 * a read ends. A deserialiser carries unfinished input from one call to the next, so each case or
 * cut gets a fresh one.
 */
#include "runtime/protocol/framing/ip/IPDeserialiser.h"
#include "runtime/protocol/framing/ip/IPSerialiser.h"

#include "FramingTestSupport.h"
#include "common/errors/QVNErrorCode.h"

#include <gtest/gtest.h>

namespace ip_framing_test_cases {

using namespace framing_test;
using CommonLib::IPDeserialiser;
using CommonLib::IPLegacyDeserialiser;
using CommonLib::IPLegacySerialiser;
using CommonLib::IPSerialiser;

namespace {

// The twelve header bytes in front of every framed message: bytes 0 to 3 are the magic, 6 and 7
// the extension word, 8 and 9 the sequence number. The reading tests leave the sequence number at
// zero in all their frames, so they also require that the reader accepts repeated numbers.
const Bytes kHeader = hex("51 56 4E 31 00 01 00 00 00 00 00 00");

// Patches a copy of kHeader, then appends the extension blocks and the message. The extension word
// is given in wire order, low byte first, so "02 00" is 2; it has to be exactly two bytes because
// only word[0] and word[1] are used.
Bytes frame(const Bytes& message, const std::string& extensionWord = "00 00", const Bytes& extensions = {})
{
    Bytes h = kHeader;
    const Bytes word = hex(extensionWord);
    h[6] = word[0];
    h[7] = word[1];
    return h + extensions + message;
}

// The sequence number is sent high byte first, unlike the extension word: bytes 01 02 give 0x0102.
std::uint16_t sequenceOf(const Bytes& frame)
{
    return static_cast<std::uint16_t>(frame[8] << 8 | frame[9]);
}

// Makes a single deserialise call and returns the messages. The observer lives on this stack
// frame, so it must be removed before returning or d would keep a dangling pointer to it.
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
    // The sequence number depends on how many frames were serialised earlier in the process, so it
    // is blanked before the comparison with fixed bytes.
    withoutSequence[8] = withoutSequence[9] = 0;
    EXPECT_EQ(withoutSequence, hex("51 56 4E 31 00 01 00 00 00 00 00 00 A0 03 01 02 03"));
    // The cast makes the sum wrap as the 16-bit field does: 65535 is followed by 0, not 65536.
    EXPECT_EQ(sequenceOf(out.frames[1]), static_cast<std::uint16_t>(sequenceOf(out.frames[0]) + 1));

    // Too long: reported and returned, and the sequence number is used up.
    const Bytes tooLong(489, 0x01);
    // With the 12-byte header, 489 bytes would make a frame of 501, while the 488 tried below make
    // exactly 500, the longest that is accepted.
    const ByteZoz t = view(tooLong);
    EXPECT_EQ(first.serialise(&t), QVN_ERR_BUFFER_DID_NOT_FIT);
    EXPECT_EQ(out.errors, std::vector<int> { QVN_ERR_BUFFER_DID_NOT_FIT });
    const Bytes longest(488, 0x01);
    const ByteZoz l = view(longest);
    EXPECT_EQ(first.serialise(&l), 0);
    // If the first frame carried n, the second serialiser took n+1, the refused message n+2, and
    // this one therefore n+3.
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
    // The observer answers -5 but serialise still returns 0: this serialiser does not pass an
    // observer's result on.
    EXPECT_EQ(serialiser.serialise(&m), 0);
    EXPECT_EQ(out.frames, std::vector<Bytes> { message });
}

TEST(IpDeserialiser, ReadsFrameHeadersAndExtensions)
{
    const Bytes message = hex("A0 03 01 02 03");
    struct Case {
        const char* name;
        Bytes input;
        // An empty entry is a header-only frame, delivered as a message of length 0. It is
        // delivered once the next frame's magic shows that nothing belongs to it; the two bytes 51
        // 56 alone are not enough.
        std::vector<Bytes> messages;
        // The whole list is compared, so a dropped frame must give one error and not a further one
        // for each leftover byte skipped on the way to the next magic.
        std::vector<int> errors;
    };
    // An extension block starts with two little-endian words: the first is 0 in the last block and
    // 2 or 4 when another follows, the second is the block's length including these four bytes.
    // Thus 00 00 06 00 AA BB is a single 6-byte block. Blocks and message share one 500-byte
    // limit: 6 bytes of extension plus a message of 0x01F0 = 496 make 502, which is too long.
    const Case cases[] = {
        { "plain frame", frame(message), { message }, {} },
        { "extension word 1 means none", frame(message, "01 00"), { message }, {} },
        { "odd extension word: frame skipped", frame(message, "03 00"), {}, { QVN_ERR_FRAME_EXTENSION } },
        { "one extension block", frame(message, "02 00", hex("00 00 06 00 AA BB")), { message }, {} },
        { "two extension blocks", frame(message, "02 00", hex("04 00 04 00 00 00 05 00 CC")), { message }, {} },
        { "block shorter than its header", frame(message, "02 00", hex("00 00 02 00")) + frame(message), { message },
            { QVN_ERR_FRAME_EXTENSION } },
        { "block of length 0", frame(message, "02 00", hex("02 00 00 00")), {}, { QVN_ERR_FRAME_EXTENSION } },
        { "wrong magic in any position", hex("51 56 4E 32 00 01 00 00 00 00 00 00 A0 03 01 02 03"), {},
            { QVN_ERR_FRAMING } },
        { "wrong first byte", hex("50 56 4E 31 00 01 00 00 00 00 00 00 A0 03 01 02 03"), {}, { QVN_ERR_FRAMING } },
        { "11 bytes wait for more", Bytes(kHeader.begin(), kHeader.begin() + 11), {}, {} },
        { "garbage before a frame is skipped and reported once", hex("00 51 56 01 02") + frame(message), { message },
            { QVN_ERR_FRAMING } },
        { "header-only frame, then a frame", kHeader + frame(message), { {}, message }, {} },
        { "header-only frame after an extension block", frame({}, "02 00", hex("00 00 06 00 AA BB")) + frame(message),
            { {}, message }, {} },
        { "header-only frame waits for the next magic", kHeader + Bytes { 0x51, 0x56 }, {}, {} },
        { "extension blocks and message over 500 bytes",
            frame(hex("D0 F0 01") + Bytes(493, 0x00), "02 00", hex("00 00 06 00 AA BB")) + frame(message), { message },
            { QVN_ERR_FRAME_TOO_LONG } },
        { "extension block over 500 bytes, rest not there yet", frame({}, "02 00", hex("02 00 F9 01")), {},
            { QVN_ERR_FRAME_TOO_LONG } },
        { "claimed length over 500, rest not there yet", frame(hex("D0 FF FF")), {}, { QVN_ERR_FRAME_TOO_LONG } },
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
    // The length after D0 is little-endian and counts the whole message, its own three bytes
    // included: F4 01 is 500 = 3 + 497.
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
    // Both ends are included, so the first and last rounds also make a call with length 0, which
    // must neither deliver nor lose anything.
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

// Hostile peers: whatever arrives, the reader keeps at most one frame and the honest frames
// behind the bad bytes still arrive.
struct HostileInput {
    const char* name;
    Bytes bytes;
    // Empty means that the exact errors are not fixed, only that at least one must be reported.
    std::vector<int> errors;
};

std::vector<HostileInput> hostileInputs()
{
    Bytes endlessChain = kHeader;
    endlessChain[6] = 0x02;
    const Bytes block = hex("02 00 04 00"); // a 4-byte block announcing another
    // The chain grows to 1 MiB without a closing block. Its blocks pass 500 bytes at the 126th
    // (504), and the rest must be skipped under that single error.
    while (endlessChain.size() < (1u << 20))
        endlessChain.insert(endlessChain.end(), block.begin(), block.end());
    Bytes random(1 << 20);
    // A fixed seed makes the bytes the same in every run, so a failure can be repeated. The
    // unsigned arithmetic wraps modulo 2^32, and the top byte is taken because the low bits of
    // such a generator repeat after short periods.
    std::uint32_t state = 12345;
    for (auto& b : random) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return {
        { "endless extension chain", endlessChain, { QVN_ERR_FRAME_TOO_LONG } },
        { "claim of 65535 bytes", frame(hex("D0 FF FF") + Bytes(2000, 0x11)), { QVN_ERR_FRAME_TOO_LONG } },
        { "random bytes", random, {} },
    };
}

TEST(IpDeserialiserHostile, KeepsOneFrameAtMostAndLetsHonestFramesThrough)
{
    const Bytes message = hex("A0 03 01 02 03");
    Bytes honest;
    for (int i = 0; i < 100; ++i) {
        const Bytes f = frame(message);
        honest.insert(honest.end(), f.begin(), f.end());
    }
    for (const HostileInput& input : hostileInputs()) {
        const Bytes stream = input.bytes + honest;
        IPDeserialiser d;
        RecordingDeserialiserObserver o;
        d.addObserver(&o);
        std::size_t mostCarried = 0;
        for (std::size_t at = 0; at < stream.size(); at += 1500) {
            d.deserialise(stream.data() + at, std::min<std::size_t>(1500, stream.size() - at));
            // Sampled after each call, since carried bytes matter only between reads: they are
            // what a peer can make the reader hold while it waits.
            mostCarried = std::max(mostCarried, d.carriedBytes());
        }
        EXPECT_LE(mostCarried, CommonLib::kIpFrameHeaderSize + IPDeserialiser::kMessageCapacity) << input.name;
        // Exactly 100 means that no honest frame was lost and nothing in the bad bytes was taken
        // for a message.
        EXPECT_EQ(o.messages.size(), 100u) << input.name;
        if (!input.errors.empty())
            EXPECT_EQ(o.errors, input.errors) << input.name;
        else
            EXPECT_FALSE(o.errors.empty()) << input.name << ": the garbage is reported";
    }
}

TEST(IpLegacyDeserialiser, ReassemblesBareMessagesAcrossSegments)
{
    const Bytes a = hex("A0 03 01 02 03");
    const Bytes b = hex("D0 0E 00 05 0A 05 EF 0D 03 00 00 00 00 11");
    // There is no header to search for here, so each boundary comes from the message's own length:
    // A0 03 has three bytes after the count, and D0 0E 00 is 14 bytes in all.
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
    // D0 01 00 claims a total of 1 byte although the form itself takes 3. Only those three bytes
    // are dropped, so the message right behind them is still read.
    EXPECT_EQ(readAll(d, hex("D0 01 00 A0 03 01 02 03"), &errors), std::vector<Bytes> { a });
    EXPECT_EQ(errors, std::vector<int> { QVN_ERR_FRAMING });
}

} // namespace ip_framing_test_cases
