// What an observer of the IP network may call from inside its call: the network's own operations
// (its start and stop among them) return there, whichever of the network's threads heard the
// change, and whatever another thread does to the network meanwhile.
#include "IpDiscoveryFakes.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/ipnet/EthernetNetwork.h"
#include "runtime/core/mdns/ServiceBrowse.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace ethernet_network_observer_calls_test_cases {

using namespace ipnet_test;
using QCCompLib::EthernetNetwork;
using QCCompLib::IEthernetNetwork;

namespace {

const std::string kDevice = "10.0.0.5";

// Runs what it is armed with from inside the first of its calls that finds the network ready
// for it, once.
class CallingObserver : public QCCompLib::INetworkObserver_s {
public:
    void arm(std::function<bool()> ready, std::function<void()> call)
    {
        std::lock_guard lock(m_mutex);
        m_ready = std::move(ready);
        m_call = std::move(call);
    }
    void onNetworkChanged() override
    {
        ++changes;
        std::function<void()> call;
        {
            std::lock_guard lock(m_mutex);
            if (m_call && m_ready())
                call = std::exchange(m_call, nullptr);
        }
        if (!call)
            return;
        call();
        ++callsDone;
    }

    std::atomic<int> changes { 0 };
    std::atomic<int> callsDone { 0 };

private:
    std::mutex m_mutex;
    std::function<bool()> m_ready;
    std::function<void()> m_call;
};

// The network with a browse whose socket receives on a thread of its own, as a real one does.
class EthernetNetworkObserverCalls : public ::testing::Test {
protected:
    EthernetNetworkObserverCalls()
    {
        network.setSocketFactory([this] {
            auto* created = new ThreadedLoopSocket(closes);
            socket = created;
            return created;
        });
        ip.addBrowse(ServiceBrowse { "_bst._tcp", 0 }, 2);
        ip.addObserver(&observer);
    }
    ~EthernetNetworkObserverCalls() override
    {
        ip.stop();
        ip.removeObserver(&observer);
    }

    void receive(const Bytes& datagram) { socket.load()->notifyObservers(kDevice, datagram.data(), datagram.size()); }
    std::size_t listedCount()
    {
        QuorKitLib::NmeaDeviceInfoMap out;
        ip.copyDeviceInfo(out);
        return out.count();
    }
    std::function<bool()> deviceKnown()
    {
        return [this] { return network.deviceCount() == 1; };
    }

    static std::string testName()
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(test->test_suite_name()) + "." + test->name();
    }

    // First, so that it watches the network's stop at the end too.
    const Watchdog watchdog { std::chrono::seconds(30), testName() };
    FakeHost host;
    EthernetNetwork network { nullptr, nullptr, &host };
    IEthernetNetwork& ip = network;
    CallingObserver observer;
    std::atomic<ThreadedLoopSocket*> socket { nullptr };
    std::atomic<int> closes { 0 };
    const DeviceScript device;
};

// How a change reaches the observers: which of the network's threads hears it, and where.
struct ChangeCase {
    const char* name;
    bool knownFirst; // the device's text record came before, with nobody armed
    bool answersLinkCheck;
    bool announces; // a whole answer to the browse, else the device's text record
    bool readyWhenListed; // else once the table holds the device
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class StopFromTheCall : public EthernetNetworkObserverCalls, public ::testing::WithParamInterface<ChangeCase> { };

// The program's observer stops discovery when it hears of a device: the stop ends the browse's
// receive thread and the link checks' pool, one of which told the observer.
TEST_P(StopFromTheCall, ReturnsAndTheNetworkStartsAgain)
{
    const ChangeCase& c = GetParam();
    if (c.answersLinkCheck)
        host.script(kDevice, device);
    ip.start();
    if (c.knownFirst) {
        receive(identityText(device));
        ASSERT_TRUE(eventually([&] { return network.deviceCount() == 1; }));
    }
    std::atomic<int> toldAtStop { -1 };
    observer.arm(c.readyWhenListed ? std::function<bool()>([this] { return listedCount() == 1; }) : deviceKnown(),
        [&] {
            ip.stop();
            toldAtStop = observer.changes.load();
        });
    receive(c.announces ? serviceAnswer("Gw", 50152) : identityText(device));

    ASSERT_TRUE(eventually([&] { return observer.callsDone == 1; }));
    EXPECT_FALSE(ip.isStarted());
    EXPECT_EQ(network.deviceCount(), 0u);
    EXPECT_TRUE(eventually([&] { return observer.changes > toldAtStop; })) << "nobody heard of the emptied table";

    ip.start();
    receive(identityText(device));
    EXPECT_TRUE(eventually([&] { return network.deviceCount() == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Changes, StopFromTheCall,
    ::testing::Values(ChangeCase { "TextRecordOfANewDevice", false, false, false, false },
        ChangeCase { "AnswerThatMakesAKnownDevicePresent", true, false, true, true },
        ChangeCase { "LinkCheckThatIdentifiesTheDevice", false, true, true, false }),
    [](const auto& info) { return std::string(info.param.name); });

struct OperationCase {
    const char* name;
    std::function<void(IEthernetNetwork&)> call;
};

void PrintTo(const OperationCase& c, std::ostream* out)
{
    *out << c.name;
}

class CallWhileStopping : public EthernetNetworkObserverCalls,
                          public ::testing::WithParamInterface<OperationCase> { };

// The program stops discovery on one thread while its observer, told of a device, calls the
// network on another: the stop ends the threads that tell the observers, and the observer's call
// needs what the stop holds meanwhile.
TEST_P(CallWhileStopping, BothReturn)
{
    const OperationCase& c = GetParam();
    ip.start();
    std::atomic<bool> inside { false };
    const int closesBefore = closes;
    observer.arm(deviceKnown(), [&] {
        inside = true;
        // Until the stop has begun to end the browse's receive thread, or for a while.
        eventually([&] { return closes > closesBefore; });
        c.call(ip);
    });
    receive(identityText(device));
    ASSERT_TRUE(eventually([&] { return inside.load(); }));
    std::thread stopper([this] { ip.stop(); });
    const bool returned = eventually([&] { return observer.callsDone == 1; });
    stopper.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(ip.isStarted());
}

INSTANTIATE_TEST_SUITE_P(Operations, CallWhileStopping,
    ::testing::Values(
        OperationCase { "SetInterfaceAddress", [](IEthernetNetwork& n) { n.setInterfaceAddress(0, "127.0.0.1"); } },
        OperationCase { "AddBrowse", [](IEthernetNetwork& n) { n.addBrowse(ServiceBrowse { "_web._tcp", 0 }, 3); } },
        OperationCase { "RemoveAllBrowses", [](IEthernetNetwork& n) { n.removeAllBrowses(); } },
        OperationCase { "IsStarted", [](IEthernetNetwork& n) { n.isStarted(); } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace ethernet_network_observer_calls_test_cases
