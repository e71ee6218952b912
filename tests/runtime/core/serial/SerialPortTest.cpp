#include "runtime/core/serial/ITrafficLogs.h"
#include "runtime/core/serial/SerialPort.h"
#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/core/ebl/EblFile.h"
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"
#include "runtime/support/MessageCollector.h"
#include "runtime/support/SimulatedGatewayTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace serial_port_test_cases {

using namespace QCCompLib;
using Bytes = GatewaySimulator::Bytes;

namespace {

constexpr auto kLimit = std::chrono::seconds(5);

// What the port tells its observers.
class RecordingObserver : public IDeviceObserver_s {
public:
    void onError(int code) override
    {
        std::lock_guard lock(mutex);
        errors.push_back(code);
        changed.notify_all();
    }
    void onRxData(std::string portName, const void* data, std::size_t length) override
    {
        std::lock_guard lock(mutex);
        names.push_back(portName);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        received.insert(received.end(), bytes, bytes + length);
        changed.notify_all();
    }
    void onConnect() override { }
    void onDisconnect() override
    {
        std::lock_guard lock(mutex);
        ++disconnects;
        changed.notify_all();
    }
    template <typename Predicate> bool waitFor(Predicate predicate)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kLimit, predicate);
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> errors;
    std::vector<std::string> names;
    Bytes received;
    int disconnects = 0;
};

struct Logs : ITrafficLogs {
    Logs()
        : rx("EblRxTest")
        , tx("EblTxTest")
    {
    }
    IEBL* receiveLog() override { return &rx; }
    IEBL* transmitLog() override { return &tx; }
    EblFile rx;
    EblFile tx;
};

Bytes request(std::uint16_t messageId, const Bytes& payload = {})
{
    std::uint8_t memory[256];
    ByteZoz buffer;
    byteZozInitExternal(&buffer, memory, sizeof memory);
    bem_putMessage(messageId, &buffer, payload.data(), payload.size(), false);
    return GatewaySimulator::frame(Bytes(memory, memory + buffer.length));
}

std::atomic<std::uint64_t> g_fakeNow { 100000 };
std::uint64_t fakeClock()
{
    return g_fakeNow.load();
}

} // namespace

// A port on the near end of a pty pair, a gateway simulator on the far end.
class SerialPortLinkTest : public SimulatedGatewayTest {
protected:
    // The tests read every message the gateway sends: no status reports in between.
    std::chrono::milliseconds gatewayStatusPeriod() const override { return std::chrono::milliseconds(0); }

    void SetUp() override
    {
        SimulatedGatewayTest::SetUp();
        if (!gatewayReady())
            return;
        port = std::make_unique<SerialPort>(&logs, &fakeClock);
        port->addObserver(observer);
        reader.addObserver(&collector);
        port->addDeserialiser(&reader);
    }
    void TearDown() override
    {
        port.reset();
        gateway.reset();
        pair.reset();
    }

    int open(unsigned baud = 115200) { return port->open(nearPath().c_str(), baud, 0); }

    // Asks for the operating mode and returns the mode the answer carries (-1: no answer).
    int askOperatingMode()
    {
        const std::size_t before = collector.taken().size();
        if (port->write(request(0xA111).data(), request(0xA111).size()) != 0)
            return -1;
        if (!collector.waitForMessages(before + 1))
            return -1;
        Bytes answer = collector.taken()[before];
        ByteZoz view;
        byteZozInitView(&view, answer.data(), answer.size());
        OperatingModeResult result {};
        if (bem_decodeOperatingMode(&view, &result) != 0)
            return -1;
        return static_cast<int>(result.operatingMode);
    }

    Logs logs;
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
    MessageCollector collector;
    CommonLib::BDTPDeserialiser reader;
    std::unique_ptr<SerialPort> port;
};

TEST_F(SerialPortLinkTest, ARequestIsAnsweredThroughTheLink)
{
    ASSERT_EQ(open(), 0);
    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(port->getBaudRate(), 115200);
    EXPECT_EQ(askOperatingMode(), gateway->operatingMode());

    // Observers see the same bytes the raw consumer framed, with no port name.
    const Bytes expected = GatewaySimulator::frame(GatewaySimulator::response(
        GatewaySimulator::Identity {}, { 0xA011, { static_cast<std::uint8_t>(gateway->operatingMode()), 0 } }));
    ASSERT_TRUE(observer->waitFor([&] { return observer->received.size() >= expected.size(); }));
    EXPECT_EQ(observer->received, expected);
    EXPECT_EQ(observer->names.front(), "");
}

