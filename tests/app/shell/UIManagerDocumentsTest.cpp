// The UI facade's document routes against a configuration controller that answers what the
// test gives it: what each call sends, what it reads back, and what a failure leaves.
#include "app/routes/controllers/IController.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "app/shell/app/UIManager.h"
#include "common/errors/QuorErr.h"
#include "app/shell/support/ShownBoxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace ui_manager_documents_test_cases {

namespace {

// Puts a scripted controller behind the route handler, so that the facade's document calls take
// the usual route and end in an object the test controls. A test sets a reply or a failure, calls
// the facade, then checks the value returned, the parameters the controller saw and the boxes
// recorded. The controller exists only once the route handler has been initialised, which the
// fixture does before each test. A reply or failure stays in force until the test replaces it.
auto& g_boxes = ShellTest::shownBoxes();

// Answers every get with the reply text, or throws the failure when one is set; keeps the
// parameters of the last request.
class ScriptedConfig : public IController {
public:
    using IController::IController;
    // The parameters are kept before any failure is thrown, so a failed call still shows what it
    // sent. The result is written only when nothing is thrown.
    void get(std::string& result) override
    {
        seen = parameters();
        if (failure)
            failure();
        result = reply;
    }
    void get() override
    {
        seen = parameters();
        if (failure)
            failure();
    }
    // Recorded and failed just like a get; the body is neither kept nor changed.
    void put(std::string&) override { get(); }

    std::string reply;
    // Empty means that requests succeed.
    std::function<void()> failure;
    std::vector<std::string> seen;
};

// Registers "Config" and no other controller, so api/Config routes reach the script while a
// DeviceMap route is refused.
class ScriptedRouteHandler : public RouteHandler {
public:
    std::shared_ptr<ScriptedConfig> config;

protected:
    void makeControllers(ControllerMap& controllers) override
    {
        // shared_from_this needs a handler already owned by a shared_ptr, which is why the fixture
        // creates it with make_shared and why this cannot run from a constructor.
        config = std::make_shared<ScriptedConfig>(getRuntimeManager(), shared_from_this());
        controllers["Config"] = config;
    }
};

class FacadeDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTest::keepBoxes();
        routes->init(std::make_shared<RuntimeManager>(), false);
    }
    void TearDown() override { ShellTest::showBoxesAgain(); }

    // Valid only after SetUp, since the pointer is null until the controllers are made.
    ScriptedConfig& config() { return *routes->config; }

    UserFolders folders;
    std::shared_ptr<ScriptedRouteHandler> routes = std::make_shared<ScriptedRouteHandler>();
    // Declared last because its initialiser uses both members above. It receives the route handler
    // before init has run, so it must not be called before SetUp.
    UIManager ui { routes, std::make_shared<FileAppSettings>((folders.root() / "settings.json").string()) };
};

} // namespace

TEST_F(FacadeDocuments, ResultRoutesSendTheirParametersAndReadTheirReply)
{
    // One reply serves all three calls, as each reads only its own key. It also mixes a bare true
    // with a quoted "true", and both must read as true.
    config().reply = R"({"is_config_unique":true,"device_model_id":"27","is_doc_sync":"true"})";
    // The largest unsigned 64-bit value: it must arrive with all its digits, where a signed
    // conversion would send -1.
    EXPECT_TRUE(ui.isConfigNameUnique("Boat", 18446744073709551615ull));
    EXPECT_EQ(config().seen, (std::vector<std::string> { "is_config_name_unique", "Boat", "18446744073709551615" }));
    EXPECT_EQ(ui.getDeviceModelId(42), 27);
    EXPECT_EQ(config().seen, (std::vector<std::string> { "device_model_id", "42" }));
    EXPECT_TRUE(ui.isDocSync("Boat (Offline)"));
    EXPECT_EQ(config().seen, (std::vector<std::string> { "doc_sync", "Boat (Offline)" }));
    EXPECT_TRUE(g_boxes.empty());
}

// Each failure: one box captioned with the route, and the failure value.
TEST_F(FacadeDocuments, AFailedCallShowsOneBoxAndGivesItsFailureValue)
{
    struct Case {
        const char* what;
        std::string reply;
        std::function<void()> failure;
    };
    const std::vector<Case> cases {
        { "an empty reply", "", {} },
        { "a reply without the key", R"({"other":1})", {} },
        { "a value that does not convert", R"({"is_config_unique":"maybe","device_model_id":"x","is_doc_sync":"x"})",
            {} },
        { "a controller failure", "{}", [] { throw CommonLib::QuorErr(-5, "the device is gone"); } },
    };
    // Every case makes the same three calls, so it must leave three boxes; clearing the list first
    // keeps the count to one case.
    for (const Case& c : cases) {
        config().reply = c.reply;
        config().failure = c.failure;
        g_boxes.clear();
        EXPECT_FALSE(ui.isConfigNameUnique("Boat", 1)) << c.what;
        // The failure value here is 65535, not 0 or a negative number, so a caller has to test for
        // it.
        EXPECT_EQ(ui.getDeviceModelId(1), 65535) << c.what;
        EXPECT_FALSE(ui.isDocSync("Boat")) << c.what;
        ASSERT_EQ(g_boxes.size(), 3u) << c.what;
        EXPECT_EQ(g_boxes[0].caption, "Device Configuration");
        EXPECT_EQ(g_boxes[1].caption, "Device Configuration");
        EXPECT_EQ(g_boxes[2].caption, "Device Configuration");
    }
}

