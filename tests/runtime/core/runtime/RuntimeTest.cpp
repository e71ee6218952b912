/*
 * Checks how a runtime behaves while nothing is connected to it: which ISO request destinations it
 * refuses, how setting a mode keeps or replaces its protocol, which traffic interfaces the current
 * protocol serves, and what a runtime of one kind refuses to do. Each test builds its own Runtime
 * and opens no link, so the checks compare error codes and pointers rather than bytes on a wire.
 */
#include "runtime/core/runtime/Runtime.h"

#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "runtime/core/connection/Connection.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/protocol/modes/Protocol.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

namespace runtime_test_cases {

using namespace QCCompLib;

namespace {

// The answer of a traffic operation whose stream the current protocol lacks, or of a runtime
// without a protocol. A different code, even an error, shows that the call reached a stream.
constexpr int kNoTraffic = QVN_ERR_NO_OBJECT;

// Refused destinations give QVN_ERR_ISO_DESTINATION and send nothing; accepted ones reach the send, which on a
// runtime without a link gives the link's own answer instead.
TEST(RuntimeIsoRequest, AcceptsDeviceAddressesAndTheClaimToAll)
{
    Runtime runtime("Serial", Runtime::kSerial, 0);
    ASSERT_EQ(runtime.setBstMode(), 0);
    struct Case {
        std::uint32_t pgn;
        std::uint8_t destination;
        bool refused;
    };
    // Of the two PGNs tried with 255, only the address claim, 60928, may go to all; 126996 is
    // refused. 251 is the highest single address accepted here; 252 and 254 are refused, the
    // latter even for the claim.
    const Case cases[] = {
        { 60928, 255, false },
        { 126996, 255, true },
        { 126996, 251, false },
        { 126996, 252, true },
        { 60928, 254, true },
        { 59392, 0, false },
    };
    for (const Case& c : cases) {
        const int result = runtime.sendIsoRequest(c.pgn, c.destination);
        EXPECT_EQ(result == QVN_ERR_ISO_DESTINATION, c.refused) << c.pgn << " to " << int(c.destination);
    }
}

// The send's result is passed on: a text-line link has no NMEA 2000 front end, so the request
// cannot go out, and the caller must hear that rather than 0.
TEST(RuntimeIsoRequest, ReportsAFailedSend)
{
    Runtime runtime("IPv4", Runtime::kIp, 0);
    ASSERT_EQ(runtime.setRawAsciiMode(), 0);
    // The requested PGN, low byte first: 0x00EE00 is 60928, so this direct send carries the same
    // request as sendIsoRequest(60928, 12) below.
    const std::uint8_t data[3] = { 0x00, 0xEE, 0x00 };
    const int direct = static_cast<INMEA2k&>(runtime).send(7, 59904, 12, 3, data);
    ASSERT_NE(direct, 0);
    EXPECT_EQ(runtime.sendIsoRequest(60928, 12), direct);
}

TEST(RuntimeModes, SameModeKeepsTheProtocolAndOthersReplaceIt)
{
    Runtime runtime("Serial", Runtime::kSerial, 0);
    ASSERT_EQ(runtime.setBstMode(), 0);
    const auto bst = runtime.currentProtocol();
    ASSERT_NE(bst, nullptr);
    EXPECT_EQ(bst->getMode(), 0);
    EXPECT_EQ(runtime.setBstMode(), 0);
    EXPECT_EQ(runtime.currentProtocol(), bst);
    // setMode4 answers 0 though it changes nothing, so only the unchanged protocol pointer tells
    // what happened.
    EXPECT_EQ(runtime.setMode4(), 0);
    EXPECT_EQ(runtime.currentProtocol(), bst) << "there is no mode 4: the protocol stays";
    ASSERT_EQ(runtime.setNmea0183Mode(), 0);
    EXPECT_EQ(runtime.currentProtocol()->getMode(), 1);
}

// The six traffic interfaces share operation names; each must reach its own kind of traffic.
TEST(RuntimeTraffic, EachInterfaceReachesItsOwnStream)
{
    Runtime runtime("IPv4", Runtime::kIp, 0);
    ASSERT_EQ(runtime.setRawAsciiMode(), 0);
    IRuntime& face = runtime;
    const Bytes line { 'A', '\r', '\n' };

    // The type of the reference picks whose sendRecord or clearObservers is called, as the same
    // names occur in several of these interfaces.
    IRawAscii& raw = face;
    IN2kAscii& n2kAscii = face;
    IBST& bst = face;
    INMEA183& n183 = face;
    EXPECT_NE(raw.sendRecord(viewOf(line)), kNoTraffic) << "a RAW ASCII record missed the RAW ASCII stream";
    EXPECT_EQ(n2kAscii.sendRecord(viewOf(line)), kNoTraffic);
    EXPECT_NE(raw.clearObservers(), kNoTraffic);
    EXPECT_EQ(n2kAscii.clearObservers(), kNoTraffic);
    EXPECT_EQ(bst.clearObservers(), kNoTraffic);
    EXPECT_EQ(n183.clearObservers(), kNoTraffic);

    ASSERT_EQ(runtime.setN2kAsciiMode(), 0);
    EXPECT_EQ(raw.sendRecord(viewOf(line)), kNoTraffic);
    EXPECT_NE(n2kAscii.sendRecord(viewOf(line)), kNoTraffic);
}

TEST(RuntimeKinds, OperationsOfAnotherKindAreRefused)
{
    Runtime serial("Serial", Runtime::kSerial, 0);
    EXPECT_EQ(serial.disconnectIpDevice(serial.getEndPoint()), QVN_ERR_NOT_IP_RUNTIME);
    EXPECT_EQ(serial.connectIpDevice("127.0.0.1", 50152), nullptr);
    EXPECT_EQ(serial.reconnectIpDevice(serial.getEndPoint()), nullptr);
    EXPECT_NE(serial.getRemoteEndPoint(12), nullptr);
    EXPECT_EQ(serial.getEthernetNetwork(), nullptr);

    Runtime ip("IPv4", Runtime::kIp, 0);
    EXPECT_EQ(ip.getRemoteEndPoint(12), nullptr);
    EXPECT_NE(ip.getEthernetNetwork(), nullptr);

    // Kind 9 is neither serial nor IP: the runtime can still be built, but it has no end point and
    // takes no mode.
    Runtime none("None", 9, 0);
    EXPECT_EQ(none.getEndPoint(), nullptr);
    EXPECT_EQ(none.setBstMode(), kNoTraffic);
    EXPECT_EQ(static_cast<INMEA2k&>(none).clearObservers(), kNoTraffic);
    EXPECT_FALSE(none.isLiveDevice());
}

TEST(RuntimeLogger, NeverEmpty)
{
    Runtime runtime("Serial", Runtime::kSerial, 0);
    const auto initial = runtime.getLogger();
    ASSERT_NE(initial, nullptr);
    auto own = std::make_shared<CommonLib::NullLogger>();
    runtime.setLogger(own);
    EXPECT_EQ(runtime.getLogger(), own);
    // Null brings back the very logger the runtime started with, so getLogger still gives an
    // object afterwards.
    runtime.setLogger(nullptr);
    EXPECT_EQ(runtime.getLogger(), initial);
}

} // namespace

} // namespace runtime_test_cases
