/*
 * Runs the link modes against a fake connection and port, and checks which observer families a
 * mode accepts, how it ties itself to a port, and how it frames what it sends. A mode comes from
 * makeMode, is attached to a FakeHost, and then writes through the host's port while a data
 * observer listens on it. FakeHost offers that port by two routes, getDevice for a serial link and
 * findPort for an IP link. FakePort keeps the counts and bytes from which the tests draw their
 * conclusions.
 */
#include "runtime/core/ports/DeviceDataObserver.h"
#include "runtime/core/ports/IDeviceDataTarget.h"
#include "runtime/protocol/ports/IDevice_s.h"
#include "runtime/protocol/encrypt/Encrypt.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/protocol/mdt/IMDTObserver.h"
#include "runtime/protocol/modes/ILinkHost.h"
#include "runtime/protocol/modes/IpModes.h"
#include "runtime/protocol/modes/SerialModes.h"
#include "runtime/protocol/streams/IBstObserver.h"
#include "runtime/protocol/streams/INMEA183Observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace link_modes_test_cases {

using namespace QCCompLib;

namespace {

// A port that records what is written to it and counts its data observers.
class FakePort : public IDevice_s {
public:
    int open(const char*, unsigned, unsigned) override
    {
        ++opens;
        m_open = true;
        return 0;
    }
    int close() override
    {
        ++closes;
        m_open = false;
        return 0;
    }
    bool isOpen() override { return m_open; }
    int write(const void* data, std::size_t length) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // Copies the bytes, so the record outlasts the sender's buffer.
        writes.emplace_back(bytes, bytes + length);
        return 0;
    }
    int observerCount()
    {
        int n = 0;
        forEachObserver([&](IDeviceObserver_s&) { ++n; });
        return n;
    }

    int opens = 0;
    int closes = 0;
    std::vector<std::vector<std::uint8_t>> writes;

private:
    bool m_open = false;
};

// A connection with one port, kept under its device name when it plays the IP connection.
struct FakeHost : ILinkHost, IDeviceDataTarget {
    std::shared_ptr<FakePort> port = std::make_shared<FakePort>();
    // Selects the route to the port: false makes getDevice return it, true makes findPort return
    // it for a matching name. The other route then gives null.
    bool ip = false;
    std::string deviceName = "10.0.0.7";

    std::shared_ptr<IDevice_s> getDevice() override { return ip ? nullptr : port; }
    // Makes a new observer per call, so a mode that attaches twice gets two different objects and
    // has to drop the first itself.
    std::shared_ptr<IDeviceObserver_s> makeDataObserver() override
    {
        return std::make_shared<DeviceDataObserver>(this);
    }
    bool isIpConnection() override { return ip; }
    std::shared_ptr<IDevice_s> findPort(const std::string& name) override
    {
        return ip && name == deviceName ? port : nullptr;
    }
    IActiveObject_s* eventQueue() override { return nullptr; }
    void forEachConnectionObserver(const std::function<void(IConnectionObserver&)>&) override { }
};

struct NullBst : IBstObserver {
    void onBstMessage(ByteZoz*) override { }
    void onOtherMessage(ByteZoz*) override { }
    void onCanFrame(ByteZoz*) override { }
    void onError(int) override { }
};
struct NullSentences : INMEA183Observer {
    void onSentence(const ByteZoz*) override { }
    void onError(int) override { }
    void onRaw(const ByteZoz*) override { }
};
struct NullN2k : INMEA2kObserver_s {
    void onN2kMessage(const N2KMsg_s&) override { }
    void onError(int) override { }
};

// Builds a mode by the number its getMode returns. Modes 0 to 2 ignore ipPort; 4 has no case and,
// like any unlisted number, falls to the default, which is mode 6.
std::unique_ptr<Protocol> makeMode(int mode, Encrypt* enc, std::uint16_t ipPort = 50152)
{
    switch (mode) {
    case 0:
        return std::make_unique<BDTPSerial>(enc);
    case 1:
        return std::make_unique<N183Serial>(enc);
    case 2:
        return std::make_unique<RemoteViaSerial>(12, enc);
    case 3:
        return std::make_unique<RemoteViaIP>("10.0.0.7", ipPort, enc);
    case 5:
        return std::make_unique<RawAsciiViaIP>("10.0.0.7", ipPort, enc);
    default:
        return std::make_unique<N2kAsciiViaIP>("10.0.0.7", ipPort, enc);
    }
}

