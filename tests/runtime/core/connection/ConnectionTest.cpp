/*
 * Drives a Connection without any hardware: received bytes go straight into onEvent as device
 * events, and counting observers on the message streams show which reader understood them. The
 * frames come from the program's own serialisers, so these checks also rely on writer and reader
 * agreeing. Further tests cover the live state of the port, the observer list, and the pair of log
 * files with the byte budget they share, written to scratch folders.
 */
#include "runtime/core/connection/Connection.h"

#include "runtime/core/connection/IConnectionObserver.h"
#include "runtime/core/ports/DeviceEvents.h"
#include "runtime/protocol/ports/IDevice_s.h"
#include "runtime/core/ebl/EblFile.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/framing/bdtp/BDTPSerialiser.h"
#include "runtime/protocol/framing/ip/IPSerialiser.h"
#include "runtime/protocol/modes/Protocol.h"
#include "runtime/protocol/streams/IBstObserver.h"
#include "runtime/protocol/framing/ISerialiserObserver.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace connection_test_cases {

using namespace QCCompLib;

namespace {

// Exposes the end-point list and the port slot that derived connections manage.
class TestConnection : public Connection {
public:
    // The medium name given here comes back in the log file names checked further down, as in
    // trip_Serial.rx.ebl.
    TestConnection()
        : Connection("Serial", nullptr, nullptr)
    {
    }
    // The list belongs to the connection, so it is touched only under the connection's own mutex,
    // here and in endPointCount.
    void addEndPoint(std::shared_ptr<EndPoint> endPoint)
    {
        std::lock_guard lock(endPointsMutex());
        endPoints().push_back(std::move(endPoint));
    }
    std::size_t endPointCount()
    {
        std::lock_guard lock(endPointsMutex());
        return endPoints().size();
    }
    using Connection::setPort;
};

// A plain int is enough: the test calls onEvent on its own thread and reads the count as soon as
// it returns, so messages must be delivered within that call.
struct CountingBst : IBstObserver {
    void onBstMessage(ByteZoz*) override { ++messages; }
    int messages = 0;
};

struct Capture : CommonLib::ISerialiserObserver {
    // Appends, so a frame handed out in several pieces still ends up whole.
    int onSerialised(const std::uint8_t* data, std::size_t length) override
    {
        bytes.insert(bytes.end(), data, data + length);
        return 0;
    }
    void onSerialiseError(int) override { }
    Bytes bytes;
};

// Frames one message with the given serialiser. Capture ignores errors, so a failure here would
// only show later, as a message that is not counted.
template <typename Serialiser> Bytes frameOf(const Bytes& message)
{
    Serialiser serialiser;
    Capture capture;
    serialiser.addObserver(&capture);
    ByteZoz view = viewOf(message);
    serialiser.serialise(&view);
    return capture.bytes;
}

// A BST message (id 0x11, one data byte) as a gateway's serial link and an IP device frame it.
const Bytes kMessage { 0x11, 0x01, 0x22 };

class LivePort : public IDevice_s {
public:
    explicit LivePort(bool live)
        : m_live(live)
    {
    }
    bool isLive() override { return m_live; }

private:
    bool m_live;
};

// Does nothing on purpose: the observer test compares addresses and needs no calls.
struct NullObserver : IConnectionObserver {
    void onPortOpened() override { }
    void onPortClosed() override { }
    void onPortError(int) override { }
};

} // namespace

