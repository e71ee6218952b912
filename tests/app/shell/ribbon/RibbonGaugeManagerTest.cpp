/*
 * Runs the ribbon's gauge manager command and checks what it opens and which routes it calls
 * afterwards. The fixture's runCommand puts a callback in place of the dialog, so a test can save
 * a gauge at the moment a user would. A facade stub records the route calls and can pass them to a
 * real route handler, which lets one test follow the update into an open configuration. The last
 * test takes the other half: the program's own hook with the real dialog, closed by a script.
 */
#include "app/config/controller/ConfigController.h"
#include "app/config/documents/DocumentControls.h"
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/selection/GaugeCatalogueSource.h"
#include "app/gauges/support/GaugeFolder.h"
#include "app/gui/support/WxTestApp.h"
#include "app/routes/controllers/IController.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/gauges/CustomGaugeManDlg.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/ribbon/IRibbonFacade.h"
#include "app/shell/ribbon/IRibbonHost.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "app/shell/support/ShownBoxes.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/DBEl_AnlgIn.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <functional>

#include <wx/frame.h>

namespace ribbon_gauge_manager_test_cases {

namespace {

using namespace Shell;

// One callRoute call. The defaulted equality compares all four fields, so matching a whole vector
// of these checks the number, order and arguments of the calls together.
struct Route {
    std::string url;
    std::string method;
    std::string body;
    std::vector<std::string> parameters;
    bool operator==(const Route&) const = default;
};

// Answers the ribbon with fixed settings, ignores changes to them, and keeps the route calls for
// the tests to compare.
class RecordingFacade : public IRibbonFacade {
public:
    std::string getComPort() const override { return "Offline"; }
    std::string getComPortFriendly() const override { return "Offline"; }
    std::string getBaudRate() const override { return "115200"; }
    std::string getAdapter() const override { return {}; }
    std::string getLoggingPath() const override { return {}; }
    bool isLoggingEnabled() const override { return false; }
    bool isFirstRunComplete() const override { return true; }
    void setComPort(const std::string&, const std::string&) override { }
    void setBaudRate(const std::string&) override { }
    void setAdapter(const std::string&) override { }
    void setLoggingEnabled(bool) override { }
    void setLoggingPath(const std::string&) override { }
    void setFirstRunComplete(bool) override { }
    void setConfigTypes(const boost::property_tree::ptree&) override { }
    bool openPort() override { return true; }
    bool callRoute(const std::string& url, const std::string& method, const std::string& body,
        const std::vector<std::string>& parameters) override
    {
        // Recorded before forwarding, so the call is in the list even if dispatch throws. The
        // result is true whatever the handler does with it.
        routes.push_back({ url, method, body, parameters });
        if (forwardTo)
            forwardTo->dispatch(url, method, body, parameters);
        return true;
    }
    void pushSettings() override { }
    std::vector<Route> routes;
    // Where the routes go on to, as the program's facade sends them; none: recorded only.
    std::shared_ptr<RouteHandler> forwardTo;
};

class QuietHost : public IRibbonHost {
public:
    void showPane(const std::string&) override { }
    void showAllPanes() override { }
    void resetLayout() override { }
    bool startIpDiscovery(const std::string&) override { return true; }
    void showPortStatus(const std::string&, const std::string&, bool) override { }
    void showLoggingStatus(bool, const std::string&) override { }
    bool isStatusBarShown() const override { return true; }
    void showStatusBar(bool) override { }
};

// The program's controllers without the Config controller.
class RoutesWithoutConfig : public ToolkitRouteHandler {
protected:
    // The base class has to fill the map first; erasing before that would leave its Config entry
    // in place.
    void makeControllers(ControllerMap& controllers) override
    {
        ToolkitRouteHandler::makeControllers(controllers);
        controllers.erase("Config");
    }
};

class RibbonGaugeManager : public ::testing::Test {
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "ribbon"); }
    // A wxFrame is deleted through Destroy, which puts the deletion off until the event loop runs.
    // The pumping gives it that chance before the next test makes its own frame.
    void TearDown() override
    {
        frame->Destroy();
        GuiTest::pumpFor(20);
    }
    // Runs the ribbon's Custom Gauge Manager command; answers the widths the manager was given.
    // whileOpen: what the user does in the manager.
    std::vector<std::map<int, int>> runCommand(
        std::shared_ptr<RouteHandler> routes, const std::function<void()>& whileOpen = {})
    {
        // A test that needs a controller beforehand has already initialised its handler, and then
        // DeviceMap is present and init is not run a second time.
        if (!routes->hasController("DeviceMap"))
            routes->init(runtimeManager, false);
        std::vector<std::map<int, int>> opened;
        RibbonOptions options;
        options.facade = &facade;
        // Holds references to opened and whileOpen. Both outlive the ribbon, which is declared
        // later in this function and so destroyed first.
        options.openGaugeManager = [&opened, &whileOpen](const std::map<int, int>& widths) {
            opened.push_back(widths);
            if (whileOpen)
                whileOpen();
        };
        Ribbon ribbon(frame, host, routes, options, [](const std::string&, const std::string&) { });
        EXPECT_TRUE(ribbon.isCommandEnabled(CMD_GAUGE_MANAGER));
        facade.routes.clear(); // the ribbon asks for the application menu as it starts
        ribbon.runCommand(CMD_GAUGE_MANAGER);
        return opened;
    }

    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    RecordingFacade facade;
    QuietHost host;
    wxFrame* frame = nullptr;
};

