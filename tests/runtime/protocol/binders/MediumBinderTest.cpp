/*
 * Sends the same BST request through a MediumBinder over different transports and checks what
 * comes out at the port and which code the caller gets. A recording observer on each serialiser
 * stands in for the port and collects the finished frames. Front ends attached through a binder
 * are registered with the object beneath it, and the text links refuse messages that have no line
 * form.
 */
#include "runtime/protocol/binders/MediumBinder.h"

#include "../framing/FramingTestSupport.h"
#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/framing/bdtp/BDTPSerialiser.h"
#include "runtime/protocol/framing/ip/IPSerialiser.h"
#include "runtime/protocol/framing/n183/N183Serialiser.h"
#include "runtime/protocol/streams/N183Stream.h"

#include <gtest/gtest.h>

namespace medium_binder_test_cases {

using namespace framing_test;
using namespace QCCompLib;

namespace {

// An NMEA 2000 send request as the front end builds it.
const Bytes kSendRequest = hex("94 09 07 00 EF 01 23 01 55");

} // namespace

TEST(MediumBinder, StreamBinderSendsThroughTheStreamAndRegistersFrontEnds)
{
    CommonLib::N183Serialiser serialiser(true);
    RecordingSerialiserObserver port;
    serialiser.addObserver(&port);
    N183Stream stream(&serialiser, nullptr);
    MediumBinder<N183Stream> binder(&stream);

    const ByteZoz request = view(kSendRequest);
    EXPECT_EQ(binder.send(&request), 0);
    ASSERT_EQ(port.frames.size(), 1u);
    EXPECT_EQ(std::string(port.frames[0].begin(), port.frames[0].begin() + 11), "!PQVNB,1,1,")
        << "BST messages travel in the proprietary sentence";

    StreamObserver frontEnd;
    EXPECT_TRUE(binder.attach(&frontEnd));
    EXPECT_FALSE(binder.attach(&frontEnd)) << "already registered";
    // The stream itself refuses the observer, which shows that attach registered it there and not
    // in a list of the binder's own.
    EXPECT_FALSE(stream.addObserver(&frontEnd));
    EXPECT_TRUE(binder.detach(&frontEnd));
    EXPECT_TRUE(stream.addObserver(&frontEnd)) << "detach removed it";
}

TEST(MediumBinder, SerialiserBindersSendStraightIntoTheSerialiser)
{
    const ByteZoz request = view(kSendRequest);
    StreamObserver frontEnd;

    CommonLib::BDTPSerialiser bdtp;
    RecordingSerialiserObserver bdtpPort;
    bdtp.addObserver(&bdtpPort);
    MediumBinder<CommonLib::BDTPSerialiser> bdtpBinder(&bdtp);
    EXPECT_EQ(bdtpBinder.send(&request), 0);
    ASSERT_EQ(bdtpPort.frames.size(), 1u);
    // Two framing bytes come first, so the request's own first byte, 0x94, is at index 2.
    EXPECT_EQ(bdtpPort.frames[0][2], 0x94);
    EXPECT_TRUE(bdtpBinder.attach(&frontEnd));
    EXPECT_TRUE(bdtpBinder.detach(&frontEnd));

    CommonLib::IPSerialiser ip;
    RecordingSerialiserObserver ipPort;
    ip.addObserver(&ipPort);
    MediumBinder<CommonLib::IPSerialiser> ipBinder(&ip);
    EXPECT_EQ(ipBinder.send(&request), 0);
    ASSERT_EQ(ipPort.frames.size(), 1u);
    // The IP framing puts 12 bytes ahead of the 9-byte request, 21 in all.
    EXPECT_EQ(ipPort.frames[0].size(), 12 + kSendRequest.size());
}

TEST(MediumBinder, TextLinkBindersRefuseWhatTheirLineFormCannotCarry)
{
    const ByteZoz request = view(kSendRequest);
    // A CAN frame message, 0x95 with a store length of 9 and nine bytes after it, which both text
    // forms can express.
    const Bytes canFrame = hex("95 09 00 00 00 04 F0 8C FF FF 00");
    const ByteZoz frame = view(canFrame);

    CommonLib::N2kAsciiSerialiser n2k;
    RecordingSerialiserObserver n2kPort;
    n2k.addObserver(&n2kPort);
    MediumBinder<CommonLib::N2kAsciiSerialiser> n2kBinder(&n2k);
    EXPECT_EQ(n2kBinder.send(&request), QVN_ERR_NO_LINE_FORM);
    EXPECT_EQ(n2kBinder.send(&frame), 0);
    // One frame after two sends: the refused request put nothing on the port.
    EXPECT_EQ(n2kPort.frames.size(), 1u);

    CommonLib::RawAsciiSerialiser raw;
    RecordingSerialiserObserver rawPort;
    raw.addObserver(&rawPort);
    MediumBinder<CommonLib::RawAsciiSerialiser> rawBinder(&raw);
    EXPECT_EQ(rawBinder.send(&request), QVN_ERR_NO_LINE_FORM);
    EXPECT_TRUE(rawPort.frames.empty()) << "no raw BST bytes on a text link";
    EXPECT_EQ(rawBinder.send(&frame), 0);
    EXPECT_EQ(rawPort.frames.size(), 1u);
}

} // namespace medium_binder_test_cases
