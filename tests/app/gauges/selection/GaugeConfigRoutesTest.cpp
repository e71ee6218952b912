// The engine gauges end to end through the "Config" routes: a custom gauge chosen for a sender
// channel of an engine monitor's configuration is written to the device (the bootloader
// simulator's flash behind the gateway simulator) as its device block, and read back.
#include "app/config/support/LiveConfigDevice.h"
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/selection/GaugeCatalogueSource.h"
#include "app/gauges/support/GaugeFiles.h"
#include "standards/database/ImageGauges.h"

namespace gauge_config_routes_test_cases {

using boost::property_tree::ptree;

namespace {

constexpr int kEngineMonitor = StandardsLib::DBTT_ZAV;
constexpr int kG1 = 14;

class GaugeConfigRoutes : public LiveConfigDevice {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    void SetUp() override
    {
        StandardsLib::installGaugeCatalogueSource(std::make_shared<QuorKitLib::GaugeCatalogueSource>());
        LiveConfigDevice::SetUp();
    }
    void TearDown() override
    {
        LiveConfigDevice::TearDown();
        StandardsLib::installGaugeCatalogueSource(nullptr);
    }

    // A custom gauge file of the user's folder, the way the gauge editor saves it.
    static void saveCustomGauge(const std::string& name, std::int32_t dataType)
    {
        saveGaugeFile(name, dataType, { { 0.5, 0.0 }, { 4.5, 689476.0 } });
    }
    static std::vector<std::uint8_t> blockOf(const std::string& name)
    {
        QuorKitLib::CustomGauge gauge(0);
        gauge.setName(name);
        EXPECT_EQ(gauge.load(), 0);
        return gauge.deviceBlock(name);
    }
};

TEST_F(GaugeConfigRoutes, ACustomGaugeChosenForG1ReachesTheDeviceAndSurvivesAReadBack)
{
    const std::string name = newDocument("Engine room", 0, 3, kEngineMonitor);
    getOne({ "controls", name });
    ptree data = getOne({ "change_data", name, "Parameter_14", "Engine Oil Pressure" });
    EXPECT_EQ(dataOf(data, "Gauge_14").get<std::string>("cur_selection"), "VDO, 12V, EU, 0 to 5 Bar")
        << "the first catalogue gauge of the type";

    // The user draws a gauge in the manager; the ribbon then has the selectors list anew.
    saveCustomGauge("OilSender", 31);
    put({ "update gauge selectors", "" });
    data = getOne({ "change_data", name, "Gauge_14", "OilSender" });
    EXPECT_EQ(dataOf(data, "Gauge_14").get<std::string>("cur_selection"), "OilSender");

    const std::vector<std::uint8_t> block = blockOf("OilSender");
    ASSERT_EQ(block.size(), 24u + 32 + 9);
    // Sent, the offline document is attached to the device and takes its name.
    std::string sentName;
    ASSERT_EQ(sendToDevice(name, "Engine room", &sentName), 0);
    const std::vector<std::uint8_t> written = bootloader->programDb();
    EXPECT_EQ(written, builtImage(sentName));
    EXPECT_EQ(gaugeBlockIn(written, kG1), block);

    // Read back into a document of its own (the sent one is closed, as its name is the device's):
    // the gauge is the custom one again, and its block goes back to the device as it came.
    put({ "close_doc", sentName });
    ASSERT_EQ(loadFromDevice(), 0);
    const std::string readBack
        = handler->createConfigDocument("Read back", engineMonitor->identity().canName, 3, kEngineMonitor, true);
    watch(readBack);
    getOne({ "controls", readBack });
    data = getOne({ "all_data", readBack });
    EXPECT_EQ(dataOf(data, "Parameter_14").get<std::string>("cur_selection"), "Engine Oil Pressure");
    EXPECT_EQ(dataOf(data, "Gauge_14").get<std::string>("cur_selection"), "OilSender");
    ASSERT_EQ(sendToDevice(readBack, "Engine room"), 0);
    EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), kG1), block);
}

} // namespace

} // namespace gauge_config_routes_test_cases