TEST_F(SerialPortLinkTest, AStreamThatIsOnlyListenedToIsReadInBatches)
{
    ASSERT_EQ(open(), 0);
    // Small chunks a millisecond or more apart, as a busy bus sends them: read one by one,
    // each would wake the port's thread and every consumer behind it.
    Bytes sent;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        const Bytes chunk(8, static_cast<std::uint8_t>(i));
        gateway->sendRaw(chunk);
        sent.insert(sent.end(), chunk.begin(), chunk.end());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto sending = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(observer->waitFor([&] { return observer->received.size() >= sent.size(); }));
    std::lock_guard lock(observer->mutex);
    EXPECT_TRUE(observer->received == sent);
    // At most one read a gathering time while the chunks came, and the one after.
    EXPECT_LE(observer->names.size(), static_cast<std::size_t>(sending.count() / SerialPort::kGatherMs + 3))
        << "over " << sending.count() << " ms";
}

TEST_F(SerialPortLinkTest, ChunksGoOutWholeAndInCallOrder)
{
    ASSERT_EQ(open(), 0);
    gateway->setMode(GatewaySimulator::Mode::Nmea0183); // only record, never answer
    Bytes expected;
    for (int chunk = 0; chunk < 300; ++chunk) {
        const Bytes bytes(static_cast<std::size_t>(1 + chunk % 97), static_cast<std::uint8_t>(chunk));
        ASSERT_EQ(port->write(bytes.data(), bytes.size()), 0);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    ASSERT_TRUE(gateway->waitForBytes(expected.size()));
    EXPECT_EQ(gateway->rawReceived(), expected);
}

TEST_F(SerialPortLinkTest, CloseThenReopenAtAnotherBaudRate)
{
    ASSERT_EQ(open(115200), 0);
    EXPECT_EQ(askOperatingMode(), 1);
    EXPECT_EQ(port->close(), 0);
    EXPECT_FALSE(port->isOpen());
    EXPECT_EQ(port->write("x", 1), QVN_ERR_PORT_NOT_OPEN);
    EXPECT_EQ(port->close(), 0); // closing a closed port changes nothing

    ASSERT_EQ(open(9600), 0);
    EXPECT_EQ(port->getBaudRate(), 9600);
    EXPECT_EQ(askOperatingMode(), 1);
}

TEST_F(SerialPortLinkTest, ASecondOpenOfTheSamePortIsRefused)
{
    ASSERT_EQ(open(), 0);
    SerialPort second(nullptr);
    EXPECT_EQ(second.open(pair->nearPath().c_str(), 115200, 0), QVN_ERR_PORT_OPEN_FAILED);
    EXPECT_EQ(second.lastOpenError(), EWOULDBLOCK);
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(askOperatingMode(), 1); // the first open is unharmed

    port->close();
    EXPECT_EQ(second.open(pair->nearPath().c_str(), 115200, 0), 0);
}

// A terminal's line settings as another program may have them: echo and line editing on.
void setLineEditing(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios settings {};
    ASSERT_EQ(::tcgetattr(fd, &settings), 0);
    settings.c_lflag |= ECHO | ICANON;
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &settings), 0);
    ::close(fd);
}

