#include "model/devices/ConfigInfoTable.h"
#include "model/devices/DeviceParametersTable.h"
#include "model/devices/NameTable.h"
#include "model/devices/ProductInfoTable.h"

#include "DeviceTestSupport.h"
#include "ProgramFakes.h"
#include "common/logging/ILogger.h"

#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstring>
#include <sstream>

namespace property_tables_test_cases {

using namespace QuorKitLib;
using namespace BLLayerLib;

namespace {

const std::uint64_t kName = devtest::makeName(0x1EA005, 229, 21, 160, 80, 3);

std::vector<std::pair<std::string, std::string>> jsonPairs(const std::string& json)
{
    std::istringstream in(json);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [key, value] : tree)
        pairs.emplace_back(key, value.data());
    return pairs;
}

class PropertyTablesTest : public ::testing::Test {
protected:
    PropertyTablesTest()
    {
        hooks.tasks = tasks;
        hooks.errorReply = [this](const std::string& json) { errors.push_back(json); };
    }

    std::string lastErrorDescription()
    {
        if (errors.empty())
            return "(none)";
        std::istringstream in(errors.back());
        boost::property_tree::ptree tree;
        boost::property_tree::read_json(in, tree);
        return tree.get<std::string>("error_caption") + ": " + tree.get<std::string>("error_description");
    }

    std::shared_ptr<NMEADeviceInfo> device = std::make_shared<NMEADeviceInfo>(NMEAname(kName), 35, true, true, false);
    // The factory counts its live tasks: it must outlive the queue that holds them.
    std::shared_ptr<devtest::FakeUpdateTasks> tasks = std::make_shared<devtest::FakeUpdateTasks>();
    std::shared_ptr<devtest::FakeRuntimeManager> runtime = std::make_shared<devtest::FakeRuntimeManager>();
    std::vector<std::string> errors;
    PropertyEditHooks hooks;
};

TEST_F(PropertyTablesTest, NameTableCellsAndEditableRows)
{
    NMEAname_R table(device, runtime, device->name(), hooks);
    EXPECT_EQ(table.name(), "name");
    EXPECT_EQ(table.title(), "Name");
    ASSERT_EQ(table.rowCount(), 8u);
    EXPECT_EQ(table.columnCount(), 2u);
    EXPECT_EQ(table.columnName(0), "Property");
    EXPECT_EQ(table.columnName(1), "Value");
    EXPECT_EQ(table.columnName(2), "None");
    const std::vector<std::array<std::string, 3>> expected = {
        { "Name (64-bit)", "C3A0A0151CBEA005", "" },
        { "Industry Group", "Marine", "(4)" },
        { "System Instance", "3", "(0x03)" },
        { "Device Class", "Instrumentation/general systems", "(80)" },
        { "Device Function", "General Purpose Displays", "(160)" },
        { "Device Instance", "21", "(0x15)" },
        { "Manufacturer ID", "Garmin", "(229)" },
        { "Unique ID", "2007045", "(0x1EA005)" },
    };
    for (std::size_t row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table.rowId(row), expected[row][0]);
        EXPECT_EQ(table.cellText(row, "Property"), expected[row][0]);
        EXPECT_EQ(table.cellText(row, "Value"), expected[row][1]);
        EXPECT_EQ(table.cellText(row, "None"), expected[row][2]);
        const bool editable = row == 2 || row == 5;
        EXPECT_EQ(table.rowBackColour(row), editable ? 0x008CFFu : 0xFFFFFFFFu);
        EXPECT_EQ(table.cellMetaData(row, 1).empty(), !editable);
    }
    EXPECT_EQ(table.cellText(8, "Value"), "Row out of Range");
    EXPECT_EQ(table.cellText(0, "Name"), "Unknown Column");
    EXPECT_EQ(table.rowId(8), "");

    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(jsonPairs(table.cellMetaData(2, 1)),
        (Pairs { { "source_object", "NMEAname_R" }, { "stale", "false" }, { "write", "true" }, { "numeric", "true" },
            { "min", "0" }, { "max", "12" }, { "desc", "Must be between 0 and 12" } }));
    EXPECT_EQ(jsonPairs(table.cellMetaData(5, 0)),
        (Pairs { { "source_object", "NMEAname_R" }, { "stale", "false" }, { "write", "true" }, { "numeric", "true" },
            { "min", "0" }, { "max", "255" }, { "desc", "Must be between 0 and 255" } }));
}

