/*
 * Drives the AppData controller through the route handler, as requests from the user interface
 * would, and checks what comes back. Answers take two paths: dispatch sends them to the registered
 * observer, while dispatchWithResult fills a string for the caller. Settings requests also act on
 * the disk, so those tests look at the log files in a folder of their own. Device events are
 * tested by calling the controller's callbacks directly, which needs no hardware.
 */
#include "app/routes/controllers/AppDataController.h"

#include "app/routes/RouteTestSupport.h"
#include "app/routes/controllers/ConfigurationTypes.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/ports/ComPorts.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "runtime/core/IRuntime.h"
#include "runtime/core/devices/IDeviceService_s.h"
#include "common/models/IdentifierNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <stdexcept>

namespace app_data_controller_test_cases {

namespace {

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

// An element without the named child makes get throw, so a missing field fails the test and is not
// skipped.
std::vector<std::string> childTexts(const pt::ptree& array, const std::string& name)
{
    std::vector<std::string> texts;
    for (const auto& element : array)
        texts.push_back(element.second.get<std::string>(name));
    return texts;
}

// With the error code overload a missing folder gives an empty list instead of an exception.
// Directory order is unspecified, so the names are sorted to make two listings comparable.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Which runtimes ("Serial", "IPv4") have traffic logs in the folder.
std::set<std::string> loggedMedia(const std::string& folder)
{
    std::set<std::string> media;
    for (const std::string& name : filesIn(folder)) {
        for (const char* medium : { "Serial", "IPv4" }) {
            if (name.rfind(std::string("QuorvelinToolkit_") + medium, 0) == 0)
                media.insert(medium);
        }
    }
    return media;
}

// The route handler and runtime manager as the program makes them, with the AppData
// controller's replies and the program log recorded.
class AppDataRoutes : public ::testing::Test {
protected:
    // The manager gets its logger before the handler takes the manager, and the controller can be
    // looked up after init. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        runtimeManager->setLogger(logger);
        handler->init(runtimeManager, false);
        handler->addObserver("AppData", &observer);
        controller = std::dynamic_pointer_cast<AppDataController>(handler->getController("AppData"));
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        // One test destroys the handler itself, hence the check. The observer is registered by
        // address and must be taken off before the fixture's members go.
        if (handler)
            handler->removeObserver("AppData", &observer);
        // The configuration types are shared by the whole process, so types loaded by one test
        // would otherwise show up in the next.
        setConfigurationTypes({});
    }

    // Expects exactly one new reply by the time dispatch returns, so the route must answer on the
    // spot. Without a new reply it yields an empty tree, never the answer to an earlier request.
    pt::ptree get(const std::string& url)
    {
        const std::size_t before = observer.taken(observer.data).size();
        std::string body;
        handler->dispatch(url, "get", body, {});
        const auto data = observer.taken(observer.data);
        EXPECT_EQ(data.size(), before + 1) << url;
        return data.size() > before ? parseJson(data.back()) : pt::ptree();
    }
    // The answer arrives in the string argument here, not through the observer, so the recorded
    // lists play no part.
    pt::ptree getResult(const std::string& url)
    {
        std::string result;
        handler->dispatchWithResult(url, "get", result, {});
        return parseJson(result);
    }
    void putSettings(const std::string& body)
    {
        std::string text = body;
        handler->dispatch("api/AppData/settings", "put", text, {});
    }
    // Each value goes out as a JSON string, the switches too. The path is inserted unescaped, so
    // it must contain no quotes or backslashes.
    std::string settingsBody(const std::string& enable, const std::string& path, const std::string& restart)
    {
        return R"({"enable_logging": ")" + enable + R"(", "logging_path": ")" + path
            + R"(", "restart_network_service": ")" + restart + R"(", "unlock_advanced": "true"})";
    }

    // Declared first, so it is set up before the runtime manager and the handler are made and
    // outlives both.
    UserFolders user;
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    // A second owner beside the handler: the controller lives on until both have let go of it.
    std::shared_ptr<AppDataController> controller;
    RecordingAppDataObserver observer;
};

