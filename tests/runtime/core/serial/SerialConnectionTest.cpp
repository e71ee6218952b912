/*
 * Drives a serial connection through opening, commands, baud changes, unplugging and closing, with
 * a simulated gateway answering on the far end of a pty pair. A command goes from an end point
 * through the connection to the gateway; the answer's bytes come back over the event queue, so the
 * connection must be registered there before a command can succeed. Port events land in an
 * observer that counts them under a lock, and a stub scheduler counts its starts and stops. The
 * tests compare those counts with return codes and getters to see what an operation changed and
 * what it left alone.
 */
#include "runtime/core/serial/SerialConnection.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/core/ActiveObject.h"
#include "runtime/core/connection/IConnectionObserver.h"
#include "runtime/protocol/ports/IDevice_s.h"
#include "runtime/core/services/ITaskScheduler.h"
#include "runtime/protocol/codec/BstN2kWrap.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"
#include "runtime/support/MessageCollector.h"
#include "runtime/support/SimulatedGatewayTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>

namespace serial_connection_test_cases {

using namespace QCCompLib;
using Bytes = GatewaySimulator::Bytes;

namespace {

// Upper bound for waiting on an event. A wait ends as soon as its condition holds, so only a
// failing test spends the full time.
constexpr auto kLimit = std::chrono::seconds(5);
constexpr unsigned kBaud = 115200;

class CountingScheduler : public ITaskScheduler {
public:
    void setLogger(std::shared_ptr<CommonLib::ILogger>) override { }
    // The comma operator counts the call and still returns 0, the success code.
    int start() override { return ++starts, 0; }
    int stop() override { return ++stops, 0; }
    bool scheduleHardwareInfo(std::uint64_t, std::uint8_t, QuorKitLib::NmeaDeviceInfoMap*) override { return false; }

    // Atomic, so a test can read the counts without a lock, whichever thread makes the calls.
    std::atomic<int> starts { 0 };
    std::atomic<int> stops { 0 };
};

// What a connection tells its observers, from whichever thread it tells it.
class PortNews : public IConnectionObserver {
public:
    void onPortOpened() override
    {
        note([&] { ++opened; });
    }
    void onPortClosed() override
    {
        note([&] { ++closed; });
    }
    void onPortError(int code) override
    {
        note([&] { errors.push_back(code); });
    }

    // The predicate runs with the mutex held, so it must read the fields directly. Calling
    // openedCount() or closedCount() from it would lock the same non-recursive mutex twice.
    // Returns false if the condition still fails after kLimit.
    template <typename Predicate> bool waitFor(Predicate predicate)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kLimit, predicate);
    }
    int openedCount()
    {
        std::lock_guard lock(mutex);
        return opened;
    }
    int closedCount()
    {
        std::lock_guard lock(mutex);
        return closed;
    }

    std::mutex mutex;
    std::condition_variable changed;
    int opened = 0;
    int closed = 0;
    std::vector<int> errors;

private:
    // The change is made under the lock that waitFor() holds while it checks, so a waiter either
    // sees the new value or is woken for it; no event slips in between.
    template <typename F> void note(F f)
    {
        std::lock_guard lock(mutex);
        f();
        changed.notify_all();
    }
};

// Fills the record with 0xFF so that a field the command never wrote cannot pass for an expected
// value such as mode 1.
OperatingModeResult unsetRecord()
{
    OperatingModeResult record;
    std::memset(&record, 0xFF, sizeof record);
    return record;
}

// The mode the end point's device reports, or the command's failure code (negative).
int askOperatingMode(EndPoint& endPoint)
{
    OperatingModeResult record = unsetRecord();
    const int code = endPoint.getOperatingMode(&record, 0);
    return code != 0 ? code : static_cast<int>(record.operatingMode);
}

} // namespace

// A serial connection on the near end of a pty pair, the gateway simulator on the far end, and
// the runtime's event queue carrying the received bytes to the connection.
class SerialConnectionTest : public SimulatedGatewayTest {
protected:
    void SetUp() override
    {
        SimulatedGatewayTest::SetUp();
        // Leaving here keeps the connection null, which TearDown() checks for before it closes and
        // unregisters.
        if (!gatewayReady())
            return;
        queue.start();
        connection = std::make_unique<SerialConnection>("Serial", &scheduler, &queue);
        ASSERT_TRUE(queue.registerObserver(connection.get()));
        connection->addObserver(&news);
    }
    // Takes things down from the user to the used: the connection is closed and unregistered while
    // the queue still exists, then destroyed, then the queue stops, and the gateway and the pty
    // pair go last.
    void TearDown() override
    {
        if (connection != nullptr) {
            // The result is ignored because a test may have closed the connection already, and a
            // second close returns an error.
            connection->close();
            queue.unregisterObserver(connection.get());
            connection.reset();
        }
        queue.stop();
        gateway.reset();
        pair.reset();
    }

