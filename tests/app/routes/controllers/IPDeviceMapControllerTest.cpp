/*
 * Drives the IP device list through the route handler's put request, whose first parameter is a
 * command word, and checks the list, the grid observer and the errors told. Only the last test
 * needs a gateway: it follows the whole path from a network announcement to a listed device, its
 * selection and the data client's connection. That order matters, because the data client takes
 * its server from the selected device. Whether the data view is on is a flag outside the fixture,
 * reset after each test.
 */
#include "app/routes/controllers/IPDeviceMapController.h"

#include "app/routes/RouteTestSupport.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/routes/controllers/IPDeviceDataController.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/tables/IGridObserver.h"
#include "model/devices/DeviceListTable.h"
#include "runtime/support/IpGatewaySimulator.h"
#include "runtime/support/MdnsPublisher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ip_device_map_controller_test_cases {

namespace {

// Counts the notifications by kind. The counters are atomic because discovery may tell the
// observer from another thread than the test's.
class CountingGridObserver : public CommonLib::IGridObserver {
public:
    void onGridChanged(std::shared_ptr<CommonLib::IGrid>) override { ++gridChanges; }
    void onTableReplaced(std::shared_ptr<CommonLib::IGridTable>) override { ++replacements; }
    void onClearSelection() override { ++clearSelections; }
    std::atomic<int> gridChanges { 0 };
    std::atomic<int> replacements { 0 };
    std::atomic<int> clearSelections { 0 };
};

std::string errorText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    // A distinct text for a call that did not throw, so one comparison catches both a missing and
    // a wrong error.
    return "(no error)";
}

// Counts the grid observers a table tells, by having it tell them once.
int toldObservers(BLLayerLib::N2KDeviceMap_R& list, CountingGridObserver& grid)
{
    // The difference is 1 for a single registration, 2 if the grid had been added twice, 0 once it
    // is removed.
    const int before = grid.gridChanges;
    list.refresh();
    return grid.gridChanges - before;
}

class IPDeviceMapRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        handler->init(runtimeManager, false);
        handler->addObserver("IPDeviceMap", &observer);
        handler->setGridObserver("IPDeviceMap", &grid);
        controller = std::dynamic_pointer_cast<IPDeviceMapController>(handler->getController("IPDeviceMap"));
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        // The flag outlives the fixture: left on, it would carry over into the next test.
        setDataViewFlag(false);
        if (controller)
            controller->deactivate();
        handler->removeObserver("IPDeviceMap", &observer);
    }
    void put(const std::vector<std::string>& parameters)
    {
        std::string body;
        handler->dispatch("api/IPDeviceMap", "put", body, parameters);
    }

    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    std::shared_ptr<IPDeviceMapController> controller;
    RecordingAppDataObserver observer;
    CountingGridObserver grid;
};

TEST_F(IPDeviceMapRoutes, RefusedRequestsThrowAndChangeNothing)
{
    EXPECT_EQ(errorText([&] { put({}); }), "IPDeviceMapController::put(0 parameters)");
    // configure takes exactly an address and a family; one argument or three are refused before
    // the adapter is set, which stays empty.
    for (const std::vector<std::string>& parameters :
        { std::vector<std::string> { "configure", "127.0.0.1" }, { "configure", "127.0.0.1", "IPv4", "x" } })
        EXPECT_EQ(errorText([&] { put(parameters); }),
            "IPDeviceMapController::put(discover with wrong number of parameters)");
    EXPECT_EQ(controller->adapter(), "");
    // An unknown word is ignored rather than refused.
    EXPECT_NO_THROW(put({ "unknown" }));
    EXPECT_TRUE(observer.taken(observer.errors).empty());
}

TEST_F(IPDeviceMapRoutes, StopWhileNotRunningEmptiesTheListAndReportsNothing)
{
    put({ "stop" });
    EXPECT_EQ(controller->deviceList()->rowCount(), 0u);
    // The emptied table is announced to the grid even though nothing was running.
    EXPECT_EQ(grid.replacements, 1);
    EXPECT_TRUE(observer.taken(observer.errors).empty());
}

