/*
 * Sends get and put requests for "DeviceMap" through the route handler and checks the replies, the
 * grid notices and the state of the controller and COM port afterwards. The first fixture needs no
 * device; the second builds on it and puts a simulated gateway behind a pty pair, so that a
 * request opens a port that answers. Much of the result then arrives from other threads, so the
 * live tests poll with waitUntil instead of looking once. Teardown has a fixed order: the
 * controller is deactivated before the things it talks to are removed.
 */
#include "app/routes/controllers/DeviceMapController.h"

#include "app/routes/RouteTestSupport.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/Logger.h"
#include "common/tables/IGridObserver.h"
#include "model/devices/DeviceListTable.h"
#include "platform/threads/ThreadName.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"
#include "support/N2KLogReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace device_map_controller_test_cases {

namespace {

// Counts the grid notices and notes which threads bring the changes. The counters are atomic
// because the tests read them without the lock; the set of names needs the mutex.
class CountingGridObserver : public CommonLib::IGridObserver {
public:
    void onGridChanged(std::shared_ptr<CommonLib::IGrid>) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++gridChanges;
        threads.insert(PlatformLib::currentThreadName());
    }
    // Hands out a copy made under the lock, so that a test can compare it while changes still
    // arrive.
    std::set<std::string> threadNames()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return threads;
    }
    void onTableReplaced(std::shared_ptr<CommonLib::IGridTable>) override { ++replacements; }
    void onClearSelection() override { ++clearSelections; }
    std::atomic<int> gridChanges { 0 };
    std::atomic<int> replacements { 0 };
    std::atomic<int> clearSelections { 0 };

private:
    std::mutex mutex;
    std::set<std::string> threads;
};

// Turns the outcome of a call into text. A call that throws nothing gives "(no error)", so a
// refusal that fails to come shows up as a plain mismatch of strings.
std::string errorText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// The route handler and runtime manager as the program makes them, with the device map's
// replies and grid notifications recorded.
class DeviceMapRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        handler->init(runtimeManager, false);
        handler->addObserver("DeviceMap", &observer);
        handler->setGridObserver("DeviceMap", &grid);
        controller = std::dynamic_pointer_cast<DeviceMapController>(handler->getController("DeviceMap"));
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped early, on a failed cast or on the live fixture's
        // skip, so the controller may be null.
        if (controller)
            controller->deactivate();
        // The handler was given the address of observer, which is declared later than the handler
        // and so destroyed before it; the registration has to be taken back first.
        handler->removeObserver("DeviceMap", &observer);
    }

    // Goes through dispatch and not straight to the controller. What the controller throws comes
    // out of here, which the refusal tests rely on.
    void get(const std::vector<std::string>& parameters)
    {
        std::string body;
        handler->dispatch("api/DeviceMap", "get", body, parameters);
    }
    // The url is a parameter because a command may stand in the path, as in
    // "api/DeviceMap/invalidate_devices", or lead the parameters.
    void put(const std::string& url, const std::vector<std::string>& parameters = {})
    {
        std::string body;
        handler->dispatch(url, "put", body, parameters);
    }

    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    std::shared_ptr<DeviceMapController> controller;
    RecordingAppDataObserver observer;
    CountingGridObserver grid;
};

// For "Offline" the third parameter is not parsed: with a port name a text like this is refused,
// as "115k" is in RefusedRequestsAreErrors.
TEST_F(DeviceMapRoutes, OfflineClosesAndRepliesWithoutReadingTheBaudRate)
{
    get({ "Offline", "Offline", "not a number" });
    ASSERT_EQ(observer.successes.size(), 1u);
    const auto reply = parseJson(observer.successes[0]);
    EXPECT_EQ(reply.get<std::string>("success_caption"), "");
    EXPECT_EQ(reply.get<std::string>("success_description"), "");
    EXPECT_FALSE(runtimeManager->isComPortOpen());
    EXPECT_EQ(controller->deviceList()->rowCount(), 0u);
    EXPECT_GE(grid.replacements, 1); // the emptied list is shown
}

