#include "runtime/core/runtime/Runtime.h"

#include "runtime/core/connection/IAsyncConnection_s.h"
#include "runtime/core/connection/IConnectionObserver.h"
#include "runtime/core/ethernet/IEthernetConnection.h"
#include "runtime/core/ports/AskingCallback.h"
#include "runtime/support/IpGatewaySimulator.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ethernet_connection_callbacks_test_cases {

using namespace QCCompLib;

namespace {

constexpr int kNmea0183Mode = 1;

struct AskingOnError : IConnectionObserver {
    explicit AskingOnError(AskingCallback& asking)
        : callback(asking)
    {
    }
    void onPortOpened() override { }
    void onPortClosed() override { }
    void onPortError(int) override { callback.called(); }
    AskingCallback& callback;
};

} // namespace

// The IP connection's own port, read by the local end point's link: an observer told on the
// port's reader thread that the link went away may link and unlink devices while the program
// closes the port, which waits for that thread.
TEST(EthernetConnectionCallbacksTest, AnObserverOfTheOwnPortMayUnlinkDevicesWhileTheProgramClosesIt)
{
    IpGatewaySimulator gateway;
    ASSERT_TRUE(gateway.ready());
    const Watchdog watchdog(std::chrono::seconds(30), "closing the IP connection's own port");
    Runtime* asked = nullptr;
    AskingCallback asking([&] {
        asked->disconnectIpDevice(nullptr);
        asked->getEndPoint();
        asked->getEthernetConnection()->portInfoText(0);
    });
    AskingOnError observer(asking);
    // Last, so that it goes first: the observer outlives it.
    Runtime runtime("Ethernet", Runtime::kIp, 0);
    asked = &runtime;
    IEthernetConnection& connection = *runtime.getEthernetConnection();
    ASSERT_EQ(dynamic_cast<IAsyncConnection_s&>(connection).addObserver(&observer), 0);
    ASSERT_EQ(connection.open(gateway.host(), gateway.port(), "tcp", 0, "client"), 0);
    // Taken by the gateway, so that it has a link to drop.
    ASSERT_TRUE(gateway.waitForOpen(1));
    // A change of the link's mode ties the new link to the connection's port.
    ASSERT_EQ(runtime.setProtocolMode(kNmea0183Mode), 0);

    int closed = -1;
    ASSERT_TRUE(asking.during([&] { closed = connection.close(); }, [&] { gateway.dropLinks(); }));
    EXPECT_EQ(closed, 0);
    EXPECT_GT(asking.asked(), 0);
    dynamic_cast<IAsyncConnection_s&>(connection).removeObserver(&observer);
}

} // namespace ethernet_connection_callbacks_test_cases
