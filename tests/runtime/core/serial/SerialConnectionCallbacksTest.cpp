#include "runtime/core/runtime/Runtime.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/core/connection/IAsyncConnection_s.h"
#include "runtime/core/connection/IConnectionObserver.h"
#include "runtime/core/serial/ISerialConnection.h"
#include "runtime/support/SimulatedGatewayTest.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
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
