/*
 * Checks the two ASCII streams in both directions. Incoming messages of different kinds are fed
 * straight to onMessage, and a shared log shows who was called. Outgoing frame records pass
 * through a RawAsciiSerialiser to a recording port observer, where the text line can be compared.
 */
#include "runtime/protocol/streams/AsciiStreams.h"

#include "StreamTestSupport.h"
#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/framing/ascii/AsciiFraming.h"
#include "runtime/protocol/framing/ascii/CanFrameRecord.h"

#include <gtest/gtest.h>

namespace ascii_streams_test_cases {

using namespace stream_test;
using namespace QCCompLib;

TEST(AsciiStreams, EveryReceivedMessageGoesToTheProgramOnly)
{
    CallLog log;
    LoggingFrontEnd front(log);
    LoggingBstObserver observer(log);
    N2kAsciiStream n2k(nullptr, nullptr);
    RawAsciiStream raw(nullptr, nullptr);
    for (Stream* s : { static_cast<Stream*>(&n2k), static_cast<Stream*>(&raw) })
        s->addObserver(static_cast<IStreamObserver_s*>(&front));
    EXPECT_EQ(n2k.addObserver(&observer), 0);
    EXPECT_EQ(n2k.addObserver(&observer), QVN_ERR_OBSERVER_REGISTERED);
    EXPECT_EQ(raw.addObserver(&observer), 0);

    for (const Bytes& message :
        { hex("D0 0D 00 00 00 00 00 00 03 00 00 00 00"), hex("95 06 00 00 00 04 F0 8C"), bemResponse(0xA0) }) {
        Bytes bytes = message;
        ByteZoz m = view(bytes);
        n2k.onMessage(&m, bytes[0]);
        raw.onMessage(&m, bytes[0]);
    }
    // Six entries for three messages and two streams, none of them from the front end although it
    // was added to both.
    EXPECT_EQ(log.calls,
        (std::vector<std::string> { "bst:message D0", "bst:message D0", "bst:message 95", "bst:message 95",
            "bst:message A0", "bst:message A0" }));
}

TEST(AsciiStreams, RawStreamSendsFrameRecordsAsLines)
{
    CommonLib::RawAsciiSerialiser serialiser;
    RecordingSerialiserObserver port;
    serialiser.addObserver(&port);
    RawAsciiStream stream(&serialiser, nullptr);

    // The last value, 1000, is printed as the time 00:00:01.000; the identifier 0x0CF00400 and the
    // data byte AB appear later on the line.
    auto frame = std::make_shared<CanFrameRecord>(CanFrameRecord { 0, 7, 0, 0x0CF00400, { 0xAB }, 1000 });
    EXPECT_EQ(stream.sendMessage(frame), 0);
    ASSERT_EQ(port.frames.size(), 1u);
    EXPECT_EQ(port.frames[0], text("00:00:01.000 R 0CF00400 AB\r\n"));

    // The stream is given this same record again, now with a length of 20, which is refused before
    // a second line reaches the port.
    frame->storeLength = 20;
    EXPECT_EQ(stream.sendMessage(frame), QVN_ERR_N2K_FORM_LENGTH);
    EXPECT_EQ(port.frames.size(), 1u);
}

} // namespace ascii_streams_test_cases
