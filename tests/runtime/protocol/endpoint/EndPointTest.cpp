/*
 * Drives an end point as a caller would and checks its commands, reports, observers and activity
 * clock. DeviceLink ties the end point's current protocol to a scripted device: requests reach the
 * device through the serialiser, and its answers come back through the deserialiser. Commands run
 * against scripted answers, while unsolicited reports are pushed in with deliver(), which waits
 * for the device to finish so that a test can look at its observer straight away. A change of mode
 * replaces the protocol, and the link must then be hooked up again before the device can talk to
 * it.
 */
#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/protocol/timeouts/CommandTimeout.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/protocol/modes/Protocol.h"
#include "runtime/protocol/framing/IDeserialiser.h"
#include "runtime/protocol/framing/ISerialiser.h"
#include "runtime/support/FakeDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QCCompLib;
using fake_device::FakeDevice;

namespace {

// Every command waits the same; a test that expects no answer makes it short.
struct FixedTimeout : CommandTimeout {
    // The end point is given a pointer to this object, so a test can change the wait between two
    // commands.
    std::uint32_t ms = 2000;
    std::uint32_t timeoutFor(std::uint32_t) override { return ms; }
};

// An end point whose current protocol talks to a scripted device.
struct DeviceLink {
    explicit DeviceLink(std::shared_ptr<EndPoint> ep)
        : endPoint(std::move(ep))
    {
        hook();
    }
    ~DeviceLink()
    {
        // Lets the device finish its work before the members it uses are torn down.
        if (device != nullptr)
            device->waitIdle();
    }

    // Ties the end point's (new) protocol to a fresh device.
    void hook()
    {
        // The old device goes first, because it refers to the deserialiser of the protocol that
        // the next line lets go of.
        device.reset();
        protocol = endPoint->getProtocol();
        protocol->attach(nullptr, "");
        // The device feeds its answers into the protocol's deserialiser, and observing the
        // serialiser is how it sees the requests.
        device = std::make_unique<FakeDevice>(*protocol->getDeserialiser());
        protocol->getSerialiser()->addObserver(device.get());
    }
    void deliver(const Bytes& message)
    {
        device->send(message);
        device->waitIdle();
    }

