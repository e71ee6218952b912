// The main window's IP Device List against a gateway on the network, announced by the avahi
// responder of the private network that run_mdns_test.sh makes (the ctest test
// app_shell_mdns_network runs this suite there).
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/support/WxTestApp.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/frame/MainFrame.h"
#include "common/logging/Logger.h"
#include "common/tables/IGridTable.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/IpGatewaySimulator.h"
#include "runtime/support/MdnsPublisher.h"

#include <gtest/gtest.h>

#include <wx/weakref.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace ip_device_on_the_network_test_cases {

namespace {

using Shell::MainFrame;

class IpDeviceOnTheNetwork : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("QUOR_MDNS_RESPONDER"))
            GTEST_SKIP() << "run through run_mdns_test.sh (needs avahi in a private network)";
        routes->init(runtimeManager, false);
        runtimeManager->setLogger(logger);
    }
    void TearDown() override
    {
        if (frame) {
            wxWeakRef<wxWindow> window(frame);
            frame->Close();
            GuiTest::pumpUntil([&] { return !window; });
        }
        if (started)
            routes->deactivate("AppData");
        runtimeManager->setLogger(nullptr);
    }

    // The program as it starts with these settings: its window with the ribbon, then the
    // application data (which asks for the browse) and IP discovery on the adapter the settings
    // keep.
    void startTheProgram()
    {
        ui = std::make_unique<UIManager>(routes, settings);
        ui->loadSettings();
        facade = std::make_unique<UIManagerRibbonFacade>(*ui);
        frame = new MainFrame(
            nullptr, routes, logger, home.path("layout.json"),
            [this](const std::string& caption, const std::string& text) {
                boxes.push_back({ caption, text });
            },
            makeRibbonOptions(*facade, ""));
        frame->SetSize(1280, 800);
        frame->Show();
        routes->activate("AppData");
        started = true;
        ASSERT_TRUE(frame->startIpDiscovery(ui->getAdapter())) << "no discovery on the adapter " << ui->getAdapter();
    }

    UserFolders home; // the program's settings, logs and documents go here
    std::shared_ptr<FileAppSettings> settings = std::make_shared<FileAppSettings>(home.path("settings.json"));
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    MainFrame* frame = nullptr;
    bool started = false;
    std::vector<std::pair<std::string, std::string>> boxes;
};

// The installer powered the gateway, then started the program on a laptop on the boat's network
// (here loopback, the adapter the settings keep): the gateway's service was published, and the
// responder's announcements were over, before the program started. The gateway answers the
// browse's own questions, and the IP Device List shows it once, with what its link told.
TEST_F(IpDeviceOnTheNetwork, AGatewayPoweredBeforeTheProgramIsListed)
{
    IpGatewaySimulator gateway;
    ASSERT_TRUE(gateway.ready());
    MdnsPublisher publisher("QuorBoatGw", "_bst._tcp", gateway.port());
    ASSERT_TRUE(publisher.running());
    ASSERT_TRUE(publisher.waitUntilAnnounced()) << "the responder did not announce the service";
    ASSERT_EQ(settings->setAdapter("Loopback"), 0);

    startTheProgram();
    GuiLib::GridTableListCtrlMFC& list = frame->ipDeviceListPane()->list();
    const GatewaySimulator::Identity identity;
    const std::string key = std::to_string(identity.canName);
    ASSERT_TRUE(GuiTest::pumpUntil(
        [&] { return list.table() && list.table()->rowIndexOf(key) < list.table()->rowCount(); }, 20000))
        << "the gateway on the network was not listed";
    // Its row has come: the window places the IP panes before the picture is taken.
    GuiTest::pumpFor(1000);
    GuiTest::saveScreenshot(*frame, "ip_device_list_gateway_powered_before_the_program");

    ASSERT_EQ(list.GetNumberRows(), 1);
    std::string shown;
    for (int column = 0; column < list.GetNumberCols(); ++column)
        shown += list.GetColLabelValue(column).utf8_string() + "=" + list.GetCellValue(0, column).utf8_string() + "; ";
    // Its address, and the identity and hardware that its link check read.
    for (const std::string& text : { "IP Address=" + gateway.host() + ";", "Serial Id=" + identity.serialCode + ";",
             std::string("Software Id= \"") + identity.softwareVersion + "\";",
             std::string("Hardware Id= \"") + identity.modelVersion + "\";" })
        EXPECT_NE(shown.find(text), std::string::npos) << text << " is not in " << shown;
    EXPECT_TRUE(boxes.empty()) << boxes.front().first << ": " << boxes.front().second;
}

} // namespace

} // namespace ip_device_on_the_network_test_cases
