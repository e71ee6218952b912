// An engine monitor on the bus behind the gateway, configured end to end through the "Config"
// routes: its sender channels' parameters, instances and gauges.
#include "app/config/support/LiveConfigDevice.h"
#include "standards/database/ImageGauges.h"

namespace engine_monitor_configuration_test_cases {

using boost::property_tree::ptree;

namespace {

constexpr int kEngineMonitor = StandardsLib::DBTT_ZAV;

class EngineMonitorConfiguration : public LiveConfigDevice {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    void SetUp() override
    {
        StandardsLib::installGaugeCatalogueSource(ours);
        LiveConfigDevice::SetUp();
    }
    void TearDown() override
    {
        LiveConfigDevice::TearDown();
        StandardsLib::installGaugeCatalogueSource(nullptr);
    }

    // What the device holds: G1 with a curve of a catalogue this program does not have, G2
    // with one it has.
    std::vector<std::uint8_t> preloadDatabase()
    {
        const auto builder = engineMonitorWithTheirCurve(ours, 6);
        auto* inputs = dynamic_cast<StandardsLib::DBBuilder&>(*builder).root().getAnlgIns("AnlgIns");
        inputs->input(15)->gauge()->select("EQ31_P_5");
        auto image = databaseImage(*builder, "Engine room");
        bootloader->preloadProgramDb(image);
        return image;
    }
    // The key of a sender channel's gauge in an image.
    static std::string gaugeKey(const std::vector<std::uint8_t>& image, int channel)
    {
        const std::vector<std::uint8_t> block = gaugeBlockIn(image, channel);
        return block.size() < 24 ? "(no gauge)" : std::string(block.end() - block[18], block.end());
    }