// The gateway on the port and an IP device take their Device Instance through their own
// command, which reads 255 as "leave it as it is": the help text and the range say 0 to 254
// there, and 255 is refused before a task is posted. A device on the bus takes 255.
TEST_F(PropertyTablesTest, TheDeviceInstanceRangeIsTheOneTheDeviceTakes)
{
    const auto onThePort = std::make_shared<NMEADeviceInfo>(NMEAname(kName), 35, true, true, true);
    const auto ipDevice = std::make_shared<NMEADeviceInfo>(NMEAname(kName), 0, false, true, false);
    const std::string ownCommand = "Must be between 0 and 254: this device takes 255 as 'leave the Device Instance "
                                   "as it is'";
    const struct {
        const char* what;
        std::shared_ptr<NMEADeviceInfo> device;
        const char* max;
        std::string range;
    } cases[] = {
        { "on the bus", device, "255", "Must be between 0 and 255" },
        { "on the port", onThePort, "254", ownCommand },
        { "over IP", ipDevice, "254", ownCommand },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NMEAname_R table(c.device, runtime, c.device->name(), hooks);
        const auto meta = jsonPairs(table.cellMetaData(NMEAname_R::kDeviceInstanceRow, 0));
        EXPECT_EQ(meta.at(5), (std::pair<std::string, std::string> { "max", c.max }));
        EXPECT_EQ(meta.at(6), (std::pair<std::string, std::string> { "desc", c.range }));
        for (const std::string typed : { "254", "255" }) {
            runtime->queue->posted.clear();
            errors.clear();
            table.cellCommand(NMEAname_R::kDeviceInstanceRow, 1, typed);
            const bool taken = typed == "254" || std::string(c.max) == "255";
            EXPECT_EQ(runtime->queue->posted.size(), taken ? 1u : 0u) << typed;
            EXPECT_EQ(lastErrorDescription(), taken ? "(none)" : "Properties: " + c.range) << typed;
        }
    }
}

TEST_F(PropertyTablesTest, InstanceEditsAreCheckedBeforeATaskIsPosted)
{
    struct Case {
        std::size_t row;
        std::string text;
        const char* task; // null: no task
        const char* error; // null: no error
    } cases[] = {
        { 2, "7", "system", nullptr },
        { 2, "12", "system", nullptr },
        { 2, " 0 ", "system", nullptr },
        { 2, "13", nullptr, "Properties: Must be between 0 and 12" },
        { 2, "-1", nullptr, "Properties: Must be between 0 and 12" },
        { 2, "", nullptr, "Properties: Must be between 0 and 12" },
        { 2, "7a", nullptr, "Properties: Must be between 0 and 12" },
        { 5, "255", "device", nullptr },
        { 5, "256", nullptr, "Properties: Must be between 0 and 255" },
        { 5, "99999999999999999999", nullptr, "Properties: Must be between 0 and 255" },
        { 3, "5", nullptr, nullptr }, // "Device Class" is not editable
        { 9, "5", nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " '" + c.text + "'");
        runtime->queue->posted.clear();
        errors.clear();
        NMEAname_R table(device, runtime, device->name(), hooks);
        EXPECT_NO_THROW(table.cellCommand(c.row, 1, c.text));
        if (c.task) {
            ASSERT_EQ(runtime->queue->posted.size(), 1u);
            const auto& task = dynamic_cast<devtest::RecordedTask&>(*runtime->queue->posted[0]);
            EXPECT_EQ(task.kind, c.task);
            EXPECT_EQ(task.value, c.text);
            EXPECT_EQ(task.property, c.row == 2 ? "System Instance" : "Device Instance");
            EXPECT_EQ(task.device, device);
        } else {
            EXPECT_TRUE(runtime->queue->posted.empty());
        }
        EXPECT_EQ(errors.empty(), c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(lastErrorDescription(), c.error);
        }
    }
}