// Received chunks go to the protocols of the end points they belong to: a port without a name
// feeds every end point (the gateway and the devices behind it share one serial line), a
// named port only the IP device with that address, whose messages the local stream hears.
TEST(ConnectionFeed, RoutesChunksByPortName)
{
    TestConnection connection;
    const auto local = connection.getLocalEndPoint();
    ASSERT_EQ(local->createBDTPSerial(), 0);
    connection.bindProtocol();
    CountingBst localBst;
    ASSERT_EQ(local->getProtocol()->addBSTObserver(&localBst), 0);

    IpCommandTimeout policy;
    auto device = std::make_shared<EndPoint>(&policy, std::string("10.0.0.7"), 50152);
    ASSERT_EQ(device->createRemoteViaIP(), 0);
    CountingBst deviceBst;
    ASSERT_EQ(device->getProtocol()->addBSTObserver(&deviceBst), 0);
    device->getProtocol()->attach(&connection, "10.0.0.7");
    connection.addEndPoint(device);

    // The same message is framed in two ways, so the counts tell which reader got the bytes. Over
    // the four chunks below localBst goes 1, 2, 2, 3 and deviceBst 0, 1, 1, 1.
    const Bytes serialFrame = frameOf<CommonLib::BDTPSerialiser>(kMessage);
    DeviceDataEvent unnamed("", serialFrame.data(), serialFrame.size());
    connection.onEvent(&unnamed);
    EXPECT_EQ(localBst.messages, 1);

    // The device's reader alone reads its bytes; what it finds reaches the local stream too,
    // where the runtime's observers listen.
    const Bytes ipFrame = frameOf<CommonLib::IPSerialiser>(kMessage);
    DeviceDataEvent named("10.0.0.7", ipFrame.data(), ipFrame.size());
    connection.onEvent(&named);
    EXPECT_EQ(deviceBst.messages, 1);
    EXPECT_EQ(localBst.messages, 2);
    // Serial framing under the device's name: the IP reader finds no message in it but the local
    // reader would, so a rise in localBst would show bytes going to the wrong reader.
    DeviceDataEvent serialBytesOfTheDevice("10.0.0.7", serialFrame.data(), serialFrame.size());
    connection.onEvent(&serialBytesOfTheDevice);
    EXPECT_EQ(deviceBst.messages, 1);
    EXPECT_EQ(localBst.messages, 2) << "an IP device's bytes reached the local reader";

    // An address no end point has falls back to the local end point.
    DeviceDataEvent stranger("10.0.0.99", serialFrame.data(), serialFrame.size());
    connection.onEvent(&stranger);
    EXPECT_EQ(localBst.messages, 3);
    EXPECT_EQ(deviceBst.messages, 1);

    EXPECT_EQ(connection.removeEndPoint(device), 0);
    EXPECT_EQ(connection.endPointCount(), 0u);
    // Removing an end point that is no longer listed is not an error.
    EXPECT_EQ(connection.removeEndPoint(device), 0);
}

// A missing port and a port that reports itself as not live both give false, and the answer
// follows the port set last.
TEST(ConnectionPort, LiveOnlyForRealLinks)
{
    TestConnection connection;
    EXPECT_FALSE(connection.isLiveDevice());
    connection.setPort(std::make_shared<LivePort>(false));
    EXPECT_FALSE(connection.isLiveDevice());
    connection.setPort(std::make_shared<LivePort>(true));
    EXPECT_TRUE(connection.isLiveDevice());
}

// The second add of the same observer returns an error and leaves the list as it was, in order of
// registration.
TEST(ConnectionObservers, RefusesDuplicatesAndRemovesAll)
{
    TestConnection connection;
    NullObserver a;
    NullObserver b;
    EXPECT_EQ(connection.addObserver(&a), 0);
    EXPECT_EQ(connection.addObserver(&a), QVN_ERR_OBSERVER_REGISTERED);
    EXPECT_EQ(connection.addObserver(&b), 0);
    EXPECT_EQ(connection.connectionObservers(), (std::vector<IConnectionObserver*> { &a, &b }));
    EXPECT_EQ(connection.removeObserver(&a), 0);
    EXPECT_EQ(connection.connectionObservers(), (std::vector<IConnectionObserver*> { &b }));
}