    std::shared_ptr<FakeGaugeSource> ours = std::make_shared<FakeGaugeSource>();
};

TEST_F(EngineMonitorConfiguration, ChannelsReadEditedSentAndReadBackKeepEveryCurve)
{
    preloadDatabase();
    ASSERT_EQ(loadFromDevice(), 0);
    ASSERT_FALSE(replies.taken(replies.data).empty());
    EXPECT_EQ(parseJson(replies.taken(replies.data).back()).get<std::string>("device_config_name"), "Engine room");
    // An engine monitor's configuration keeps its own translate type, read from a device or not.
    const std::string name
        = handler->createConfigDocument("Engine room", engineMonitor->identity().canName, 3, kEngineMonitor, true);
    EXPECT_EQ(name, "Engine room (SID 4711)");
    watch(name);
    EXPECT_EQ(getOne({ "selected_data", name }).get<std::string>("translate_type"), "9");
    const ptree controls = getOne({ "controls", name });
    EXPECT_EQ(controls.get_child("groups").size(), 13u);
    ptree data = getOne({ "all_data", name });
    EXPECT_EQ(dataOf(data, "Gauge_14").get<std::string>("cur_selection"), "THEIR_CURVE") << "shown by its key";
    EXPECT_EQ(dataOf(data, "Gauge_15").get<std::string>("cur_selection"), "VDO, Pressure 5 bar");

    // A channel's parameter, instance and gauge.
    const ptree parameter = getOne({ "change_data", name, "Parameter_16", "Fluid Level" });
    EXPECT_EQ(dataOf(parameter, "Gauge_16").get<std::string>("cur_selection"), "VDO, Tank 10-180");
    EXPECT_EQ(dataOf(parameter, "RefVal_16").get<std::string>("visible"), "true");
    EXPECT_EQ(dataOf(parameter, "Instance_16").get<std::string>("size"), "16");
    // An instance outside the parameter's range, above it or below it, shows the range's top.
    for (const char* entered : { "20", "-3" }) {
        EXPECT_EQ(dataOf(getOne({ "change_data", name, "Instance_16", entered }), "Instance_16")
                      .get<std::string>("cur_selection"),
            "15")
            << entered;
    }
    getOne({ "change_data", name, "Gauge_16", "My tank" });

    ASSERT_EQ(sendToDevice(name, "Engine room"), 0);
    const std::vector<std::uint8_t> built = builtImage(name);
    EXPECT_EQ(bootloader->programDb(), built);
    EXPECT_EQ(gaugeKey(built, 14), "THEIR_CURVE");
    EXPECT_EQ(gaugeKey(built, 15), "EQ31_P_5");
    EXPECT_EQ(gaugeKey(built, 16), "MY_TANK");

    ASSERT_EQ(loadFromDevice(), 0);
    const std::string readBack
        = handler->createConfigDocument("Read back", engineMonitor->identity().canName, 3, kEngineMonitor, true);
    watch(readBack);
    getOne({ "controls", readBack });
    data = getOne({ "all_data", readBack });
    EXPECT_EQ(dataOf(data, "Instance_16").get<std::string>("cur_selection"), "15");
    EXPECT_EQ(dataOf(data, "Gauge_16").get<std::string>("cur_selection"), "My tank");
    EXPECT_EQ(dataOf(data, "Gauge_14").get<std::string>("cur_selection"), "THEIR_CURVE");

    // The read's data carry G1's curve with its key: a document of this program holds it as
    // the device gave it, and sends it back byte for byte.
    ptree saved = getOne({ "selected_data", readBack });
    const std::string fresh = newDocument("Fresh", 0, 3, kEngineMonitor);
    put({ "SetConfigData", fresh }, writeDocumentJson(saved));
    EXPECT_EQ(writeDocumentJson(getOne({ "selected_data", fresh })), writeDocumentJson(saved));
    EXPECT_EQ(dataOf(getOne({ "all_data", fresh }), "Gauge_14").get<std::string>("cur_selection"), "THEIR_CURVE");
    std::string sent;
    ASSERT_EQ(sendToDevice(fresh, "Fresh", &sent), 0);
    watch(sent);
    EXPECT_EQ(gaugeKey(bootloader->programDb(), 14), "THEIR_CURVE");
    EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), 14), gaugeBlockIn(built, 14));
    // With a curve this program has, every value comes back.
    getOne({ "change_data", readBack, "Gauge_14", "VDO, Temperature 150C" });
    saved = getOne({ "selected_data", readBack });
    put({ "SetConfigData", sent }, writeDocumentJson(saved));
    EXPECT_EQ(writeDocumentJson(getOne({ "selected_data", sent })), writeDocumentJson(saved));
}

TEST_F(EngineMonitorConfiguration, ABlankDevicesReadLeavesItsDocumentToTheChosenPresetAndAFailedReadTellsNothing)
{
    const auto loadNotices = [&] {
        std::vector<ptree> out;
        for (const std::string& json : replies.taken(replies.data))
            if (parseJson(json).get<std::string>("type", "") == "LoadFromDevice")
                out.push_back(parseJson(json));
        return out;
    };
    // Never sent a configuration, the device's sector is erased.
    ASSERT_EQ(loadFromDevice(), 0);
    ASSERT_EQ(loadNotices().size(), 1u);
    EXPECT_EQ(loadNotices()[0].get<std::string>("device_config_name"), "");
    EXPECT_EQ(loadNotices()[0].get<std::string>("device_config_blank"), "true");
    const std::string name
        = handler->createConfigDocument("Engine room", engineMonitor->identity().canName, 3, kEngineMonitor, false);
    EXPECT_EQ(name, "Engine room (SID 4711)");
    watch(name);
    EXPECT_EQ(getOne({ "selected_data", name }).get<std::string>("translate_type"), "9");
    EXPECT_EQ(getOne({ "controls", name }).get_child("groups").size(), 13u);

    bootloader->refuseProgramDbReads(true);
    EXPECT_NE(loadFromDevice(), 0);
    EXPECT_EQ(loadNotices().size(), 1u) << "a failed read is no read";
}

} // namespace

} // namespace engine_monitor_configuration_test_cases
