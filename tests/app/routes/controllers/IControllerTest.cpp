/*
 * Exercises the base that route controllers share, through a subclass that adds nothing: telling
 * plain and named observers, building reply JSON, logging successes, holding grid observers and
 * looking up devices. Recording observers keep what they are told, so a test calls the controller
 * first and compares the record afterwards. Observers are registered as bare pointers to locals of
 * the test. Controllers that need no log or device run without a runtime manager.
 */
#include "app/routes/controllers/IController.h"

#include "app/routes/RouteTestSupport.h"
#include "app/routes/controllers/ReplyJson.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/tables/IGridObserver.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

namespace i_controller_test_cases {

namespace {

// Declares only a constructor, so what the tests see comes from IController itself. The manager
// may be null: only the log and device tests pass one.
class PlainController : public IController {
public:
    explicit PlainController(std::shared_ptr<RuntimeManager> runtimeManager = nullptr)
        : IController(std::move(runtimeManager), nullptr)
    {
    }
};

// Runs call on another thread and tells whether it ended within a few seconds: a controller
// that deadlocks on a calling-back observer fails the test instead of hanging it.
bool endsInTime(std::function<void()> call)
{
    // The launch policy forces a thread of its own; under the default policy the call might be
    // deferred, and wait_for would then report deferred rather than ready.
    auto done = std::async(std::launch::async, std::move(call));
    return done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

TEST(ControllerObservers, AreKeptOnceInOrderAndRemovedWhole)
{
    PlainController controller;
    RecordingAppDataObserver first;
    RecordingAppDataObserver second;
    controller.addObserver(&first);
    controller.addObserver(&second);
    // A second registration of the same observer adds nothing: notify("x") below reaches it once,
    // so its record holds one entry, not two.
    controller.addObserver(&first);
    controller.notify("x");
    EXPECT_EQ(first.data.size(), 1u);
    EXPECT_EQ(second.data.size(), 1u);
    controller.removeObserver(&first);
    controller.removeObserver(&first); // absent: no error
    controller.notify("y");
    EXPECT_EQ(first.data.size(), 1u);
    EXPECT_EQ(second.data, (std::vector<std::string> { "x", "y" }));
    EXPECT_TRUE(controller.hasObservers());
}

TEST(ControllerObservers, NamedObserversHearOnlyTheirKey)
{
    PlainController controller;
    RecordingAppDataObserver doc1;
    RecordingAppDataObserver all;
    controller.addObserver(&all);
    controller.addNamedObserver("doc1", &doc1);
    controller.addNamedObserver("doc1", &doc1);
    // Plain and named observers are kept apart: a notification for a key does not reach the plain
    // one, and "b", whose key nobody registered, is heard by neither.
    controller.notifyNamed("doc1", "a");
    controller.notifyNamed("doc2", "b");
    controller.notifyNamedError("doc1", "c", "d");
    EXPECT_EQ(doc1.data, std::vector<std::string> { "a" });
    EXPECT_EQ(doc1.errors.size(), 1u);
    EXPECT_TRUE(all.data.empty());
    EXPECT_TRUE(all.errors.empty());
    controller.removeNamedObserver("doc1", &doc1);
    // One removal undoes both registrations above, so "e" is not recorded and the size stays 1.
    controller.notifyNamed("doc1", "e");
    EXPECT_EQ(doc1.data.size(), 1u);
}

// An observer that calls back into its controller from inside a notification.
class CallingBackObserver : public RecordingAppDataObserver {
public:
    CallingBackObserver(IController& controller, IAppDataObserver* other)
        : m_controller(controller)
        , m_other(other)
    {
    }
    void onUpdateData(const std::string& json) override
    {
        RecordingAppDataObserver::onUpdateData(json);
        // Changes the observer list while notify is still going through it. A plain lock held by
        // notify during this callback would block here, and the notification has to check that an
        // observer is still registered before calling it.
        m_controller.removeObserver(this);
        m_controller.removeObserver(m_other);
        // The answer does not matter, only that the query returns during a notification.
        m_controller.hasObservers();
    }
    void onError(const std::string& json) override
    {
        RecordingAppDataObserver::onError(json);
        m_controller.addObserver(m_other);
    }

private:
    IController& m_controller;
    IAppDataObserver* m_other;
};

TEST(ControllerObservers, AnObserverMayCallBackWithoutDeadlockAndRemovedOnesAreNotCalled)
{
    PlainController controller;
    RecordingAppDataObserver later;
    CallingBackObserver caller(controller, &later);
    controller.addObserver(&caller);
    controller.addObserver(&later);
    // From another thread, as runtime callbacks come.
    ASSERT_TRUE(endsInTime([&] { controller.notify("x"); }));
    EXPECT_EQ(caller.data.size(), 1u);
    EXPECT_TRUE(later.data.empty()); // removed by the first observer before its turn
    EXPECT_FALSE(controller.hasObservers());

    controller.addObserver(&caller);
    ASSERT_TRUE(endsInTime([&] { controller.notifyError("c", "d"); }));
    // The error callback has put later back behind caller. This notification reaches caller first,
    // which removes both again, so later's record stays empty.
    controller.notify("y");
    EXPECT_EQ(later.data.size(), 0u); // the first observer removed it again before its turn
}

TEST(ControllerReplies, ErrorAndSuccessRepliesAreTwoStringMembersInOrder)
{
    const auto error = parseJson(IController::makeErrorJson("FieldDataController::read()", "x"));
    ASSERT_EQ(error.size(), 2u);
    EXPECT_EQ(error.begin()->first, "error_caption");
    EXPECT_EQ(error.get<std::string>("error_caption"), "FieldDataController::read()");
    EXPECT_EQ(error.get<std::string>("error_description"), "x");
    // Captions with path-like characters are members, not paths.
    const auto success = parseJson(IController::makeSuccessJson("a.b", "c/d"));
    EXPECT_EQ(success.begin()->first, "success_caption");
    EXPECT_EQ(success.begin()->second.data(), "a.b");
    EXPECT_EQ(success.get<std::string>("success_description"), "c/d");
}

TEST(ControllerReplies, AReplyThatCannotBeWrittenIsAnErrorReplyNeverEmpty)
{
    boost::property_tree::ptree unwritable;
    unwritable.put("a", "value");
    unwritable.put("a.b", "member"); // a node with both a value and members
    // JSON has no form for a node that is both a string and an object, so the writer gives no
    // reply at all instead of a partial one.
    EXPECT_FALSE(writeReplyJson(unwritable).has_value());
    const auto fallback = parseJson(unwritableReplyJson());
    EXPECT_FALSE(fallback.get<std::string>("error_caption").empty());
    EXPECT_FALSE(fallback.get<std::string>("error_description").empty());
}

TEST(ControllerReplies, SuccessIsLoggedEvenWithoutObservers)
{
    auto runtimeManager = std::make_shared<RuntimeManager>();
    auto logger = std::make_shared<RecordingLogger>();
    runtimeManager->setLogger(logger);
    PlainController controller(runtimeManager);
    controller.notifySuccess("caption", "done it");
    // A success without a description (a port opened or closed) has nothing to log: no empty row.
    controller.notifySuccess("", "");
    const auto rows = logger->taken();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.back(), std::make_pair(0, std::string("done it")));
    runtimeManager->setLogger(nullptr);
}

TEST(ControllerAttachments, GridObserversAreNeverNullAndBoundPerDocument)
{
    PlainController controller;
    // Without an observer set, a shared do-nothing one is returned, so callers need no null check.
    // Bound observers differ: an unknown document and grid give nullptr below.
    ASSERT_NE(controller.getGridObserver(), nullptr);
    EXPECT_EQ(controller.getGridObserver(), IController::nullGridObserver());
    CommonLib::NullGridObserver pane;
    CommonLib::NullGridObserver other;
    controller.setGridObserver(&pane);
    EXPECT_EQ(controller.getGridObserver(), &pane);

    EXPECT_EQ(controller.getBoundGridObserver("doc", "grid"), nullptr);
    controller.bindGridObserver("doc", "grid", &pane);
    // Same document and grid: the later binding replaces the earlier.
    controller.bindGridObserver("doc", "grid", &other);
    EXPECT_EQ(controller.getBoundGridObserver("doc", "grid"), &other);
    EXPECT_EQ(controller.getBoundGridObserver("doc", "grid2"), nullptr);
    controller.unbindGridObservers("doc");
    EXPECT_EQ(controller.getBoundGridObserver("doc", "grid"), nullptr);
}

TEST(ControllerDevices, LookUpsOfUnknownOrMissingDevicesAreErrors)
{
    auto runtimeManager = std::make_shared<RuntimeManager>();
    PlainController controller(runtimeManager);
    try {
        // The identifier appears in hexadecimal in the text: 255 becomes 0xff. ADD_FAILURE runs
        // only if nothing was thrown, and lets the second lookup be tested too.
        controller.getDeviceName(255);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Device not found with ID: 0xff");
    }
    try {
        controller.getDeviceEndPoint(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The selected device is no longer avaliable");
    }
}

} // namespace

} // namespace i_controller_test_cases
