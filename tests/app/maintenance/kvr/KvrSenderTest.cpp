// The KVR-1 file sender over the serial runtime's BST link, against a fake KVR-1 on the gateway
// simulator (the attached gateway itself, or a device on its bus), and against a scripted link
// for the orders of events a real link makes rare.
#include "app/maintenance/kvr/KVR.h"

#include "app/maintenance/support/KvrPeer.h"
#include "app/maintenance/support/RunWatcher.h"
#include "app/routes/RouteTestSupport.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/support/TaskLog.h"
#include "common/checksums/CRC32STM32.h"
#include "common/errors/QVNErrorCode.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/core/IRuntime.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace kvr_sender_test_cases {

using Bytes = KvrPeer::Bytes;
using QuorKitLib::NMEADeviceInfo;

// Runs BLLayer::KVR transfers and checks the order of blocks, the completion code and what the
// receiving end recorded. KvrTransfer sends through the serial runtime and a pty pair to a KvrPeer
// on the simulator, while KvrScripted hands the sender a ScriptedLink that answers within send
// itself. In both, start returns a refusal at once, but the result of an accepted run reaches the
// shared watcher later. A test therefore prepares the file and the answers before start, and reads
// the records after waitForComplete. The usual file has 450 bytes, which go as blocks at 0, 200
// and 400.
constexpr std::uint8_t kBusAddress = 60;

// The pattern repeats only after 256 bytes, because 31 is odd, so a block written at the wrong
// offset shows up in the comparison. The blocks at 0, 200 and 400 begin with 7, 63 and 119.
Bytes fileBytes(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return bytes;
}

std::uint32_t checksumOf(const Bytes& bytes)
{
    DeviceLib::CRC32STM32 crc;
    crc.updateBytes(bytes.data(), bytes.size());
    return crc.value();
}

// The address and the last flag must agree with how SetUp built the peer: address 60 and false for
// a device on the bus, 35 and true for the attached gateway itself.
std::shared_ptr<NMEADeviceInfo> kvrDevice(bool onBus)
{
    return std::make_shared<NMEADeviceInfo>(
        QuorKitLib::NMEAname(0xC0328700222A0001ull), onBus ? kBusAddress : 35, true, true, !onBus);
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The serial runtime's link to a gateway simulator, with a fake KVR-1 on it (the gateway, or a
// device on its bus). Skipped without socat.
class KvrTransfer : public ::testing::TestWithParam<bool> {
protected:
    // The order matters: the peer is joined to the simulator before its thread starts, and the
    // sender is made only once the runtime has a local end point to send through. The file is not
    // written here, so each test decides what path holds.
    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        gateway = std::make_unique<GatewaySimulator>(pair->farPath());
        peer = onBus() ? std::make_unique<KvrPeer>(*gateway, kBusAddress) : std::make_unique<KvrPeer>(*gateway);
        gateway->start();
        runtimeManager->openComPort(pair->nearPath(), "Simulated gateway", 115200);
        ASSERT_TRUE(waitUntil([&] { return runtimeManager->getLocalEndPoint() != nullptr; }));
        sender = std::make_unique<BLLayer::KVR>(runtimeManager->getSerialRuntime());
        path = folder.path() + "/firmware.bin";
    }
    // Runs after a skipped or half-done SetUp too, hence the checks for an open port and a
    // gateway. The sender goes first because it works on the runtime whose port is closed next.
    void TearDown() override
    {
        sender.reset();
        if (runtimeManager->isComPortOpen())
            runtimeManager->closeComPort();
        // The simulator's thread calls into the peer: it stops before the peer goes.
        if (gateway)
            gateway->stop();
        peer.reset();
        gateway.reset();
        pair.reset();
    }
    bool onBus() const { return GetParam(); }
    int start() { return sender->start(log, &watcher, path, kvrDevice(onBus())); }

    TempFolder folder;
    std::unique_ptr<PtyPair> pair;
    std::unique_ptr<GatewaySimulator> gateway;
    std::unique_ptr<KvrPeer> peer;
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::unique_ptr<BLLayer::KVR> sender;
    std::shared_ptr<TaskLog> log = std::make_shared<TaskLog>();
    RunWatcher watcher;
    std::string path;
};

