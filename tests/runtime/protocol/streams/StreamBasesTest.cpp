/*
 * Checks the base classes that pass frames, messages and errors between framing and streams, each
 * on its own. Small subclasses open the notify methods of the bases, so a test can raise an event
 * directly and then count what the recording observers hold. On the way out, a serialiser offers a
 * frame to its observers in turn and stops at the first failure. On the way in,
 * DeserialiserObserver settles kind and stamp before a stream sees the message.
 */
#include "runtime/protocol/streams/DeserialiserObserver.h"
#include "runtime/protocol/framing/Deserialiser.h"
#include "runtime/protocol/streams/MessageKind.h"
#include "runtime/protocol/framing/Serialiser.h"
#include "runtime/protocol/streams/SerialiserObserver.h"
#include "runtime/protocol/streams/Stream.h"

#include "../framing/FramingTestSupport.h"
#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"

#include <gtest/gtest.h>

using namespace framing_test;
using namespace QCCompLib;

namespace {

// Exposes the notifications of the bases.
struct OpenSerialiser : CommonLib::Serialiser {
    // Does nothing: the tests raise events through the notify methods and never call serialise.
    int serialise(const ByteZoz*) override { return 0; }
    using Serialiser::notifyBytes;
    using Serialiser::notifyError;
};

struct OpenDeserialiser : CommonLib::Deserialiser {
    void deserialise(const std::uint8_t*, std::size_t) override { }
    using Deserialiser::notifyError;
    using Deserialiser::notifyMessage;
};

// Records what reaches a stream from its deserialiser observer.
struct RecordingStream : Stream {
    RecordingStream()
        : Stream(nullptr, nullptr)
    {
    }
    // kinds and stamps grow together, so the same index in both belongs to the same message.
    std::vector<std::uint8_t> kinds;
    std::vector<std::uint32_t> stamps;
    std::vector<int> errors;
    void onMessage(ByteZoz* message, std::uint8_t kind) override
    {
        kinds.push_back(kind);
        stamps.push_back(message->stamp);
    }
    void onError(int code) override { errors.push_back(code); }
};

} // namespace

TEST(SerialiserBase, ObserverTableHoldsFourDistinctObservers)
{
    OpenSerialiser s;
    RecordingSerialiserObserver o[5];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.addObserver(&o[i]), 0);
    // The table is already full here, so the answer 0 means that being listed already counts
    // before the lack of a free slot.
    EXPECT_EQ(s.addObserver(&o[0]), 0) << "an observer already listed stays listed once";
    EXPECT_EQ(s.addObserver(&o[4]), QVN_ERR_OBSERVER_TABLE_FULL);

    const std::uint8_t frame[] = { 1, 2 };
    s.notifyBytes(frame, sizeof frame);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(o[i].frames.size(), 1u);
    EXPECT_TRUE(o[4].frames.empty());

    // A freed slot takes the next one, and an observer is never listed twice.
    s.removeObserver(&o[1]);
    EXPECT_EQ(s.addObserver(&o[4]), 0);
    // The table is full again with o[2] still in it; a second entry would raise its count below
    // from 2 to 3.
    EXPECT_EQ(s.addObserver(&o[2]), 0);
    s.notifyBytes(frame, sizeof frame);
    EXPECT_EQ(o[1].frames.size(), 1u);
    EXPECT_EQ(o[2].frames.size(), 2u);
    EXPECT_EQ(o[4].frames.size(), 1u);
}

TEST(SerialiserBase, FirstFailingObserverStopsTheFrame)
{
    OpenSerialiser s;
    RecordingSerialiserObserver first, second, third;
    second.result = -2995;
    s.addObserver(&first);
    s.addObserver(&second);
    s.addObserver(&third);
    const std::uint8_t frame[] = { 7 };
    // The observer's own code comes back unchanged. The second observer still counts one frame,
    // because it was offered the frame before it failed.
    EXPECT_EQ(s.notifyBytes(frame, 1), -2995);
    EXPECT_EQ(first.frames.size(), 1u);
    EXPECT_EQ(second.frames.size(), 1u);
    EXPECT_TRUE(third.frames.empty());

    // A failing observer does not hold up errors: the third hears this one although the second
    // still answers -2995 to frames.
    s.notifyError(-5);
    EXPECT_EQ(third.errors, std::vector<int> { -5 });
}

