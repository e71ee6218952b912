/*
 * Checks how a request text becomes a call on a controller, and how a handler builds and releases
 * its controllers. A small handler with one recording controller shows the splitting of the url,
 * the choice of operation and the errors; the full ToolkitRouteHandler shows which controllers
 * exist and when the firmware catalogue is loaded. In both cases init has to run before a request,
 * since it fills the table of names that dispatch searches.
 */
#include "app/routes/handler/RouteHandler.h"

#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/RouteTestSupport.h"
#include "app/routes/controllers/IController.h"
#include "app/firmware/quop/QuopFixture.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/support/TaskLog.h"
#include "app/routes/support/UserFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace route_handler_test_cases {

namespace {

// Remembers which operation a request reached and the parameters it saw.
class RecordingController : public IController {
public:
    RecordingController()
        : IController(nullptr, nullptr)
    {
    }
    void get(std::string& result) override
    {
        // Recorded before the reply is written, so the text kept is what the caller passed in, not
        // "reply".
        reached("get(result)", result);
        result = "reply";
    }
    void get() override { reached("get", ""); }
    void post(std::string body) override { reached("post", body); }
    void put() override { reached("put", ""); }
    void put(std::string& body) override
    {
        reached("put(body)", body);
        body = "changed";
    }

    std::string operation;
    std::string text;
    std::vector<std::string> seen;

private:
    void reached(const std::string& name, const std::string& given)
    {
        operation = name;
        text = given;
        // The parameters are copied during the call, since a later request replaces the
        // controller's own.
        seen = parameters();
    }
};

class RecordingHandler : public RouteHandler {
public:
    // The test and the handler share this object, so what a dispatch recorded can be read straight
    // from here.
    std::shared_ptr<RecordingController> controller = std::make_shared<RecordingController>();
    bool failAfterFirst = false;

protected:
    void makeControllers(ControllerMap& controllers) override
    {
        // The controller goes into the map before the exception, so init fails with a half-filled
        // map, which is the case the failure test needs.
        controllers["Rec"] = controller;
        if (failAfterFirst)
            throw std::runtime_error("Failed to create DeviceMapController");
    }
};

std::string errorText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    // A call that does not throw gives this text, so the comparison fails with a readable message.
    return "(no error)";
}

class RouteHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { handler->init(nullptr, false); }
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::string body = "body";
};

