// Edits of a device's instances and installation descriptions as the property pane makes them:
// the tables that "api/DeviceProperties" hands the pane take the new text, and the update
// tasks on "Toolkit Task" write it into the device, directly (the attached gateway's own BST
// commands) or through the bus (an NMEA 2000 Command Group Function sent through the gateway).
#include "app/maintenance/support/LiveRig.h"
#include "app/maintenance/update/DeviceUpdateTasks.h"
#include "common/errors/QVNErrorCode.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridObserver.h"
#include "common/tables/IGridTable.h"
#include "runtime/support/BusDevice.h"

namespace property_edit_route_test_cases {

using Bytes = GatewaySimulator::Bytes;

constexpr std::size_t kNameTable = 0;
constexpr std::size_t kConfigTable = 3;
constexpr std::size_t kSystemInstanceRow = 2;
constexpr std::size_t kDeviceInstanceRow = 5;
constexpr std::uint32_t kGroupFunction = 126208;

const std::string kSeventy = "Port engine room, aft bulkhead, behind the fuel filters, 2nd shelf-up.";

class RecordingPane : public CommonLib::IGridObserver {
public:
    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        last = grid;
    }
    std::shared_ptr<CommonLib::IGrid> grid()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return last;
    }
    std::mutex mutex;
    std::shared_ptr<CommonLib::IGrid> last;
};

std::uint64_t withDeviceInstance(std::uint64_t name, std::uint8_t instance)
{
    return (name & ~(0xFFull << 32)) | std::uint64_t { instance } << 32;
}

class PropertyEdits : public LiveRig {
protected:
    void SetUp() override
    {
        LiveRig::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        handler->setGridObserver("DeviceProperties", &pane);
        handler->addObserver("DeviceProperties", &replies);
    }
    void TearDown() override
    {
        if (handler->hasController("DeviceProperties")) {
            handler->removeObserver("DeviceProperties", &replies);
            handler->setGridObserver("DeviceProperties", nullptr);
        }
        LiveRig::TearDown();
    }