TEST(SerialiserBase, AnObserverMayCallBackIntoItsSerialiser)
{
    // The table's lock is recursive: a frame handler that removes itself does not deadlock.
    struct SelfRemoving : RecordingSerialiserObserver {
        OpenSerialiser* owner = nullptr;
        int onSerialised(const std::uint8_t* data, std::size_t length) override
        {
            // This runs while notifyBytes is still going through the table. The observer records
            // the frame it was called for, and the second notifyBytes no longer reaches it.
            owner->removeObserver(this);
            return RecordingSerialiserObserver::onSerialised(data, length);
        }
    } o;
    OpenSerialiser s;
    o.owner = &s;
    s.addObserver(&o);
    const std::uint8_t frame[] = { 7 };
    s.notifyBytes(frame, 1);
    s.notifyBytes(frame, 1);
    EXPECT_EQ(o.frames.size(), 1u);
}

TEST(SerialiserObserver, WritesToItsPortOrAnswersNoPort)
{
    SerialiserObserver withoutPort(nullptr);
    const std::uint8_t frame[] = { 1 };
    EXPECT_EQ(withoutPort.onSerialised(frame, 1), QVN_ERR_NO_OBJECT);
}

TEST(DeserialiserObserver, StampsAndClassifiesMessagesByFirstByte)
{
    const TickSimulation time;
    struct Case {
        const char* name;
        Bytes message;
        std::uint8_t kind;
    };
    // 14 bytes: the id, the length byte 0x0C = 12 and the 12 bytes it counts. That is a full
    // header without payload, so cutting off one byte makes it too short for a response.
    const Bytes response = hex("A7 0C 10 01 02 01 0D 0C 0B 0A 00 00 00 00");
    const Case cases[] = {
        { "NMEA 2000 message", hex("93 02 00 00"), MSG_KIND_N2K },
        { "CAN frame", hex("95 02 00 00"), MSG_KIND_CAN_FRAME },
        { "sentence container", hex("9D 01 24"), MSG_KIND_N183 },
        { "data block", hex("C0 01 00"), MSG_KIND_C0 },
        { "extended message", hex("D0 0D 00 00 00 00 00 00 03 00 00 00 00"), MSG_KIND_N2K_EXTENDED },
        { "boot codec response long enough", response, MSG_KIND_BEM_RESPONSE },
        { "response shorter than its header", Bytes(response.begin(), response.begin() + 13), MSG_KIND_OTHER },
        { "request id", hex("92 02 00 00"), MSG_KIND_OTHER },
        { "empty message", Bytes {}, MSG_KIND_OTHER },
    };
    setSystemTicks(777);
    RecordingStream stream;
    DeserialiserObserver observer(&stream);
    for (const Case& c : cases) {
        Bytes bytes = c.message;
        ByteZoz m = view(bytes);
        // With false as the last argument the observer finds the kind itself, so the 0 is not
        // taken as a kind.
        observer.onMessage(&m, 0, false);
        EXPECT_EQ(stream.kinds.back(), c.kind) << c.name;
        EXPECT_EQ(stream.stamps.back(), 777u) << c.name;
    }
    // A kind that is given goes through unchanged and unstamped.
    Bytes bytes = hex("93 02 00 00");
    ByteZoz m = view(bytes);
    m.stamp = 5;
    observer.onMessage(&m, 0x42, true);
    EXPECT_EQ(stream.kinds.back(), 0x42);
    EXPECT_EQ(stream.stamps.back(), 5u);

    observer.onDeserialiseError(-91);
    EXPECT_EQ(stream.errors, std::vector<int> { -91 });
    // The tick value lives outside this test's stream and observer, so it goes back to 0 for tests
    // that run later.
    setSystemTicks(0);
}

TEST(Stream, RegistersEachStreamObserverOnce)
{
    RecordingStream stream;
    StreamObserver a, b;
    EXPECT_TRUE(stream.addObserver(&a));
    // A second add is refused here, unlike in the serialiser's table, which answers 0 for an
    // observer it already lists.
    EXPECT_FALSE(stream.addObserver(&a));
    EXPECT_TRUE(stream.addObserver(&b));
    EXPECT_TRUE(stream.removeObserver(&a));
    EXPECT_TRUE(stream.addObserver(&a)) << "removed observers can come back";
}

TEST(DeserialiserBase, EveryNotificationReachesEveryObserver)
{
    OpenDeserialiser d;
    RecordingDeserialiserObserver a, b;
    d.addObserver(&a);
    d.addObserver(&b);
    Bytes bytes = hex("A0 00");
    ByteZoz m = view(bytes);
    d.notifyMessage(&m, 0, false);
    d.notifyError(-89);
    for (auto* o : { &a, &b }) {
        EXPECT_EQ(o->messages.size(), 1u);
        EXPECT_EQ(o->errors, std::vector<int> { -89 });
    }
}