TEST_P(KvrTransfer, AFileGoesInFlowControlledBlocksAndEndsWithItsCountAndChecksum)
{
    // 450 bytes make two full blocks of 200 and a last one of 50, so both full and partial blocks
    // are covered.
    const Bytes content = fileBytes(450);
    writeFile(path, content);
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(watcher.waitForComplete(), 0);
    ASSERT_TRUE(peer->waitForEnd());
    EXPECT_EQ(peer->blockOffsets(), (std::vector<std::uint32_t> { 0, 200, 400 }));
    EXPECT_EQ(peer->file(), content);
    EXPECT_EQ(peer->startName(), "firmware.bin");
    EXPECT_EQ(peer->startSize(), 450u);
    ASSERT_TRUE(peer->ended());
    EXPECT_EQ(peer->endCount(), 450u);
    EXPECT_EQ(peer->endChecksum(), checksumOf(content));
    std::vector<int> steps;
    // The maximum of 5 is the three blocks plus two further steps, and each value has to be
    // reported once and in order.
    for (const auto& event : watcher.named("OnProgress")) {
        steps.push_back(event.progress);
        EXPECT_EQ(event.progressMax, 5);
    }
    EXPECT_EQ(steps, (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(sender->ignoredMessages(), 0u);
}

TEST_P(KvrTransfer, AnXoffMakesTheSenderGoOnWhereTheDeviceSaysAndTheEndRecordDescribesTheFile)
{
    const Bytes content = fileBytes(450);
    writeFile(path, content);
    // When the block at 400 arrives, the peer asks to go on from 200, so the blocks at 200 and 400
    // are sent twice.
    peer->xoffAt(400, 200);
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(watcher.waitForComplete(), 0);
    ASSERT_TRUE(peer->waitForEnd());
    EXPECT_EQ(peer->blockOffsets(), (std::vector<std::uint32_t> { 0, 200, 400, 200, 400 }));
    EXPECT_EQ(peer->xoffAcks(), 1);
    EXPECT_EQ(peer->file(), content);
    // 700 bytes of data cross the link here (200 + 200 + 50 + 200 + 50), yet the count and
    // checksum must cover the 450 bytes of the file once, so repeated blocks may not be added to
    // them.
    EXPECT_EQ(peer->endCount(), 450u);
    EXPECT_EQ(peer->endChecksum(), checksumOf(content));
}

TEST_P(KvrTransfer, FlowControlFromAnyoneButTheDeviceIsIgnoredAndCounted)
{
    const Bytes content = fileBytes(450);
    writeFile(path, content);
    // Each block draws an XOFF back to the start from others before the device's ACK.
    peer->interfereFrom(61, 0);
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(watcher.waitForComplete(), 0);
    // Had a foreign XOFF been obeyed, the offset 0 would appear again and the peer would have seen
    // an acknowledgement.
    EXPECT_EQ(peer->blockOffsets(), (std::vector<std::uint32_t> { 0, 200, 400 }));
    EXPECT_EQ(peer->xoffAcks(), 0);
    // For a device on the bus: another device and the gateway's own link; for the gateway:
    // a device on the bus.
    ASSERT_TRUE(waitUntil([&] { return sender->ignoredMessages() == (onBus() ? 6u : 3u); }));
}

TEST_P(KvrTransfer, AMissingFileOrASilentDeviceEndsInAFailure)
{
    path = folder.path() + "/missing.bin";
    // A file that cannot be opened does not make start fail: it returns 0 and the code comes with
    // the completion. The empty start name shows that the device was told nothing.
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(watcher.waitForComplete(), QVN_ERR_FILE_CANNOT_OPEN);
    EXPECT_EQ(peer->startName(), "");
    EXPECT_TRUE(watcher.named("OnProgress").empty());
    // Completion can be reported while the sender is still busy, and a start in that gap would be
    // refused with QVN_ERR_KVR_BUSY.
    ASSERT_TRUE(waitUntil([&] { return !sender->isBusy(); }));

    watcher.clear();
    path = folder.path() + "/firmware.bin";
    writeFile(path, fileBytes(450));
    // The peer answers the first block only, so the block at 200 goes out once, is not repeated,
    // and the run ends by timeout.
    peer->silentAfter(1);
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(watcher.waitForComplete(), QVN_ERR_CMD_TIMEOUT);
    EXPECT_EQ(peer->blockOffsets(), (std::vector<std::uint32_t> { 0, 200 }));
    EXPECT_FALSE(peer->ended());
    const auto rows = log->taken();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.second == "TIMEOUT"; }));
}