TEST(ConnectionLogs, NamesThePairAfterPrefixAndMedium)
{
    const auto folder = std::filesystem::temp_directory_path() / ("quor-connection-logs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string prefix = (folder / "trip").string();
    {
        TestConnection connection;
        // Stopping without a session is not an error.
        EXPECT_EQ(connection.stopLogs(), 0);
        ASSERT_EQ(connection.startLogs(prefix, false), 0);
        EXPECT_TRUE(connection.isLogging());
        EXPECT_EQ(connection.logBaseName(), prefix + "_Serial");
        // A start during a session returns 0 but changes nothing: the base name stays, and no file
        // appears under the other prefix.
        EXPECT_EQ(connection.startLogs(prefix + "-other", false), 0);
        EXPECT_EQ(connection.logBaseName(), prefix + "_Serial");
        EXPECT_EQ(connection.stopLogs(), 0);
        EXPECT_FALSE(connection.isLogging());
        EXPECT_EQ(connection.logBaseName(), "");
    }
    EXPECT_TRUE(std::filesystem::exists(prefix + "_Serial.rx.ebl"));
    EXPECT_TRUE(std::filesystem::exists(prefix + "_Serial.tx.ebl"));
    EXPECT_FALSE(std::filesystem::exists(prefix + "-other_Serial.rx.ebl"));

    TestConnection stamped;
    ASSERT_EQ(stamped.startLogs(prefix, true), 0);
    // Only the length can be compared, as the stamp depends on the clock. Underscore, eight
    // digits, underscore and six digits add 16 characters after _Serial.
    EXPECT_EQ(stamped.logBaseName().size(), (prefix + "_Serial_20261212_201500").size());
    stamped.stopLogs();

    // A refused name leaves the connection not logging.
    TestConnection refused;
    // The path also names folders that do not exist, yet the error reported is the one for the
    // length.
    EXPECT_EQ(refused.startLogs((folder / "missing" / "deeper" / "x").string() + std::string(300, 'n'), false),
        QVN_ERR_EBL_NAME_TOO_LONG);
    EXPECT_FALSE(refused.isLogging());
    EXPECT_FALSE(refused.receiveLogFile()->isOpen());
    std::filesystem::remove_all(folder);
}

TEST(ConnectionLogs, SessionStopsAtItsBudgetAndTheNextSessionStartsAfresh)
{
    const auto folder = std::filesystem::temp_directory_path() / ("quor-connection-budget-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string prefix = (folder / "trip").string();
    constexpr std::uint64_t kBudget = 512 * 1024;
    TestConnection connection;
    connection.setLogBudget(kBudget);
    ASSERT_EQ(connection.startLogs(prefix, false), 0);
    // Each round offers 8 KiB per direction, so the payload alone reaches the 512 KiB budget after
    // 32 rounds. The limit of 4096 rounds, 64 MiB in all, turns a budget that never runs out into
    // a failed check instead of an endless loop.
    const std::vector<std::uint8_t> chunk(8192, 0x41);
    // Both directions count against one budget.
    for (int i = 0; i < 4096 && !connection.isLogBudgetSpent(); ++i) {
        connection.receiveLog()->writeBytes(chunk.data(), chunk.size());
        connection.transmitLog()->writeBytes(chunk.data(), chunk.size());
        // Holds the test back while the receive log has accepted over 64 KiB more than it has
        // written, so that the loop does not run far ahead of the file. The isOpen check ends the
        // wait once the log is closed.
        while (connection.receiveLogFile()->isOpen()
            && connection.receiveLogFile()->bytesAccepted() > connection.receiveLogFile()->bytesWritten() + 64 * 1024)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(connection.isLogBudgetSpent());
    EXPECT_TRUE(connection.isLogging()) << "logging stays chosen; the session has ended";
    // Offered after the session has ended, so the sizes taken next also show that a late write
    // does not push the files past the limit.
    connection.transmitLog()->writeBytes(chunk.data(), chunk.size());
    const auto rx = std::filesystem::file_size(prefix + "_Serial.rx.ebl");
    const auto tx = std::filesystem::file_size(prefix + "_Serial.tx.ebl");
    // The limit is for both files together, with four buffers of slack above the budget.
    EXPECT_LE(rx + tx, kBudget + 4 * EblFile::kBufferCapacity);
    EXPECT_GT(rx, 0u);
    EXPECT_GT(tx, 0u);

    // Though the session had ended by itself, stopLogs is what clears the spent state. The next
    // session then starts with its count at zero, so one 8 KiB chunk leaves it open.
    connection.stopLogs();
    EXPECT_FALSE(connection.isLogBudgetSpent());
    ASSERT_EQ(connection.startLogs(prefix + "-next", false), 0);
    connection.receiveLog()->writeBytes(chunk.data(), chunk.size());
    EXPECT_FALSE(connection.isLogBudgetSpent());
    EXPECT_TRUE(connection.receiveLogFile()->isOpen());
    connection.stopLogs();
    std::filesystem::remove_all(folder);
}

} // namespace connection_test_cases
