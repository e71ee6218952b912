/*
 * Checks the two ASCII line formats in both directions: text lines parsed into binary messages,
 * and messages written back as lines. Parsing cases run a whole line through a deserialiser and
 * compare the messages a recording observer received; an empty list means the line was refused.
 * Writing cases compare the exact text, line ending included, or the error code. Times are
 * milliseconds since midnight throughout, and depending on the format they come from the message,
 * its stamp or the tick counter.
 */
#include "runtime/protocol/framing/ascii/AsciiFraming.h"
#include "runtime/protocol/framing/ascii/CanFrameRecord.h"

#include "FramingTestSupport.h"
#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"

#include <gtest/gtest.h>

using namespace framing_test;
using namespace CommonLib;

namespace {

// 12:34:56.789 as milliseconds, least significant byte first.
const Bytes kTime = hex("95 2C B3 02");
// The whole second is 45296000 = 0x02B32980. It is the expected value for lines that give no
// milliseconds.
const Bytes kTimeWhole = hex("80 29 B3 02"); // 12:34:56.000

// Feeds the text in a single call and returns what was delivered. The observer is local to this
// function, so it is removed before returning and the deserialiser keeps no pointer to it.
std::vector<Bytes> readLines(IDeserialiser& d, const std::string& lines)
{
    RecordingDeserialiserObserver o;
    d.addObserver(&o);
    const Bytes input = text(lines);
    d.deserialise(input.data(), input.size());
    d.removeObserver(&o);
    return o.messages;
}

// The stamp is set on the view, not in the message bytes, because CAN frames are timed by it. A
// message for which the writer produces no line comes back as "(none)", which cannot be mistaken
// for an empty line.
std::string lineOf(const Bytes& message, std::uint32_t stamp = 0)
{
    StreamSerialiser_N2KAscii writer(true);
    std::unique_ptr<QuorZoz> line;
    ByteZoz m = view(message);
    m.stamp = stamp;
    writer.serialise(line, &m);
    return line ? std::string(line->data(), line->data() + line->length()) : std::string("(none)");
}

} // namespace

TEST(N2kAsciiLines, ParsesLinesIntoExtendedMessages)
{
    struct Case {
        const char* name;
        std::string line;
        std::vector<Bytes> messages;
    };
    // In the header 0AFF6, 0A is the source, FF the destination and 6 the priority. The priority
    // shares a byte with the top of the PGN: 6 * 4 + 1 = 0x19. For the addressed PGN 1EF00 the
    // destination 05 also fills the PGN's low byte, giving 05 EF 0D. The length byte counts the
    // whole message, 13 header bytes plus data, so eight data bytes give 21 = 0x15 and 224 give
    // 237 = 0xED, the largest accepted.
    const Case cases[] = {
        { "broadcast PGN with milliseconds", "A123456.789 0AFF6 1F801 0102030405060708\r\n",
            { hex("D0 15 00 FF 0A 01 F8 19 03") + kTime + hex("01 02 03 04 05 06 07 08") } },
        { "addressed PGN without milliseconds", "A123456 0A053 1EF00 11\r",
            { hex("D0 0E 00 05 0A 05 EF 0D 03") + kTimeWhole + hex("11") } },
        { "lower-case digits", "A123456 0a053 1ef00 aB\n",
            { hex("D0 0E 00 05 0A 05 EF 0D 03") + kTimeWhole + hex("AB") } },
        { "odd digit count loses the last digit", "A123456 0A053 1EF00 112\r",
            { hex("D0 0E 00 05 0A 05 EF 0D 03") + kTimeWhole + hex("11") } },
        { "time of fewer than 6 digits", "A12345 0A053 1EF00 11\r", {} },
        { "time not digits", "A12x456 0A053 1EF00 11\r", {} },
        { "eleven time characters", "A123456.7890 0A053 1EF00 11\r", {} },
        { "header with a stray character", "A123456 0A0G3 1EF00 11\r", {} },
        { "stray character in the data abandons the line", "A123456 0A053 1EF00 11Z2\r", {} },
        { "224 data bytes", "A123456 0A053 1EF00 " + std::string(448, '1') + "\r",
            { hex("D0 ED 00 05 0A 05 EF 0D 03") + kTimeWhole + Bytes(224, 0x11) } },
        { "225 data bytes are refused", "A123456 0A053 1EF00 " + std::string(450, '1') + "\r", {} },
    };
    for (const Case& c : cases) {
        // A fresh deserialiser for each case keeps the remains of a refused line from affecting
        // the next one.
        N2kAsciiDeserialiser d;
        EXPECT_EQ(readLines(d, c.line), c.messages) << c.name;
    }
}