TEST_F(DeviceMapRoutes, TheDataViewSwitchNeedsNoLiveDataController)
{
    // The flag lives outside the fixture, so it is put back below. EXPECT_NO_THROW catches an
    // exception, so that line is reached even if the request fails.
    setDataViewFlag(true);
    EXPECT_NO_THROW(get({ "Offline", "Offline", "0" }));
    setDataViewFlag(false);
    EXPECT_EQ(observer.successes.size(), 1u);
}

// Refusals come in two forms. A wrong number of parameters or a bad baud rate throws out of
// dispatch; a put whose command lacks a usable value returns normally and sends an error reply.
TEST_F(DeviceMapRoutes, RefusedRequestsAreErrors)
{
    EXPECT_EQ(errorText([&] { get({ "a", "b" }); }), "DeviceMapController::get is not called with 3 parameters");
    EXPECT_EQ(errorText([&] {
        get({ "a", "b", "1", "d" });
    }),
        "DeviceMapController::get is not called with 3 parameters");
    // The text must be a number to its end: the leading 115 does not save "115k".
    EXPECT_EQ(errorText([&] {
        get({ "/dev/null", "b", "115k" });
    }),
        "DeviceMapController::get baud rate is not a number: 115k");
    EXPECT_EQ(
        errorText([&] { put("api/DeviceMap"); }), "DeviceMapController::put is not called with atleast 1 parameters");
    EXPECT_TRUE(observer.successes.empty());

    // Missing values and an operating mode that is not a number are error replies; nothing is sent.
    const std::vector<std::vector<std::string>> refused { { "operating_mode" }, { "invalidate_device" },
        { "operating_mode", "abc" }, { "operating_mode", "2x" } };
    for (const auto& parameters : refused)
        EXPECT_NO_THROW(put("api/DeviceMap", parameters));
    // One error reply for each request, asserted before the captions because the loop below would
    // pass on an empty list.
    ASSERT_EQ(observer.errors.size(), refused.size());
    for (const auto& json : observer.errors)
        EXPECT_EQ(parseJson(json).get<std::string>("error_caption"), "Serial/CAN Device List");
}

// Here the command is in the path, so no parameters are needed, though a put to the bare route
// without them throws. Each of the two commands clears the selection once, which makes 2.
TEST_F(DeviceMapRoutes, InvalidateDevicesClearsTheSelectionWithNoPortOpen)
{
    put("api/DeviceMap/invalidate_devices");
    put("api/DeviceMap/clear");
    EXPECT_EQ(grid.clearSelections, 2);
    EXPECT_EQ(controller->deviceList()->selectedKey(), "");
}

// The whole road of opening a COM port: a simulated gateway on the far end of a pty pair is
// identified, and the bus traffic it forwards (a public NMEA 2000 capture) fills the list.
class DeviceMapLive : public DeviceMapRoutes {
protected:
    void SetUp() override
    {
        // Tested before the base SetUp, so a skipped test sets up neither the handler nor a
        // gateway.
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        DeviceMapRoutes::SetUp();
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        identity.sourceAddress = 200; // clear of the recorded devices
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        gateway->start();
        for (const auto& m : n2klog::readLog(QUOR_DATA_DIR "/logs/n2k/candumpSample1.txt")) {
            // PGN 60928 is the address claim, and its eight data bytes are the sender's NAME. A
            // shorter message is passed over because the memcpy below reads eight bytes.
            if (m.pgn != 60928 || m.data.size() < 8)
                continue;
            claims.push_back({ m.pgn, m.priority, m.source, m.destination, m.data });
            std::uint64_t name = 0;
            std::memcpy(&name, m.data.data(), 8);
            // A set, so a device that claims its address several times in the capture counts once,
            // while claims keeps each message for playing back.
            names.insert(name);
        }
        // Without recorded names the list would count as complete with the gateway alone.
        ASSERT_FALSE(names.empty());
    }
    void TearDown() override
    {
        // The controller is deactivated while the gateway is still there; then the gateway goes
        // before the pty pair whose far end it was given.
        DeviceMapRoutes::TearDown();
        gateway.reset();
        pair.reset();
    }

