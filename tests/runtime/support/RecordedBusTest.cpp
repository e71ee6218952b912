/*
 * Feeds hand-made gateway bytes to a RecordedBus and checks the messages it keeps, the answers its
 * devices give, the frame counts and the state after a failed load. busOf() packs a list of
 * messages into one run of bytes, isoRequest() builds the host's question, and same() compares two
 * messages field by field. The constants serve both as the recorded traffic and as the expected
 * answers, so the tests need no recording on disk.
 */
#include "runtime/support/RecordedBus.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using N2k = GatewaySimulator::N2kMessage;
using Bytes = GatewaySimulator::Bytes;

const N2k claimOf7 { 60928, 6, 7, 255, { 1, 2, 3, 4, 5, 6, 7, 8 } };
const N2k claimOf9 { 60928, 6, 9, 255, { 8, 7, 6, 5, 4, 3, 2, 1 } };
// A second claim from address 9 with other data, to show that the first message of a source and
// PGN is the one that answers.
const N2k laterClaimOf9 { 60928, 6, 9, 255, { 0, 0, 0, 0, 0, 0, 0, 0 } };
const N2k productOf9 { 126996, 6, 9, 255, Bytes(134, 0x20) };
const N2k heading { 127250, 2, 7, 255, { 0, 1, 2, 3, 4, 5, 6, 7 } };
// Addressed to 3 instead of 255. The last three data bytes are a PGN, low byte first: 0x01F014 is
// 126996.
const N2k ackTo3 { 59392, 6, 9, 3, { 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x14, 0xF0, 0x01 } };

// A recording as a gateway made it: each message a 0x93 message in a BDTP frame, several frames
// in one run, with a reply to another request between them that is no bus traffic.
RecordedBus busOf(const std::vector<N2k>& messages)
{
    RecordedBus bus;
    Bytes run;
    std::uint32_t time = 1000;
    for (const N2k& message : messages) {
        // The time is raised before it is used, so the first message gets 1010 and the third 1030.
        const Bytes frame = GatewaySimulator::frame(GatewaySimulator::n2kReceived(message, time += 10));
        run.insert(run.end(), frame.begin(), frame.end());
        // Compares addresses, not contents, so the foreign frame follows the first message alone,
        // even if an equal message comes later.
        if (&message == &messages.front()) {
            const Bytes other = GatewaySimulator::frame({ 0xA0, 3, 0x11, 1, 2 });
            run.insert(run.end(), other.begin(), other.end());
        }
    }
    // One call for the whole run, so the messages share the recording time 20000 and differ in
    // their gateway time.
    bus.addRecordedBytes(20000, run.data(), run.size());
    return bus;
}

N2k isoRequest(std::uint32_t pgn, std::uint8_t destination)
{
    // The asker is address 3. The PGN goes low byte first: 60928 is 0x00EE00 and becomes 0x00,
    // 0xEE, 0x00.
    return { 59904, 6, 3, destination,
        { static_cast<std::uint8_t>(pgn), static_cast<std::uint8_t>(pgn >> 8), static_cast<std::uint8_t>(pgn >> 16) } };
}

bool same(const N2k& a, const N2k& b)
{
    return std::tie(a.pgn, a.priority, a.source, a.destination, a.data)
        == std::tie(b.pgn, b.priority, b.source, b.destination, b.data);
}

TEST(RecordedBus, ReadsTheNmea2000MessagesOfTheGatewayFrames)
{
    const RecordedBus bus = busOf({ claimOf7, productOf9, heading });
    ASSERT_EQ(bus.messages().size(), 3u);
    EXPECT_TRUE(same(bus.messages()[0].message, claimOf7));
    EXPECT_TRUE(same(bus.messages()[1].message, productOf9));
    EXPECT_TRUE(same(bus.messages()[2].message, heading));
    EXPECT_EQ(bus.messages()[2].gatewayTime, 1030u);
    EXPECT_EQ(bus.messages()[2].timestamp, 20000u);
}

TEST(RecordedBus, DevicesAnswerIsoRequestsWithWhatTheySent)
{
    const RecordedBus bus = busOf({ claimOf7, claimOf9, productOf9, heading, laterClaimOf9, ackTo3 });
    struct Case {
        const char* what;
        N2k sent;
        std::vector<N2k> expected;
    };
    // The answer is expected at address 3, the source that isoRequest() puts in its requests.
    N2k ackToAsker = ackTo3;
    ackToAsker.destination = 3;
    const std::vector<Case> cases {
        { "claims asked of everybody", isoRequest(60928, 255), { claimOf7, claimOf9 } },
        { "a claim asked of one device", isoRequest(60928, 9), { claimOf9 } },
        { "product information of one device", isoRequest(126996, 9), { productOf9 } },
        { "a device that never sent the PGN", isoRequest(126996, 7), {} },
        { "an address nobody has", isoRequest(60928, 40), {} },
        { "an addressed PGN goes to the asker", isoRequest(59392, 9), { ackToAsker } },
        { "a message that is no ISO request", heading, {} },
        { "an ISO request without its PGN", { 59904, 6, 3, 255, { 0, 0xEE } }, {} },
    };
    for (const Case& c : cases) {
        const std::vector<N2k> answered = bus.answer(c.sent);
        // Stops on a wrong count, since the loop below indexes both lists by the same i.
        ASSERT_EQ(answered.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < answered.size(); ++i)
            EXPECT_TRUE(same(answered[i], c.expected[i])) << c.what << ", answer " << i;
    }
}

TEST(RecordedBus, CountsTheCanFramesOfAMessage)
{
    // The edges of the fast packet: 13 bytes are 6 + 7 and fit two frames, 14 need a third, and
    // 223 are 6 + 31 * 7, so 32 frames.
    const std::vector<std::pair<std::size_t, unsigned>> cases { { 0, 1 }, { 8, 1 }, { 9, 2 }, { 13, 2 }, { 14, 3 },
        { 223, 32 } };
    for (const auto& [length, frames] : cases)
        EXPECT_EQ(RecordedBus::canFrames({ 126996, 6, 1, 255, Bytes(length) }), frames) << length << " bytes";
}

TEST(RecordedBus, AMissingRecordingLeavesTheBusEmpty)
{
    RecordedBus bus;
    EXPECT_NE(bus.load("/nonexistent/recording.ebl"), 0);
    EXPECT_TRUE(bus.messages().empty());
    EXPECT_TRUE(bus.answer(isoRequest(60928, 255)).empty());
}

} // namespace