TEST_P(KvrTransfer, AStartDuringATransferOrWithANameTooLongIsRefusedAndSendsNothing)
{
    writeFile(path, fileBytes(450));
    peer->silentAfter(0); // the transfer waits on its first block
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(start(), QVN_ERR_KVR_BUSY);
    ASSERT_EQ(watcher.waitForComplete(), QVN_ERR_CMD_TIMEOUT);
    ASSERT_TRUE(waitUntil([&] { return !sender->isBusy(); }));
    EXPECT_EQ(peer->blockOffsets().size(), 1u);

    // The start record carries at most 210 name characters, wrapped for the bus 195.
    const std::size_t longest = onBus() ? 195 : 210;
    path = folder.path() + "/" + std::string(longest + 1, 'n');
    // No file of this name was written, yet the refusal comes from start itself and not as an open
    // failure at completion, so the name is checked first.
    EXPECT_EQ(start(), QVN_ERR_KVR_NAME_TOO_LONG);
    EXPECT_EQ(peer->blockOffsets().size(), 1u);
    watcher.clear();
    // Lets the peer answer every block again, for the run with the longest name allowed. Only the
    // file name counts towards the limit, not the folder before it.
    peer->silentAfter(-1);
    path = folder.path() + "/" + std::string(longest, 'n');
    writeFile(path, fileBytes(10));
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(watcher.waitForComplete(), 0);
    ASSERT_TRUE(peer->waitForEnd());
    EXPECT_EQ(peer->startName(), std::string(longest, 'n'));
}

// Each KvrTransfer test runs twice: false makes the KVR-1 the attached gateway, true a device at
// address 60 on its bus.
INSTANTIATE_TEST_SUITE_P(AttachedOrOnTheBus, KvrTransfer, ::testing::Values(false, true),
    [](const auto& info) { return info.param ? std::string("OnTheBus") : std::string("Attached"); });

// A link whose device answers from inside the send, before the sender has begun to wait: the
// order that loses a wake-up or an XOFF when the sender does not keep them.
class ScriptedLink : public QCCompLib::IBST {
public:
    using Answer = std::function<std::vector<Bytes>(const Bytes& sent)>;

    // Holds a single observer without owning it; a later call replaces the earlier one.
    int addObserver(QCCompLib::IBstObserver* observer) override
    {
        m_observer = observer;
        return 0;
    }
    int clearObservers() override { return 0; }
    int removeObserver(QCCompLib::IBstObserver*) override
    {
        m_observer = nullptr;
        return 0;
    }
    // Stores the message as id, length and payload, so the first payload byte is at index 2. The
    // lock is released before the answers are delivered, since an observer that sends in reply
    // would come back into this method and block on the same mutex.
    int send(std::uint8_t bstId, std::uint8_t length, const void* payload) override
    {
        Bytes message { bstId, length };
        const auto* bytes = static_cast<const std::uint8_t*>(payload);
        message.insert(message.end(), bytes, bytes + length);
        std::vector<Bytes> answers;
        {
            std::lock_guard lock(m_mutex);
            // Recorded before the failure check, so a refused message is listed as well. With
            // m_failAt at 2, the third send is the first to fail.
            m_sent.push_back(message);
            if (m_failAt >= 0 && static_cast<int>(m_sent.size()) > m_failAt)
                return QVN_ERR_CMD_TRANSPORT_CLOSED;
        }
        if (m_answer)
            answers = m_answer(message);
        for (Bytes& answer : answers) {
            ByteZoz zoz;
            byteZozInitView(&zoz, answer.data(), answer.size());
            if (m_observer != nullptr)
                m_observer->onBstMessage(&zoz);
        }
        return 0;
    }
    std::vector<std::uint32_t> blockOffsets()
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::uint32_t> offsets;
        for (const Bytes& message : m_sent)
            if (message[0] == 0xC1 && message.size() > 10)
                offsets.push_back(message[5] | message[6] << 8 | message[7] << 16 | message[8] << 24);
        return offsets;
    }

    // Runs on the sending thread for each message that is not refused, and what it returns is
    // delivered in order before send returns. Left unset, the link accepts messages and stays
    // silent.
    Answer m_answer;
    int m_failAt = -1; // sends after this many fail
    QCCompLib::IBstObserver* m_observer = nullptr;

