// A send refused before anything reaches the device (here an engine-monitor file naming a gauge
// whose curve this computer does not have) leaves the tabs as they were: no tab of the device
// is left behind holding the file's content, which the device does not hold, and the device's
// own tab keeps what it showed.
#include "app/config/files/ConfigFile.h"
#include "app/shell/support/GatewayWindowFixture.h"

namespace config_send_refused_test_cases {

using namespace Shell;

auto& g_boxes = ShellTest::shownBoxes();

constexpr const char* kMissingGauge = "Tank sender made on the boat's laptop";

class ConfigSendRefused : public ShellTest::GatewayWindowTest {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    bool offersTheProgramsGauges() const override { return true; }

    // The file's tab, opened; its send to the engine monitor refused, with the box that says why.
    CQuorvelinToolkitDoc* openTheFile()
    {
        savedPath = folder.path() + "/boat.quoc";
        EXPECT_EQ(writeConfigFile(savedPath,
                      std::string(R"({"type": "selected_data", "base_model_id": "3", "translate_type": "9",
                          "controls_selected_data": [{"control_name": "Parameter_16", "cur_selection": "Fluid Level"},
                          {"control_name": "Gauge_16", "cur_selection": ")")
                          + kMissingGauge + R"("}]})"),
            0);
        CQuorvelinToolkitDoc* opened = manager->openDocument(savedPath);
        EXPECT_NE(opened, nullptr);
        EXPECT_NE(readyPage(opened), nullptr);
        g_boxes.clear();
        return opened;
    }
    // The device chosen in its list, then the file's tab clicked, then Send to Device.
    void sendRefused(CQuorvelinToolkitDoc* sent)
    {
        const std::string told = refusedSendOf(sent);
        ASSERT_FALSE(told.empty()) << "the send was not refused";
        EXPECT_NE(told.find(std::string("G3 Gauge: '") + kMissingGauge + "'"), std::string::npos) << told;
    }

    std::vector<std::string> tabTitles() const
    {
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < area->childCount(); ++i)
            if (CQuorvelinToolkitDoc* document = area->childAt(i)->document())
                titles.push_back(document->modelName());
        return titles;
    }
};

TEST_F(ConfigSendRefused, LeavesNoTabOfTheDeviceBehind)
{
    CQuorvelinToolkitDoc* opened = openTheFile();
    ASSERT_NE(opened, nullptr);
    const std::vector<std::string> before = tabTitles();
    ASSERT_EQ(before.size(), 1u);

    sendRefused(opened);
    GuiTest::saveScreenshot(*frame, "config_send_refused");

    EXPECT_EQ(tabTitles(), before);
    EXPECT_EQ(manager->findDocumentForDevice(configured), nullptr) << "a tab of the device was left behind";
    EXPECT_EQ(manager->activeDocument(), opened);
    // Load from Device reads what the engine monitor holds into a tab of its own.
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return ribbon->isCommandEnabled(10001); }, 5000))
        << ribbon->unavailableReason(10001);
}

TEST_F(ConfigSendRefused, LeavesTheDevicesOwnTabAsItWas)
{
    // The engine monitor holds a configuration of its own, read into its tab.
    holdOnTheDevice(*StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV), "Engine room");
    selectDevice();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->isCommandEnabled(10001); }, 5000))
        << ribbon->unavailableReason(10001);
    ribbon->runCommand(10001);
    CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
    ASSERT_NE(own, nullptr);
    CQuorvelinToolkitView* ownPage = readyPage(own);
    ASSERT_NE(ownPage, nullptr);
    const std::string parameter = ShellTest::selectedIn(*ownPage, "Parameter_16");
    const std::string gauge = ShellTest::selectedIn(*ownPage, "Gauge_16");
    ASSERT_NE(parameter, "Fluid Level");
    const std::string ownTitle = own->modelName();

    CQuorvelinToolkitDoc* opened = openTheFile();
    ASSERT_NE(opened, nullptr);
    ShellTest::nextBoxAnswers() = { wxYES };
    sendRefused(opened);
    GuiTest::saveScreenshot(*frame, "config_send_refused_own_tab");

    EXPECT_EQ(tabTitles(), (std::vector<std::string> { ownTitle, opened->modelName() }));
    ASSERT_EQ(manager->findDocumentForDevice(configured), own);
    EXPECT_EQ(ShellTest::selectedIn(*ownPage, "Parameter_16"), parameter);
    EXPECT_EQ(ShellTest::selectedIn(*ownPage, "Gauge_16"), gauge);
    EXPECT_FALSE(own->IsModified());
    EXPECT_EQ(ownPage->deviceInfo()->GetLabel().utf8_string(), "Configuration and Device synchronized");
}

} // namespace config_send_refused_test_cases