    // The properties the pane shows for the device, as the device list asks for them.
    std::shared_ptr<CommonLib::IGrid> properties(std::uint64_t name, const char* list = ",N2K")
    {
        std::string body;
        handler->dispatch("api/DeviceProperties", "get", body, { std::to_string(name) + list });
        return pane.grid();
    }
    void edit(std::uint64_t name, std::size_t table, std::size_t row, const std::string& text)
    {
        properties(name)->tableAt(static_cast<unsigned>(table))->cellCommand(row, 1, text);
    }
    std::string shown(std::uint64_t name, std::size_t table, std::size_t row)
    {
        const auto grid = properties(name);
        return grid->tableCount() > table ? grid->tableAt(static_cast<unsigned>(table))->cellText(row, "Value") : "";
    }
    std::vector<std::string> errorDescriptions()
    {
        std::vector<std::string> out;
        for (const std::string& json : replies.taken(replies.errors))
            out.push_back(parseJson(json).get<std::string>("error_description"));
        return out;
    }
    // The set form of a BEM id's requests (0xA1nn with a payload) the gateway received, their
    // payloads; the reads carry none.
    std::vector<Bytes> setsOf(std::uint8_t bemId)
    {
        std::vector<Bytes> out;
        for (const Bytes& payload : requestsOf(bemId))
            if (!payload.empty())
                out.push_back(payload);
        return out;
    }
    // The requests of a BEM id (0xA1nn) the gateway received, their payloads.
    std::vector<Bytes> requestsOf(std::uint8_t bemId)
    {
        std::vector<Bytes> out;
        for (const Bytes& request : gateway->requests())
            if (request.size() >= 3 && request[0] == 0xA1 && request[2] == bemId)
                out.emplace_back(request.begin() + 3, request.end());
        return out;
    }
    // The group functions sent onto the bus, data only.
    std::vector<Bytes> groupFunctions()
    {
        std::vector<Bytes> sent;
        for (const Bytes& request : gateway->requests())
            if (request.size() >= 8 && request[0] == 0x94
                && static_cast<std::uint32_t>(request[3] | request[4] << 8 | (request[5] & 3) << 16) == kGroupFunction)
                sent.emplace_back(request.begin() + 8, request.end());
        return sent;
    }
    // Runs a task of the property tables' factory at once, as "Toolkit Task" would.
    int runTask(const std::string& property, const std::string& value, std::uint64_t name)
    {
        return runTask(property, value, runtimeManager->findN2kDevice(name, false));
    }
    // The same for the record of a device as a row showed it.
    int runTask(const std::string& property, const std::string& value, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
    {
        BLLayerLib::DeviceUpdateTasks tasks(
            runtimeManager,
            [&](const std::string& caption, const std::string& text) { taskErrors.push_back(caption + ": " + text); },
            [&](std::uint64_t before, std::uint64_t now, int code) { outcomes.push_back({ before, now, code }); });
        std::unique_ptr<CommonLib::ITaskCommand> task;
        if (property == "System Instance")
            task = tasks.systemInstanceTask(value, property, {}, device);
        else if (property == "Device Instance")
            task = tasks.deviceInstanceTask(value, property, {}, device);
        else
            task = tasks.configInfoTask(value, property == "Installation Detail 1" ? 1 : 2, property, {}, device);
        return task->execute();
    }

    struct Outcome {
        std::uint64_t before;
        std::uint64_t now;
        int code;
        bool operator==(const Outcome&) const = default;
    };

    RecordingPane pane;
    RecordingAppDataObserver replies;
    std::vector<std::string> taskErrors;
    std::vector<Outcome> outcomes;
};

// The attached gateway takes its own BST commands.
using DirectRoad = PropertyEdits;

TEST_F(DirectRoad, ADeviceInstanceAndADescriptionReachTheGatewayAndAreShownAsReadBack)
{
    edit(identity.canName, kNameTable, kDeviceInstanceRow, "200");
    const std::uint64_t renamed = withDeviceInstance(identity.canName, 200);
    ASSERT_TRUE(waitUntil([&] { return runtimeManager->findN2kDevice(renamed, false) != nullptr; }, 15000));
    EXPECT_EQ(setsOf(0x42), (std::vector<Bytes> { { 0xFF, 0xFF, 200 } }));
    EXPECT_EQ(shown(renamed, kNameTable, kDeviceInstanceRow), "200");
    EXPECT_EQ(listed(renamed, "Device Instance"), "(0xC8) 200");

    edit(renamed, kConfigTable, 0, kSeventy);
    ASSERT_TRUE(waitUntil([&] { return shown(renamed, kConfigTable, 0) == kSeventy; }, 15000));
    Bytes expected { 72, 1 };
    expected.insert(expected.end(), kSeventy.begin(), kSeventy.end());
    EXPECT_EQ(setsOf(0x43), std::vector<Bytes> { expected });
    EXPECT_TRUE(replies.taken(replies.errors).empty());
}

TEST_F(DirectRoad, ARefusalOrSilenceIsAnErrorReplyAndTheOldValueStays)
{
    gateway->setReplies(0xA142, { { 0xA042, {}, -1 } });
    edit(identity.canName, kNameTable, kDeviceInstanceRow, "100");
    ASSERT_TRUE(waitUntil([&] { return replies.taken(replies.errors).size() == 1; }));
    EXPECT_EQ(parseJson(replies.taken(replies.errors)[0]).get<std::string>("error_caption"), "Properties");
    gateway->setReplies(0xA142, {});

    // A gateway that takes the description but never answers.
    gateway->setRequestHandler([](const Bytes& request) { return request.size() > 3 && request[0] == 0xA1 && request[2] == 0x43; });
    edit(identity.canName, kConfigTable, 0, "Wheelhouse");
    ASSERT_TRUE(waitUntil([&] { return replies.taken(replies.errors).size() == 2; }, 10000));
    EXPECT_NE(errorDescriptions()[1].find("The device did not answer the command"), std::string::npos);
    gateway->setRequestHandler({});

    EXPECT_EQ(shown(identity.canName, kNameTable, kDeviceInstanceRow), "0");
    EXPECT_EQ(listed(identity.canName, "Device Instance"), "(0x00) 0");
    EXPECT_EQ(shown(identity.canName, kConfigTable, 0), "Installed at the helm");
}

TEST_F(DirectRoad, ValuesOutsideTheFieldAreRefusedWithoutSendingAndLongTextsAreCut)
{
    const std::size_t before = setsOf(0x42).size();
    for (const char* value : { "300", "-1", "abc", "" })
        EXPECT_EQ(runTask("Device Instance", value, identity.canName), QVN_ERR_UPDATE_BAD_VALUE) << value;
    for (const char* value : { "16", "0x3" })
        EXPECT_EQ(runTask("System Instance", value, identity.canName), QVN_ERR_UPDATE_BAD_VALUE) << value;
    EXPECT_EQ(taskErrors.size(), 6u);
    ASSERT_EQ(outcomes.size(), 6u);
    EXPECT_EQ(outcomes.back(), (Outcome { identity.canName, identity.canName, QVN_ERR_UPDATE_BAD_VALUE }));
    EXPECT_EQ(setsOf(0x42).size(), before);
    // The table refuses what its field cannot hold before a task is made.
    edit(identity.canName, kNameTable, kDeviceInstanceRow, "300");
    ASSERT_EQ(replies.taken(replies.errors).size(), 1u);
    EXPECT_EQ(parseJson(replies.taken(replies.errors)[0]).get<std::string>("error_caption"), "Properties");

    // A description is sent as the 70 characters the device keeps.
    EXPECT_EQ(runTask("Installation Detail 2", kSeventy + "12345", identity.canName), 0);
    Bytes expected { 72, 1 };
    expected.insert(expected.end(), kSeventy.begin(), kSeventy.end());
    EXPECT_EQ(setsOf(0x44), std::vector<Bytes> { expected });
    EXPECT_TRUE(waitUntil([&] {
        const auto device = runtimeManager->findN2kDevice(identity.canName, false);
        return device && device->configText(1) == kSeventy;
    }, 15000));
}

// A gateway that holds another value than the one sent (Device Instance 7, whatever it is
// asked): the change is told, and the lists read the gateway anew under the NAME it holds.
TEST_F(DirectRoad, AGatewayHoldingAnotherValueIsToldAndListedAsItIs)
{
    const std::uint64_t held = withDeviceInstance(identity.canName, 7);
    gateway->setReplies(0xA142, { { 0xA042, GatewaySimulator::canConfigPayload(identity.sourceAddress, held) } });
    EXPECT_EQ(runTask("Device Instance", "200", identity.canName), QVN_ERR_UPDATE_NOT_TAKEN);
    EXPECT_EQ(setsOf(0x42), (std::vector<Bytes> { { 0xFF, 0xFF, 200 } }));
    ASSERT_EQ(taskErrors.size(), 1u);
    EXPECT_NE(taskErrors[0].find("the device reports Device Instance 7, not 200"), std::string::npos) << taskErrors[0];
    EXPECT_EQ(outcomes, (std::vector<Outcome> { { identity.canName, held, 0 } }));
    EXPECT_TRUE(waitUntil([&] { return listed(held, "Device Instance") == "(0x07) 7"; }, 15000));
    EXPECT_EQ(listed(identity.canName, "Device Instance"), "");
}

// The row edited names the gateway, and another unit of its model (serial 3000000000) answers on the
// port in its place, the lead moved to it before the list has read it: no edit reaches that unit,
// and each is refused naming both.
TEST_F(DirectRoad, AnEditOfAGatewayThatLeftThePortReachesNoOtherUnitAndIsRefusedNamingBoth)
{
    const auto row = gatewayRecord();
    ASSERT_TRUE(row);
    GatewaySimulator otherUnit(pair->farPath(), GatewaySimulator::anotherUnit(identity));
    gateway->stop();
    otherUnit.start();

    const std::pair<const char*, const char*> edits[]
        = { { "System Instance", "7" }, { "Device Instance", "200" }, { "Installation Detail 1", "Chart table" } };
    for (const auto& [property, value] : edits)
        EXPECT_EQ(runTask(property, value, row), QVN_ERR_UPDATE_WRONG_DEVICE) << property;
    for (const Bytes& request : otherUnit.requests())
        EXPECT_FALSE(request.size() > 3 && request[0] == 0xA1 && (request[2] == 0x42 || request[2] == 0x43))
            << "a change reached the other unit";
    ASSERT_EQ(taskErrors.size(), 3u);
    for (const std::string& text : taskErrors) {
        EXPECT_NE(text.find("Another device answers in its place"), std::string::npos) << text;
        EXPECT_NE(text.find("(SID 3000000000)"), std::string::npos) << text;
        EXPECT_NE(text.find("(SID 1234567)"), std::string::npos) << text;
    }
    EXPECT_EQ(outcomes.back(), (Outcome { identity.canName, identity.canName, QVN_ERR_UPDATE_WRONG_DEVICE }));
    otherUnit.stop();
    gateway->start();
}

// A device on the bus behind a PC gateway (model 27), which forwards its NMEA 2000 network; its
// serial number is past the signed 32-bit range.
class BusRoad : public PropertyEdits {
protected:
    GatewaySimulator::Identity gatewayIdentity() const override
    {
        GatewaySimulator::Identity identity = PropertyEdits::gatewayIdentity();
        identity.modelId = 27;
        return identity;
    }
    void prepareGateway() override
    {
        gateway->setBusResponder([this](const GatewaySimulator::N2kMessage& sent) { return device.answer(sent); });
    }
    void SetUp() override
    {
        PropertyEdits::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(waitUntil([&] {
            const auto record = runtimeManager->findN2kDevice(device.name(), false);
            return record && record->configInfoState() == QuorKitLib::ITEM_VALID;
        }, 15000)) << "the bus device was not identified";
    }

