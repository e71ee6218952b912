#include "runtime/core/runtime/Runtime.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/core/connection/IAsyncConnection_s.h"
#include "runtime/core/connection/IConnectionObserver.h"
#include "runtime/core/ports/AskingCallback.h"
#include "runtime/core/serial/ISerialConnection.h"
#include "runtime/protocol/framing/IDeserialiser.h"
#include "runtime/support/SimulatedGatewayTest.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <pty.h>
#include <thread>
#include <unistd.h>

namespace serial_connection_callbacks_test_cases {

using namespace QCCompLib;
using Bytes = GatewaySimulator::Bytes;

namespace {

constexpr unsigned kBaud = 115200;
constexpr auto kLimit = std::chrono::seconds(5);

IAsyncConnection_s& connectionOf(IRuntime& runtime)
{
    return dynamic_cast<IAsyncConnection_s&>(*runtime.getSerialConnection());
}

// What a program's status bar asks of a serial runtime, and what an observer of its traffic
// looks up.
void askTheRuntime(IRuntime& runtime)
{
    ISerialConnection& serial = *runtime.getSerialConnection();
    char percent = 0;
    serial.isOpen();
    serial.getBaudRate();
    serial.getReceiveLoad(&percent);
    runtime.getEndPoint();
}

// A count that a test waits for, with a bound.
class Tally {
public:
    void add()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_count;
        }
        m_changed.notify_all();
    }
    bool waitFor(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kLimit, [&] { return m_count >= count; });
    }
    int count()
    {
        std::lock_guard lock(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

// Told of the port, it has another thread ask the runtime what a status bar asks and waits for
// the answers, as a program that hands the news to its window thread does.
class HandingOver : public IConnectionObserver {
public:
    explicit HandingOver(IRuntime& runtime)
        : m_runtime(runtime)
    {
    }
    void onPortOpened() override { handOver(); }
    void onPortClosed() override { handOver(); }
    void onPortError(int) override { }

    Tally told;

private:
    void handOver()
    {
        std::async(std::launch::async, [this] { askTheRuntime(m_runtime); }).wait();
        told.add();
    }

    IRuntime& m_runtime;
};

// Told of a port error, it closes the port, as a program does when the adapter is unplugged.
class ClosingOnError : public IConnectionObserver {
public:
    explicit ClosingOnError(ISerialConnection& serial)
        : m_serial(serial)
    {
    }
    void onPortOpened() override { }
    void onPortClosed() override { closed.add(); }
    void onPortError(int) override
    {
        m_serial.close();
        errors.add();
    }

    Tally errors;
    Tally closed;

private:
    ISerialConnection& m_serial;
};

struct AskingConsumer : CommonLib::IDeserialiser {
    explicit AskingConsumer(AskingCallback& asking)
        : callback(asking)
    {
    }
    int addObserver(CommonLib::IDeserialiserObserver*) override { return 0; }
    void removeObserver(CommonLib::IDeserialiserObserver*) override { }
    void deserialise(const std::uint8_t*, std::size_t) override { callback.called(); }
    AskingCallback& callback;
};

// The gateway streams NMEA 2000 messages about every millisecond until this goes.
class Streaming {
public:
    explicit Streaming(GatewaySimulator& gateway)
        : m_thread([this, &gateway] {
            const Bytes message = GatewaySimulator::frame(
                GatewaySimulator::n2kReceived({ 127250, 2, 35, 255, Bytes(8, 0x11) }, 10));
            while (!m_stop.load()) {
                gateway.sendRaw(message);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {
    }
    ~Streaming()
    {
        m_stop.store(true);
        m_thread.join();
    }
    Streaming(const Streaming&) = delete;
    Streaming& operator=(const Streaming&) = delete;

private:
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

} // namespace

// A serial runtime, as the program makes one, on the near end of a pty pair with the gateway
// simulator on the far end. Whatever hangs, the runtime's destruction included, ends the test
// program.
class SerialConnectionCallbacksTest : public SimulatedGatewayTest {
protected:
    void SetUp() override
    {
        SimulatedGatewayTest::SetUp();
        if (!gatewayReady())
            return;
        watchdog.emplace(std::chrono::seconds(30), ::testing::UnitTest::GetInstance()->current_test_info()->name());
        runtime = std::make_unique<Runtime>("Serial", Runtime::kSerial, 0);
    }
    void TearDown() override
    {
        runtime.reset();
        watchdog.reset();
    }

    ISerialConnection& serial() { return *runtime->getSerialConnection(); }
    int open() { return serial().open(nearPath().c_str(), kBaud); }

    std::optional<Watchdog> watchdog;
    std::unique_ptr<Runtime> runtime;
};

// The connection's observers are told with no lock of the connection held: one that waits for
// another thread which asks the connection gets its answers, whichever change it is told of and
// whichever thread tells it.
TEST_F(SerialConnectionCallbacksTest, AnObserverToldOfThePortMayWaitForAThreadThatAsksTheRuntime)
{
    if (!gatewayReady())
        return;
    HandingOver observer(*runtime);
    ASSERT_EQ(connectionOf(*runtime).addObserver(&observer), 0);
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        { "the program opens the port", [&] { EXPECT_EQ(open(), 0); } },
        { "the program closes it", [&] { EXPECT_EQ(serial().close(), 0); } },
        { "the program opens it again", [&] { EXPECT_EQ(open(), 0); } },
        { "the adapter goes away",
            [&] {
                gateway->stop();
                pair->end();
            } },
    };
    int told = 0;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.make();
        EXPECT_TRUE(observer.told.waitFor(++told));
    }
    EXPECT_FALSE(serial().isOpen());
    connectionOf(*runtime).removeObserver(&observer);
}

// Callbacks on the event-queue worker and on the port's own thread may ask the runtime while
// the program changes the port: the change waits for the call under way, and holds nothing
// that the call needs meanwhile.
TEST_F(SerialConnectionCallbacksTest, CallbacksMayAskTheRuntimeWhileTheProgramChangesThePort)
{
    if (!gatewayReady())
        return;
    enum class Where { TrafficObserver, RawConsumer };
    const struct {
        const char* name;
        Where where;
        std::function<int(ISerialConnection&, AskingConsumer&)> change;
    } cases[] = {
        { "a traffic observer while the program closes the port", Where::TrafficObserver,
            [](ISerialConnection& s, AskingConsumer&) { return s.close(); } },
        { "a traffic observer while the program changes the baud rate", Where::TrafficObserver,
            [](ISerialConnection& s, AskingConsumer&) { return s.setBaudRate(38400); } },
        { "a raw consumer while the program closes the port", Where::RawConsumer,
            [](ISerialConnection& s, AskingConsumer&) { return s.close(); } },
        { "a raw consumer while the program takes it away", Where::RawConsumer,
            [](ISerialConnection& s, AskingConsumer& c) { return s.removePortDeserialiser(&c); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AskingCallback asking([&] { askTheRuntime(*runtime); });
        AskingTraffic traffic(asking);
        AskingConsumer consumer(asking);
        ASSERT_EQ(open(), 0);
        if (c.where == Where::TrafficObserver)
            ASSERT_EQ(static_cast<INMEA2k&>(*runtime).addObserver(&traffic), 0);
        else
            ASSERT_EQ(serial().addPortDeserialiser(&consumer), 0);
        {
            const Streaming stream(*gateway);
            ASSERT_TRUE(asking.waitUntilHeard());
            int result = -1;
            ASSERT_TRUE(asking.during([&] { result = c.change(serial(), consumer); }));
            EXPECT_EQ(result, 0);
            EXPECT_GT(asking.asked(), 0);
        }
        static_cast<INMEA2k&>(*runtime).removeObserver(&traffic);
        serial().removePortDeserialiser(&consumer);
        serial().close();
    }
}

// An observer that closes the port when the adapter goes away, on the port's own thread: the
// port it lets go of there ends its thread by itself.
TEST_F(SerialConnectionCallbacksTest, AnObserverThatClosesThePortWhenTheAdapterGoesAwayClosesIt)
{
    if (!gatewayReady())
        return;
    ClosingOnError observer(serial());
    ASSERT_EQ(connectionOf(*runtime).addObserver(&observer), 0);
    ASSERT_EQ(open(), 0);

    gateway->stop();
    pair->end();
    EXPECT_TRUE(observer.errors.waitFor(1));
    EXPECT_TRUE(observer.closed.waitFor(1));
    EXPECT_FALSE(serial().isOpen());
    EXPECT_EQ(serial().getBaudRate(), 0u);
    connectionOf(*runtime).removeObserver(&observer);
}

// A device that takes no bytes (a terminal whose far end is never read): the port's refusal of
// more is told to an observer that asks whether the port is open, from the sending thread.
// An observer of the port that the program takes away while it is being told that the port was
// reopened (on the thread that reopened it): removeObserver returns once that call is over, and
// the observer is told nothing more, so that the program may free it then.
TEST_F(SerialConnectionCallbacksTest, AnObserverTakenAwayWhileToldIsToldNothingAfterwards)
{
    if (!gatewayReady())
        return;
    ASSERT_EQ(open(), 0);
    struct Slow : IConnectionObserver {
        void onPortOpened() override { told(); }
        void onPortClosed() override { told(); }
        void onPortError(int) override { told(); }
        void told()
        {
            inside.store(true);
            calls.add();
            if (removed.load())
                lateCalls.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            inside.store(false);
        }
        std::atomic<bool> inside { false };
        std::atomic<bool> removed { false };
        std::atomic<int> lateCalls { 0 };
        Tally calls;
    } observer;
    ASSERT_EQ(connectionOf(*runtime).addObserver(&observer), 0);
    std::atomic<bool> stop { false };
    std::thread reopening([&] {
        while (!stop.load())
            serial().setBaudRate(kBaud);
    });
    ASSERT_TRUE(observer.calls.waitFor(1));
    while (!observer.inside.load())
        std::this_thread::yield();
    connectionOf(*runtime).removeObserver(&observer);
    const bool insideWhenRemoved = observer.inside.load();
    observer.removed.store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.store(true);
    reopening.join();

    EXPECT_FALSE(insideWhenRemoved) << "removeObserver returned while the observer was being told";
    EXPECT_EQ(observer.lateCalls.load(), 0);
}

TEST(SerialConnectionBacklogTest, AnObserverToldOfAWriteBacklogMayAskThePort)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    const Watchdog watchdog(std::chrono::seconds(30), "sending into a full port");
    {
        Runtime runtime("Serial", Runtime::kSerial, 0);
        ISerialConnection& serial = *runtime.getSerialConnection();
        struct AskingOnError : IConnectionObserver {
            void onPortOpened() override { }
            void onPortClosed() override { }
            void onPortError(int code) override
            {
                if (code != QVN_ERR_PORT_WRITE_BACKLOG)
                    return;
                openWhenTold.store(serial->isOpen());
                backlogs.add();
            }
            ISerialConnection* serial = nullptr;
            std::atomic<bool> openWhenTold { false };
            Tally backlogs;
        } observer;
        observer.serial = &serial;
        ASSERT_EQ(connectionOf(runtime).addObserver(&observer), 0);
        ASSERT_EQ(serial.open(name, kBaud), 0);

        const Bytes payload(200, 0x5A);
        // Some 256 KiB fill the port's queue; the bound only ends a port that never refuses.
        for (int sent = 0; sent < 100000 && observer.backlogs.count() == 0; ++sent)
            static_cast<IBST&>(runtime).send(0x11, static_cast<std::uint8_t>(payload.size()), payload.data());
        EXPECT_GT(observer.backlogs.count(), 0);
        EXPECT_TRUE(observer.openWhenTold.load());
        connectionOf(runtime).removeObserver(&observer);
    }
    ::close(master);
}

} // namespace serial_connection_callbacks_test_cases