// The gauge the user saves in the manager is listed at once by the gauge selector of an open
// engine monitor configuration: the ribbon's update reaches the program's Config controller.
TEST_F(RibbonGaugeManager, OpensTheManagerAndThenTheConfigurationsListTheSavedGauge)
{
    GaugeFolder folder;
    StandardsLib::installGaugeCatalogueSource(std::make_shared<QuorKitLib::GaugeCatalogueSource>());
    auto routes = std::make_shared<ToolkitRouteHandler>();
    routes->init(runtimeManager, false);
    facade.forwardTo = routes;
    // The handler gives out controllers by name under a general type; the cast yields null if
    // Config is missing or of another class, and the assertion stops the test before it is used.
    const auto config = std::dynamic_pointer_cast<ConfigController>(routes->getController("Config"));
    ASSERT_NE(config, nullptr);
    const std::string name = routes->createConfigDocument("Engine room", 0, 3, StandardsLib::DBTT_ZAV, false);
    auto* inputs
        = dynamic_cast<StandardsLib::DBBuilder&>(config->document(name)->getBuilder()).root().getAnlgIns("AnlgIns");
    ASSERT_NE(inputs, nullptr);
    // Kept as a reference across the command, so the later checks read the very selector that was
    // open before, not one built afresh with the new gauge.
    QuorKitLib::SelectGauge& g1 = *inputs->input(14)->gauge();
    // Code 31 is also given to the custom gauge saved below, so that gauge belongs to the
    // parameter this input measures.
    inputs->input(14)->parameter()->selectCode(31); // engine oil pressure
    // The count before the command is also the index at which an added item appears, since items
    // count from zero. It must not be zero, or the list would not have been filled from the
    // catalogue.
    const std::uint64_t catalogueGauges = g1.itemCount();
    ASSERT_GT(catalogueGauges, 0u);

    // Runs inside the hook, so the gauge is already saved when the hook returns and the ribbon
    // goes on to ask for the update.
    const auto opened = runCommand(routes, [] {
        QuorKitLib::CustomGauge gauge(31);
        gauge.setName("OilSender");
        gauge.points().addPoint(0.5, 0.0);
        gauge.points().addPoint(4.5, 689476.0);
        EXPECT_EQ(gauge.save(), 0);
    });
    EXPECT_EQ(opened, (std::vector<std::map<int, int>> { { { 0, 75 }, { 1, 95 } } }));
    // Exactly one call, whose parameter list holds a single empty string; an empty list would not
    // compare equal.
    EXPECT_EQ(facade.routes, (std::vector<Route> { { "api/Config/update gauge selectors", "put", "", { "" } } }));
    ASSERT_EQ(g1.itemCount(), catalogueGauges + 1);
    EXPECT_EQ(g1.itemText(catalogueGauges), "OilSender");
    StandardsLib::installGaugeCatalogueSource(nullptr);
}

// The facade records calls even with nothing to forward to, so an empty list means the ribbon made
// none. The manager still opens once.
TEST_F(RibbonGaugeManager, WithoutAConfigControllerNothingIsUpdated)
{
    EXPECT_EQ(runCommand(std::make_shared<RoutesWithoutConfig>()).size(), 1u);
    EXPECT_TRUE(facade.routes.empty());
}

TEST_F(RibbonGaugeManager, TheProgramsHookRunsTheManagerModally)
{
    GaugeFolder folder;
    ShellTest::keepBoxes(wxOK);
    const RibbonOptions options = makeRibbonOptions(facade, "");
    // An empty std::function would throw when called below, so the test ends here if the program
    // sets no hook.
    ASSERT_TRUE(options.openGaugeManager);
    bool shown = false;
    // The script has to be ready before the hook is called, because a modal dialog holds the
    // caller until something ends it; EndModal in the step is what lets the call return.
    ModalScript script;
    script.then<CustomGaugeManDlg>([&shown](CustomGaugeManDlg& manager) {
        shown = true;
        EXPECT_EQ(manager.GetTitle(), "Custom Gauge Manager");
        manager.EndModal(wxID_CANCEL);
    });
    options.openGaugeManager({ { 0, 75 }, { 1, 95 } });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(script.finished());
    ShellTest::showBoxesAgain();
}

} // namespace

} // namespace ribbon_gauge_manager_test_cases