TEST_F(PropertyTablesTest, EditsWithoutARuntimeOrAQueueAreDropped)
{
    std::weak_ptr<IRuntimeManager> gone;
    {
        auto shortLived = std::make_shared<devtest::FakeRuntimeManager>();
        gone = shortLived;
    }
    // An edit nothing can carry out must not look taken: such rows are read-only from the start.
    const PropertyEditHooks withoutTasks { nullptr, hooks.errorReply };
    const std::vector<std::shared_ptr<CommonLib::IGridTable>> unwritable {
        std::make_shared<NMEAname_R>(device, gone, device->name(), hooks),
        std::make_shared<NMEAname_R>(device, runtime, device->name(), withoutTasks),
        std::make_shared<NMEAConfig_R>(gone, device, hooks),
        std::make_shared<NMEAConfig_R>(runtime, device, withoutTasks),
    };
    for (const auto& table : unwritable)
        for (std::size_t row = 0; row < table->rowCount(); ++row)
            EXPECT_EQ(table->cellMetaData(row, 1), "") << table->title() << " row " << row;
    EXPECT_NE(NMEAname_R(device, runtime, device->name(), hooks).cellMetaData(2, 1), "");
    EXPECT_NE(NMEAConfig_R(runtime, device, hooks).cellMetaData(0, 1), "");

    NMEAname_R orphan(device, gone, device->name(), hooks);
    orphan.cellCommand(2, 1, "4");
    EXPECT_EQ(tasks->alive, 0);
    EXPECT_TRUE(errors.empty());

    runtime->queue->refuse = true;
    NMEAname_R refused(device, runtime, device->name(), hooks);
    refused.cellCommand(5, 1, "4");
    EXPECT_EQ(tasks->alive, 0) << "a refused task is deleted, not leaked";
    EXPECT_EQ(lastErrorDescription(), "Properties: The change could not be queued");

    NMEAname_R noHooks(device, runtime, device->name());
    runtime->queue->refuse = false;
    EXPECT_NO_THROW(noHooks.cellCommand(2, 1, "99"));
    EXPECT_TRUE(runtime->queue->posted.empty());
}

TEST_F(PropertyTablesTest, ProductAndHardwareTables)
{
    ProductInfoRecord record {};
    record.format = 17;
    record.n2kVersion = 2100;
    record.productCode = 0xFFFF;
    record.certificationLevel = 0xFF;
    record.loadEquivalency = 3;
    std::strcpy(record.modelId, "Test unit");
    std::strcpy(record.softwareVersion, "1.000,1.030");
    std::strcpy(record.modelVersion, "Rev B");
    std::strcpy(record.modelSerialCode, "00123");
    device->setProductInfo(record);

    NMEAProductInfo_R product(device->productInfo());
    EXPECT_EQ(product.name(), "NMEA Product Info");
    const std::vector<std::array<std::string, 3>> expected = {
        { "Database Version", "2100", "" },
        { "Product Code", "Not Available", "" },
        { "Manu Model ID", "\"Test unit\"", "" },
        { "Manu Software Version", "\"1.000,1.030\"", "" },
        { "Manu Hardware Version", "\"Rev B\"", "" },
        { "Manu Model Serial", "\"00123\"", "" },
        { "Certification Level", "255", "(Not Available)" },
        { "Load Equivalency Number", "3", "(150 mA)" },
    };
    ASSERT_EQ(product.rowCount(), 8u);
    for (std::size_t row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(product.cellText(row, "Property"), expected[row][0]);
        EXPECT_EQ(product.cellText(row, "Value"), expected[row][1]);
        EXPECT_EQ(product.cellText(row, "None"), expected[row][2]);
        EXPECT_EQ(product.cellMetaData(row, 1), "");
    }

    HardwareInfoReply reply {};
    reply.modelId = 43;
    reply.subModelId = 41;
    device->setHardwareInfo(reply);
    QuorProductInfo_R hardware(device->hardwareInfo());
    EXPECT_EQ(hardware.title(), "Hardware Info");
    ASSERT_EQ(hardware.rowCount(), 2u);
    EXPECT_EQ(hardware.cellText(0, "Value"), "ELT-JIV-1");
    EXPECT_EQ(hardware.cellText(1, "Value"), "12 ISO Outs");
    EXPECT_EQ(hardware.cellText(1, "None"), "");
    EXPECT_EQ(hardware.cellText(2, "Value"), "Row out of Range");

    struct Lines : CommonLib::NullLogger {
        void logText(std::string text) override { lines.push_back(text); }
        std::vector<std::string> lines;
    } logger;
    hardware.writeRowsToLog(&logger, nullptr, 0, 10);
    ASSERT_EQ(logger.lines.size(), 2u);
    EXPECT_NE(logger.lines[0].find("ELT-JIV-1"), std::string::npos);
}

