#include "app/maintenance/properties/DevicePropertiesController.h"

#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/controllers/LiveGateway.h"
#include "app/routes/support/LeadBackToTheGateway.h"
#include "runtime/support/BusDevice.h"
#include "runtime/support/OtherUnitKinds.h"
#include "common/errors/QVNErrorCode.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridObserver.h"
#include "common/tables/IGridTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace device_properties_controller_test_cases {

namespace {

using Bytes = GatewaySimulator::Bytes;

class RecordingPane : public CommonLib::IGridObserver {
public:
    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        grids.push_back(grid);
    }
    void onDataChanged() override { ++refreshes; }
    std::shared_ptr<CommonLib::IGrid> last()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return grids.empty() ? nullptr : grids.back();
    }
    std::mutex mutex;
    std::vector<std::shared_ptr<CommonLib::IGrid>> grids;
    std::atomic<int> refreshes { 0 };
};

std::vector<std::string> tableTitles(CommonLib::IGrid& grid)
{
    std::vector<std::string> titles;
    for (unsigned i = 0; i < grid.tableCount(); ++i)
        titles.push_back(grid.tableAt(i)->title());
    return titles;
}

TEST(DeviceDataDetailsRoute, NeedsAParameterAndKeepsThePaneForTheLiveData)
{
    auto runtimeManager = std::make_shared<RuntimeManager>();
    auto handler = std::make_shared<ToolkitRouteHandler>();
    handler->init(runtimeManager, false);
    std::string body;
    EXPECT_THROW(handler->dispatch("api/DeviceDataDetails", "get", body, {}), std::invalid_argument);
    EXPECT_NO_THROW(handler->dispatch("api/DeviceDataDetails/1", "get", body, {}));
    RecordingPane pane;
    handler->setGridObserver("DeviceDataDetails", &pane);
    EXPECT_EQ(handler->getGridObserver("DeviceDataDetails"), &pane);
}

class DevicePropertiesRoute : public LiveGateway {
protected:
    void SetUp() override
    {
        LiveGateway::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        handler->addObserver("DeviceProperties", &observer);
        handler->setGridObserver("DeviceProperties", &pane);
    }
    void TearDown() override
    {
        if (handler->hasController("DeviceProperties"))
            handler->removeObserver("DeviceProperties", &observer);
        LiveGateway::TearDown();
    }
    void get(const std::vector<std::string>& parameters)
    {
        std::string body;
        handler->dispatch("api/DeviceProperties", "get", body, parameters);
    }
    void put(const std::string& name, const std::string& value, const std::string& serial = "1234567")
    {
        std::string body = "{\"name\": \"" + name + "\", \"value\": \"" + value + "\"}";
        handler->dispatch("api/DeviceProperties", "put", body, { "row", serial });
    }
    std::string key(const char* list) { return std::to_string(identity.canName) + list; }

    RecordingAppDataObserver observer;
    RecordingPane pane;
};

TEST_F(DevicePropertiesRoute, ShowsTheDeviceOfTheListItComesFrom)
{
    get({ key(",N2K") });
    auto grid = pane.last();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->name(), "Empty");
    ASSERT_EQ(grid->tableCount(), 6u);
    EXPECT_EQ(tableTitles(*grid),
        (std::vector<std::string> {
            "Name", "NMEA Product Info", "Hardware Info", "NMEA Config Info", "Total", "Device Parameters" }));
    get({ key("") }); // no list: the IP devices first, then the bus
    EXPECT_EQ(pane.last()->tableCount(), 6u);

    // An update of the shown device refreshes it; a device the list does not have empties it.
    get({ key(",N2K"), "update" });
    EXPECT_EQ(pane.refreshes, 1);
    for (const std::string& missing : { key(",IPV4"), std::string("0") }) {
        get({ missing });
        EXPECT_EQ(pane.last()->tableCount(), 0u) << missing;
    }
    EXPECT_EQ(pane.grids.size(), 4u);

    EXPECT_THROW(get({}), std::invalid_argument);
    EXPECT_THROW(get({ ",N2K" }), std::invalid_argument);
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(DevicePropertiesRoute, AnInstanceChangeIsSentAndTheDevicesAnswerIsTheReply)
{
    // The device accepts every command with an acknowledgement.
    answerWith([](const Bytes& sent) { return Bytes { 2, sent[1], sent[2], sent[3], 0x00, 0x01, 0x00 }; });
    struct Row {
        const char* name;
        const char* value;
        Bytes sent;
    } rows[] = {
        { "System Instance", "0x0C", { 1, 0, 238, 0, 248, 1, 8, 12 } },
        { "Device Instance", "25", { 1, 0, 238, 0, 248, 2, 3, 1, 4, 3 } },
        { "Device Instance", "0377", { 1, 0, 238, 0, 248, 2, 3, 7, 4, 31 } },
    };
    std::size_t count = 0;
    for (const Row& row : rows) {
        put(row.name, row.value);
        ++count;
        ASSERT_EQ(observer.taken(observer.successes).size(), count) << row.name << " " << row.value;
        EXPECT_EQ(sentGroupFunctions().back(), row.sent) << row.name << " " << row.value;
    }
    EXPECT_TRUE(observer.errors.empty());
    EXPECT_EQ(parseJson(observer.successes[0]).get<std::string>("success_description"),
        "System Instance of " + runtimeManager->findN2kDevice(identity.canName, false)->displayName() + " set to 12");
}

