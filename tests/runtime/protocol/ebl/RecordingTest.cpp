// The bundled recording (data/recordings, made by tools/make_recording.cpp from a public capture
// of a real boat's bus) read back through the log reader and the serial deframer.
#include "model/messages/BstN2KDecode.h"
#include "runtime/protocol/ebl/EBLDoc.h"
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"
#include "runtime/protocol/framing/IDeserialiserObserver.h"

#include <gtest/gtest.h>

#include <map>

namespace recording_test_cases {

using namespace QuorKitLib;

namespace {

struct N2kCounter : CommonLib::IDeserialiserObserver {
    std::size_t messages = 0;
    std::size_t errors = 0;
    std::map<std::uint32_t, std::size_t> perPgn;
    std::uint32_t lastTime = 0;
    bool timesInOrder = true;

    void onDeserialiseError(int) override { ++errors; }
    void onRaw(const ByteZoz*) override { }
    void onMessage(ByteZoz* message, std::uint8_t, bool) override
    {
        N2KMsg_s frame {};
        if (bst_decodeN2KMessage(message, &frame) != 0) {
            ++errors;
            return;
        }
        ++messages;
        ++perPgn[frame.PGN];
        timesInOrder = timesInOrder && frame.timestamp >= lastTime;
        lastTime = frame.timestamp;
    }
};

} // namespace

TEST(BundledRecording, ReadsBackAsTheCapturedTraffic)
{
    EBLDoc doc;
    ASSERT_EQ(doc.load(QUOR_SOURCE_DIR "/data/recordings/susteranna2020.ebl"), 0);
    // The writer wrote 500 time elements: one before the version element, then one before
    // each frame whose tick had moved on, each starting a run of traffic.
    EXPECT_EQ(doc.size(), 499u);

    CommonLib::BDTPDeserialiser deframer;
    N2kCounter counter;
    deframer.addObserver(&counter);
    std::uint64_t previous = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        EXPECT_TRUE(it->timeStamp().valid);
        EXPECT_GT(it->timestamp(), previous);
        previous = it->timestamp();
        deframer.deserialise(it->data(), it->length());
    }
    EXPECT_EQ(counter.errors, 0u);
    // 6084 well-formed capture lines less 1954 single frames of fast-packet PGNs.
    EXPECT_EQ(counter.messages, 4130u);
    EXPECT_TRUE(counter.timesInOrder);
    // Counted in the capture text: lines of PGN 127250 (heading) and 126996 (product
    // information, assembled fast-packet messages).
    EXPECT_EQ(counter.perPgn[127250], 396u);
    EXPECT_EQ(counter.perPgn[126996], 11u);
}

} // namespace recording_test_cases