TEST_F(PropertyTablesTest, ConfigurationTableShowsValidTextsAndChecksEdits)
{
    ConfigInfoRecord record {};
    std::strcpy(record.installation1, "Engine room");
    std::memset(record.installation2, 0xFF, 10);
    std::strcpy(record.manufacturerInfo, "Made by us");
    device->setConfigurationInfo(record);

    NMEAConfig_R notYet(runtime, device, hooks);
    EXPECT_EQ(notYet.cellText(0, "Value"), "") << "state not 5";
    device->setConfigInfoState(5);
    NMEAConfig_R table(runtime, device, hooks);
    EXPECT_EQ(table.name(), "pid");
    EXPECT_EQ(table.title(), "NMEA Config Info");
    EXPECT_EQ(table.cellText(0, "Property"), "Installation Detail 1");
    EXPECT_EQ(table.cellText(0, "Value"), "Engine room");
    EXPECT_EQ(table.cellText(1, "Value"), "") << "0xFF filler";
    EXPECT_EQ(table.cellText(2, "Property"), "Manu Information");
    EXPECT_EQ(table.cellText(2, "Value"), "Made by us");
    EXPECT_EQ(table.rowBackColour(1), 0x008CFFu);
    EXPECT_EQ(table.rowBackColour(2), 0xFFFFFFFFu);
    EXPECT_EQ(table.cellMetaData(2, 1), "");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(jsonPairs(table.cellMetaData(1, 1)),
        (Pairs { { "source_object", "NMEAConfig_R" }, { "write", "true" }, { "numeric", "false" }, { "stale", "false" },
            { "min", "0" }, { "max", "70" }, { "desc", "Max 70 characters" } }));

    table.cellCommand(0, 1, std::string(70, 'a'));
    table.cellCommand(1, 1, "Helm");
    table.cellCommand(2, 1, "ignored");
    ASSERT_EQ(runtime->queue->posted.size(), 2u);
    const auto& first = dynamic_cast<devtest::RecordedTask&>(*runtime->queue->posted[0]);
    const auto& second = dynamic_cast<devtest::RecordedTask&>(*runtime->queue->posted[1]);
    EXPECT_EQ(first.selector, 1);
    EXPECT_EQ(first.property, "Installation Detail 1");
    EXPECT_EQ(second.selector, 2);
    EXPECT_EQ(second.value, "Helm");
    EXPECT_TRUE(errors.empty());

    table.cellCommand(0, 1, std::string(71, 'a'));
    EXPECT_EQ(runtime->queue->posted.size(), 2u);
    EXPECT_EQ(lastErrorDescription(), "Properties: Max 70 characters");
}

