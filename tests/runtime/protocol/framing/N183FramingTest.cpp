/*
 * Tests the conversion between text sentences and the binary containers that carry them, in both
 * directions, along with the armoured sentence that wraps a binary message. The deserialiser turns
 * sentences into containers, the serialiser turns containers back into lines and can wrap other
 * messages, and the Pqvnb functions recognise and unwrap the armoured form. Expected checksums and
 * armour are written out as literals, so an error made alike in wrapping and unwrapping cannot
 * cancel out.
 */
#include "runtime/protocol/framing/n183/N183Deserialiser.h"
#include "runtime/protocol/framing/n183/N183Serialiser.h"
#include "runtime/protocol/framing/n183/Pqvnb.h"

#include "FramingTestSupport.h"
#include "common/errors/QVNErrorCode.h"

#include <gtest/gtest.h>

namespace n183_framing_test_cases {

using namespace framing_test;
using CommonLib::N183Deserialiser;
using CommonLib::N183Serialiser;

namespace {

// A container is 0x9D, a one-byte text length and the sentence without its checksum or line end.
// The length has to fit in that byte, so this helper works for up to 255 characters.
Bytes container(const std::string& sentence)
{
    return Bytes { 0x9D, static_cast<std::uint8_t>(sentence.size()) } + text(sentence);
}

// The armour of A0 03 01 02 03 and its checksum 57.
const std::string kBstSentence = std::string("!PQVNB,1,1,") + "\x60\x30\x3C\x31\x30\x50\x3D\x47";

} // namespace

TEST(N183Deserialiser, ReadsSentencesAndReportsWhatItDrops)
{
    struct Case {
        const char* name;
        std::string input;
        std::vector<Bytes> messages;
        std::vector<int> errors;
        // True where the input must also be handed to onRaw. Among these cases that happens for
        // checksum errors only, not for framing or length errors.
        bool raw;
    };
    // The start character counts as text, so this is 234 characters against a limit of 232; the
    // longest deliverable case has 1 + 231.
    const std::string tooLong = "$" + std::string(233, 'A') + "\r\n";
    // The checksum is the XOR of the characters between the start and the star. For GPXXX,1 it
    // runs 47, 17, 4F, 17, 4F, 63, 52, hence *52. A sentence without a star is delivered
    // unchecked, but a star followed by a single digit counts as a bad checksum.
    const Case cases[] = {
        { "checksum verified", "$GPXXX,1*52\r\n", { container("$GPXXX,1") }, {}, false },
        { "lower-case checksum digits", "$GPXXX,1*5a\r\n$GPXXX,1*52\r\n", { container("$GPXXX,1") },
            { QVN_ERR_BAD_CHECKSUM }, true },
        { "bad checksum", "$GPXXX,1*53\r\n", {}, { QVN_ERR_BAD_CHECKSUM }, true },
        { "one checksum digit only", "$GPXXX,1*5\r\n", {}, { QVN_ERR_BAD_CHECKSUM }, true },
        { "no checksum", "$GPXXX,1\r\n", { container("$GPXXX,1") }, {}, false },
        { "encapsulation start", "!AIVDM,1*4A\r\n", { container("!AIVDM,1") }, {}, false },
        { "bare LF ends a sentence", "$GPXXX,1*52\n", { container("$GPXXX,1") }, {}, false },
        { "fields after the checksum are skipped", "$GPXXX,1*52,d-109,S2105\n", { container("$GPXXX,1") }, {}, false },
        { "a star among those fields", "$GPXXX,1*52,r*1\n", { container("$GPXXX,1") }, {}, false },
        { "start inside a sentence starts anew", "$GPYY,2$GPXXX,1*52\r\n", { container("$GPXXX,1") }, {}, false },
        { "control character drops the sentence", "$GPX\tXX,1*52\r\n$GPXXX,1*52\r\n", { container("$GPXXX,1") },
            { QVN_ERR_FRAMING }, false },
        { "character above 0x7D drops it", "$GPXXX~1*52\r\n", {}, { QVN_ERR_FRAMING }, false },
        { "noise before the start is ignored", "xx\r\n*12$GPXXX,1*52\r\n", { container("$GPXXX,1") }, {}, false },
        { "text over 232 characters", tooLong, {}, { QVN_ERR_FRAME_TOO_LONG }, false },
        { "longest deliverable text", "$" + std::string(231, 'A') + "\r\n",
            { Bytes { 0x9D, 232 } + text("$" + std::string(231, 'A')) }, {}, false },
        { "text over the 468-byte fill", "$" + std::string(500, 'A') + "\r\n", {}, { QVN_ERR_FRAME_TOO_LONG }, false },
    };
    for (const Case& c : cases) {
        N183Deserialiser d;
        RecordingDeserialiserObserver o;
        d.addObserver(&o);
        const Bytes input = text(c.input);
        d.deserialise(input.data(), input.size());
        EXPECT_EQ(o.messages, c.messages) << c.name;
        EXPECT_EQ(o.errors, c.errors) << c.name;
        EXPECT_EQ(!o.raws.empty(), c.raw) << c.name;
        if (c.raw) {
            // The input goes in as one call, so the raw view also holds the good sentence that
            // follows the bad one.
            EXPECT_EQ(o.raws.front(), input) << c.name << ": the raw view is the whole chunk";
        }
    }
}

TEST(N183Serialiser, WritesSentencesAndWrapsBstMessages)
{
    struct Case {
        const char* name;
        Bytes message;
        int result;
        std::string line;
    };
    // A message gets one checksum byte and is then written six bits to a character. For 162 bytes
    // that is 163 * 8 = 1304 bits, or 218 characters; with the 11-character prefix and the 5 of
    // "*hh" and line end the line is 234 long. One byte more needs 219 characters and no longer
    // fits.
    const Case cases[] = {
        { "sentence container", container("$PABC,1"), 0, "$PABC,1*0D\r\n" },
        { "BST message in the proprietary sentence", hex("A0 03 01 02 03"), 0, kBstSentence + "*30\r\n" },
        { "container not starting a sentence", container("PABC,1"), QVN_ERR_SENTENCE_START, "" },
        { "162-byte message fits the line", Bytes(162, 0x01), 0, "*" },
        { "163-byte message does not", Bytes(163, 0x01), QVN_ERR_BUFFER_NONE_OR_FULL, "" },
    };
    for (const Case& c : cases) {
        N183Serialiser serialiser(true);
        RecordingSerialiserObserver out;
        serialiser.addObserver(&out);
        // The caller's buffer has no spare byte: the writer must not need one.
        const std::vector<std::uint8_t> bytes = c.message;
        const ByteZoz m = view(bytes);
        EXPECT_EQ(serialiser.serialise(&m), c.result) << c.name;
        EXPECT_EQ(bytes, c.message) << c.name;
        if (c.result != 0) {
            EXPECT_TRUE(out.frames.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(out.frames.size(), 1u) << c.name;
        const std::string line(out.frames[0].begin(), out.frames[0].end());
        // A lone "*" in the table means that only the line's length is checked.
        if (c.line == "*")
            EXPECT_EQ(line.size(), 234u) << c.name;
        else
            EXPECT_EQ(line, c.line) << c.name;
    }

    // Without wrapping, messages go out as they are.
    N183Serialiser plain(false);
    RecordingSerialiserObserver out;
    out.result = -4;
    plain.addObserver(&out);
    const Bytes message = hex("A0 03 01 02 03");
    const ByteZoz m = view(message);
    // Here the observer's result does come back to the caller, unlike with IPLegacySerialiser.
    EXPECT_EQ(plain.serialise(&m), -4);
    EXPECT_EQ(out.frames, std::vector<Bytes> { message });
}

TEST(Pqvnb, UnwrapsWhatWrapMakesAndRejectsDamage)
{
    struct Case {
        const char* name;
        std::string sentence;
        int result;
        Bytes message;
    };
    // The eight armour characters decode to A0 03 01 02 03 57, whose sum is 0x100 and so 0 in a
    // byte. Changing the last one from 0x47 to 0x48 turns 57 into 58 and the sum into 1. Empty
    // armour must be refused explicitly, since a sum over no bytes would be zero as well.
    const Case cases[] = {
        { "the wrapped message", kBstSentence, 0, hex("A0 03 01 02 03") },
        { "armour whose bytes do not sum to zero", "!PQVNB,1,1,\x60\x30\x3C\x31\x30\x50\x3D\x48",
            QVN_ERR_PQVNB_CHECKSUM, {} },
        { "no armour at all", "!PQVNB,1,1,", QVN_ERR_PQVNB_CHECKSUM, {} },
        { "one character: no whole byte", "!PQVNB,1,1,0", QVN_ERR_PQVNB_CHECKSUM, {} },
    };
    for (const Case& c : cases) {
        const Bytes in = container(c.sentence);
        ByteZoz z = view(in);
        // An arbitrary non-zero stamp, to show that unwrapping copies it to the output and does
        // not leave the initial 0.
        z.stamp = 99;
        std::uint8_t storage[400];
        ByteZoz out {};
        byteZozInitExternal(&out, storage, sizeof storage);
        EXPECT_EQ(CommonLib::pqvnbUnwrap(&z, &out), c.result) << c.name;
        // On failure the expected message is empty, so the output length must be 0 and no partly
        // decoded bytes may show.
        EXPECT_EQ(bytesOf(&out), c.message) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(out.stamp, 99u) << c.name;
        }
    }
}

TEST(Pqvnb, RecognisesOnlyProprietaryBstSentenceContainers)
{
    struct Case {
        const char* name;
        Bytes container;
        bool recognised;
    };
    Bytes notContainer = container(kBstSentence);
    // Only the leading byte differs from a recognised container, so the text alone must not be
    // enough.
    notContainer[0] = 0x9C;
    // The 13 bytes are the two leading ones plus the 11-character prefix, which leaves no room for
    // armour. Recognition does not vouch for the contents: "!PQVNBxx,abcdef" passes here, so
    // pqvnbUnwrap still has to check what it is given.
    const Case cases[] = {
        { "BST sentence", container(kBstSentence), true },
        { "only the prefix is examined", container("!PQVNBxx,abcdef"), true },
        { "13 bytes are not enough", container("!PQVNB,1,1,"), false },
        { "ordinary sentence", container("$GPGGA,1,2,3,4"), false },
        { "not a container", notContainer, false },
    };
    for (const Case& c : cases) {
        const ByteZoz z = view(c.container);
        EXPECT_EQ(CommonLib::isPqvnbSentence(&z), c.recognised) << c.name;
    }
}

} // namespace n183_framing_test_cases