// A QuorErr raised with a code only has an empty what(); its box shows the generated message.
TEST_F(FacadeDocuments, AnErrorWithoutATextIsShownWithTheMessageThatNamesItsCode)
{
    // Taken from the error class itself, so the test does not depend on the wording. The check
    // that it is not empty matters, because otherwise a blank box would also match.
    const std::string expected = CommonLib::QuorErr(-5).getMessage();
    ASSERT_FALSE(expected.empty());
    config().failure = [] { throw CommonLib::QuorErr(-5); };
    EXPECT_FALSE(ui.callRoute("api/Config/close_doc", "put", "", { "Boat" }));
    EXPECT_FALSE(ui.isDocSync("Boat"));
    ASSERT_EQ(g_boxes.size(), 2u);
    for (const auto& box : g_boxes)
        EXPECT_EQ(box.text, expected) << box.caption;
}

TEST_F(FacadeDocuments, ADocumentDescriptionIsWholeOrEmpty)
{
    std::string doc = "earlier";
    std::string device = "earlier";
    config().reply = R"({"doc_info":"Gateway settings","device_info":"SID 12"})";
    ui.getDocDescription("Boat", doc, device);
    EXPECT_EQ(doc, "Gateway settings");
    EXPECT_EQ(device, "SID 12");
    EXPECT_EQ(config().seen, (std::vector<std::string> { "doc_desc", "Boat" }));

    // The first key read and the second missing: nothing of the reply is handed out.
    config().reply = R"({"doc_info":"Half"})";
    ui.getDocDescription("Boat", doc, device);
    EXPECT_EQ(doc, "");
    EXPECT_EQ(device, "");

    // Both texts are filled again so that the emptying seen below is the work of the thrown
    // failure and not left from the call before.
    doc = device = "earlier";
    config().failure = [] { throw std::runtime_error("Document name:Boat does not exist"); };
    ui.getDocDescription("Boat", doc, device);
    EXPECT_EQ(doc, "");
    EXPECT_EQ(device, "");
    // The list is not cleared in between: the first box belongs to the half reply, the second to
    // the thrown failure.
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[1].caption, "Device Configuration");
    EXPECT_EQ(g_boxes[1].text, "Document name:Boat does not exist");
}

TEST_F(FacadeDocuments, BodyRoutesSendTheirParametersAndOnlyLostFocusFailsQuietly)
{
    // No reply is set in this test and the calls still succeed, unlike the result routes, for
    // which an empty reply is a failure.
    EXPECT_TRUE(ui.closeDoc("Boat"));
    EXPECT_EQ(config().seen, (std::vector<std::string> { "close_doc", "Boat" }));
    EXPECT_TRUE(ui.changeData("Boat", "baud", "38400"));
    EXPECT_EQ(config().seen, (std::vector<std::string> { "change_data", "Boat", "baud", "38400" }));
    EXPECT_TRUE(ui.lostFocus("Boat", "name", "Aft"));
    EXPECT_EQ(config().seen, (std::vector<std::string> { "lost_focus", "Boat", "name", "Aft" }));
    ui.changeGridData("Boat");
    EXPECT_EQ(config().seen, (std::vector<std::string> { "change_grid_data", "Boat" }));
    EXPECT_TRUE(g_boxes.empty());

    config().failure = [] { throw std::runtime_error("unknown document"); };
    EXPECT_FALSE(ui.lostFocus("Boat", "name", "Aft"));
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_FALSE(ui.closeDoc("Boat"));
    EXPECT_FALSE(ui.changeData("Boat", "baud", "38400"));
    ui.changeGridData("Boat");
    // Four calls failed but only three boxes exist: lostFocus reports its failure through its
    // return value alone.
    ASSERT_EQ(g_boxes.size(), 3u);
    EXPECT_EQ(g_boxes[0].caption, "Device Configuration");
    EXPECT_EQ(g_boxes[1].caption, "Device Configuration");
    EXPECT_EQ(g_boxes[2].caption, "Device Configuration");
}

TEST_F(FacadeDocuments, InvalidationFailuresReachTheCallerAndNewDocNamesAreRead)
{
    // No DeviceMap controller here: the refusal is the caller's to handle.
    EXPECT_THROW(ui.invalidateDevices(), std::exception);
    EXPECT_THROW(ui.invalidateDevice(7), std::exception);
    EXPECT_TRUE(g_boxes.empty());

    // The raw string needs its own delimiter because the name ends in a bracket followed by a
    // quote, which would close a plain one early.
    EXPECT_EQ(ui.extractNewDocName(R"j({"new_doc_name":"Boat (SID 12)"})j"), "Boat (SID 12)");
    // Text that cannot be parsed gives an empty name and one box instead of an exception.
    EXPECT_EQ(ui.extractNewDocName("not json"), "");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Send To Device");
}

} // namespace ui_manager_documents_test_cases
