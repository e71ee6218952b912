// The services of the program against the real route layer and runtime library: start-up
// order, the settings the UI facade loads and keeps, route failures as one box each, and
// teardown that leaves nothing running.
#include "app/routes/controllers/ConfigurationTypes.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/shell/app/ToolkitServices.h"
#include "app/shell/app/UIManager.h"
#include "app/routes/support/UserFolders.h"
#include "app/shell/support/ShownBoxes.h"
#include "standards/database/IGaugeCatalogue.h"

#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace toolkit_services_test_cases {

namespace {

// Starts the full set of services on a settings file in a private home, then checks what the UI
// facade, the route handler and the process-wide state hold. A test writes the settings it needs,
// hands start a FileAppSettings on that path and works through the facade. Boxes are recorded in
// one list shared by the tests, which this reference names; the tests that expect exactly one box
// clear it after start.
auto& g_boxes = ShellTest::shownBoxes();

class ShellServices : public ::testing::Test {
protected:
    // Only the path is set here. A test that writes no settings starts with the file absent.
    void SetUp() override
    {
        ShellTest::keepBoxes();
        settingsPath = (folders.root() / "settings.json").string();
    }
    void TearDown() override { ShellTest::showBoxesAgain(); }

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // start reads it.
    void writeSettings(const std::string& json) { std::ofstream(settingsPath) << json; }

    // Built before SetUp and destroyed after TearDown, so the environment variables point into the
    // private folder for the whole test body.
    UserFolders folders;
    std::string settingsPath;
};

} // namespace

TEST_F(ShellServices, StartLoadsTheSavedChoicesAndStopTakesEverythingDown)
{
    writeSettings(R"({"app_settings":{"com_port":"Offline","com_port_friendly":"Offline","baud_rate":"",)"
                  R"("adapter":"eth0","first_run_complete":"true"}})");
    // Weak pointers watch the two objects without keeping them alive; shared ones would make the
    // expired checks below fail.
    std::weak_ptr<RouteHandler> routeHandler;
    std::weak_ptr<RuntimeManager> runtimeManager;
    {
        ToolkitServices services;
        services.start(std::make_shared<FileAppSettings>(settingsPath));
        ASSERT_NE(services.uiManager(), nullptr);
        // This reference must not be used after stop, which releases the facade.
        UIManager& ui = *services.uiManager();
        EXPECT_EQ(ui.getComPort(), "Offline");
        EXPECT_EQ(ui.getBaudRate(), "115200"); // empty in the file: the default
        EXPECT_EQ(ui.getAdapter(), "eth0");
        EXPECT_TRUE(ui.isFirstRunComplete());
        EXPECT_TRUE(services.routeHandler()->hasController("DeviceMap"));
        // The configurations' gauge selectors list the built-in catalogue.
        EXPECT_EQ(StandardsLib::gaugeCatalogueSource()->makeBuiltIn()->loadedCount(), 187u);
        EXPECT_TRUE(ui.openPort()); // "Offline": the open port closes, nothing opens
        routeHandler = services.routeHandler();
        runtimeManager = services.runtimeManager();
        // Also takes back the gauge catalogue: the same source that gave 187 entries while the
        // services ran gives 0 afterwards.
        services.stop();
        EXPECT_EQ(services.uiManager(), nullptr);
        // Nothing else holds them: the runtimes and their threads are gone here, not later.
        EXPECT_TRUE(routeHandler.expired());
        EXPECT_TRUE(runtimeManager.expired());
        EXPECT_EQ(StandardsLib::gaugeCatalogueSource()->makeBuiltIn()->loadedCount(), 0u);
    }
    // The message is evaluated only when the check fails, and then the list has a first element,
    // so front() is never called on an empty list.
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

// The data view follows the setting; the main window keeps to it (MainFrameTest).
TEST_F(ShellServices, TheDataViewFollowsTheSetting)
{
    for (const bool enabled : { false, true }) {
        // The flag is first set to the opposite of the expected value, so the check passes only if
        // start really applied the setting. With enabled false, for instance, it goes in as true
        // and must come out as false.
        setDataViewFlag(!enabled);
        writeSettings(std::string(R"({"app_settings":{"com_port":"Offline","enable_data_view":")")
            + (enabled ? "true" : "false") + R"("}})");
        ToolkitServices services;
        services.start(std::make_shared<FileAppSettings>(settingsPath));
        EXPECT_EQ(dataViewFlag(), enabled);
        services.stop();
    }
    // The flag outlives the services, so it is put back for the tests that run later.
    setDataViewFlag(false);
}