    static BusDevice::Identity deviceIdentity()
    {
        BusDevice::Identity identity;
        identity.serialCode = "3000000000";
        return identity;
    }

    BusDevice device { deviceIdentity() };
};

TEST_F(BusRoad, ADeviceInstanceAndADescriptionGoAsCommandGroupFunctionsAndAreShownAsReadBack)
{
    const std::uint64_t original = device.name();
    edit(original, kNameTable, kDeviceInstanceRow, "200");
    const std::uint64_t renamed = withDeviceInstance(original, 200);
    ASSERT_TRUE(waitUntil([&] { return listed(renamed, "Device Instance") == "(0xC8) 200"; }, 15000));
    ASSERT_FALSE(groupFunctions().empty());
    EXPECT_EQ(groupFunctions().front(), (Bytes { 1, 0x00, 0xEE, 0x00, 0xF8, 2, 3, 0, 4, 25 }));
    EXPECT_EQ(device.deviceInstance(), 200);
    EXPECT_EQ(shown(renamed, kNameTable, kDeviceInstanceRow), "200");

    edit(renamed, kConfigTable, 0, kSeventy);
    ASSERT_TRUE(waitUntil([&] { return shown(renamed, kConfigTable, 0) == kSeventy; }, 15000));
    const Bytes sent = groupFunctions().back();
    ASSERT_EQ(sent.size(), 79u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 9), (Bytes { 1, 0x16, 0xF0, 0x01, 0xF8, 1, 1, 72, 1 }));
    EXPECT_EQ(std::string(sent.begin() + 9, sent.end()), kSeventy);
    EXPECT_EQ(device.installation(1), kSeventy);