TEST_F(AppDataRoutes, AllDataListsModelsRatesPortsAndSettingsAlikeEachTime)
{
    const pt::ptree first = get("api/AppData/all_data");
    const pt::ptree second = get("api/AppData/all_data");
    EXPECT_EQ(first, second);

    // Names and ids are compared as ordered lists, so a model that moves fails the test just as a
    // missing one does.
    const pt::ptree& models = first.get_child("config_types");
    EXPECT_EQ(childTexts(models, "name"), (std::vector<std::string> { "KTR-1", "ZAV-1", "KVR-1", "PVR-1" }));
    EXPECT_EQ(childTexts(models, "id"), (std::vector<std::string> { "1", "3", "6", "7" }));
    // One row per model in the order above: KTR-1 offers four types, ZAV-1 a single one.
    const std::vector<std::vector<std::string>> typeIds { { "0", "4", "3", "8" }, { "9" }, { "4", "10", "8" },
        { "4", "10", "8" } };
    std::size_t index = 0;
    for (const auto& model : models)
        EXPECT_EQ(childTexts(model.second.get_child("based_on"), "id"), typeIds[index++]);
    // The leading space belongs to the name.
    EXPECT_EQ(models.front().second.get_child("based_on").front().second.get<std::string>("name"),
        " Current device configuration");

    EXPECT_EQ(childTexts(first.get_child("baud_rates"), "baud_rate"),
        (std::vector<std::string> { "4800", "9600", "19200", "38400", "57600", "115200", "230400" }));
    // The Offline entry closes the list, so the list has a last element even on a machine without
    // ports.
    EXPECT_EQ(first.get_child("com_ports").back().second.get<std::string>("com_port"), "Offline");
    // No settings have been sent yet, so these are the defaults: logging is on with an empty path.
    EXPECT_EQ(first.get<std::string>("enable_logging"), "true");
    EXPECT_EQ(first.get<std::string>("logging_path"), "");
    EXPECT_EQ(first.get<std::string>("restart_network_service"), "true");
    EXPECT_EQ(first.get<std::string>("type"), "all_data");
}

TEST_F(AppDataRoutes, OptionalConfigurationTypesFollowTheSwitches)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the settings object reads it.
    std::ofstream(user.path("settings.json"))
        << R"({"app_settings": {"enable_KTR-1-TBMV1": "true", "enable_KTR-1-PZ1": "true"}})";
    FileAppSettings settings(user.path("settings.json"));
    loadConfigurationTypes(settings);
    const pt::ptree reply = get("api/AppData/all_data");
    // Without the switches the list is 0, 4, 3, 8. The two switches add three types, 5, 6 and 7,
    // directly after the first entry.
    EXPECT_EQ(childTexts(reply.get_child("config_types").front().second.get_child("based_on"), "id"),
        (std::vector<std::string> { "0", "5", "6", "7", "4", "3", "8" }));
}

TEST_F(AppDataRoutes, PortsAreListedEachWithItsOwnFriendlyNameThenOffline)
{
    std::vector<std::string> ports;
    // The expected list comes from the machine the test runs on, so the test holds with any number
    // of ports, none included.
    ASSERT_TRUE(listComPorts(ports));
    const pt::ptree reply = get("api/AppData/ports");
    EXPECT_EQ(reply.get<std::string>("type"), "ports_data");
    std::vector<std::string> expectedNames = ports;
    expectedNames.push_back("Offline");
    const pt::ptree& listed = reply.get_child("com_ports");
    EXPECT_EQ(childTexts(listed, "com_port"), expectedNames);
    for (const auto& element : listed) {
        const std::string name = element.second.get<std::string>("com_port");
        // Preset to the port's own name, which stays the expected text if the lookup finds nothing
        // better.
        std::string friendly = name;
        getComPortFriendlyName(name, friendly);
        EXPECT_EQ(element.second.get<std::string>("com_port_friendly"), name == "Offline" ? "Offline" : friendly);
    }
}

TEST_F(AppDataRoutes, UnknownRequestGivesTheObserversAnEmptyObject)
{
    // The helper also demands one reply, so an unknown request must be answered with an empty
    // object, not with silence.
    EXPECT_TRUE(get("api/AppData/something_else").empty());
}