TEST(N2kAsciiLines, ParsedMessagesCarryTheLineTimeAndNoEndpointOfTheirOwn)
{
    StreamDeserialiser_N2KAscii parser;
    // Characters go straight into the parser, without the deserialiser around it, so the queued
    // message can be examined with its stamp and endpoints. The carriage return alone completes
    // the line.
    for (char c : std::string("A123456.789 0AFF6 1F801 01\r"))
        parser.putChar(c);
    auto message = parser.messages().pop();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->record()->stamp, 45296789u);
    ASSERT_EQ(message->endpoints().size(), 1u);
    EXPECT_EQ(message->endpoints()[0], sharedNullEndpoint());
}

TEST(N2kAsciiLines, WritesCanFramesAndExtendedMessages)
{
    struct Case {
        const char* name;
        Bytes message;
        std::uint32_t stamp;
        std::string line;
    };
    // The CAN identifier is stored low byte first: 00 04 F0 8C carries source 00, PGN 0F004 and
    // priority 3, written with destination FF. When byte 3 and the PGN's low byte disagree (07 and
    // 05), the line shows byte 3. Extended messages need at least one data byte, whereas a CAN
    // frame without data still gets a line. The length field is checked both against the 13-byte
    // header and against the bytes present.
    const Case cases[] = {
        { "extended message written back as read",
            hex("D0 15 00 FF 0A 01 F8 19 03") + kTime + hex("01 02 03 04 05 06 07 08"), 0,
            "A123456.789 0AFF6 1F801 0102030405060708\r\n" },
        { "extended message addressed through byte 3", hex("D0 0E 00 07 0A 05 EF 0D 02") + kTimeWhole + hex("11"), 0,
            "A123456.000 0A073 1EF00 11\r\n" },
        { "CAN frame timed by its stamp", hex("95 09 00 00 00 04 F0 8C FF FF 00"), 45296789,
            "A123456.789 00FF3 0F004 FFFF00\r\n" },
        { "CAN frame without data", hex("95 06 00 00 2A 05 EF 0D"), 0, "A000000.000 2A053 1EF00\r\n" },
        { "CAN frame under 8 bytes", hex("95 05 00 00 2A 05 EF"), 0, "(none)" },
        { "extended message without data", hex("D0 0D 00 07 0A 05 EF 0D 02") + kTimeWhole, 0, "(none)" },
        { "length field below the header would wrap", hex("D0 05 00 07 0A 05 EF 0D 02") + kTimeWhole + hex("11"), 0,
            "(none)" },
        { "length field beyond the bytes present", hex("D0 20 00 07 0A 05 EF 0D 02") + kTimeWhole + hex("11"), 0,
            "(none)" },
        { "send request has no line", hex("94 09 07 00 EF 01 23 01 55"), 0, "(none)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineOf(c.message, c.stamp), c.line) << c.name;

    // The full serialiser must turn the missing line into an error code and pass no frame to its
    // observers.
    N2kAsciiSerialiser serialiser;
    RecordingSerialiserObserver out;
    serialiser.addObserver(&out);
    const Bytes request = hex("94 09 07 00 EF 01 23 01 55");
    const ByteZoz r = view(request);
    EXPECT_EQ(serialiser.serialise(&r), QVN_ERR_NO_LINE_FORM);
    EXPECT_TRUE(out.frames.empty());
}

TEST(RawAsciiLines, ParsesLinesIntoCanFrames)
{
    struct Case {
        const char* name;
        std::string line;
        std::vector<Bytes> messages;
    };
    // Only the low 16 bits of the time are kept: 0x02B32C95 leaves 95 2C. A transmitted frame is
    // marked in the top bit of the identifier, so T turns 0C into 8C while R leaves it. Blanks may
    // be left out, but a time with colons needs its milliseconds. Between one and eight data bytes
    // are required.
    const Case cases[] = {
        { "transmitted frame", "12:34:56.789 T 0CF00400 FF FF 00\r\n", { hex("95 09 95 2C 00 04 F0 8C FF FF 00") } },
        { "received frame, compact time", "123456.789 R 0CF00400 01\n", { hex("95 07 95 2C 00 04 F0 0C 01") } },
        { "time without milliseconds", "123456R0CF0040001\r", { hex("95 07 80 29 00 04 F0 0C 01") } },
        { "identifier beyond 29 bits is cut", "12:34:56.789 R FFFFFFFF 01\r", { hex("95 07 95 2C FF FF FF 1F 01") } },
        { "no data", "12:34:56.789 R 0CF00400\r\n", {} },
        { "nine data bytes", "12:34:56.789 R 0CF00400 01 02 03 04 05 06 07 08 09\r\n", {} },
        { "colons without milliseconds", "12:34:56 R 0CF00400 01\r\n", {} },
        { "time not digits", "12:3x:56.789 R 0CF00400 01\r\n", {} },
        { "41 characters", "12:34:56.789R0CF00400" + std::string(20, '0') + "\r\n", {} },
        { "control character", "12:34:56.789 R 0CF00400 01\t\r\n", {} },
    };
    for (const Case& c : cases) {
        RawAsciiDeserialiser d;
        EXPECT_EQ(readLines(d, c.line), c.messages) << c.name;
    }
}

TEST(RawAsciiLines, AChunkOfManyLinesDeliversEveryLine)
{
    // 200 frames of 11 bytes are far beyond the parser queue's 1024-byte budget.
    std::string chunk;
    // The 200 frames add up to 2200 bytes, so the full count can be reached only if messages are
    // handed on while the chunk is still being read.
    for (int i = 0; i < 200; ++i)
        chunk += "12:34:56.789 T 0CF00400 FF FF 00\r\n";
    RawAsciiDeserialiser d;
    EXPECT_EQ(readLines(d, chunk).size(), 200u);
}

TEST(RawAsciiLines, WritesFramesAndRefusesLinesThatDoNotFit)
{
    const TickSimulation time;
    // Sets the clock before any line is written: the raw format takes its time from the tick
    // counter, and the frame in the first case carries zero in its own time bytes.
    QCCompLib::setSystemTicks(45296789);
    struct Case {
        const char* name;
        Bytes message;
        int result;
        std::string line;
    };
    // The oversized frame has 82 data bytes at three characters each, 246, plus 23 for time,
    // direction and identifier and two for the line ending: 271 in all, above 256. A message that
    // is not a CAN frame is passed through byte for byte.
    const Case cases[] = {
        { "frame timed by the tick counter", hex("95 09 00 00 00 04 F0 8C FF FF 00"), 0,
            "12:34:56.789 R 0CF00400 FF FF 00\r\n" },
        { "frame whose line would pass 256 bytes", hex("95 F8 00 00 00 04 F0 8C") + Bytes(82, 0xAA),
            QVN_ERR_BUFFER_NONE_OR_FULL, "" },
        { "other messages go as they are", text("12:00:00.000 R 00000000 01\r\n"), 0,
            "12:00:00.000 R 00000000 01\r\n" },
    };
    for (const Case& c : cases) {
        RawAsciiSerialiser serialiser;
        RecordingSerialiserObserver out;
        serialiser.addObserver(&out);
        const ByteZoz m = view(c.message);
        EXPECT_EQ(serialiser.serialise(&m), c.result) << c.name;
        // A refused message must leave no partial line with the observers; there is no text to
        // compare then, so the case ends here.
        if (c.result != 0) {
            EXPECT_TRUE(out.frames.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(out.frames.size(), 1u) << c.name;
        EXPECT_EQ(std::string(out.frames[0].begin(), out.frames[0].end()), c.line) << c.name;
    }
    QCCompLib::setSystemTicks(0);

    // Frame records: all 32 identifier bits, the record's own time, at most 8 data bytes.
    QCCompLib::CanFrameRecord frame { 0, 8, 0, 0x8CF00400, { 0x01, 0x02 }, 3723004 };
    std::uint8_t storage[256];
    ByteZoz line {};
    byteZozInitExternal(&line, storage, sizeof storage);
    EXPECT_EQ(rawAsciiLineFromFrame(frame, &line), 0);
    EXPECT_EQ(std::string(line.data, line.data + line.length), "01:02:03.004 R 8CF00400 01 02\r\n");
    // The length covers six bytes besides the data: 8 gave two data bytes, so 15 would mean nine,
    // one more than a frame can hold.
    frame.storeLength = 15;
    EXPECT_EQ(rawAsciiLineFromFrame(frame, &line), QVN_ERR_N2K_FORM_LENGTH);
    // The same buffer still held the previous line, so a length of zero shows that a refusal
    // clears it.
    EXPECT_EQ(line.length, 0u);
}