TEST_F(DevicePropertiesRoute, ValuesOutsideTheFieldAreRefusedWithoutSending)
{
    answerWith([](const Bytes& sent) { return Bytes { 2, sent[1], sent[2], sent[3], 0x00, 0x01, 0x00 }; });
    const std::pair<const char*, const char*> refused[]
        = { { "System Instance", "16" }, { "System Instance", "abc" }, { "System Instance", "" },
              { "Device Instance", "256" }, { "Device Instance", "-1" }, { "Device Instance", "12x" } };
    for (const auto& [name, value] : refused)
        put(name, value);
    ASSERT_EQ(observer.errors.size(), std::size(refused));
    for (const auto& json : observer.errors)
        EXPECT_EQ(parseJson(json).get<std::string>("error_caption"), "Properties");
    EXPECT_TRUE(sentGroupFunctions().empty());
    EXPECT_TRUE(observer.successes.empty());
}

TEST_F(DevicePropertiesRoute, ARefusalOrNoAnswerIsAnErrorReply)
{
    answerWith([](const Bytes& sent) { return Bytes { 2, sent[1], sent[2], sent[3], 0x00, 0xFF, 0x00 }; });
    put("System Instance", "3");
    ASSERT_EQ(observer.errors.size(), 1u);
    EXPECT_EQ(parseJson(observer.errors[0]).get<std::string>("error_description"), "The device refused the command");

    gateway->setBusResponder(nullptr); // silence
    put("Device Instance", "3");
    ASSERT_EQ(observer.errors.size(), 2u);
    EXPECT_EQ(
        parseJson(observer.errors[1]).get<std::string>("error_description"), "The device did not answer the command");
    EXPECT_TRUE(observer.successes.empty());
}

TEST_F(DevicePropertiesRoute, ARefusedEngineTimeIsAnErrorReply)
{
    // The gateway's engine time on the bus (PGN 127489, instance 0, 3725 s) gives its properties
    // a row of device parameters.
    Bytes data(26, 0xFF);
    data[0] = 0;
    for (int i = 0; i < 4; ++i)
        data[11 + i] = static_cast<std::uint8_t>(3725u >> (8 * i));
    gateway->streamN2k({ { 127489, 2, identity.sourceAddress, 255, data } });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::size_t rows = 0;
    while (rows == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        get({ key(",N2K") });
        rows = pane.last()->tableAt(5)->rowCount();
    }
    ASSERT_EQ(rows, 1u);

    // Told, where it used to be dropped without a word while the pane showed the text as taken.
    pane.last()->tableAt(5)->cellCommand(0, 2, "12:60:00");
    ASSERT_EQ(observer.errors.size(), 1u);
    EXPECT_EQ(parseJson(observer.errors[0]).get<std::string>("error_description"), "Minutes must be less than 60");
}