TEST_F(IPDeviceMapRoutes, StartTwiceAndRegisterKeepOneGridRegistration)
{
    put({ "configure", "127.0.0.1", "IPv4" });
    put({ "start" });
    put({ "start" });
    // Asks again for a grid that the starts have already registered; a repeated entry would make
    // it hear each change twice.
    put({ "register" });
    EXPECT_EQ(toldObservers(*controller->deviceList(), grid), 1);
    put({ "clear" });
    EXPECT_EQ(grid.clearSelections, 1);
    put({ "stop" });
    put({ "unregister" });
    EXPECT_EQ(toldObservers(*controller->deviceList(), grid), 0);
    EXPECT_TRUE(observer.taken(observer.errors).empty());
}

TEST_F(IPDeviceMapRoutes, TheAdapterGoesToTheDataControllerWithTheDataViewOn)
{
    setDataViewFlag(true);
    auto data = std::dynamic_pointer_cast<IPDeviceDataController>(handler->getController("IPDeviceData"));
    ASSERT_NE(data, nullptr);
    // The family word is taken in any letter case.
    for (const char* family : { "IPv6", "ipv6", "IPv4" })
        EXPECT_NO_THROW(put({ "configure", "::1", family }));
    put({ "configure", "127.0.0.1", "IPV4" });
    put({ "start" });
    EXPECT_EQ(data->adapter(), "127.0.0.1");
    // A second address shows that the data controller follows later changes too; its client is not
    // started by any of this.
    put({ "configure", "192.0.2.1", "IPv4" });
    put({ "stop" });
    EXPECT_EQ(data->adapter(), "192.0.2.1");
    EXPECT_FALSE(data->isRunning());
}

// Discovery as the shell drives it, against a gateway that a real responder announces in the
// private network of run_mdns_test.sh.
TEST_F(IPDeviceMapRoutes, AGatewayAnnouncedByAvahiIsListedAndServesTheDataClient)
{
    if (!std::getenv("QUOR_MDNS_RESPONDER"))
        GTEST_SKIP() << "run through run_mdns_test.sh (needs avahi in a private network)";
    IpGatewaySimulator gateway;
    ASSERT_TRUE(gateway.ready());
    MdnsPublisher publisher("QuorRouteGw", "_bst._tcp", gateway.port());
    ASSERT_TRUE(publisher.running());

    handler->activate("AppData"); // starts the browse
    put({ "stop" });
    put({ "configure", "127.0.0.1", "IPv4" });
    put({ "start" });
    const GatewaySimulator::Identity identity;
    // The list is keyed by the CAN name and the address family.
    const std::string key = std::to_string(identity.canName) + ",IPV4";
    const auto list = controller->deviceList();
    // A row index below the row count means found: a missing key gives a number at or past the
    // end.
    ASSERT_TRUE(waitUntil([&] { return list->rowIndexOf(key) < list->rowCount(); }, 20000));
    EXPECT_GT(grid.gridChanges, 0);

    // The data client takes its server from the selected device: its address, the device port.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(RuntimeManager::kIpDevicePort);
    ::inet_pton(AF_INET, "127.0.0.1", &local.sin_addr);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    ::listen(listener, 1);
    try {
        list->cellCommand(0, 0, key); // the menu and properties routes it asks for may not exist
    } catch (const std::invalid_argument&) {
    }
    // The exception may come after the selection, so the selected key is checked and not the
    // command's success.
    ASSERT_EQ(list->selectedKey(), key);
    handler->activate("IPDeviceData");
    const auto data = std::dynamic_pointer_cast<IPDeviceDataController>(handler->getController("IPDeviceData"));
    EXPECT_TRUE(data->isRunning());
    // Returns once the data client has connected, which shows that it went to the selected
    // device's address at the device port.
    const int link = ::accept(listener, nullptr, nullptr);
    EXPECT_GE(link, 0);
    handler->deactivate("IPDeviceData");
    ::close(link);
    ::close(listener);

    put({ "stop" });
    EXPECT_EQ(list->rowCount(), 0u);
    handler->deactivate("AppData");
    EXPECT_TRUE(observer.taken(observer.errors).empty());
}

} // namespace

} // namespace ip_device_map_controller_test_cases