    int open(unsigned baud = kBaud) { return connection->open(nearPath().c_str(), baud); }
    std::shared_ptr<EndPoint> local() { return connection->getLocalEndPoint(); }

    // Plays the device at that address behind the gateway: the next request that reaches it
    // wrapped in NMEA 2000 gets an operating-mode answer carried back the same way.
    std::future<bool> answerBehindGateway(std::uint8_t address, std::uint16_t mode)
    {
        // Counted in the caller's thread before the task starts. With 3 requests recorded, the
        // task waits for a fourth and reads index 3; counting inside the task could include the
        // awaited request and wait for one more.
        const std::size_t before = gateway->requests().size();
        // The async policy matters: a deferred task would run only at get(), after the command it
        // should answer had given up.
        return std::async(std::launch::async, [this, address, mode, before] {
            if (!gateway->waitForRequests(before + 1))
                return false;
            const Bytes request = gateway->requests()[before];
            // 0x94 send request: destination at 6, the carried BST message from 10.
            if (request.size() < 13 || request[0] != 0x94 || request[6] != address || request[12] != 0x11)
                return false;
            Bytes data { kMakerProprietaryHeader & 0xFF, kMakerProprietaryHeader >> 8 };
            // The mode travels low byte first, so mode 2 is sent as 02 00.
            const Bytes answer = GatewaySimulator::response(
                GatewaySimulator::Identity(), { 0xA011, { std::uint8_t(mode), std::uint8_t(mode >> 8) } });
            data.insert(data.end(), answer.begin(), answer.end());
            gateway->sendMessage(GatewaySimulator::n2kReceived({ 0x1EF00, 7, address, 0xFE, data }, 10));
            return true;
        });
    }

    // Members are destroyed in reverse order, so the scheduler, queue and observer outlive the
    // connection that holds pointers to them.
    CountingScheduler scheduler;
    ActiveObject queue { "RuntimeAO_Serial" };
    PortNews news;
    std::unique_ptr<SerialConnection> connection;
};

TEST_F(SerialConnectionTest, OpeningAttachesTheGatewaysEndPointToThePort)
{
    EXPECT_FALSE(connection->isOpen());
    ASSERT_EQ(open(), 0);

    EXPECT_TRUE(connection->isOpen());
    EXPECT_TRUE(connection->isLiveDevice());
    EXPECT_EQ(connection->getBaudRate(), kBaud);
    EXPECT_EQ(connection->portName(), pair->nearPath());
    EXPECT_EQ(news.openedCount(), 1);
    EXPECT_EQ(scheduler.starts, 1);
    OperatingModeResult record = unsetRecord();
    ASSERT_EQ(local()->getOperatingMode(&record, 0), 0);
    EXPECT_EQ(record.operatingMode, 1u);
    EXPECT_EQ(record.head.header.modelId, 27u);
    EXPECT_EQ(record.head.header.serialId, 1234567u);
    char percent = 0;
    EXPECT_EQ(connection->getReceiveLoad(&percent), 0);
    EXPECT_EQ(connection->getIpCommandTimeout(), 1000u);
}

TEST_F(SerialConnectionTest, CloseLetsGoOfEverythingAndAReopenWorksAgain)
{
    ASSERT_EQ(open(), 0);
    const auto remote = connection->getRemoteEndPoint(35);

    EXPECT_EQ(connection->close(), 0);
    EXPECT_FALSE(connection->isOpen());
    EXPECT_EQ(connection->getBaudRate(), 0u);
    // Without a port the time-out is a fixed 300; with one it depends on the baud rate, as the
    // baud change test shows.
    EXPECT_EQ(connection->getLocalCommandTimeout(), 300u);
    EXPECT_TRUE(connection->portName().empty());
    EXPECT_EQ(connection->getDevice(), nullptr);
    EXPECT_EQ(news.closedCount(), 1);
    EXPECT_EQ(scheduler.stops, 1);
    // A command that finds the link closed ends at once instead of waiting for its time-out.
    EXPECT_EQ(askOperatingMode(*local()), QVN_ERR_CMD_TRANSPORT_CLOSED);
    // Closing drops the remote end points, so the same address now yields a new object.
    EXPECT_NE(connection->getRemoteEndPoint(35), remote);
    // A marker value: the refused call must leave it untouched.
    char percent = 7;
    EXPECT_EQ(connection->getReceiveLoad(&percent), QVN_ERR_PORT_NOT_OPEN);
    EXPECT_EQ(percent, 7);
    // A second close is an error here, while closing a closed SerialPort returns 0.
    EXPECT_EQ(connection->close(), QVN_ERR_PORT_NOT_OPEN);

    ASSERT_EQ(open(), 0);
    EXPECT_TRUE(connection->isOpen());
    EXPECT_EQ(askOperatingMode(*local()), 1);
}

