/*
 * Runs an IP runtime against a simulated gateway and checks that its NMEA 2000, BST and MDT
 * observers hear the device's traffic once and in order. One log listens on all three interfaces
 * and writes what it hears as text into a shared, locked list, so a single comparison covers
 * content and order across them. A command sent through the device's end point then shows that
 * answers still get through while the observers listen.
 */
#include "runtime/core/runtime/Runtime.h"

#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/protocol/mdt/IMDTObserver.h"
#include "runtime/protocol/streams/IBstObserver.h"
#include "runtime/support/FakeDevice.h"
#include "runtime/support/IpGatewaySimulator.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace runtime_ip_traffic_test_cases {

using namespace QCCompLib;

namespace {

// Everything the runtime's NMEA 2000, BST and MDT observers hear, as text, in arrival order.
class TrafficLog : public INMEA2kObserver_s, public IBstObserver, public IMDTObserver {
public:
    void onN2kMessage(const N2KMsg_s& record) override
    {
        add("pgn " + std::to_string(record.PGN) + " from " + std::to_string(record.source));
    }
    void onError(int code) override { add("error " + std::to_string(code)); }
    void onBstMessage(ByteZoz* message) override { add("bst " + std::to_string(message->data[0])); }
    void onTransferData(IMDT_Data* data) override
    {
        // The callback takes ownership: the data is deleted on return, so only text made from it
        // is kept.
        const std::unique_ptr<IMDT_Data> owned(data);
        add("transfer of " + std::to_string(owned->getValueCount()) + " on " + std::to_string(owned->getChannel()));
    }
    void onTransferRequested() override { }
    void onTransferError(int code) override { add("transfer error " + std::to_string(code)); }

    std::vector<std::string> waitFor(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        // After five seconds whatever was heard is returned, so missing traffic shows up as a
        // difference between the lists and not as a hang.
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_heard.size() >= count; });
        return m_heard;
    }
    std::vector<std::string> heard()
    {
        std::lock_guard lock(m_mutex);
        return m_heard;
    }

private:
    void add(std::string entry)
    {
        std::lock_guard lock(m_mutex);
        m_heard.push_back(std::move(entry));
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_heard;
};

// A transfer of two 16-bit samples on a channel: start, one data block, end.
std::vector<Bytes> transfer(std::uint8_t channel)
{
    const Bytes details = le32(0x1000) + Bytes(8, 0) + le32(2) + le32(0) + le32(0) + le32(1000) + Bytes(5, 0)
        + Bytes { 0, 0, 10 } + Bytes(8, 0);
    // The three messages belong together through the same channel byte. The block's two 16-bit
    // samples make 4 bytes, the le32(4) that both the start and the end carry.
    return {
        fake_device::bemResponse(0xA900, Bytes { 7, channel, 200 } + le32(4) + Bytes { 0xFF, 0 } + details),
        Bytes { 0xC0, 10, 7, channel } + le32(0) + le16(512) + le16(256),
        fake_device::bemResponse(0xA901, Bytes { 7, channel } + le32(4) + le32(0)),
    };
}

// An IP runtime hears the devices it is connected to through its own traffic interfaces, each
// message once, while the device's end point keeps answering its commands.
TEST(RuntimeIpTraffic, ObserversHearEveryConnectedDeviceOnce)
{
    Runtime runtime("IPv4", Runtime::kIp, 0);
    ASSERT_EQ(runtime.setRemoteIpMode(), 0);
    TrafficLog log;
    // The observers are attached before the device connects, so its first message is already
    // heard.
    ASSERT_EQ(static_cast<INMEA2k&>(runtime).addObserver(&log), 0);
    ASSERT_EQ(static_cast<IBST&>(runtime).addObserver(&log), 0);
    ASSERT_EQ(static_cast<IMDT&>(runtime).addObserver(&log), 0);

    IpGatewaySimulator device;
    ASSERT_TRUE(device.ready());
    const auto endPoint = runtime.connectIpDevice(device.host(), device.port());
    ASSERT_NE(endPoint, nullptr);
    // Sending waits for the accepted connection, which has to be there to carry the messages.
    ASSERT_TRUE(device.waitForAccepted(1));

    device.sendMessage(fake_device::n2kMessage(127250, 35, Bytes(8, 0x11)));
    for (const Bytes& message : transfer(3))
        device.sendMessage(message);
    // 169 is 0xA9, the high byte of 0xA900 and 0xA901, and 192 is 0xC0, the first byte of the data
    // block. The order is part of the check: the finished transfer is heard after the data block
    // and before the end message's own BST entry.
    const std::vector<std::string> expected
        = { "pgn 127250 from 35", "bst 147", "bst 169", "bst 192", "transfer of 2 on 3", "bst 169" };
    EXPECT_EQ(log.waitFor(expected.size()), expected);

    OperatingModeResult mode {};
    EXPECT_EQ(endPoint->getOperatingMode(&mode, 0), 0) << "the device's own end point still gets its answers";
    // Gives a late duplicate time to arrive. Just the PGN entry is counted afterwards, because the
    // command's answer may have added entries of its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto heard = log.heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "pgn 127250 from 35"), 1) << "heard once, not twice";

    // The log was created after the runtime and is destroyed before it, so it must be taken off
    // all three interfaces first.
    static_cast<INMEA2k&>(runtime).removeObserver(&log);
    static_cast<IBST&>(runtime).removeObserver(&log);
    static_cast<IMDT&>(runtime).removeObserver(&log);
    runtime.disconnectIpDevice(endPoint);
}

} // namespace

} // namespace runtime_ip_traffic_test_cases