TEST_F(DevicePropertiesRoute, RequestsThatCannotBeServedRaise)
{
    auto errorOf = [](const std::function<void()>& call) -> std::string {
        try {
            call();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "(no error)";
    };
    EXPECT_EQ(errorOf([&] { put("System Instance", "1", "7654321"); }), "failed to get device info");
    EXPECT_EQ(errorOf([&] { put("Name", "1"); }), "DevicePropertiesController::put invalid property");
    std::string body = "{\"name\": \"System Instance\", \"value\": \"1\"}";
    EXPECT_EQ(errorOf([&] { handler->dispatch("api/DeviceProperties", "put", body, { "1234567" }); }),
        "DevicePropertiesController::put was not called with 2 parameters");
    body = "{\"name\": \"System Instance\"}";
    EXPECT_THROW(handler->dispatch("api/DeviceProperties", "put", body, { "row", "1234567" }),
        boost::property_tree::ptree_error);
    EXPECT_THROW(put("System Instance", "1", "serial"), std::invalid_argument);
    EXPECT_TRUE(sentGroupFunctions().empty());
}

// The lead is moved to another unit at the same bus address (another serial number, none, or the
// gateway's serial number under another model) once the gateway has answered which device holds
// its address, just before the command goes: an instance change, and engine hours written through
// the field-data route. The command's acknowledgement is a bus message, which names no unit: the
// question the exchange then asks the gateway is answered by the other unit, and the error reply
// names both and says that the command may have reached it; nothing is told as set.
TEST_F(DevicePropertiesRoute, AnExchangeWhoseLeadMovesBeforeItsCommandStopsAtTheOtherUnitsReply)
{
    RecordingAppDataObserver fieldData;
    handler->addObserver("FieldData", &fieldData);
    struct Exchange {
        const char* what;
        std::function<void()> run;
        RecordingAppDataObserver& replies;
    };
    const Exchange exchanges[] = {
        { "System Instance", [&] { put("System Instance", "3"); }, observer },
        { "Device Instance", [&] { put("Device Instance", "25"); }, observer },
        { "Engine Hours",
            [&] {
                std::string body = "{\"data_instance\": \"1\", \"field_name\": \"Engine Hours\", \"value\": \"3600\"}";
                handler->dispatch("api/FieldData/1234567", "put", body, {});
            },
            fieldData },
    };
    const GatewaySimulator::RequestMatch groupFunction = [](const Bytes& request) {
        return request.size() >= 8 && request[0] == 0x94
            && (request[3] | request[4] << 8 | (request[5] & 3) << 16) == static_cast<int>(kGroupFunction);
    };
    // Each unit's device acknowledges every command (a field write with its value).
    const auto acknowledging = [](std::uint8_t address) {
        return [address](const GatewaySimulator::N2kMessage& sent) {
            std::vector<GatewaySimulator::N2kMessage> out;
            if (sent.pgn == kGroupFunction && sent.destination == address) {
                Bytes reply { 2, sent.data[1], sent.data[2], sent.data[3], 0x00, 0x01, 0x00 };
                if (sent.data[0] == 5)
                    reply = { 6, sent.data[1], sent.data[2], sent.data[3], sent.data[4], 1, 1, 1, sent.data[8], 7,
                        sent.data[10], sent.data[11], sent.data[12], sent.data[13] };
                out.push_back({ kGroupFunction, 3, address, 0xFF, reply });
            }
            return out;
        };
    };
    gateway->setBusResponder(acknowledging(identity.sourceAddress));
    for (const OtherUnitKind& kind : kOtherUnitKinds)
        for (const Exchange& exchange : exchanges) {
            SCOPED_TRACE(std::string(kind.what) + ", " + exchange.what);
            GatewaySimulator otherUnit(pair->farPath(), otherUnitOf(identity, kind));
            otherUnit.setBusResponder(acknowledging(identity.sourceAddress));
            gateway->moveLeadBeforeThe(1, groupFunction, otherUnit);
            RecordingAppDataObserver& replies = exchange.replies;
            const std::size_t before = replies.taken(replies.errors).size();
            exchange.run();
            ASSERT_TRUE(waitUntil([&] {
                return replies.taken(replies.errors).size() > before || !replies.taken(replies.successes).empty();
            }));
            ASSERT_TRUE(gateway->leadMoved());
            const auto errors = replies.taken(replies.errors);
            EXPECT_TRUE(replies.taken(replies.successes).empty()) << "told as set";
            ASSERT_EQ(errors.size(), before + 1);
            // Heard in the other unit's answer to the question, or in its report where one came first.
            const std::string told = parseJson(errors.back()).get<std::string>("error_description");
            EXPECT_EQ(told.rfind("Another device answers on the port: " + refusedUnitText(identity.serialId, kind)
                              + ", not Gateway simulator (SID 1234567); ",
                          0),
                0u)
                << told;
            EXPECT_NE(told.find("may have reached "), std::string::npos) << told;
            std::size_t commands = 0;
            for (const Bytes& request : otherUnit.requests())
                commands += groupFunction(request) ? 1 : 0;
            EXPECT_EQ(commands, 1u) << "the other unit took more than the command";
            ASSERT_EQ(leadBackToTheGateway(
                          *runtimeManager, otherUnit, *gateway,
                          [](const std::function<bool()>& done) { return waitUntil(done, 30000); },
                          [&] { gateway->setBusResponder(acknowledging(identity.sourceAddress)); }),
                "");
            ASSERT_TRUE(waitUntil([&] { return runtimeManager->findN2kDevice(identity.canName, false) != nullptr; }));
        }
    handler->removeObserver("FieldData", &fieldData);
}

// A clean System Instance change of a device on the bus: it acknowledges the command and claims
// its address again under the NAME the change gives it, while the gateway answers the question
// that follows the command at once, late, or not at all. That claim is the chosen device's own:
// the change is told as set, whatever the gateway's answering time.
TEST_F(DevicePropertiesRoute, AnInstanceChangeOnTheBusGoesThroughWhateverTheGatewaysAnsweringTime)
{
    BusDevice::Identity onTheBus;
    onTheBus.serialCode = "3000000000";
    BusDevice device(onTheBus);
    gateway->setBusResponder([&device](const GatewaySimulator::N2kMessage& sent) { return device.answer(sent); });
    gateway->streamN2k({ device.addressClaim() });
    const auto listed = [&](std::uint64_t name) {
        const auto record = runtimeManager->findN2kDevice(name, false);
        return record && record->productInfo().modelSerialCode() == onTheBus.serialCode;
    };
    ASSERT_TRUE(waitUntil([&] { return listed(device.name()); })) << "the bus device was not identified";
    struct Answer {
        const char* what;
        std::optional<int> afterMs; // none: never
    };
    const Answer answers[]
        = { { "at once", 0 }, { "after 500 ms", 500 }, { "after 900 ms", 900 }, { "not at all", std::nullopt } };
    unsigned instance = 1;
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.what);
        gateway->setRequestHandler([afterMs = answer.afterMs](const Bytes& request) {
            if (request.size() < 3 || request[0] != 0xA1 || request[2] != 0x42)
                return false;
            if (afterMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(*afterMs));
            return !afterMs;
        });
        const std::size_t errorsBefore = observer.taken(observer.errors).size();
        const std::size_t setBefore = observer.taken(observer.successes).size();
        put("System Instance", std::to_string(instance), onTheBus.serialCode);
        gateway->setRequestHandler({});
        const auto errors = observer.taken(observer.errors);
        EXPECT_EQ(errors.size(), errorsBefore) << parseJson(errors.back()).get<std::string>("error_description");
        const auto successes = observer.taken(observer.successes);
        ASSERT_EQ(successes.size(), setBefore + 1);
        const std::string set = parseJson(successes.back()).get<std::string>("success_description");
        EXPECT_EQ(set.rfind("System Instance of ", 0), 0u) << set;
        EXPECT_EQ(set.substr(set.size() - 9), " set to " + std::to_string(instance)) << set;
        EXPECT_EQ(QuorKitLib::NMEAname(device.name()).systemInstance(), static_cast<int>(instance));
        // The device under its new NAME is the one the next change finds by its serial number.
        ASSERT_TRUE(waitUntil([&] { return listed(device.name()); }));
        ++instance;
    }
}