    EXPECT_EQ(runTask("System Instance", "15", renamed), 0);
    EXPECT_EQ(groupFunctions().back(), (Bytes { 1, 0x00, 0xEE, 0x00, 0xF8, 1, 8, 15 }));
    // The device is looked for under the NAME it claims with the new system instance (bits 56-59).
    EXPECT_EQ(outcomes, (std::vector<Outcome> { { renamed, (renamed & ~(0xFull << 56)) | 15ull << 56, 0 } }));
    EXPECT_TRUE(replies.taken(replies.errors).empty());
}

TEST_F(BusRoad, ARefusalOrSilenceIsAnErrorReplyAndTheOldValueStays)
{
    device.refuseCommands(true);
    edit(device.name(), kNameTable, kDeviceInstanceRow, "7");
    ASSERT_TRUE(waitUntil([&] { return replies.taken(replies.errors).size() == 1; }));
    EXPECT_NE(errorDescriptions()[0].find("The device refused the command"), std::string::npos);

    device.refuseCommands(false);
    device.setSilent(true);
    edit(device.name(), kConfigTable, 0, "Chart table");
    ASSERT_TRUE(waitUntil([&] { return replies.taken(replies.errors).size() == 2; }, 10000));
    EXPECT_NE(errorDescriptions()[1].find("The device did not answer the command"), std::string::npos);
    device.setSilent(false);

    EXPECT_EQ(device.deviceInstance(), 0);
    EXPECT_EQ(listed(device.name(), "Device Instance"), "(0x00) 0");
    EXPECT_EQ(shown(device.name(), kConfigTable, 0), "Mast head");
    EXPECT_EQ(device.installation(1), "Mast head");
}

} // namespace property_edit_route_test_cases