TEST_F(AppDataRoutes, LoadAndTimeOutsOfAClosedPortAreZero)
{
    const pt::ptree load = getResult("api/AppData/pc_receive_load");
    EXPECT_EQ(load.get<std::string>("PC_RECEIVE_LOAD_DISPLAY"), "(0%)");
    EXPECT_EQ(load.get<std::string>("PC_RECEIVE_LOAD_VALUE"), "0");
    const pt::ptree timeouts = getResult("api/AppData/device_command_timeouts");
    EXPECT_EQ(timeouts.get<std::string>("LOCAL_TIMEOUT_DISPLAY"), "0ms");
    EXPECT_EQ(timeouts.get<std::string>("LOCAL_TIMEOUT_VALUE"), "0");
    EXPECT_EQ(timeouts.get<std::string>("REMOTE_TIMEOUT_DISPLAY"), "0ms");
    EXPECT_EQ(timeouts.get<std::string>("REMOTE_TIMEOUT_VALUE"), "0");

    // Unlike dispatch, which answers an unknown request with an empty object, this path must leave
    // the caller's string as it was.
    std::string result = "untouched";
    handler->dispatchWithResult("api/AppData/unknown", "get", result, {});
    EXPECT_EQ(result, "untouched");
}

TEST_F(AppDataRoutes, LoggingStartsBothLogsUnderTheFolderAndMovesBothWithIt)
{
    const std::string first = user.path("logs-a");
    const std::string second = user.path("logs-b");
    fs::create_directories(first);
    fs::create_directories(second);
    // No trailing separator: the folder and the name are still joined as a path.
    putSettings(settingsBody("true", first, "false"));
    EXPECT_TRUE(observer.taken(observer.errors).empty());
    const auto firstLogs = filesIn(first);
    ASSERT_FALSE(firstLogs.empty());
    for (const std::string& name : firstLogs)
        EXPECT_EQ(name.rfind("QuorvelinToolkit_", 0), 0u) << name;
    // Plain concatenation of folder and file name would put the logs beside the folder, under
    // names that begin with "logs-aQuorvelin".
    for (const std::string& name : filesIn(user.root().string()))
        EXPECT_NE(name.rfind("logs-aQuorvelin", 0), 0u) << name;

    const std::set<std::string> both { "Serial", "IPv4" };
    EXPECT_EQ(loggedMedia(first), both);

    putSettings(settingsBody("true", second + "/", "false"));
    // Both runtimes' logs follow the new folder.
    EXPECT_EQ(loggedMedia(second), both);
    // The same number of files as in the first folder: each log moves, and none is opened twice or
    // left behind.
    EXPECT_EQ(filesIn(second).size(), firstLogs.size());
    const pt::ptree reply = get("api/AppData/all_data");
    // The path is reported exactly as it was sent, trailing separator included.
    EXPECT_EQ(reply.get<std::string>("logging_path"), second + "/");
    EXPECT_EQ(reply.get<std::string>("restart_network_service"), "false");
}

TEST_F(AppDataRoutes, SettingsWithAFaultChangeNothing)
{
    const std::string folder = user.path("logs");
    fs::create_directories(folder);
    // A valid request first, so that there is a state the faulty ones could damage.
    putSettings(settingsBody("true", folder, "false"));
    const auto logs = filesIn(folder);
    // In order: an enable switch that is no boolean, a restart switch that is none, a missing path
    // and JSON that breaks off. Each must give exactly one error reply.
    const std::string bodies[] = {
        settingsBody("maybe", user.path("other"), "true"),
        settingsBody("true", user.path("other"), "perhaps"),
        R"({"enable_logging": "true", "restart_network_service": "true"})",
        R"({"enable_logging": "true", "logging_path": )",
    };
    for (const std::string& body : bodies) {
        const std::size_t errors = observer.taken(observer.errors).size();
        putSettings(body);
        const auto taken = observer.taken(observer.errors);
        ASSERT_EQ(taken.size(), errors + 1) << body;
        EXPECT_EQ(parseJson(taken.back()).get<std::string>("error_caption"), "Logging");
    }
    const pt::ptree reply = get("api/AppData/all_data");
    EXPECT_EQ(reply.get<std::string>("logging_path"), folder);
    EXPECT_EQ(reply.get<std::string>("restart_network_service"), "false");
    EXPECT_EQ(filesIn(folder), logs);
    // The first two bodies name this folder and are faulty elsewhere, so the whole request has to
    // be checked before any folder is made.
    EXPECT_FALSE(fs::exists(user.path("other")));
}