// A gateway that keeps its hardware information to itself: the program knows its serial number
// from its product information only, and has not heard its header name it until an exchange does.
// It reports nothing, so that only the answers of the exchanges are heard.
class DevicePropertiesBehindAQuietGateway : public DevicePropertiesRoute {
protected:
    void prepareGateway() override
    {
        gateway->setReplies(0xA110, { { 0xA010, {}, QVN_ERR_CMD_NOT_SUPPORTED } });
        gateway->setStatusPeriod(std::chrono::milliseconds(0));
    }
};

// A System Instance of a device on the bus set once, the gateway answering the question after the
// command with its serial number in the header; then set again with the lead moved just before the
// command to a gateway that names no serial number, on whose bus a device at the same address takes
// the command. What the first exchange heard holds for the second: the other gateway's answer to
// the question is another unit's, and the change is not told as set.
TEST_F(DevicePropertiesBehindAQuietGateway, WhatAnEarlierExchangeHeardOfTheGatewayHoldsTheNext)
{
    ASSERT_NE(runtimeManager->findN2kDevice(identity.canName, false)->hardwareInfoState(), QuorKitLib::ITEM_VALID);
    BusDevice::Identity onTheBus;
    onTheBus.serialCode = "3000000000";
    BusDevice device(onTheBus);
    BusDevice deviceOnTheOtherBus(onTheBus);
    gateway->setBusResponder([&device](const GatewaySimulator::N2kMessage& sent) { return device.answer(sent); });
    gateway->streamN2k({ device.addressClaim() });
    // Listed with its serial number, by which the route finds it.
    const auto listed = [&] {
        const auto record = runtimeManager->findN2kDevice(device.name(), false);
        return record && record->productInfo().modelSerialCode() == onTheBus.serialCode;
    };
    ASSERT_TRUE(waitUntil(listed));

    put("System Instance", "1", onTheBus.serialCode);
    ASSERT_EQ(observer.taken(observer.successes).size(), 1u)
        << (observer.errors.empty() ? std::string() : observer.taken(observer.errors).back());
    ASSERT_TRUE(waitUntil(listed));

    GatewaySimulator otherGateway(pair->farPath(), otherUnitOf(identity, kOtherUnitKinds[1]));
    otherGateway.setStatusPeriod(std::chrono::milliseconds(0));
    otherGateway.setBusResponder(
        [&deviceOnTheOtherBus](const GatewaySimulator::N2kMessage& sent) { return deviceOnTheOtherBus.answer(sent); });
    gateway->moveLeadBeforeThe(
        1,
        [](const Bytes& request) {
            return request.size() >= 8 && request[0] == 0x94
                && (request[3] | request[4] << 8 | (request[5] & 3) << 16) == static_cast<int>(kGroupFunction);
        },
        otherGateway);
    put("System Instance", "2", onTheBus.serialCode);
    ASSERT_TRUE(gateway->leadMoved());
    EXPECT_EQ(deviceOnTheOtherBus.commands().size(), 1u);
    EXPECT_EQ(observer.taken(observer.successes).size(), 1u) << "told as set";
    const auto errors = observer.taken(observer.errors);
    ASSERT_EQ(errors.size(), 1u);
    const std::string told = parseJson(errors.back()).get<std::string>("error_description");
    EXPECT_EQ(told.rfind("Another gateway answers on the port: a device that names no serial number (SID 0), not "
                         "Gateway simulator (SID 1234567), which carried what ",
                  0),
        0u)
        << told;
    otherGateway.stop();
}

// A device list asks for the properties from its refresh thread while the GUI thread asks for
// other devices: each request is served with its own key.
TEST_F(DevicePropertiesRoute, RequestsFromTwoThreadsKeepTheirOwnParameters)
{
    constexpr int kRounds = 500;
    std::thread refresh([&] {
        for (int i = 0; i < kRounds; ++i)
            get({ key(",N2K"), "update" });
    });
    for (int i = 0; i < kRounds; ++i)
        get({ "0" });
    refresh.join();
    EXPECT_EQ(pane.refreshes, kRounds);
    std::lock_guard<std::mutex> lock(pane.mutex);
    EXPECT_EQ(pane.grids.size(), static_cast<std::size_t>(kRounds));
    for (const auto& grid : pane.grids)
        ASSERT_EQ(grid->tableCount(), 0u);
}

} // namespace

} // namespace device_properties_controller_test_cases