TEST_F(PropertyTablesTest, TotalShowsTheLoadOnlyBesideCompleteProductInformation)
{
    Total_R empty(device, "150 mA Max. (from 2 devices) ");
    EXPECT_EQ(empty.cellText(0, "Property"), "Total Network LEN");
    EXPECT_EQ(empty.cellText(0, "Value"), "");
    device->setProductInfoState(5);
    Total_R shown(device, "150 mA Max. (from 2 devices) ");
    EXPECT_EQ(shown.title(), "Total");
    EXPECT_EQ(shown.cellText(0, "Value"), "150 mA Max. (from 2 devices) ");
    EXPECT_EQ(shown.cellText(1, "Value"), "Row out of Range");
}

std::vector<std::uint8_t> engineHours(std::uint8_t instance, std::uint32_t seconds)
{
    std::vector<std::uint8_t> data(26, 0xFF);
    data[0] = instance;
    for (int i = 0; i < 4; ++i)
        data[11 + i] = static_cast<std::uint8_t>(seconds >> (8 * i));
    return data;
}

TEST_F(PropertyTablesTest, DeviceParametersAreLiveAndEditsBecomeFieldRequests)
{
    ProductInfoRecord record {};
    std::strcpy(record.softwareVersion, "1.000,1.028");
    device->setProductInfo(record);
    device->updateEngineHours(devtest::message(127489, 35, engineHours(0, 3725)));
    device->updateEngineHours(devtest::message(127489, 35, engineHours(1, 60)));
    auto routes = std::make_shared<devtest::FakeRouteHandler>();
    DeviceParameters_R table(device, routes, hooks.errorReply);

    EXPECT_EQ(table.title(), "Device Parameters");
    EXPECT_EQ(table.name(), "");
    EXPECT_EQ(table.columnCount(), 0u);
    EXPECT_TRUE(table.isDynamic());
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(table.cellText(0, "Property"), "Total Engine 0 Time");
    EXPECT_EQ(table.cellText(0, "Value"), "01:02:05");
    EXPECT_EQ(table.cellText(1, "Value"), "00:01:00");
    EXPECT_EQ(jsonPairs(table.cellMetaData(0, 1)).at(2).second, "Format HHHHHH:MM:SS") << "firmware 1.028 may write";
    EXPECT_EQ(DeviceParameters_R(device, nullptr, hooks.errorReply).cellMetaData(0, 1), "")
        << "without routes an edit would go nowhere";

    device->updateEngineHours(devtest::message(127489, 35, engineHours(0, 7200)));
    device->updateEngineHours(devtest::message(127489, 35, engineHours(2, 1)));
    EXPECT_EQ(table.cellText(0, "Value"), "02:00:00") << "values are read when drawn";
    EXPECT_EQ(table.rowCount(), 2u) << "rows stay as made";

    table.cellCommand(0, 1, "12:30:15");
    ASSERT_EQ(routes->requests.size(), 1u);
    const devtest::Request& request = routes->requests[0];
    EXPECT_EQ(request.url, "api/FieldData");
    EXPECT_EQ(request.method, "put");
    EXPECT_EQ(request.extra, std::vector<std::string> { std::to_string(0x1EA005) });
    EXPECT_EQ(jsonPairs(request.body),
        (std::vector<std::pair<std::string, std::string>> {
            { "data_instance", "0" }, { "field_name", "Engine Hours" }, { "value", "45015" } }));

    // A refused text is answered, never thrown and never sent.
    EXPECT_NO_THROW(table.cellCommand(1, 1, "12:60:00"));
    EXPECT_EQ(routes->requests.size(), 1u);
    EXPECT_EQ(lastErrorDescription(), "Properties: Minutes must be less than 60");

    routes->failWith = "invalid controller name: FieldData";
    EXPECT_NO_THROW(table.cellCommand(1, 1, "1:00:00"));
    EXPECT_EQ(lastErrorDescription(), "Properties: invalid controller name: FieldData");

    table.cellCommand(5, 1, "1:00:00");
    EXPECT_EQ(table.cellText(5, "Value"), "Row out of Range");
}

} // namespace

} // namespace property_tables_test_cases
