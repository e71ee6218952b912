#include "runtime/core/runtime/Runtime.h"

#include "runtime/core/serial/ISerialConnection.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/endpoint/IUnsolicitedObserver.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/protocol/mdt/IMDTObserver.h"
#include "runtime/support/FakeDevice.h"
#include "runtime/support/IpGatewaySimulator.h"
#include "runtime/support/SimulatedGatewayTest.h"
#include "runtime/support/Watchdog.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace runtime_observers_calling_back_test_cases {

using namespace QCCompLib;
using Clock = std::chrono::steady_clock;

namespace {

// How many calls back the runtime must have come through.
constexpr int kCallsBack = 20;
constexpr std::uint8_t kBusDevice = 35;

// An observer that calls the runtime back from inside each of its calls on the event-queue
// worker, as a caller's observer may: looks end points up, sends, changes observers.
class CallingBack : public INMEA2kObserver_s, public IUnsolicitedObserver {
public:
    explicit CallingBack(std::function<void()> action)
        : m_action(std::move(action))
    {
    }

    void onN2kMessage(const N2KMsg_s&) override { callBack(); }
    void onSystemStatus(const SystemStatusReport*) override { callBack(); }
    void onError(int) override { }

    int callsBack() const { return m_callsBack.load(); }
    bool waitForCallsBack(std::chrono::seconds limit) const
    {
        const auto end = Clock::now() + limit;
        while (m_callsBack.load() < kCallsBack && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return m_callsBack.load() >= kCallsBack;
    }

private:
    void callBack()
    {
        m_action();
        m_callsBack.fetch_add(1);
    }

    std::function<void()> m_action;
    std::atomic<int> m_callsBack { 0 };
};

struct Quiet final : IMDTObserver {
    void onTransferData(IMDT_Data* data) override { delete data; }
    void onTransferRequested() override { }
    void onTransferError(int) override { }
};

// Adds the quiet observer through the runtime on one call, removes it on the next.
std::function<void()> togglesAnMdtObserver(IRuntime& runtime)
{
    auto quiet = std::make_shared<Quiet>();
    auto added = std::make_shared<bool>(false);
    return [&runtime, quiet, added] {
        IMDT& mdt = runtime;
        if (*added)
            mdt.removeObserver(quiet.get());
        else
            mdt.addObserver(quiet.get());
        *added = !*added;
    };
}

// A system status report as a device sends it unasked.
Bytes systemStatus()
{
    return fake_device::bemResponse(0xA0F2, Bytes { 1, 10, 10, 0, 0, 0, 0, 1, 10, 0, 10, 0, 0, 0, 0, 0, 0 });
}

Bytes n2kMessage()
{
    return fake_device::n2kMessage(127250, kBusDevice, Bytes(8, 0x11));
}

// One kind of observer that calls back into a serial runtime, with what it does.
struct SerialCase {
    const char* name;
    // Registers the observer with the runtime; returns what takes it away again.
    std::function<std::function<void()>(Runtime&, CallingBack&)> listen;
    std::function<std::function<void()>(Runtime&)> action;
};

void PrintTo(const SerialCase& c, std::ostream* os)
{
    *os << c.name;
}

const SerialCase kSerialCases[] = {
    { "AnNmea2000ObserverSendsAMessageTooLong",
        [](Runtime& r, CallingBack& o) {
            static_cast<INMEA2k&>(r).addObserver(&o);
            return std::function<void()>([&r, &o] { static_cast<INMEA2k&>(r).removeObserver(&o); });
        },
        [](Runtime& r) {
            return std::function<void()>([&r] {
                const std::vector<std::uint8_t> data(240, 0x5A);
                static_cast<INMEA2k&>(r).send(3, 130820, 255, static_cast<std::uint32_t>(data.size()), data.data());
            });
        } },
    { "TheGatewaysReportObserverSwitchesEraseReports",
        [](Runtime& r, CallingBack& o) {
            const auto gateway = r.getEndPoint();
            gateway->addUnsolicitedObserver(&o);
            return std::function<void()>([gateway, &o] { gateway->removeUnsolicitedObserver(&o); });
        },
        [](Runtime& r) {
            auto on = std::make_shared<bool>(false);
            return std::function<void()>([&r, on] {
                *on = !*on;
                if (*on)
                    r.getEndPoint()->enableBootEraseFlashV2Reports();
                else
                    r.getEndPoint()->disableBootEraseFlashV2Reports();
            });
        } },
    { "ABusDevicesReportObserverLooksUpEndPoints",
        [](Runtime& r, CallingBack& o) {
            const auto device = r.getRemoteEndPoint(kBusDevice);
            device->addUnsolicitedObserver(&o);
            return std::function<void()>([device, &o] { device->removeUnsolicitedObserver(&o); });
        },
        [](Runtime& r) {
            return std::function<void()>([&r] {
                r.getEndPoint();
                r.getRemoteEndPoint(kBusDevice);
            });
        } },
};

} // namespace

class RuntimeObserversCallingBackTest : public SimulatedGatewayTest,
                                        public ::testing::WithParamInterface<SerialCase> { };

// An observer of the serial runtime calls the runtime back from inside its calls on the worker,
// while the gateway streams its bus's traffic and the reports of itself and of a bus device: the
// call returns, the worker goes on delivering, and the runtime can be destroyed afterwards.
TEST_P(RuntimeObserversCallingBackTest, TheRuntimeAnswersFromInsideTheCall)
{
    if (!gatewayReady())
        return;
    const SerialCase& c = GetParam();
    const Watchdog watchdog(std::chrono::seconds(60), c.name);
    auto runtime = std::make_unique<Runtime>("Serial", Runtime::kSerial, 0);
    ASSERT_EQ(runtime->getSerialConnection()->open(nearPath().c_str(), 115200), 0);
    CallingBack observer(c.action(*runtime));
    const std::function<void()> leave = c.listen(*runtime, observer);

    std::atomic<bool> stop { false };
    std::thread traffic([&] {
        const Bytes burst = GatewaySimulator::frame(n2kMessage()) + GatewaySimulator::frame(systemStatus())
            + GatewaySimulator::frame(fake_device::carriedFrom(kBusDevice, systemStatus()));
        while (!stop.load()) {
            gateway->sendRaw(burst);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const bool calledBack = observer.waitForCallsBack(std::chrono::seconds(20));
    stop.store(true);
    traffic.join();
    leave();
    runtime.reset();

    EXPECT_TRUE(calledBack) << "the runtime came back " << observer.callsBack() << " times";
}

INSTANTIATE_TEST_SUITE_P(EachObserver, RuntimeObserversCallingBackTest, ::testing::ValuesIn(kSerialCases),
    [](const ::testing::TestParamInfo<SerialCase>& info) { return std::string(info.param.name); });

namespace {

struct IpCase {
    const char* name;
    std::function<std::function<void()>(Runtime&)> action;
};

void PrintTo(const IpCase& c, std::ostream* os)
{
    *os << c.name;
}

const IpCase kIpCases[] = {
    { "ChangesObservers", [](Runtime& r) { return togglesAnMdtObserver(r); } },
    { "Sends",
        [](Runtime& r) {
            return std::function<void()>([&r] {
                const std::uint8_t data[8] = { 0, 0x10, 0x27, 0, 0, 0, 0, 0 };
                static_cast<INMEA2k&>(r).send(3, 127488, 255, sizeof data, data);
            });
        } },
    { "LooksUpEndPoints", [](Runtime& r) { return std::function<void()>([&r] { r.getEndPoint(); }); } },
};

} // namespace

class RuntimeIpObserversCallingBackTest : public ::testing::TestWithParam<IpCase> { };

// An NMEA 2000 observer of the IP runtime calls the runtime back from inside its calls on the
// worker, where the connected device's traffic reaches it: the worker goes on delivering, and the
// runtime can be destroyed afterwards.
TEST_P(RuntimeIpObserversCallingBackTest, TheRuntimeAnswersFromInsideTheCall)
{
    const IpCase& c = GetParam();
    const Watchdog watchdog(std::chrono::seconds(60), std::string("an IP runtime's observer that ") + c.name);
    IpGatewaySimulator device;
    ASSERT_TRUE(device.ready());
    auto runtime = std::make_unique<Runtime>("IPv4", Runtime::kIp, 0);
    ASSERT_EQ(runtime->setRemoteIpMode(), 0);
    CallingBack observer(c.action(*runtime));
    ASSERT_EQ(static_cast<INMEA2k&>(*runtime).addObserver(&observer), 0);
    const auto endPoint = runtime->connectIpDevice(device.host(), device.port());
    ASSERT_NE(endPoint, nullptr);
    ASSERT_TRUE(device.waitForAccepted(1));

    std::atomic<bool> stop { false };
    std::thread traffic([&] {
        while (!stop.load()) {
            device.sendMessage(n2kMessage());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const bool calledBack = observer.waitForCallsBack(std::chrono::seconds(20));
    stop.store(true);
    traffic.join();
    static_cast<INMEA2k&>(*runtime).removeObserver(&observer);
    runtime->disconnectIpDevice(endPoint);
    runtime.reset();

    EXPECT_TRUE(calledBack) << "the runtime came back " << observer.callsBack() << " times";
}

INSTANTIATE_TEST_SUITE_P(EachObserver, RuntimeIpObserversCallingBackTest, ::testing::ValuesIn(kIpCases),
    [](const ::testing::TestParamInfo<IpCase>& info) { return std::string(info.param.name); });

// The program disconnects an IP device while the device streams and an NMEA 2000 observer looks
// end points up from its calls, taking a moment over each: the device's link lets go of its port,
// which waits for the delivery under way, while that delivery's observer asks for the end points.
TEST(RuntimeIpObserversCallingBack, AnObserverLooksUpEndPointsWhileTheProgramDisconnectsTheDevice)
{
    const Watchdog watchdog(std::chrono::seconds(60), "an observer looking up end points while a device goes");
    constexpr int kRounds = 8;
    IpGatewaySimulator device;
    ASSERT_TRUE(device.ready());
    Runtime runtime("IPv4", Runtime::kIp, 0);
    ASSERT_EQ(runtime.setRemoteIpMode(), 0);
    CallingBack observer([&runtime] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        runtime.getEndPoint();
    });
    ASSERT_EQ(static_cast<INMEA2k&>(runtime).addObserver(&observer), 0);
    std::atomic<bool> stop { false };
    std::thread traffic([&] {
        while (!stop.load()) {
            device.sendMessage(n2kMessage());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int disconnected = 0;
    for (int round = 1; round <= kRounds; ++round) {
        const auto endPoint = runtime.connectIpDevice(device.host(), device.port());
        if (endPoint == nullptr || !device.waitForAccepted(static_cast<std::size_t>(round)))
            break;
        const int heard = observer.callsBack();
        const auto hearing = Clock::now() + std::chrono::seconds(10);
        while (observer.callsBack() < heard + 3 && Clock::now() < hearing)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runtime.disconnectIpDevice(endPoint);
        ++disconnected;
    }
    stop.store(true);
    traffic.join();
    static_cast<INMEA2k&>(runtime).removeObserver(&observer);

    EXPECT_EQ(disconnected, kRounds);
}

} // namespace runtime_observers_calling_back_test_cases