TEST_F(SerialConnectionTest, ABaudChangeReopensTheRememberedPortOnAFreshPort)
{
    std::string name = pair->nearPath();
    ASSERT_EQ(connection->open(name.c_str(), kBaud), 0);
    const std::uint32_t fastTimeout = connection->getLocalCommandTimeout();
    const auto firstPort = connection->getDevice();
    name.assign(name.size(), 'x'); // the caller's text is gone

    ASSERT_EQ(connection->setBaudRate(4800), 0);
    EXPECT_TRUE(connection->isOpen());
    EXPECT_EQ(connection->getBaudRate(), 4800u);
    EXPECT_NE(connection->getDevice(), firstPort);
    EXPECT_FALSE(firstPort->isOpen());
    // A slower line needs longer for the same command: at 10 bits a byte, 4800 baud carries 480
    // bytes a second against 11520 at 115200.
    EXPECT_GT(connection->getLocalCommandTimeout(), fastTimeout);
    // One opening from open() and one from the baud change.
    EXPECT_EQ(news.openedCount(), 2);
    EXPECT_EQ(askOperatingMode(*local()), 1);
}

TEST_F(SerialConnectionTest, ABaudChangeWithoutARememberedPortChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(SerialConnection&)> before;
    };
    const std::string missing = folder.path() + "/missing";
    const Case cases[] = {
        { "before any open", [](SerialConnection&) {} },
        { "after close",
            [&](SerialConnection& c) {
                ASSERT_EQ(c.open(pair->nearPath().c_str(), kBaud), 0);
                c.close();
            } },
        { "after a failed open",
            [&](SerialConnection& c) {
                ASSERT_EQ(c.open(missing.c_str(), kBaud), QVN_ERR_PORT_OPEN_FAILED);
                EXPECT_EQ(c.lastOpenError(), ENOENT);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingScheduler ownScheduler;
        SerialConnection subject("Serial", &ownScheduler, &queue);
        ASSERT_TRUE(queue.registerObserver(&subject));
        PortNews seen;
        subject.addObserver(&seen);
        // A failed ASSERT inside the lambda leaves only the lambda; the loop goes on.
        c.before(subject);
        const bool transportClosed = subject.getLocalEndPoint()->isTransportClosed();
        // Taken as a baseline because the cases differ: the count is already 1 after a close and 0
        // before any open.
        const int closedBefore = seen.closedCount();

        EXPECT_EQ(subject.setBaudRate(9600), QVN_ERR_NO_REMEMBERED_PORT);
        EXPECT_FALSE(subject.isOpen());
        EXPECT_EQ(subject.getBaudRate(), 0u);
        EXPECT_EQ(subject.getDevice(), nullptr);
        EXPECT_EQ(subject.getLocalEndPoint()->isTransportClosed(), transportClosed);
        EXPECT_EQ(seen.closedCount(), closedBefore);

        // Nothing was left behind that keeps the next open from working.
        ASSERT_EQ(subject.open(pair->nearPath().c_str(), kBaud), 0);
        EXPECT_EQ(askOperatingMode(*subject.getLocalEndPoint()), 1);
        subject.close();
        // The subject dies at the end of this pass, so the queue must give up its address first.
        queue.unregisterObserver(&subject);
    }
}

TEST_F(SerialConnectionTest, UnpluggingMidStreamReportsThePortClosedAndNothingWaits)
{
    ASSERT_EQ(open(), 0);
    CommonLib::BDTPDeserialiser reader;
    MessageCollector collector;
    reader.addObserver(&collector);
    ASSERT_EQ(connection->addPortDeserialiser(&reader), 0);
    EXPECT_EQ(connection->addPortDeserialiser(&reader), QVN_ERR_OBSERVER_REGISTERED);
    std::vector<GatewaySimulator::N2kMessage> traffic;
    for (int i = 0; i < 200; ++i)
        traffic.push_back({ 127250, 2, 35, 255, Bytes(8, static_cast<std::uint8_t>(i)) });
    gateway->streamN2k(traffic);
    // One message is enough to show the stream is flowing before the link is cut.
    ASSERT_TRUE(collector.waitForMessages(1));

    gateway->stop();
    pair->end(); // the adapter goes away
    // The closing and the error arrive as separate calls, so the wait covers both and assumes no
    // order.
    ASSERT_TRUE(news.waitFor([&] { return news.closed == 1 && !news.errors.empty(); }));
    EXPECT_EQ(news.errors, (std::vector<int> { QVN_ERR_PORT_SYSTEM_ERROR }));
    EXPECT_FALSE(connection->isOpen());
    EXPECT_EQ(askOperatingMode(*local()), QVN_ERR_CMD_TRANSPORT_CLOSED);

    EXPECT_EQ(connection->close(), QVN_ERR_PORT_NOT_OPEN);
    EXPECT_EQ(connection->getDevice(), nullptr);
    EXPECT_EQ(connection->addPortDeserialiser(&reader), QVN_ERR_PORT_NOT_OPEN);
}

TEST_F(SerialConnectionTest, AnotherConnectionCannotOpenTheSameDevice)
{
    ASSERT_EQ(open(), 0);
    CountingScheduler otherScheduler;
    // Not registered with the queue, since no command is sent through it and only the results of
    // opening are checked.
    SerialConnection other("Other", &otherScheduler, &queue);
    PortNews otherNews;
    other.addObserver(&otherNews);

    EXPECT_EQ(other.open(pair->nearPath().c_str(), kBaud), QVN_ERR_PORT_OPEN_FAILED);
    EXPECT_EQ(other.lastOpenError(), EWOULDBLOCK);
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(other.getBaudRate(), 0u);
    EXPECT_EQ(other.getDevice(), nullptr);
    EXPECT_EQ(otherNews.openedCount(), 0);
    EXPECT_EQ(otherNews.closedCount(), 0);
    EXPECT_EQ(otherScheduler.starts, 0);
    EXPECT_EQ(askOperatingMode(*local()), 1); // the first open is unharmed

    connection->close();
    EXPECT_EQ(other.open(pair->nearPath().c_str(), kBaud), 0);
    other.close();
}

TEST_F(SerialConnectionTest, ARemoteEndPointMadeBeforeOpenIsBoundToEveryPortOpenedLater)
{
    const auto remote = connection->getRemoteEndPoint(35);
    EXPECT_EQ(connection->getRemoteEndPoint(35), remote);
    EXPECT_NE(connection->getRemoteEndPoint(36), remote);

    ASSERT_EQ(open(), 0);
    // Must be set up before the command, which blocks until it is answered or times out.
    auto answered = answerBehindGateway(35, 2);
    // Modes 2 and 3 differ from the gateway's own mode 1, so an answer from the gateway itself
    // would not pass.
    EXPECT_EQ(askOperatingMode(*remote), 2);
    EXPECT_TRUE(answered.get());

    // The new port of a baud change needs the device that the old one held.
    ASSERT_EQ(connection->setBaudRate(38400), 0);
    answered = answerBehindGateway(35, 3);
    EXPECT_EQ(askOperatingMode(*remote), 3);
    EXPECT_TRUE(answered.get());
}

TEST_F(SerialConnectionTest, AGatewaySpeakingNmea0183AnswersInsideTheBstSentence)
{
    gateway->setMode(GatewaySimulator::Mode::Nmea0183);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(askOperatingMode(*local()), QVN_ERR_CMD_TIMEOUT);

    // The end point's serial framing is swapped between unbinding and binding, while the port
    // stays open.
    connection->unbindProtocol();
    ASSERT_EQ(local()->createN183Serial(), 0);
    connection->bindProtocol();
    EXPECT_TRUE(connection->isOpen());
    // Counted after the timed-out attempt, so only the next command adds to it.
    const std::size_t before = gateway->requests().size();
    EXPECT_EQ(askOperatingMode(*local()), 1);

    const std::vector<Bytes> requests = gateway->requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back()[2], 0x11);
    // The raw bytes show the sentence that carried the request, which the unpacked request does
    // not.
    const Bytes raw = gateway->rawReceived();
    const std::string prefix = "!PQVNB,1,1,";
    EXPECT_NE(std::search(raw.begin(), raw.end(), prefix.begin(), prefix.end()), raw.end());
}

} // namespace serial_connection_test_cases
