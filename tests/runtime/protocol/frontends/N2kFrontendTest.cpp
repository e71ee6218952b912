/*
 * Checks both directions of the NMEA 2000 front end. Outgoing data is formed into a message and
 * handed to a serialiser, whose answer becomes the result of send; incoming bytes are decoded and
 * passed to the observers as a message or an error code. Medium plays the serialiser and N2kLog an
 * observer.
 */
#include "runtime/protocol/frontends/N2kFrontend.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/framing/ISerialiser.h"
#include "runtime/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace n2k_frontend_test_cases {

using namespace QCCompLib;

namespace {

struct N2kLog : INMEA2kObserver_s {
    std::vector<std::string> calls;
    void onN2kMessage(const N2KMsg_s& r) override
    {
        calls.push_back("pgn " + std::to_string(r.PGN) + " from " + std::to_string(r.source));
    }
    void onError(int code) override { calls.push_back("error " + std::to_string(code)); }
};

// A serialiser medium that keeps what it is given and answers with `result`.
struct Medium : CommonLib::ISerialiser {
    int result = 0;
    std::vector<Bytes> sent;
    int addObserver(CommonLib::ISerialiserObserver*) override { return 0; }
    void removeObserver(CommonLib::ISerialiserObserver*) override { }
    int serialise(const ByteZoz* m) override
    {
        // Copies the bytes, since the pointer need not stay valid after send returns.
        sent.emplace_back(m->data, m->data + m->length);
        return result;
    }
};

} // namespace

TEST(N2kFrontend, SendsUpTo224BytesAndReportsWhatTheMediumAnswered)
{
    Medium medium;
    N2kFrontend front(&medium);
    N2kLog log;
    front.addObserver(&log);
    const Bytes data(224, 0x5A);

    EXPECT_EQ(front.send(3, 0x1EF00, 0x23, 224, data.data()), 0);
    ASSERT_EQ(medium.sent.size(), 1u);
    EXPECT_EQ(medium.sent[0][0], 0x94);

    const Bytes tooLong(225, 0x5A);
    // One byte over the limit is refused before the medium sees it: the observer gets -959 and the
    // count of sent messages stays at 1.
    EXPECT_EQ(front.send(3, 0x1EF00, 0x23, 225, tooLong.data()), QVN_ERR_N2K_SEND_TOO_LONG);
    EXPECT_EQ(log.calls, (std::vector<std::string> { "error -959" }));
    EXPECT_EQ(medium.sent.size(), 1u);

    medium.result = -1398;
    EXPECT_EQ(front.send(3, 0x1EF00, 0x23, 8, data.data()), -1398);
}

TEST(N2kFrontend, DecodesReceivedMessagesForEachObserverOnce)
{
    Medium medium;
    N2kFrontend front(&medium);
    N2kLog log;
    EXPECT_EQ(front.addObserver(&log), 0);
    // A repeated add also answers 0 but has no effect, as the single pgn entry below shows.
    EXPECT_EQ(front.addObserver(&log), 0);

    Bytes good = fake_device::n2kMessage(127250, 0x23, counting(8));
    ByteZoz m = viewOf(good);
    front.onN2kMessage(&m);
    Bytes truncated(good.begin(), good.end() - 3);
    ByteZoz t = viewOf(truncated);
    front.onN2kMessage(&t);
    // The extended form is not this front end's to decode.
    front.onN2kExtendedMessage(&m);

    // Source 0x23 is 35 in decimal. Two entries in all mean that neither the repeated add nor the
    // extended message added one.
    EXPECT_EQ(log.calls, (std::vector<std::string> { "pgn 127250 from 35", "error -1097" }));
    front.removeObserver(&log);
    front.onN2kMessage(&m);
    EXPECT_EQ(log.calls.size(), 2u);
}

} // namespace n2k_frontend_test_cases