TEST_F(RouteHandlerTest, UrlPartsAndExtraParametersBecomeTheParameters)
{
    struct Case {
        std::string url;
        std::vector<std::string> extra;
        std::vector<std::string> expected;
    };
    // Empty parts are kept: a slash at the end gives one empty parameter, and the double slash
    // gives an empty one before "x". Extra parameters follow those of the url and are not split,
    // so "COM/3" stays whole.
    const std::vector<Case> cases {
        { "api/Rec", {}, {} },
        { "api/Rec/", {}, { "" } },
        { "api/Rec/invalidate_device/12", {}, { "invalidate_device", "12" } },
        { "api/Rec/invalidate_device/12", { "a", "b" }, { "invalidate_device", "12", "a", "b" } },
        { "api/Rec//x", { "COM/3" }, { "", "x", "COM/3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        handler->dispatch(c.url, "get", body, c.extra);
        EXPECT_EQ(handler->controller->operation, "get");
        EXPECT_EQ(handler->controller->seen, c.expected);
    }
}

TEST_F(RouteHandlerTest, EachFormAndMethodReachesItsOperation)
{
    // dispatch hands put the caller's string by reference, while post gets a copy and cannot
    // change it.
    handler->dispatch("api/Rec", "put", body, {});
    EXPECT_EQ(handler->controller->operation, "put(body)");
    EXPECT_EQ(body, "changed"); // the caller's own text
    body = "body";
    handler->dispatch("api/Rec", "post", body, {});
    EXPECT_EQ(handler->controller->operation, "post");
    EXPECT_EQ(handler->controller->text, "body");

    std::string result = "request";
    handler->dispatchWithResult("api/Rec", "get", result, {});
    EXPECT_EQ(handler->controller->operation, "get(result)");
    EXPECT_EQ(handler->controller->text, "request");
    EXPECT_EQ(result, "reply");
    // With dispatchWithResult a put reaches the form without a body, so the text still holds the
    // reply of the get before it.
    handler->dispatchWithResult("api/Rec", "put", result, {});
    EXPECT_EQ(handler->controller->operation, "put");
    EXPECT_EQ(result, "reply");
}

TEST_F(RouteHandlerTest, BadRequestsAreErrorsAndLeaveTheParametersAlone)
{
    // Leaves a known parameter behind, so that a refused request which had already stored its own
    // would be noticed.
    handler->dispatch("api/Rec/kept", "get", body, {});
    std::string result;
    // The prefix is checked first and must be "api" in lower case, then the controller name, then
    // the method. The request with "GET" finds its controller and still leaves "kept" in place, so
    // the parameters may be stored only after the method is accepted. "post" is valid for dispatch
    // but not for dispatchWithResult.
    const std::vector<std::pair<std::function<void()>, std::string>> cases {
        { [&] { handler->dispatch("API/Rec/x", "get", body, {}); }, "invalid url: API/Rec/x for method name(get)" },
        { [&] { handler->dispatch("/api/Rec/x", "get", body, {}); }, "invalid url: /api/Rec/x for method name(get)" },
        { [&] { handler->dispatch("x/Rec/x", "put", body, {}); }, "invalid url: x/Rec/x for method name(put)" },
        { [&] { handler->dispatch("api", "get", body, {}); }, "invalid url: api for method name(get)" },
        { [&] { handler->dispatch("", "get", body, {}); }, "invalid url:  for method name(get)" },
        { [&] { handler->dispatch("api/rec/x", "get", body, {}); }, "invalid controller name: rec" },
        { [&] { handler->dispatch("api/", "get", body, {}); }, "invalid controller name: " },
        { [&] { handler->dispatch("api/Rec/x", "GET", body, {}); }, "invalid method name: GET" },
        { [&] { handler->dispatchWithResult("api/Rec/x", "post", result, {}); }, "invalid method name: post" },
        { [&] { handler->addObserver("Nope", nullptr); }, "invalid controller name: Nope" },
        { [&] { handler->activate("Nope"); }, "invalid controller name: Nope" },
    };
    for (const auto& [call, expected] : cases) {
        SCOPED_TRACE(expected);
        // Cleared so that an operation left from an earlier request is not taken for one reached
        // by this call.
        handler->controller->operation.clear();
        EXPECT_EQ(errorText(call), expected);
        EXPECT_EQ(handler->controller->operation, "");
        EXPECT_EQ(handler->controller->parameters(), std::vector<std::string> { "kept" });
    }
}

TEST(RouteHandlerInit, AFailedInitRegistersNothing)
{
    auto handler = std::make_shared<RecordingHandler>();
    handler->failAfterFirst = true;
    EXPECT_EQ(errorText([&] { handler->init(nullptr, false); }), "Failed to create DeviceMapController");
    // "Rec" was already in the map when the exception came, so finding it here would mean that a
    // partial table was taken over.
    EXPECT_EQ(errorText([&] { handler->getController("Rec"); }), "invalid controller name: Rec");
}

TEST(RouteHandlerInit, RegistersTheBuiltControllersAroundTheRuntimeManager)
{
    // Has to exist before init, because the true below makes the handler look for its catalogue in
    // the user's folders.
    UserFolders home;
    auto runtimeManager = std::make_shared<RuntimeManager>();
    auto handler = std::make_shared<ToolkitRouteHandler>();
    handler->init(runtimeManager, true);
    EXPECT_EQ(handler->getRuntimeManager(), runtimeManager);
    for (const char* name : { "AppData", "DeviceMap", "IPDeviceMap", "DeviceData", "IPDeviceData", "DeviceDataDetails",
             "DeviceProperties", "FirmwarePatch", "Menu", "DeviceMenu", "Config", "FieldData" })
        EXPECT_NE(handler->getController(name), nullptr) << name;
    // A firmware request names its device, version, log flag, pack and file.
    std::string body = "{}";
    EXPECT_THROW(handler->dispatch("api/FirmwarePatch", "put", body, {}), std::invalid_argument);
    // The controllers hold the handler and the manager weakly: the handler goes with its owner.
    std::weak_ptr<RouteHandler> weak = handler;
    // This pointer keeps the controller alive beyond its handler. Asking it for the handler
    // afterwards must give null and not a dangling pointer.
    const auto deviceMap = handler->getController("DeviceMap");
    EXPECT_EQ(deviceMap->getRuntimeManager(), runtimeManager);
    handler.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(deviceMap->getRouteHandler(), nullptr);
}

// The catalogue comes from the shared folder's "quop" folder when the handler is asked to load
// it, and otherwise looks at no folder at all.
TEST(RouteHandlerInit, LoadsTheCatalogueFromTheSharedFolderOnlyWhenAskedTo)
{
    UserFolders home;
    const std::string quop = home.path("data/Quorvelin/Shared/quop/");
    std::filesystem::create_directories(quop);
    // A sound file and a damaged one lie side by side, so the checks show that the bad one is
    // reported and does not keep the good one from being listed.
    quopfixture::writeProductFirmware(quop + "gateway-2010.quop", 2010);
    quopfixture::writeBytes(quop + "broken.quop", { 5, 1, 2, 3 });

    auto logger = std::make_shared<TaskLog>();
    auto runtimeManager = std::make_shared<RuntimeManager>();
    // The logger is set before init because the damaged file is reported while the catalogue
    // loads.
    runtimeManager->setLogger(logger);
    auto loading = std::make_shared<ToolkitRouteHandler>();
    loading->init(runtimeManager, true);
    EXPECT_EQ(loading->catalogue().paths(), std::vector<std::string> { quop + "gateway-2010.quop" });
    ASSERT_EQ(loading->catalogue().failures().size(), 1u);
    EXPECT_EQ(loading->catalogue().failures()[0].path, quop + "broken.quop");
    const auto rows = logger->taken();
    // One row with a negative number and the full path of the file is enough; its wording and the
    // other rows are left open.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
        return row.first < 0 && row.second.find(quop + "broken.quop") != std::string::npos;
    })) << "the damaged file was not reported";

    // The files are still in place, so an empty catalogue here comes from the flag and not from an
    // empty folder.
    auto notLoading = std::make_shared<ToolkitRouteHandler>();
    notLoading->init(runtimeManager, false);
    EXPECT_TRUE(notLoading->catalogue().paths().empty());
    EXPECT_EQ(notLoading->catalogue().folders().quop, "");
}

} // namespace

} // namespace route_handler_test_cases