bool hasLineEditing(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios settings {};
    const bool read = fd >= 0 && ::tcgetattr(fd, &settings) == 0;
    if (fd >= 0)
        ::close(fd);
    return read && (settings.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
}

TEST_F(SerialPortLinkTest, APortAnotherProgramHoldsIsRefusedAndLeftAsItWas)
{
    // Two readers of one line would each get part of what the gateway sends.
    const struct {
        const char* what;
        bool lock;
        int systemError;
    } cases[] = {
        { "locked by it", true, EWOULDBLOCK },
        { "open in it without a lock", false, EBUSY },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setLineEditing(nearPath());
        {
            PortHolder holder(nearPath(), folder.path() + "/holder-" + std::to_string(c.lock), { c.lock });
            ASSERT_TRUE(holder.ready());
            EXPECT_EQ(open(), QVN_ERR_PORT_OPEN_FAILED);
            EXPECT_EQ(port->lastOpenError(), c.systemError);
            EXPECT_FALSE(port->isOpen());
            EXPECT_TRUE(hasLineEditing(nearPath())) << "the holder's line settings were changed";
        }
        // Once the other program has let go, the port is this one's.
        ASSERT_EQ(open(), 0);
        EXPECT_EQ(port->lastOpenError(), 0);
        EXPECT_EQ(askOperatingMode(), 1);
        port->close();
    }
}

TEST_F(SerialPortLinkTest, UnpluggingMidStreamClosesThePortAndTellsTheObservers)
{
    ASSERT_EQ(open(), 0);
    std::vector<GatewaySimulator::N2kMessage> traffic;
    for (int i = 0; i < 50; ++i)
        traffic.push_back({ 127250, 2, 35, 255, Bytes(8, static_cast<std::uint8_t>(i)) });
    gateway->streamN2k(traffic);
    ASSERT_TRUE(collector.waitForMessages(1));

    gateway->stop();
    pair->end(); // the adapter goes away
    ASSERT_TRUE(observer->waitFor([&] { return observer->disconnects == 1; }));
    EXPECT_EQ(observer->errors, (std::vector<int> { QVN_ERR_PORT_SYSTEM_ERROR }));
    EXPECT_FALSE(port->isOpen());
    const std::uint64_t loggedBefore = logs.tx.bytesAccepted();
    EXPECT_EQ(port->write("late", 4), QVN_ERR_PORT_NOT_OPEN);
    EXPECT_EQ(logs.tx.bytesAccepted(), loggedBefore);
    EXPECT_EQ(port->close(), 0);
}

TEST_F(SerialPortLinkTest, TrafficIsCopiedIntoTheLogsWithTimeElementsOnReceipt)
{
    const TickSimulation time;
    setSystemTicks(5000);
    ASSERT_EQ(logs.rx.open((folder.path() + "/link.rx").c_str()), 0);
    ASSERT_EQ(logs.tx.open((folder.path() + "/link.tx").c_str()), 0);
    EXPECT_EQ(port->write("x", 1), QVN_ERR_PORT_NOT_OPEN); // refused, so not logged as sent
    EXPECT_EQ(logs.tx.bytesAccepted(), 0u);

    ASSERT_EQ(open(), 0);
    const Bytes sent = request(0xA111);
    ASSERT_EQ(askOperatingMode(), 1);
    EXPECT_EQ(logs.tx.bytesAccepted(), sent.size());
    ASSERT_TRUE(observer->waitFor([&] { return !observer->received.empty(); }));
    // The log takes the chunk just after the observers have had it.
    std::uint64_t received = 0;
    {
        std::lock_guard lock(observer->mutex);
        received = observer->received.size();
    }
    for (int i = 0; i < 5000 && logs.rx.bytesAccepted() < received; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(logs.rx.bytesAccepted(), received);
    port->close(); // the I/O thread that wrote the log has ended
    EXPECT_GE(logs.rx.timeElementCount(), 1u);
}

TEST_F(SerialPortLinkTest, ReceiveLoadIsMeasuredOverMoreThanASecond)
{
    ASSERT_EQ(open(9600), 0);
    g_fakeNow = 100000;
    port->close(); // a close restarts the measurement at the clock's time
    ASSERT_EQ(open(9600), 0);

    gateway->sendRaw(Bytes(960, 0x55));
    ASSERT_TRUE(observer->waitFor([&] { return observer->received.size() >= 960; }));

    char percent = 77;
    g_fakeNow = 101000; // exactly a second: not yet a measurement
    EXPECT_EQ(port->getReceiveLoad(&percent), 0);
    EXPECT_EQ(percent, 77);
    g_fakeNow = 102000;
    EXPECT_EQ(port->getReceiveLoad(&percent), 0);
    EXPECT_EQ(percent, 50); // 9600 bits of 19200 the line could carry in 2 s
    g_fakeNow = 104000;
    EXPECT_EQ(port->getReceiveLoad(&percent), 0);
    EXPECT_EQ(percent, 0); // the count restarted
    EXPECT_EQ(port->getReceiveLoad(nullptr), 0);
}

TEST(SerialPortTest, APortThatCannotOpenIsRefusedAfterItsAttemptsWithWhatTheSystemSaid)
{
    TempFolder folder;
    const std::string notATerminal = folder.path() + "/file";
    std::ofstream(notATerminal) << "x";
    const struct {
        std::string path;
        int systemError;
    } cases[] = {
        { "/dev/quor-no-such-port", ENOENT },
        { "", ENOENT },
        { notATerminal, ENOTTY },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SerialPort port(nullptr);
        // Callers of the library take this one code for every refusal.
        EXPECT_EQ(port.open(c.path.c_str(), 115200, 0), QVN_ERR_PORT_OPEN_FAILED);
        EXPECT_EQ(port.lastOpenError(), c.systemError);
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(port.write("x", 1), QVN_ERR_PORT_NOT_OPEN);
        EXPECT_EQ(port.close(), 0);
    }
}

TEST(SerialPortTest, RawConsumersAreListedOnce)
{
    SerialPort port(nullptr);
    CommonLib::BDTPDeserialiser reader;
    EXPECT_EQ(port.addDeserialiser(&reader), 0);
    EXPECT_EQ(port.addDeserialiser(&reader), QVN_ERR_OBSERVER_REGISTERED);
    EXPECT_EQ(port.removeDeserialiser(&reader), 0);
    EXPECT_EQ(port.removeDeserialiser(&reader), 0);
}

// A device that takes no bytes (here a terminal whose far end is never read): the queue stops at
// its limit, and the refusal is told to the observers as well as returned.
TEST(SerialPortTest, ADeviceThatTakesNoBytesIsReportedOnceTheQueueIsFull)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    SerialPort port(nullptr);
    auto observer = std::make_shared<RecordingObserver>();
    port.addObserver(observer);
    ASSERT_EQ(port.open(name, 115200, 0), 0);

    const Bytes chunk(4096, 0x5A);
    std::size_t accepted = 0;
    int result = 0;
    while (accepted < 64u * 1024 * 1024 && (result = port.write(chunk.data(), chunk.size())) == 0)
        accepted += chunk.size();
    EXPECT_EQ(result, QVN_ERR_PORT_WRITE_BACKLOG);
    EXPECT_GE(accepted, SerialPort::kWriteQueueLimit - chunk.size());
    EXPECT_LE(accepted, SerialPort::kWriteQueueLimit + 1024 * 1024) << "what the terminal took, at most";
    ASSERT_TRUE(observer->waitFor([&] { return !observer->errors.empty(); }));
    EXPECT_EQ(observer->errors.front(), QVN_ERR_PORT_WRITE_BACKLOG);
    EXPECT_EQ(port.close(), 0);
    ::close(master);
}

// A chunk larger than the terminal holds is partly written from the caller's thread; the rest
// must still go out before anything written after it.
TEST(SerialPortTest, TheRestOfALargeChunkStaysAheadOfLaterChunks)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    SerialPort port(nullptr);
    ASSERT_EQ(port.open(name, 115200, 0), 0);

    Bytes expected(200 * 1024);
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<std::uint8_t>(i * 7 % 251);
    ASSERT_EQ(port.write(expected.data(), expected.size()), 0);
    for (int chunk = 0; chunk < 50; ++chunk) {
        const Bytes bytes(static_cast<std::size_t>(1 + chunk), static_cast<std::uint8_t>(0xF0 + chunk % 16));
        ASSERT_EQ(port.write(bytes.data(), bytes.size()), 0);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    // Once the line is drained, a write goes out directly again.
    Bytes received;
    const auto readAll = [&](std::size_t count) {
        const auto end = std::chrono::steady_clock::now() + kLimit;
        std::uint8_t buffer[4096];
        while (received.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd ready { master, POLLIN, 0 };
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got > 0)
                received.insert(received.end(), buffer, buffer + got);
        }
    };
    readAll(expected.size());
    const Bytes last { 0x01, 0x02, 0x03 };
    ASSERT_EQ(port.write(last.data(), last.size()), 0);
    expected.insert(expected.end(), last.begin(), last.end());
    readAll(expected.size());

    ASSERT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected) << "chunks out of order";
    EXPECT_EQ(port.close(), 0);
    ::close(master);
}

} // namespace serial_port_test_cases
