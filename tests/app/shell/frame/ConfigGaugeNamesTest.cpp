// A custom gauge whose name holds a degree sign, made in the Custom Gauge Manager and chosen on an
// engine monitor's page, in the program's window on the gateway simulator with the engine monitor
// behind it. A configuration file holds no degree sign, so the file names the gauge without it:
// the file opens with the gauge chosen and no box, and a send writes the gauge's curve under its
// own name, which a read from the engine monitor finds again.
#include "app/gauges/custom/CustomGauge.h"
#include "app/shell/gauges/CustomGaugeDlg.h"
#include "app/shell/gauges/CustomGaugeManDlg.h"
#include "app/shell/gauges/CustomGaugeTemplateDlg.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "standards/database/ImageGauges.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>

namespace config_gauge_names_test_cases {

using namespace Shell;
using ShellTest::choose;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr const char* kTank = "Tank 90\u00B0";
constexpr const char* kTankAsThePageShowsIt = "Tank 90";
constexpr const char* kG4Gauge = "Gauge_17";

class ConfigGaugeNames : public ShellTest::GatewayWindowTest {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    bool offersTheProgramsGauges() const override { return true; }

    // The Custom Gauge Manager from the ribbon: a new gauge from a catalogue template, named and
    // saved in the editor.
    void makeGaugeInTheManager(const std::string& name)
    {
        ModalScript script;
        script.then<CustomGaugeManDlg>([](CustomGaugeManDlg& manager) { manager.onCreateNew(); });
        script.then<CustomGaugeTemplateDlg>([](CustomGaugeTemplateDlg& chooser) {
            ASSERT_TRUE(chooser.list()->SetStringSelection("Fluid Level VDO, 12V, EU, 3 to 180 R"));
            chooser.onOk();
        });
        script.then<CustomGaugeDlg>([&name](CustomGaugeDlg& editor) {
            editor.nameBox()->SetValue(wxString::FromUTF8(name));
            editor.onSave();
        });
        script.then<CustomGaugeManDlg>([](CustomGaugeManDlg& manager) {
            GuiTest::saveScreenshot(manager, "config_gauge_names_manager");
            manager.EndModal(wxID_OK);
        });
        ribbon->runCommand(CMD_GAUGE_MANAGER);
        EXPECT_TRUE(script.finished());
    }
    // The value the file at path holds for the control.
    static std::string savedValue(const std::string& path, const std::string& control)
    {
        const boost::property_tree::ptree file = readFile(path);
        for (const auto& [unnamed, entry] : file.get_child("controls_selected_data"))
            if (entry.get<std::string>("control_name") == control)
                return entry.get<std::string>("cur_selection", "(none)");
        return "(no control)";
    }
};

TEST_F(ConfigGaugeNames, ACustomGaugeNamedWithADegreeSignIsFoundFromItsFileAndSent)
{
    makeGaugeInTheManager(kTank);
    ASSERT_TRUE(g_boxes.empty()) << g_boxes.front().text;
    QuorKitLib::CustomGauge tank;
    tank.setName(kTank);
    ASSERT_EQ(tank.load(), 0) << "the manager saved no gauge file";

    ShellTest::runNewConfig(*ribbon, "ZAV-1", "Boat");
    CQuorvelinToolkitView* page = readyPage(manager->activeDocument());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(choose(*page, "Parameter_17", "Fluid Level"));
    ASSERT_TRUE(choose(*page, kG4Gauge, kTankAsThePageShowsIt)) << "the list does not offer the gauge";

    CQuorvelinToolkitDoc* reopened = saveCloseAndReopen("boat");
    EXPECT_EQ(savedValue(savedPath, kG4Gauge), kTankAsThePageShowsIt) << "a file holds no degree sign";
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    page = readyPage(reopened);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, kG4Gauge), kTankAsThePageShowsIt);
    EXPECT_FALSE(reopened->IsModified());
    GuiTest::saveScreenshot(*frame, "config_gauge_names_reopened");

    selectDevice();
    sendToDevice("gauge_named_with_a_degree_sign");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), 17), tank.deviceBlock(kTank));

    CQuorvelinToolkitDoc* read = loadFromDevice();
    ASSERT_NE(read, nullptr);
    page = readyPage(read);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, kG4Gauge), kTankAsThePageShowsIt);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    GuiTest::saveScreenshot(*frame, "config_gauge_names_read_back");
}

} // namespace config_gauge_names_test_cases