struct ModeCase {
    int mode;
    const char* name;
    // Results of adding an observer through each forwarding family.
    int bst;
    int n183;
    int rawAscii;
    int n2kAscii;
};

// The answer of a mode whose stream does not carry the kind of traffic asked for, also given for a
// null host or a port that is not found.
constexpr int kNo = QVN_ERR_NO_OBJECT;

class LinkModeMatrix : public ::testing::TestWithParam<ModeCase> { };

TEST_P(LinkModeMatrix, ForwardsOnlyTheTrafficItsStreamCarries)
{
    const ModeCase& c = GetParam();
    // Declared before the protocol that was given its address, so it is destroyed after it.
    Encrypt enc;
    auto protocol = makeMode(c.mode, &enc);
    EXPECT_EQ(protocol->getMode(), c.mode);
    EXPECT_STREQ(protocol->getName(), c.name);

    NullBst bst;
    NullSentences sentences;
    NullN2k n2k;
    EXPECT_EQ(protocol->addBSTObserver(&bst), c.bst);
    EXPECT_EQ(protocol->addNMEA183Observer(&sentences), c.n183);
    EXPECT_EQ(protocol->addRawAsciiObserver(&bst), c.rawAscii);
    EXPECT_EQ(protocol->addN2kAsciiObserver(&bst), c.n2kAscii);
    // Nothing is attached, so the exact send result is left open; what is compared is whether the
    // stream supports BST at all.
    EXPECT_EQ(protocol->sendBST(0x11, 0, nullptr) == kNo, c.bst == kNo);
    EXPECT_EQ(protocol->clearNMEA183Observers() == kNo, c.n183 == kNo);
    // Every mode has both front ends.
    EXPECT_EQ(protocol->addNMEA2kObserver(&n2k), 0);
    EXPECT_EQ(protocol->removeNMEA2kObserver(&n2k), 0);
    EXPECT_EQ(protocol->clearMDTObservers(), 0);
}