    // Members are destroyed from the last to the first, so the device goes before the protocol it
    // writes to. Keep this order.
    std::shared_ptr<EndPoint> endPoint;
    std::shared_ptr<Protocol> protocol;
    std::unique_ptr<FakeDevice> device;
};

// Heads are copied, so they stay readable after the report has gone. An error adds to calls but
// not to heads, so the two lists share an index only while no error has been recorded.
struct RecordingObserver : IUnsolicitedObserver {
    std::vector<std::string> calls;
    std::vector<BemResult> heads;
    void onError(int code) override { calls.push_back("error " + std::to_string(code)); }
    void onStartupStatus(const StartupStatusReport* r) override
    {
        calls.push_back("startup");
        heads.push_back(r->head);
    }
    void onBootEraseFlashV2Status(const EraseReport* r) override
    {
        calls.push_back("erase " + std::to_string(r->step));
        heads.push_back(r->head);
    }
};

struct LifetimeProbe : IEndPointLifetimeObserver {
    int notified = 0;
    void onEndPointDestroyed() override { ++notified; }
};

const Bytes kStartupReport = fake_device::bemResponse(0xA0F0, le16(0x0102) + Bytes { 0x01 });

// The constructor used decides the mode: 0 for the local end point, 2 for a device address and 3
// for an IP address. The local one reports the address 0xFE.
TEST(EndPointIdentity, EachConstructorGivesItsModeAndAddress)
{
    FixedTimeout policy;
    auto local = std::make_shared<EndPoint>(&policy);
    EXPECT_TRUE(local->isLocal());
    EXPECT_EQ(local->getDeviceAddress(), 0xFE);
    EXPECT_EQ(local->getProtocolMode(), 0);

    auto remote = std::make_shared<EndPoint>(&policy, std::uint8_t(35));
    EXPECT_FALSE(remote->isLocal());
    EXPECT_EQ(remote->getDeviceAddress(), 35);
    EXPECT_EQ(remote->getProtocolMode(), 2);

    auto ip = std::make_shared<EndPoint>(&policy, std::string("192.168.1.20"), 50152);
    EXPECT_FALSE(ip->isLocal());
    EXPECT_EQ(ip->getIpAddress(), "192.168.1.20");
    EXPECT_EQ(ip->getIpPort(), 50152);
    EXPECT_EQ(ip->getProtocolMode(), 3);

    ip->setIpProtocolOption(4);
    // An option of 6 is not taken and the 4 set before it stays.
    ip->setIpProtocolOption(6);
    EXPECT_EQ(ip->getIpProtocolOption(), 4u);
}

struct CommandCase {
    const char* name;
    int requestId;
    // One entry per request, in order. An empty entry leaves that request unanswered, which is how
    // a case forces a retry.
    FakeDevice::Answers answers;
    std::function<int(EndPoint&)> call;
    int expectedCode;
    // Counts retries too, so a command that is sent once more after a timeout expects 2.
    std::size_t expectedRequests;
};

class EndPointCommands : public ::testing::TestWithParam<CommandCase> { };

TEST_P(EndPointCommands, RunOverTheCurrentProtocol)
{
    const CommandCase& c = GetParam();
    FixedTimeout policy;
    // Only cases that must time out get the short wait. The case answered on its retry keeps the
    // full 2000 ms for its first, silent request.
    if (c.expectedCode == QVN_ERR_CMD_TIMEOUT)
        policy.ms = 30;
    DeviceLink link(std::make_shared<EndPoint>(&policy));
    link.device->script(c.requestId, c.answers);

    EXPECT_EQ(c.call(*link.endPoint), c.expectedCode);
    EXPECT_EQ(link.device->requestCount(c.requestId), c.expectedRequests);
}

// An answer with a header and no payload. An error put in here comes back as the command's return
// value.
Bytes headerOnly(std::uint16_t id, std::int32_t error = 0)
{
    return fake_device::bemResponse(id, {}, error);
}

// An answer's id is the request's id less 0x100: 0xA100 is answered by 0xA000, and 0xA610 by
// 0xA510.
INSTANTIATE_TEST_SUITE_P(Families, EndPointCommands,
    ::testing::Values(CommandCase { "MaintenanceAnswered", 0xA100, { { headerOnly(0xA000) } },
                          [](EndPoint& e) {
                              BemResult r;
                              return e.reInitMainApp(&r);
                          },
                          0, 1 },
        CommandCase { "DeviceErrorPassesThrough", 0xA102, { { headerOnly(0xA002, 5) } },
            [](EndPoint& e) {
                BemResult r;
                return e.commitToFlash(&r);
            },
            5, 1 },
        // One retry after the first timeout.
        CommandCase { "MaintenanceUnanswered", 0xA100, {},
            [](EndPoint& e) {
                BemResult r;
                return e.reInitMainApp(&r);
            },
            QVN_ERR_CMD_TIMEOUT, 2 },
        // The database commands are never repeated: their callers' state machines retry.
        CommandCase { "ProgramDatabaseUnanswered", 0xA401, {},
            [](EndPoint& e) {
                BemResult r;
                return e.programDBErase(&r);
            },
            QVN_ERR_CMD_TIMEOUT, 1 },
        CommandCase { "AnsweredOnTheRetry", 0xA110, { {}, { headerOnly(0xA010, 7) } },
            [](EndPoint& e) {
                // The first request meets silence and the second is answered with error 7, hence
                // two requests and a result of 7.
                HardwareInfoResult r;
                return e.getHardwareInfo(&r);
            },
            7, 2 },
        CommandCase { "BootloaderAnswered", 0xA610, { { headerOnly(0xA510) } },
            [](EndPoint& e) {
                BemResult r;
                return e.bootReSync(&r);
            },
            0, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

Bytes canInfoAnswer(std::uint16_t id, const std::string& text)
{
    // The length byte counts itself and the byte after it as well as the text: "Bridge" has six
    // letters and starts with 8, 1. A text of more than 253 characters would not fit the length
    // byte.
    Bytes payload { static_cast<std::uint8_t>(text.size() + 2), 1 };
    payload.insert(payload.end(), text.begin(), text.end());
    return fake_device::bemResponse(id, payload);
}

TEST(EndPointConfigInfo, KeepsTheTextsOfTheStepsThatSucceeded)
{
    FixedTimeout policy;
    DeviceLink link(std::make_shared<EndPoint>(&policy));
    // The second round gets a new first field and no second one.
    link.device->script(0xA143, { { canInfoAnswer(0xA043, "Helm station") }, { canInfoAnswer(0xA043, "Bridge") } });
    link.device->script(0xA144, { { canInfoAnswer(0xA044, "Engine room") } });
    link.device->script(0xA145, { { canInfoAnswer(0xA045, "Maker") } });

    ConfigInfoResult all;
    // Filling the result with a known letter shows later which fields the command wrote and which
    // it left alone.
    std::memset(&all, 'Z', sizeof all);
    // One call sends three requests, one for each text, and the head that remains is that of the
    // last answer.
    ASSERT_EQ(link.endPoint->getNMEAConfigInfo(&all), 0);
    EXPECT_STREQ(all.installationDescription1, "Helm station");
    EXPECT_STREQ(all.installationDescription2, "Engine room");
    EXPECT_STREQ(all.manufacturerInformation, "Maker");
    EXPECT_EQ(all.head.header.messageId, 0xA045u);

    // The second request of the next round has no answer left, so the wait is cut to keep the test
    // quick.
    policy.ms = 30;
    ConfigInfoResult partial;
    std::memset(&partial, 'Z', sizeof partial);
    EXPECT_EQ(link.endPoint->getNMEAConfigInfo(&partial), QVN_ERR_CMD_TIMEOUT);
    EXPECT_STREQ(partial.installationDescription1, "Bridge");
    // The first text has already been replaced by the new one, while the step that timed out and
    // the one after it leave their fields as they were. A caller must not take a failed result as
    // untouched or as complete.
    EXPECT_EQ(partial.installationDescription2[0], 'Z');
    EXPECT_EQ(partial.manufacturerInformation[0], 'Z');
}

TEST(EndPointPgnEnable, MaskMinusTwoLeavesTheMaskOut)
{
    FixedTimeout policy;
    DeviceLink link(std::make_shared<EndPoint>(&policy));
    const Bytes answer = fake_device::bemResponse(0xA046, le32(127245) + Bytes { 1 } + le32(7));
    link.device->script(0xA146, { { answer }, { answer } });

    RxPgnEnableResult r;
    // As an unsigned value -2 is 0xFFFFFFFE, which stands for no mask. Its neighbour 0xFFFFFFFD in
    // the next call is an ordinary mask.
    ASSERT_EQ(link.endPoint->setRxPGNEnable(127245, 1, static_cast<std::uint32_t>(-2), &r), 0);
    ASSERT_EQ(link.endPoint->setRxPGNEnable(127245, 1, 0xFFFFFFFD, &r), 0);
    const auto requests = link.device->requests(0xA146);
    ASSERT_EQ(requests.size(), 2u);
    // Without a mask the request ends with the enable byte; any other value is sent as given.
    const Bytes pgnAndEnable = le32(127245) + Bytes { 1 };
    // The mask is the only difference in length between the two requests, four bytes.
    ASSERT_EQ(requests[0].size() + 4, requests[1].size());
    // The last five bytes are the PGN in four, low byte first, and the enable byte.
    EXPECT_EQ(Bytes(requests[0].end() - 5, requests[0].end()), pgnAndEnable);
    EXPECT_EQ(Bytes(requests[1].end() - 4, requests[1].end()), le32(0xFFFFFFFD));
}

TEST(EndPointTransport, ClosedTransportEndsCommandsAtOnce)
{
    FixedTimeout policy;
    DeviceLink link(std::make_shared<EndPoint>(&policy));
    // The value returned here and by markTransportOpen() below agrees with the state left behind:
    // true for closed, false for open.
    EXPECT_TRUE(link.endPoint->markTransportClosed());
    EXPECT_TRUE(link.endPoint->isTransportClosed());
    BemResult r;
    // The code is distinct from a timeout, so a caller can tell a closed link from a silent
    // device.
    EXPECT_EQ(link.endPoint->reInitMainApp(&r), QVN_ERR_CMD_TRANSPORT_CLOSED);

    EXPECT_FALSE(link.endPoint->markTransportOpen());
    EXPECT_FALSE(link.endPoint->isTransportClosed());
}

TEST(EndPointNmea2000, RefusesALengthOneMessageCannotCarry)
{
    FixedTimeout policy;
    DeviceLink link(std::make_shared<EndPoint>(&policy));
    const Bytes data(300, 0x5A);
    const int pgnRequest = FakeDevice::n2kRequestId(130306);

    // 300 taken modulo 256 would have sent 44 bytes of it as if whole.
    EXPECT_EQ(link.endPoint->sendNMEA2000(6, 130306, 255, 300, data.data()), QVN_ERR_N2K_SEND_TOO_LONG);
    EXPECT_EQ(link.endPoint->sendNMEA2000(6, 130306, 255, 8, data.data()), 0);
    // The send expects no answer to wait for, so the device must be given time to take the message
    // before it is counted.
    link.device->waitIdle();
    // A count of one shows that the refused message did not go out, not even in part.
    EXPECT_EQ(link.device->requestCount(pgnRequest), 1u);

    link.endPoint->dropProtocol();
    // Without a protocol there is nothing to send through, and the call returns -1 instead of
    // failing on a null pointer.
    EXPECT_EQ(link.endPoint->sendNMEA2000(6, 130306, 255, 8, data.data()), -1);
}

// A report reaches an end point's observers only from that end point's own device: on the
// gateway's link, a report carried in NMEA 2000 was sent by some device on the bus.
TEST(EndPointUnsolicited, LocalEndPointHearsOnlyTheGateway)
{
    FixedTimeout policy;
    DeviceLink link(std::make_shared<EndPoint>(&policy));
    RecordingObserver observer;
    ASSERT_EQ(link.endPoint->addUnsolicitedObserver(&observer), 0);

    // The carried report goes in first. If it were let through, two calls would be recorded and
    // the first head would not be the gateway's.
    link.deliver(fake_device::carriedFrom(0x17, kStartupReport));
    link.deliver(kStartupReport);

    ASSERT_EQ(observer.calls, std::vector<std::string> { "startup" });
    // The caller area names the end point that heard the report: its mode in the first byte and
    // its address in the second.
    EXPECT_EQ(observer.heads[0].callerArea[0], 0);
    EXPECT_EQ(observer.heads[0].callerArea[1], 0xFE);
    // The observer is declared after the link and so dies before it. It has to be taken off while
    // the end point can still call it.
    link.endPoint->removeUnsolicitedObserver(&observer);
}

TEST(EndPointUnsolicited, RemoteEndPointHearsOnlyItsAddress)
{
    FixedTimeout policy;
    DeviceLink link(std::make_shared<EndPoint>(&policy, std::uint8_t(35)));
    RecordingObserver observer;
    link.endPoint->addUnsolicitedObserver(&observer);

    // Three senders are tried: the gateway itself, the neighbouring address 36 and the end point's
    // own 35. The single recorded call must come from the last.
    link.deliver(kStartupReport);
    link.deliver(fake_device::carriedFrom(36, kStartupReport));
    link.deliver(fake_device::carriedFrom(35, kStartupReport));

    ASSERT_EQ(observer.calls, std::vector<std::string> { "startup" });
    EXPECT_EQ(observer.heads[0].callerArea[0], 2);
    EXPECT_EQ(observer.heads[0].callerArea[1], 35);
    link.endPoint->removeUnsolicitedObserver(&observer);
}

TEST(EndPointUnsolicited, EraseReportsArriveOnlyWhileEnabled)
{
    FixedTimeout policy;
    DeviceLink link(std::make_shared<EndPoint>(&policy));
    RecordingObserver observer;
    link.endPoint->addUnsolicitedObserver(&observer);
    // Builds an erase report that differs only in its step, so the recorded text shows which of
    // the three got through.
    const auto erase = [](std::uint16_t step) {
        return fake_device::bemResponse(0xA7F0, le16(step) + le16(4) + le32(0) + le32(0xFFF) + le32(0x1000));
    };

    // The observer is registered throughout, yet the first report is dropped: erase reports are
    // off until they are enabled, whatever observers there are.
    link.deliver(erase(1));
    EXPECT_TRUE(link.endPoint->enableBootEraseFlashV2Reports());
    link.deliver(erase(2));
    EXPECT_TRUE(link.endPoint->disableBootEraseFlashV2Reports());
    link.deliver(erase(3));

    EXPECT_EQ(observer.calls, std::vector<std::string> { "erase 2" });
    link.endPoint->removeUnsolicitedObserver(&observer);
}

TEST(EndPointUnsolicited, ReportsFollowTheProtocolAcrossAModeSwitch)
{
    FixedTimeout policy;
    DeviceLink link(std::make_shared<EndPoint>(&policy));
    RecordingObserver observer;
    link.endPoint->addUnsolicitedObserver(&observer);
    // Holding the first protocol keeps it alive after the switch. Its observer count can still be
    // read, and a new protocol cannot turn up at the same address and pass for the old one.
    const std::shared_ptr<Protocol> first = link.endPoint->getProtocol();

    // Asking for the mode already in use succeeds and keeps the same protocol, with no second
    // registration for the report.
    EXPECT_EQ(link.endPoint->createBDTPSerial(), 0);
    EXPECT_EQ(link.endPoint->getProtocol(), first);
    EXPECT_EQ(first->getMsgFrontend()->observerCount(0xA0F0), 1u);

    EXPECT_EQ(link.endPoint->createN183Serial(), 0);
    EXPECT_EQ(link.endPoint->getProtocolMode(), 1);
    // Leaving the mode takes the registration off the old protocol. Coming back makes a new
    // protocol, which gets the registration without the caller adding its observer again.
    EXPECT_EQ(first->getMsgFrontend()->observerCount(0xA0F0), 0u);
    EXPECT_EQ(link.endPoint->createBDTPSerial(), 0);
    EXPECT_NE(link.endPoint->getProtocol(), first);
    EXPECT_EQ(link.endPoint->getProtocol()->getMsgFrontend()->observerCount(0xA0F0), 1u);

    // The device is still tied to the first protocol, so it must be moved to the new one before a
    // report can arrive.
    link.hook();
    link.deliver(kStartupReport);
    EXPECT_EQ(observer.calls, std::vector<std::string> { "startup" });
    link.endPoint->removeUnsolicitedObserver(&observer);
}

TEST(EndPointObservers, RegistrationCodes)
{
    FixedTimeout policy;
    auto endPoint = std::make_shared<EndPoint>(&policy);
    RecordingObserver unsolicited;
    // Removing an observer that was not added, or adding one twice, gives an error code and leaves
    // the registrations as they were.
    EXPECT_EQ(endPoint->removeUnsolicitedObserver(&unsolicited), QVN_ERR_OBSERVER_NOT_REGISTERED);
    EXPECT_EQ(endPoint->addUnsolicitedObserver(&unsolicited), 0);
    EXPECT_EQ(endPoint->addUnsolicitedObserver(&unsolicited), QVN_ERR_OBSERVER_REGISTERED);
    EXPECT_EQ(endPoint->removeUnsolicitedObserver(&unsolicited), 0);

    LifetimeProbe probe;
    EXPECT_EQ(endPoint->removeLifetimeObserver(&probe), QVN_ERR_OBSERVER_NOT_REGISTERED);
    EXPECT_EQ(endPoint->addLifetimeObserver(&probe), 0);
    EXPECT_EQ(endPoint->addLifetimeObserver(&probe), QVN_ERR_OBSERVER_REGISTERED);
    // This drops the one reference held, so the end point is destroyed with the probe still
    // registered.
    endPoint.reset();
    EXPECT_EQ(probe.notified, 0); // the local end point tells nobody

    auto remote = std::make_shared<EndPoint>(&policy, std::uint8_t(35));
    remote->addLifetimeObserver(&probe);
    remote.reset();
    // Unlike the local end point, a remote one tells its lifetime observers when it is destroyed.
    EXPECT_EQ(probe.notified, 1);

    // Mode 2 streams carry no BST traffic of their own.
    auto other = std::make_shared<EndPoint>(&policy, std::uint8_t(36));
    EXPECT_EQ(other->addBSTObserver(nullptr), QVN_ERR_NO_OBJECT);
}

TEST(EndPointActivity, AgesFromCreationAndFromEachReport)
{
    const TickSimulation time;
    FixedTimeout policy;
    setSystemTicks(5000);
    DeviceLink link(std::make_shared<EndPoint>(&policy));
    // Creation counts as activity, so the age starts at 0 and not at the whole tick count: at tick
    // 5400 it is 400.
    EXPECT_EQ(link.endPoint->getLastActivity(), 5000u);
    setSystemTicks(5400);
    EXPECT_EQ(link.endPoint->getActivityAge(), 400u);

    setSystemTicks(6000);
    link.deliver(fake_device::bemResponse(0xA0F1, Bytes { 210 } + Bytes(210, 'x'))); // does not decode
    // The clock stands at 6000, but a report that does not decode leaves the last activity at
    // 5000. The valid one that follows moves it.
    EXPECT_EQ(link.endPoint->getLastActivity(), 5000u);
    link.deliver(kStartupReport);
    EXPECT_EQ(link.endPoint->getLastActivity(), 6000u);
    EXPECT_EQ(link.endPoint->getActivityAge(), 0u);
}

} // namespace