TEST_F(AppDataRoutes, DisabledLoggingKeepsTheRestartSetting)
{
    putSettings(settingsBody("false", user.path("logs"), "false"));
    const pt::ptree reply = get("api/AppData/all_data");
    EXPECT_EQ(reply.get<std::string>("enable_logging"), "false");
    // The request said "false", but the restart setting is not taken over when logging is being
    // disabled, so the default stays.
    EXPECT_EQ(reply.get<std::string>("restart_network_service"), "true");
}

// The logging state tells whether the logs really run, which the setting alone does not.
TEST_F(AppDataRoutes, AMissingLoggingFolderIsMadeAndOneThatCannotBeIsAnErrorReply)
{
    // Three levels are missing, so the parent folders have to be made as well.
    const std::string missing = user.path("no/such/folder");
    putSettings(settingsBody("true", missing, "true"));
    EXPECT_TRUE(observer.taken(observer.errors).empty());
    EXPECT_EQ(loggedMedia(missing), (std::set<std::string> { "Serial", "IPv4" }));
    EXPECT_TRUE(getResult("api/AppData/logging_state").get<bool>("LOGGING_ACTIVE"));

    // A file stands where the folder would go.
    std::ofstream(user.path("file")) << "not a folder";
    putSettings(settingsBody("true", user.path("file/logs"), "true"));
    const auto errors = observer.taken(observer.errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(parseJson(errors.back()).get<std::string>("error_caption"), "Logging");
    const pt::ptree state = getResult("api/AppData/logging_state");
    // Unlike a malformed request, this one is well formed and does take effect: the new path is
    // kept and the earlier logs stop, although the new ones cannot start.
    EXPECT_FALSE(state.get<bool>("LOGGING_ACTIVE"));
    EXPECT_EQ(state.get<std::string>("LOGGING_PATH"), user.path("file/logs"));

    putSettings(settingsBody("false", missing, "true"));
    EXPECT_FALSE(getResult("api/AppData/logging_state").get<bool>("LOGGING_ACTIVE"));
}

TEST_F(AppDataRoutes, ConfigureTakesAnUnsignedDecimalAdapterNumber)
{
    std::string body;
    // Here the number is the last part of the URL; the calls below pass it in the argument list
    // instead.
    handler->dispatch("api/AppData/configure/3", "put", body, {});
    EXPECT_EQ(controller->getAdapterIndex(), 3u);
    // A plain std::stoul would accept "-1", "2x" and " 4", so the check has to be stricter than
    // that. The last number exceeds 32 bits. After each refusal the earlier 3 must still stand.
    for (const char* text : { "-1", "x", "2x", " 4", "99999999999" }) {
        EXPECT_ANY_THROW(handler->dispatch("api/AppData/configure", "put", body, { text })) << text;
        EXPECT_EQ(controller->getAdapterIndex(), 3u) << text;
    }
    EXPECT_THROW(handler->dispatch("api/AppData/configure", "put", body, {}), std::invalid_argument);
}

TEST_F(AppDataRoutes, ActivationWatchesPortsAndBrowsesUntilDeactivated)
{
    // Twice each, as a shell that opens and closes its frame again would.
    for (int round = 0; round < 2; ++round) {
        // The state is checked after both calls of a pair, so the repeat must neither throw nor
        // undo the first. The second round shows that the service starts again after a stop.
        EXPECT_NO_THROW(handler->activate("AppData"));
        EXPECT_NO_THROW(handler->activate("AppData"));
        EXPECT_TRUE(runtimeManager->getSerialRuntime()->getDeviceService()->isStarted());
        EXPECT_NO_THROW(handler->deactivate("AppData"));
        EXPECT_NO_THROW(handler->deactivate("AppData"));
        EXPECT_FALSE(runtimeManager->getSerialRuntime()->getDeviceService()->isStarted());
    }
}

TEST_F(AppDataRoutes, AControllerEndedWhileActiveLeavesTheDeviceServiceNothingThatPointsAtIt)
{
    handler->activate("AppData");
    // Converted while the controller is alive. Later the pointer serves purely as an address to
    // look for in the service's list and must not be followed.
    QCCompLib::IDeviceServiceObserver_s* const registered = controller.get();
    // The program ends without the frame's deactivation: the route handler goes, the runtimes
    // stay a while longer.
    handler->removeObserver("AppData", &observer);
    // Both owners have to let go, the fixture here and the handler next, or the controller would
    // live on and the test would prove nothing.
    controller.reset();
    handler.reset();
    QCCompLib::IDeviceService_s* service = runtimeManager->getSerialRuntime()->getDeviceService();
    // Listed still, it would be told of the next port plugged in; its place is free again.
    EXPECT_EQ(service->addObserver(registered), 0);
    // The address just added belongs to a destroyed object, so it must leave the list before the
    // service can call it.
    service->removeObserver(registered);
}

TEST_F(AppDataRoutes, PortArrivalAndRemovalReachTheObservers)
{
    // Called directly in place of a real plug event; each call must give the observers one
    // message, in the same order.
    controller->onDeviceAdded("/dev/ttyUSB3");
    controller->onDeviceRemoved("/dev/ttyUSB3");
    const auto data = observer.taken(observer.data);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(parseJson(data[0]).get<std::string>("type"), "add_device");
    EXPECT_EQ(parseJson(data[0]).get<std::string>("com_port"), "/dev/ttyUSB3");
    EXPECT_EQ(parseJson(data[1]).get<std::string>("type"), "remove_device");
}

TEST_F(AppDataRoutes, GatewayReportsAreLoggedOnlyWhenAdvancedModeAsksForThem)
{
    StartupStatusReport startup {};
    startup.head.header.modelId = 7;
    startup.head.header.serialId = 12345;
    startup.firmwareVersion = 2420;
    NegativeAckReport refused {};
    refused.head.header.modelId = 7;
    refused.head.header.errorCode = -5;

    // With advanced mode off the startup report leaves no row, while the refusal and the error do:
    // three calls, two rows. The refusal is logged under the error code from its header, -5.
    controller->onStartupStatus(&startup);
    controller->onNegativeAck(&refused);
    controller->onError(-1140);
    auto rows = logger->taken();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, -5);
    EXPECT_EQ(rows[0].second, "--> onNegativeAck(Model '" + std::string(CommonLib::modelName(7)) + "')");
    EXPECT_EQ(rows[1].first, -1140);

    handler->setUnlockAdvanced(true);
    controller->onStartupStatus(&startup);
    rows = logger->taken();
    // The recorder does not clear its rows, so the startup report adds a third to the earlier two.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].second,
        "--> onStartupStatus(Model '" + std::string(CommonLib::modelName(7))
            + "', Serial ID '12345', Firmware Version '2420')");
}

TEST_F(AppDataRoutes, SystemStatusReportsTheBusLoadToObservers)
{
    SystemStatusReport status {};
    // The count says how many entries of the array are filled. The first one's 37 must appear both
    // as the text "(37%)" and as the bare value "37".
    status.individualCount = 1;
    status.individual[0].rxBandwidth = 37;
    controller->onSystemStatus(&status);
    const auto data = observer.taken(observer.data);
    ASSERT_EQ(data.size(), 1u);
    const pt::ptree reply = parseJson(data[0]);
    EXPECT_EQ(reply.get<std::string>("type"), "system_status");
    EXPECT_EQ(reply.get<std::string>("N2K_BUS_LOAD_DISPLAY"), "(37%)");
    EXPECT_EQ(reply.get<std::string>("N2K_BUS_LOAD_VALUE"), "37");

    // After removal the same report must not reach the observer, so the count stays at 1. TearDown
    // removes it once more, so removing an absent observer has to be tolerated.
    handler->removeObserver("AppData", &observer);
    controller->onSystemStatus(&status);
    EXPECT_EQ(observer.taken(observer.data).size(), 1u);
}

} // namespace

} // namespace app_data_controller_test_cases