// Modes 1 and 2 share the sentence family, 0 and 3 the BST family, while 5 and 6 have one each.
// The generator names the cases Mode0, Mode1 and so on, so a mode number may appear in one row
// only.
INSTANTIATE_TEST_SUITE_P(Modes, LinkModeMatrix,
    ::testing::Values(ModeCase { 0, "BST", 0, kNo, kNo, kNo }, ModeCase { 1, "NMEA 0183", kNo, 0, kNo, kNo },
        ModeCase { 2, "NMEA 2000", kNo, 0, kNo, kNo }, ModeCase { 3, "IPv4", 0, kNo, kNo, kNo },
        ModeCase { 5, "RAW ASCII", kNo, kNo, 0, kNo }, ModeCase { 6, "NMEA 2000 ASCII", kNo, kNo, kNo, 0 }),
    [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// Attaching again without a detach (as a connection does around a mode switch that keeps the
// mode) must replace the link's ties to the port, not add a second set: a second writer would
// send every frame twice, a second port observer deliver every received byte twice.
TEST(LinkModeAttach, ReattachWithoutDetachKeepsOneWriterAndOneObserver)
{
    for (const bool ip : { false, true }) {
        SCOPED_TRACE(ip ? "IP link" : "serial link");
        Encrypt enc;
        FakeHost host;
        host.ip = ip;
        // Modes 3 and 0 both carry BST, so one sendBST call reveals the number of writers on
        // either kind of link.
        auto protocol = makeMode(ip ? 3 : 0, &enc);

        protocol->attach(&host, host.deviceName);
        protocol->attach(&host, host.deviceName);
        EXPECT_EQ(host.port->observerCount(), 1);
        ASSERT_EQ(protocol->sendBST(0x11, 0, nullptr), 0);
        EXPECT_EQ(host.port->writes.size(), 1u);

        protocol->detach(&host);
        EXPECT_EQ(host.port->observerCount(), 0);
        // The result is not checked: what matters is that the write count stays at 1.
        protocol->sendBST(0x11, 0, nullptr);
        EXPECT_EQ(host.port->writes.size(), 1u);

        protocol->attach(&host, host.deviceName);
        EXPECT_EQ(host.port->observerCount(), 1);
        protocol->sendBST(0x11, 0, nullptr);
        EXPECT_EQ(host.port->writes.size(), 2u);
    }
}

TEST(LinkModePorts, OnlyTheGatewayModesOpenAndCloseThePort)
{
    Encrypt enc;
    for (int mode : { 0, 1, 2, 3, 5, 6 }) {
        SCOPED_TRACE(mode);
        FakeHost host;
        auto protocol = makeMode(mode, &enc);
        // Modes 0 and 1 act on the port; for the others open and close answer 0 without touching
        // it.
        const bool ownsPort = mode <= 1;
        // For modes 0 and 1 the refused close does not reach the port, since closes is still
        // expected to be 1 after the successful close below.
        EXPECT_EQ(protocol->closePort(&host), ownsPort ? kNo : 0); // closing a closed port
        EXPECT_EQ(protocol->openPort(&host, "ttyUSB0", 115200), 0);
        EXPECT_EQ(host.port->opens, ownsPort ? 1 : 0);
        EXPECT_EQ(protocol->isPortOpen(&host), ownsPort);
        EXPECT_EQ(protocol->closePort(&host), 0);
        EXPECT_EQ(host.port->closes, ownsPort ? 1 : 0);
    }
    auto gateway = makeMode(0, &enc);
    EXPECT_EQ(gateway->openPort(nullptr, "ttyUSB0", 115200), kNo);
    EXPECT_FALSE(gateway->isPortOpen(nullptr));
    EXPECT_EQ(gateway->portText(nullptr, 0), "");
}

TEST(LinkModePorts, IpDevicePortIsFoundByAddress)
{
    Encrypt enc;
    FakeHost host;
    host.ip = true;
    auto protocol = makeMode(3, &enc);
    EXPECT_EQ(protocol->connectPort(&host, "10.0.0.8", 50152), kNo);
    EXPECT_EQ(protocol->disconnectPort(&host, "10.0.0.8"), kNo);
    EXPECT_EQ(protocol->disconnectPort(&host, "10.0.0.7"), 0);
    EXPECT_EQ(host.port->closes, 1);
}

TEST(LinkModeFraming, DevicePort987SelectsTheLegacyForm)
{
    for (const std::uint16_t port : { std::uint16_t(987), std::uint16_t(50152), std::uint16_t(0) }) {
        SCOPED_TRACE(port);
        Encrypt enc;
        FakeHost host;
        host.ip = true;
        auto protocol = makeMode(3, &enc, port);
        protocol->attach(&host, host.deviceName);
        // The temporary vector lives until the call has returned, so its data pointer is valid
        // while the message is sent.
        ASSERT_EQ(protocol->sendBST(0x11, 1, std::vector<std::uint8_t> { 0x22 }.data()), 0);
        ASSERT_EQ(host.port->writes.size(), 1u);
        const auto& frame = host.port->writes[0];
        // The legacy form is the plain message: id 0x11, length 1, payload 0x22. Ports 50152 and 0
        // give a frame that begins with "QVN1" instead.
        if (port == 987)
            EXPECT_EQ(frame, (std::vector<std::uint8_t> { 0x11, 0x01, 0x22 }));
        else
            EXPECT_EQ(std::string(frame.begin(), frame.begin() + 4), "QVN1");
        protocol->detach(&host);
    }
}

// An IP mode on a serial connection has neither writer nor port observer.
TEST(LinkModeAttach, IpModeOnSerialConnectionStaysUnhooked)
{
    Encrypt enc;
    FakeHost host;
    auto protocol = makeMode(3, &enc);
    protocol->attach(&host, "");
    // With ip false, findPort returns null, so the mode has nothing to hook onto.
    EXPECT_EQ(host.port->observerCount(), 0);
    protocol->sendBST(0x11, 0, nullptr);
    EXPECT_TRUE(host.port->writes.empty());
}

} // namespace

} // namespace link_modes_test_cases