// The read-only switches and the unlock flag reach the route layer: the AppData controller lists
// the optional configuration types under their own names and reports the attached device's
// start-up messages only while the route handler holds the flag.
TEST_F(ShellServices, SwitchesAndTheUnlockFlagReachTheRouteLayer)
{
    struct Case {
        const char* settings;
        bool unlock;
        std::map<int, std::string> types;
    };
    // The second case shows that the spelling counts. "True" neither unlocks nor lists types 5 and
    // 6, while the lower-case "true" beside it does list type 7. The first case shows that one
    // switch can bring two types.
    const Case cases[] = {
        { R"("unlock_advanced":"true","enable_KTR-1-TBMV1":"true")", true,
            { { 5, " Brenholt RM1 P62318 Configuration (38400 baud)" },
                { 6, " Brenholt RM2 P62904 Configuration (38400 baud)" } } },
        { R"("unlock_advanced":"True","enable_KTR-1-TBMV1":"True","enable_KTR-1-PZ1":"true")", false,
            { { 7, " Ventrisk Unidirectional Configuration (38400 baud)" } } },
    };
    for (const Case& c : cases) {
        // The case's text is pasted into the JSON object as it stands, so it must be whole members
        // separated by commas, with none at either end.
        writeSettings(std::string(R"({"app_settings":{"com_port":"Offline",)") + c.settings + "}}");
        ToolkitServices services;
        services.start(std::make_shared<FileAppSettings>(settingsPath));
        EXPECT_EQ(services.routeHandler()->isUnlockAdvanced(), c.unlock) << c.settings;
        EXPECT_EQ(services.uiManager()->isUnlockAdvanced(), c.unlock) << c.settings;
        // Compares the whole map, so a type listed without its switch fails the test as much as a
        // missing one.
        EXPECT_EQ(configurationTypes(), c.types) << c.settings;
        services.stop();
    }
    // The list is process-wide and still holds the last case's types, so it is emptied here.
    setConfigurationTypes({});
}

TEST_F(ShellServices, ChoicesGoBackToTheSettingsFile)
{
    {
        // The inner scope destroys the services before the file is opened again, so the values
        // checked below come from the saved file and not from the running facade.
        ToolkitServices services;
        services.start(std::make_shared<FileAppSettings>(settingsPath));
        UIManager& ui = *services.uiManager();
        ui.setComPort("/dev/ttyUSB0", "USB serial");
        ui.setBaudRate("230400");
        ui.setFirstRunComplete(true);
        EXPECT_TRUE(ui.saveSettings());
    }
    FileAppSettings saved(settingsPath);
    EXPECT_EQ(saved.getComPort(), "/dev/ttyUSB0");
    EXPECT_EQ(saved.getComPortFriendly(), "USB serial");
    EXPECT_EQ(saved.getBaudRate(), "230400");
    EXPECT_TRUE(saved.getFirstRunComplete());
    // This test chooses no logging path, so a path found here is a default.
    EXPECT_FALSE(saved.getLoggingPath().empty());
}

TEST_F(ShellServices, APortThatCannotBeOpenedGivesOneBoxAndFalse)
{
    ToolkitServices services;
    services.start(std::make_shared<FileAppSettings>(settingsPath));
    g_boxes.clear();
    UIManager& ui = *services.uiManager();
    // Nothing creates this path in the fresh folder, so opening it fails whatever ports the
    // machine has.
    ui.setComPort((folders.root() / "no-such-port").string(), "nothing");
    EXPECT_FALSE(ui.openPort());
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "COM port");
    EXPECT_FALSE(g_boxes[0].text.empty());
}

TEST_F(ShellServices, ARouteThatIsRefusedIsOneBoxTitledWithTheProgramsNameNotTheRoute)
{
    ToolkitServices services;
    services.start(std::make_shared<FileAppSettings>(settingsPath));
    g_boxes.clear();
    UIManager& ui = *services.uiManager();
    EXPECT_FALSE(ui.callRoute("api/NoSuchController", "get", "", {}));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Quorvelin Toolkit");
}

namespace {

// Malformed text throws json_parser_error, which is itself a ptree_error. Replies meant to fail
// inside setConfigTypes must therefore be well-formed JSON, or the throw would come from here and
// prove nothing.
boost::property_tree::ptree readJson(const std::string& text)
{
    std::istringstream in(text);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    return tree;
}

} // namespace

TEST_F(ShellServices, ConfigurationTypesChangeOnlyWithAWholeReply)
{
    ToolkitServices services;
    services.start(std::make_shared<FileAppSettings>(settingsPath));
    UIManager& ui = *services.uiManager();
    // Ids arrive as text and are kept as numbers. The types in "based_on" are looked up by the id
    // of the type that holds them: 2 gives "Gateway standard", and an id that was not in the reply
    // gives an empty list.
    ui.setConfigTypes(readJson(R"({"config_types":[
        {"name":"Gateway full","id":"2","based_on":[{"name":"Gateway standard","id":"3"}]},
        {"name":"Engine monitor","id":"9","based_on":[]}]})"));
    const UIManager::ConfigTypes expected { { "Gateway full", 2 }, { "Engine monitor", 9 } };
    EXPECT_EQ(ui.getConfigTypes(), expected);
    EXPECT_EQ(ui.getBasedOnTypes(2), (UIManager::ConfigTypes { { "Gateway standard", 3 } }));
    EXPECT_TRUE(ui.getBasedOnTypes(7).empty());

    const char* const broken[] = {
        R"({"config_types":[{"name":"AIS","id":"4"}]})", // no "based_on"
        R"({"config_types":[{"name":"AIS","id":"four","based_on":[]}]})",
        R"({"other":1})",
    };
    // The replies break at different depths: a missing child, an id that is no number, and no list
    // at all. After each, the earlier types and their bases must both still stand, so a reply has
    // to be read to its end before it replaces anything.
    for (const char* reply : broken) {
        EXPECT_THROW(ui.setConfigTypes(readJson(reply)), boost::property_tree::ptree_error) << reply;
        EXPECT_EQ(ui.getConfigTypes(), expected) << reply;
        EXPECT_EQ(ui.getBasedOnTypes(2).size(), 1u) << reply;
    }
}

} // namespace toolkit_services_test_cases
