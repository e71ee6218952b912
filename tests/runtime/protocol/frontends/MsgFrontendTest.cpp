/*
 * Checks how a message front end hands incoming BEM responses to registered observers, and how it
 * diverts transfer control messages to MDT observers. Test bytes go through deliver() into
 * onBemResponse, and recording observers keep what reached them for comparison. The front ends are
 * built on a null stream, so the results come from the front end's own state.
 */
#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/protocol/mdt/IMDTObserver.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace msg_frontend_test_cases {

using namespace QCCompLib;
using fake_device::bemResponse;

namespace {

// Records the sequence byte of every response it is handed.
struct SeqObserver : StreamObserver {
    std::vector<int> sequences;
    void onBemResponse(ByteZoz* m) override { sequences.push_back(m->data[3]); }
};

// Keeps the three kinds of call in one list, so their order can be compared as well as their
// number.
struct MdtLog : IMDTObserver {
    std::vector<std::string> calls;
    void onTransferData(IMDT_Data* data) override
    {
        calls.push_back("data");
        // The observer receives ownership of the data and has to free it.
        delete data;
    }
    void onTransferRequested() override { calls.push_back("requested"); }
    void onTransferError(int code) override { calls.push_back("error " + std::to_string(code)); }
};

// Takes the bytes by value because the ByteZoz is a view into them: the copy stays alive until the
// call returns.
void deliver(MsgFrontend& front, Bytes bytes)
{
    ByteZoz m = viewOf(bytes);
    front.onBemResponse(&m);
}

} // namespace

TEST(MsgFrontend, RegistrationsTakeEffectAtOnceAndStack)
{
    MsgFrontend front(nullptr);
    SeqObserver o;
    // Nothing has been dispatched yet, and the response still finds the observer.
    front.registerObserver(0xA010, &o);
    front.registerObserver(0xA010, &o);
    deliver(front, bemResponse(0xA010));
    EXPECT_EQ(o.sequences.size(), 2u);

    // One call removes both registrations of this observer, so the count falls from 2 to 0.
    front.unregisterObserver(0xA010, &o);
    EXPECT_EQ(front.observerCount(0xA010), 0u);
    deliver(front, bemResponse(0xA010));
    EXPECT_EQ(o.sequences.size(), 2u);

    // Unregistering an id nobody registered does not disturb later registrations of it.
    front.unregisterObserver(0xA011, &o);
    front.registerObserver(0xA011, &o);
    deliver(front, bemResponse(0xA011));
    EXPECT_EQ(o.sequences.size(), 3u);
}

TEST(MsgFrontend, RegistrationsDoNotPileUpWhileTheDeviceIsSilent)
{
    MsgFrontend front(nullptr);
    SeqObserver o;
    for (int i = 0; i < 1000; ++i) {
        front.registerObserver(0xA010, &o);
        front.unregisterObserver(0xA010, &o);
    }
    EXPECT_EQ(front.observerCount(0xA010), 0u);
}

TEST(MsgFrontend, RenumbersTheFirstAnswerOfTheZeroBasedModel)
{
    // Model 50 has sequence 0 raised to 1 while its sequence 2 stays 2; model 51 keeps 0, so the
    // change depends on both fields.
    struct Row {
        std::uint16_t model;
        std::uint8_t sequence;
        int seen;
    } rows[] = { { 50, 0, 1 }, { 50, 2, 2 }, { 51, 0, 0 } };
    for (const Row& r : rows) {
        MsgFrontend front(nullptr);
        SeqObserver o;
        front.registerObserver(0xA010, &o);
        deliver(front, bemResponse(0xA010, {}, 0, r.sequence, r.model));
        ASSERT_EQ(o.sequences.size(), 1u);
        EXPECT_EQ(o.sequences[0], r.seen) << r.model << "/" << int(r.sequence);
    }
}

TEST(MsgFrontend, TransferControlMessagesGoToTheTransferObservers)
{
    MsgFrontend front(nullptr);
    SeqObserver start, end, request;
    MdtLog mdt;
    front.addMDTObserver(&mdt);
    EXPECT_EQ(front.addMDTObserver(&mdt), QVN_ERR_OBSERVER_REGISTERED);
    front.registerObserver(0xA900, &start);
    front.registerObserver(0xA901, &end);
    front.registerObserver(0xA902, &request);

    // Start and end both name transfer 7, channel 1 and a total of 0 bytes, so the transfer is
    // complete without a data block and yields one "data" call.
    deliver(front, bemResponse(0xA900, Bytes { 7, 1, 0 } + le32(0) + Bytes { 0, 0 } + le32(0)));
    deliver(front, bemResponse(0xA901, Bytes { 7, 1 } + le32(0) + le32(0)));
    deliver(front, bemResponse(0xA902, Bytes { 1, 3, 4 }));
    // 33 pairs is more than a request answer may carry: the transfer observers hear of it, and
    // the waiting command still gets the message.
    Bytes tooMany = { 33 };
    for (int i = 0; i < 33; ++i)
        tooMany = tooMany + Bytes { 1, 1 };
    deliver(front, bemResponse(0xA902, tooMany));

    EXPECT_TRUE(start.sequences.empty());
    EXPECT_TRUE(end.sequences.empty());
    // Both request messages reach the registered observer, the valid one and the oversized one,
    // whereas start and end messages stop at the front end.
    EXPECT_EQ(request.sequences.size(), 2u);
    EXPECT_EQ(mdt.calls, (std::vector<std::string> { "data", "requested", "error -1137" }));
}

TEST(MsgFrontend, SendWritesThroughTheStreamAndReportsItsResult)
{
    MsgFrontend orphan(nullptr);
    Bytes b = { 0xA1, 0x01, 0x10 };
    ByteZoz m = viewOf(b);
    // Without a stream there is nothing to write to, which is reported as an error code while the
    // closed flag stays false.
    EXPECT_EQ(orphan.send(&m), QVN_ERR_NO_OBJECT);
    EXPECT_FALSE(orphan.isTransportClosed());
    orphan.setTransportClosed(true);
    EXPECT_TRUE(orphan.isTransportClosed());
}

} // namespace msg_frontend_test_cases
