/*
 * Feeds an N183Stream by hand and checks who is told what. Messages go in through onMessage as
 * 0x9D containers, and two logging observers write into one shared CallLog, so a single list shows
 * both who was called and who was not. The second test goes the other way, from send through a
 * real serialiser to a recording observer.
 */
#include "runtime/protocol/streams/N183Stream.h"

#include "StreamTestSupport.h"
#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/framing/n183/N183Serialiser.h"
#include "runtime/protocol/framing/n183/Pqvnb.h"

#include <gtest/gtest.h>

namespace n183_stream_test_cases {

using namespace stream_test;
using namespace QCCompLib;

namespace {

using Calls = std::vector<std::string>;

Bytes sentenceContainer(const std::string& sentence)
{
    // The length has one byte, so a sentence may have at most 255 characters; "$GPXXX,1" gives 9D
    // 08 24 and so on.
    return Bytes { 0x9D, static_cast<std::uint8_t>(sentence.size()) } + text(sentence);
}

Bytes bstSentenceContainer(const Bytes& message)
{
    std::uint8_t storage[300];
    ByteZoz out {};
    byteZozInitExternal(&out, storage, sizeof storage);
    const ByteZoz m = view(message);
    EXPECT_EQ(CommonLib::pqvnbWrap(&m, &out), 0);
    // The string copies the wrapped characters out, because storage ends with this function.
    return sentenceContainer(std::string(out.data, out.data + out.length));
}

} // namespace

TEST(N183Stream, SentencesGoToTheProgramAndBstMessagesToTheFrontEnds)
{
    Bytes damaged = bstSentenceContainer(bemResponse(0xA0));
    damaged[20] ^= 0x01; // inside the armour, away from its padding bits
    struct Case {
        const char* name;
        Bytes message;
        std::uint8_t kind;
        Calls calls;
    };
    const Case cases[] = {
        { "ordinary sentence", sentenceContainer("$GPXXX,1"), 0x9D, { "n183:sentence 24" } },
        { "BEM response in the BST sentence", bstSentenceContainer(bemResponse(0xA0)), 0x9D, { "front:bem A0" } },
        { "NMEA 2000 message in the BST sentence", bstSentenceContainer(hex("93 02 00 00")), 0x9D, { "front:n2k 93" } },
        { "other BST message in the BST sentence", bstSentenceContainer(hex("A1 01 10")), 0x9D, {} },
        { "damaged BST sentence", damaged, 0x9D, { "n183:error " + std::to_string(QVN_ERR_PQVNB_CHECKSUM) } },
        { "kinds other than sentences are not this stream's", bemResponse(0xA0), 0xFF, {} },
    };
    CallLog log;
    LoggingFrontEnd front(log);
    LoggingSentenceObserver sentences(log);
    N183Stream stream(nullptr, nullptr);
    stream.addObserver(static_cast<IStreamObserver_s*>(&front));
    stream.addObserver(static_cast<INMEA183Observer*>(&sentences));
    for (const Case& c : cases) {
        // Emptied in place: both observers hold a reference to this log, so it must stay the same
        // object.
        log = {};
        Bytes bytes = c.message;
        ByteZoz m = view(bytes);
        stream.onMessage(&m, c.kind);
        EXPECT_EQ(log.calls, c.calls) << c.name;
    }
    log = {};
    Bytes bytes = sentenceContainer("$GPXXX,1");
    ByteZoz m = view(bytes);
    stream.onMessage(&m, 0x9D);
    EXPECT_EQ(log.payloads, std::vector<Bytes> { text("$GPXXX,1") });

    log = {};
    stream.onError(-91);
    const Bytes chunk = text("$GPXXX,1*53\r\n");
    const ByteZoz raw = view(chunk);
    stream.onRaw(&raw);
    // The front end hears neither call, or a "front:error" entry would stand here too. 24 is the
    // first raw byte, the dollar sign.
    EXPECT_EQ(log.calls, (Calls { "n183:error -91", "n183:raw 24" }));
}

TEST(N183Stream, SendsSentencesWithChecksumAndLineEnd)
{
    CommonLib::N183Serialiser serialiser(true);
    RecordingSerialiserObserver out;
    serialiser.addObserver(&out);
    N183Stream stream(&serialiser, nullptr);
    EXPECT_EQ(stream.send("$PABC,1"), 0);
    ASSERT_EQ(out.frames.size(), 1u);
    // The checksum is the XOR of the characters between the dollar sign and the star: PABC,1 gives
    // 0x0D.
    EXPECT_EQ(out.frames[0], text("$PABC,1*0D\r\n"));
    EXPECT_EQ(stream.send("PABC,1"), QVN_ERR_SENTENCE_START);
}

} // namespace n183_stream_test_cases