    // Reads the NAMEs back from the list. stoull takes the leading decimal digits of a row's
    // metadata and ignores any text after them.
    std::set<std::uint64_t> listedNames()
    {
        std::set<std::uint64_t> listed;
        const auto list = controller->deviceList();
        for (std::size_t row = 0; row < list->rowCount(); ++row)
            listed.insert(std::stoull(list->cellMetaData(row, 0)));
        return listed;
    }

    // Plays the recorded address claims until every device is listed.
    bool busListed()
    {
        // The two sets must be equal, so a missing device and an unexpected one both keep the wait
        // going.
        std::set<std::uint64_t> expected = names;
        expected.insert(identity.canName);
        for (int round = 0; round < 40; ++round) {
            // Sent again in each of up to 40 rounds, so claims missed in one round have another
            // chance in the next.
            gateway->streamN2k(claims);
            if (waitUntil([&] { return listedNames() == expected; }, 500))
                return true;
        }
        ADD_FAILURE() << listedNames().size() << " of " << expected.size() << " devices listed";
        return false;
    }

    // Declared before the pair and so destroyed after it, since the pair is made from this
    // folder's path.
    TempFolder folder;
    std::unique_ptr<PtyPair> pair;
    GatewaySimulator::Identity identity;
    std::unique_ptr<GatewaySimulator> gateway;
    std::vector<GatewaySimulator::N2kMessage> claims;
    std::set<std::uint64_t> names;
};

