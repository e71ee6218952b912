/*
 * Checks three things: the answers of a port that overrides nothing, the turning of a port's
 * reports into queue events, and the spreading of port errors. A chunk given to BarePort::receive
 * reaches the DeviceDataObserver, which posts an event to the queue of the Connection it was built
 * with. KeepingQueue stores events instead of running them, so the tests read them on their own
 * thread. Errors bypass the ports here: the last test calls onError itself, and the code reaches
 * the observers through the Connection's list.
 */
#include "runtime/core/ports/DeviceDataObserver.h"
#include "runtime/core/ports/DeviceEvents.h"
#include "runtime/protocol/ports/IDevice_s.h"
#include "runtime/core/ports/IDeviceDataTarget.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/core/IActiveObject_s.h"
#include "runtime/core/connection/IConnectionObserver.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace ports_test_cases {

using namespace QCCompLib;

namespace {

// A port of a kind that overrides nothing, with a way to report to its observers.
struct BarePort : IDevice_s {
    // The observers get a pointer into bytes, good only during the call. The tests pass
    // temporaries and read the events later, so an event has to carry its own copy.
    void receive(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        forEachObserver([&](IDeviceObserver_s& o) { o.onRxData(name, bytes.data(), bytes.size()); });
    }
};

// An event queue that keeps what is posted.
struct KeepingQueue : IActiveObject_s {
    std::vector<std::unique_ptr<ActiveObjectEvent>> events;
    std::vector<std::string> labels;
    bool registerObserver(IActiveObjectObserver_s*) override { return true; }
    int unregisterObserver(IActiveObjectObserver_s*) override { return 0; }
    void start() override { }
    void stop() override { }
    bool isOtherThread() const override { return true; }
    bool isRunning() const override { return true; }
    bool post(ActiveObjectEvent* event, const char* label) override
    {
        // Takes ownership of the raw pointer; events and labels grow together, so one index serves
        // both.
        events.emplace_back(event);
        labels.emplace_back(label);
        return true;
    }
};

struct ErrorObserver : IConnectionObserver {
    bool throws = false;
    std::vector<int> codes;
    void onPortOpened() override { }
    void onPortClosed() override { }
    void onPortError(int code) override
    {
        // Kept before the throw, so that even a failing observer shows it was reached.
        codes.push_back(code);
        if (throws)
            throw std::runtime_error("observer failed");
    }
};

struct Connection : IDeviceDataTarget {
    KeepingQueue queue;
    std::vector<IConnectionObserver*> observers;
    IActiveObject_s* eventQueue() override { return &queue; }
    // Nothing is caught here: an exception leaving tell would end the loop and skip the later
    // observers, so the caller's tell has to catch it.
    void forEachConnectionObserver(const std::function<void(IConnectionObserver&)>& tell) override
    {
        for (IConnectionObserver* observer : observers)
            tell(*observer);
    }
};

} // namespace

TEST(Ports, BaseOperationsAreNotSupported)
{
    BarePort port;
    // Real buffers, so that a refusal cannot come from a null pointer.
    const std::uint8_t byte = 0;
    char percent = 0;
    EXPECT_EQ(port.open("COM1", 9600, 0), QVN_ERR_PORT_NOT_SUPPORTED);
    EXPECT_EQ(port.openServer("0.0.0.0", 1), QVN_ERR_PORT_NOT_SUPPORTED);
    EXPECT_EQ(port.openClient("127.0.0.1", 1), QVN_ERR_PORT_NOT_SUPPORTED);
    EXPECT_EQ(port.close(), QVN_ERR_PORT_NOT_SUPPORTED);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.getBaudRate(), QVN_ERR_PORT_NOT_SUPPORTED);
    EXPECT_EQ(port.write(&byte, 1), QVN_ERR_PORT_NOT_SUPPORTED);
    EXPECT_EQ(port.getReceiveLoad(&percent), QVN_ERR_PORT_NOT_SUPPORTED);
    EXPECT_EQ(port.infoText(0), "");
}

TEST(Ports, ReceivedChunksBecomeEventsOfTheRightKind)
{
    Connection connection;
    auto observer = std::make_shared<DeviceDataObserver>(&connection);
    BarePort port;
    EXPECT_EQ(port.addObserver(observer), 0);
    // The refused duplicate must not count as a second registration, or each chunk would post two
    // events and the total below would not be 4.
    EXPECT_EQ(port.addObserver(observer), QVN_ERR_OBSERVER_REGISTERED);

    port.receive("", { 1, 2, 3 });
    port.receive("192.168.1.20", { 4 });
    // Called on the observer itself, since BarePort can only report received bytes.
    observer->onConnect();
    observer->onDisconnect();

    // A reference, so the last size check sees the queue as it is after the removal.
    auto& events = connection.queue.events;
    ASSERT_EQ(events.size(), 4u);
    const auto* serial = dynamic_cast<DeviceDataEvent*>(events[0].get());
    const auto* tcp = dynamic_cast<DeviceDataEvent*>(events[1].get());
    ASSERT_TRUE(serial && tcp);
    EXPECT_EQ(serial->kind, AO_EVENT_DEVICE_DATA_UNNAMED);
    EXPECT_EQ(serial->bytes, (std::vector<std::uint8_t> { 1, 2, 3 }));
    EXPECT_EQ(tcp->kind, AO_EVENT_DEVICE_DATA);
    EXPECT_EQ(tcp->portName, "192.168.1.20");
    EXPECT_EQ(events[2]->kind, AO_EVENT_DEVICE_CONNECT);
    EXPECT_EQ(events[3]->kind, AO_EVENT_DEVICE_DISCONNECT);
    EXPECT_EQ(connection.queue.labels[0], "DeviceDataObserver::onRxData");

    // Removed once, it hears nothing more.
    EXPECT_EQ(port.removeObserver(observer), 0);
    port.receive("", { 5 });
    EXPECT_EQ(events.size(), 4u);
}

TEST(Ports, PortErrorsReachEveryConnectionObserverEvenWhenOneThrows)
{
    Connection connection;
    ErrorObserver first, second;
    first.throws = true;
    connection.observers = { &first, &second };
    DeviceDataObserver observer(&connection);
    observer.onError(-98);
    EXPECT_EQ(first.codes, std::vector<int> { -98 });
    EXPECT_EQ(second.codes, std::vector<int> { -98 });
}

} // namespace ports_test_cases