private:
    std::mutex m_mutex;
    std::vector<Bytes> m_sent;
};

class KvrScripted : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(path, fileBytes(450));
        sender = std::make_unique<BLLayer::KVR>(&link);
    }
    int start() { return sender->start(log, &watcher, path, kvrDevice(false)); }

    // The order of these members counts: path is built from folder, and sender, declared last, is
    // destroyed first, while the link it points to still exists.
    TempFolder folder;
    std::string path = folder.path() + "/firmware.bin";
    ScriptedLink link;
    std::shared_ptr<TaskLog> log = std::make_shared<TaskLog>();
    RunWatcher watcher;
    std::unique_ptr<BLLayer::KVR> sender;
};

TEST_F(KvrScripted, AnAnswerThatComesBeforeTheSenderWaitsIsKept)
{
    link.m_answer = [](const Bytes& sent) {
        // Acknowledges each block (0x01) from within its own send. A sender that began to listen
        // only after send returned would miss this and run into the timeout.
        return sent[0] == 0xC1 && sent.size() > 10 ? std::vector<Bytes> { { 0xC1, 1, 0x01 } } : std::vector<Bytes> {};
    };
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(watcher.waitForComplete(10000), 0);
    EXPECT_EQ(link.blockOffsets(), (std::vector<std::uint32_t> { 0, 200, 400 }));
    const auto rows = log->taken();
    EXPECT_FALSE(std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.second == "TIMEOUT"; }));
}

TEST_F(KvrScripted, AnXoffThatComesWhileItsBlockIsBeingSentIsKept)
{
    bool xoffSent = false;
    link.m_answer = [&](const Bytes& sent) -> std::vector<Bytes> {
        if (sent[0] == 0xC1 && sent.size() == 3 && sent[2] == 0x12)
            return { { 0xC1, 1, 0x10 } }; // XON once the XOFF was acknowledged
        if (sent[0] != 0xC1 || sent.size() <= 10)
            return {};
        const std::uint32_t offset = sent[5] | sent[6] << 8;
        // Only the first block at 200 draws the XOFF; its repeat is acknowledged like the others.
        // The run thus goes 0, 200, back to 0, then 200 and 400.
        if (offset == 200 && !xoffSent) {
            xoffSent = true;
            return { { 0xC1, 7, 0x11, 0, 0, 0, 0, 0, 0 } }; // back to 0
        }
        return { { 0xC1, 1, 0x01 } };
    };
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(watcher.waitForComplete(10000), 0);
    EXPECT_EQ(link.blockOffsets(), (std::vector<std::uint32_t> { 0, 200, 0, 200, 400 }));
}

TEST_F(KvrScripted, ALinkThatRefusesASendEndsTheTransferWithItsCode)
{
    link.m_answer = [](const Bytes& sent) {
        return sent[0] == 0xC1 && sent.size() > 10 ? std::vector<Bytes> { { 0xC1, 1, 0x01 } } : std::vector<Bytes> {};
    };
    link.m_failAt = 2; // the start record and the first block go
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(watcher.waitForComplete(10000), QVN_ERR_CMD_TRANSPORT_CLOSED);
    // The block at 200 is listed because the link records it before refusing it; the missing 400
    // shows that the sender stopped there.
    EXPECT_EQ(link.blockOffsets(), (std::vector<std::uint32_t> { 0, 200 }));
}

} // namespace kvr_sender_test_cases