TEST_F(DeviceMapLive, OpensThePortIdentifiesTheGatewayAndListsTheBus)
{
    get({ pair->nearPath(), "Simulated gateway", "115200" });
    EXPECT_TRUE(runtimeManager->isComPortOpen());
    // taken leaves the replies in the record: after the "Offline" request at the end the count is
    // 2, this reply included.
    EXPECT_EQ(observer.taken(observer.successes).size(), 1u);

    // The attached gateway's operating mode reaches the observers once it is identified, among
    // whatever other notices the port's opening brings.
    std::optional<boost::property_tree::ptree> mode;
    // Goes through the notices recorded so far on each poll. One without a type reads as "" and is
    // passed over; the first match is kept in mode for the check after the wait.
    const auto modeNotice = [&] {
        for (const auto& json : observer.taken(observer.data)) {
            auto notice = parseJson(json);
            if (notice.get<std::string>("type", "") == "operating_mode") {
                mode = std::move(notice);
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(waitUntil(modeNotice)) << observer.taken(observer.data).size() << " other notices";
    EXPECT_EQ(mode->get<std::string>("model_id"), std::to_string(identity.modelId));

    ASSERT_TRUE(busListed());
    EXPECT_GT(grid.gridChanges, 0);
    // The network's changes are taken into the list off the runtime's worker.
    EXPECT_EQ(grid.threadNames(), std::set<std::string> { "DeviceMap Refresh" });
    // The row is looked up by the decimal NAME with ",N2K" after it; a row that was found has an
    // index below the row count.
    const auto gatewayRow = controller->deviceList()->rowIndexOf(std::to_string(identity.canName) + ",N2K");
    EXPECT_LT(gatewayRow, controller->deviceList()->rowCount());

    // "Offline" closes the port and empties the list.
    get({ "Offline", "Offline", "0" });
    EXPECT_FALSE(runtimeManager->isComPortOpen());
    EXPECT_EQ(controller->deviceList()->rowCount(), 0u);
    EXPECT_EQ(observer.taken(observer.successes).size(), 2u);
}

TEST_F(DeviceMapLive, APortsNameFromOutsideIsWrittenOutInOutput)
{
    // A name as the command line or the system's port list may give it: its line break and
    // control must not make lines of Output, nor reach it raw.
    const auto logger = std::make_shared<CommonLib::Logger>(false);
    runtimeManager->setLogger(logger);
    get({ pair->nearPath(), "Simulated\ngateway\x1B", "115200" });
    ASSERT_TRUE(runtimeManager->isComPortOpen());
    // The gateway goes before the pair, as in TearDown, whose own reset of it then does nothing.
    gateway.reset();
    pair->end(); // the adapter goes away
    // Gives the first Result text that tells of a lost port, or an empty string while there is
    // none, which is what the wait below tests.
    const auto goneRow = [&] {
        for (std::size_t row = 0; row < logger->rowCount(); ++row)
            if (logger->cellText(row, "Result").find("is gone") != std::string::npos)
                return logger->cellText(row, "Result");
        return std::string();
    };
    ASSERT_TRUE(waitUntil([&] { return !goneRow().empty(); }));
    // The line break is expected as a backslash and an n, and the byte 0x1B as the four characters
    // \x1B; the doubled backslashes are C++ spelling.
    EXPECT_EQ(goneRow(), "'Simulated\\ngateway\\x1B' is gone; it is opened again when it comes back");
    runtimeManager->setLogger(nullptr);
}

TEST_F(DeviceMapLive, ABadRequestLeavesTheOpenPortOpen)
{
    get({ pair->nearPath(), "Simulated gateway", "115200" });
    ASSERT_TRUE(runtimeManager->isComPortOpen());
    // Both requests name the port that is open, so they would disturb it if the parameters were
    // not checked before the port is touched.
    EXPECT_THROW(get({ pair->nearPath(), "Simulated gateway" }), std::invalid_argument);
    EXPECT_THROW(get({ pair->nearPath(), "Simulated gateway", "fast" }), std::invalid_argument);
    EXPECT_TRUE(runtimeManager->isComPortOpen());
    // Getting the open port again reopens it.
    get({ pair->nearPath(), "Simulated gateway", "115200" });
    EXPECT_TRUE(runtimeManager->isComPortOpen());
    // The first and the last request were answered; the two refused ones sent no success reply.
    EXPECT_EQ(observer.taken(observer.successes).size(), 2u);
}

TEST_F(DeviceMapLive, APortHeldByAnotherProcessIsAlreadyOpen)
{
    // ready carries the child's result to the test, and release carries the word to let go back to
    // the child.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    // The child ends with _exit, so it does not return into the test and runs neither TearDown nor
    // static destructors.
    if (holder == 0) {
        // The other application: holds the port until told to let go.
        const int fd = ::open(pair->nearPath().c_str(), O_RDWR | O_NOCTTY);
        // '1' needs both the open and the lock. The lock lasts while the descriptor stays open, so
        // the child then blocks on the release pipe.
        const char held = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
        (void)!::write(ready[1], &held, 1);
        char ignored;
        (void)!::read(release[0], &ignored, 1);
        ::_exit(0);
    }
    char held = '0';
    // Blocks until the child has tried for the lock, so the request below cannot come too early.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, '1');

    // Caught by hand because both the code and the text are checked. rfind with position 0 can
    // match at the start alone, so it tests for a prefix.
    try {
        get({ pair->nearPath(), "Simulated gateway", "115200" });
        ADD_FAILURE() << "the port opened";
    } catch (const CommonLib::QuorErr& error) {
        EXPECT_EQ(error.code(), QVN_ERR_PORT_OPEN_FAILED);
        EXPECT_EQ(std::string(error.what()).rfind("'Simulated gateway' already open. Please close", 0), 0u)
            << error.what();
    }
    EXPECT_FALSE(runtimeManager->isComPortOpen());
    EXPECT_TRUE(observer.taken(observer.successes).empty());
    // The failed open took its grid registration back: the list's changes reach nobody.
    const int before = grid.gridChanges;
    // This would raise the count if the list still reported to the grid observer.
    controller->deviceList()->refresh();
    EXPECT_EQ(grid.gridChanges, before);

    (void)!::write(release[1], "x", 1);
    // Waiting for the child's exit makes sure that its lock is gone before the port is asked for
    // again.
    int status = 0;
    ::waitpid(holder, &status, 0);
    for (int fd : { ready[0], ready[1], release[0], release[1] })
        ::close(fd);

    // Released by the other process, the port opens.
    get({ pair->nearPath(), "Simulated gateway", "115200" });
    EXPECT_TRUE(runtimeManager->isComPortOpen());
}

} // namespace

} // namespace device_map_controller_test_cases
