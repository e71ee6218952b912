// A custom gauge whose name holds a degree sign, made in the Custom Gauge Manager and chosen on an
// engine monitor's page, in the program's window on the gateway simulator with the engine monitor
// behind it. A configuration file holds no degree sign, so the file names the gauge without it:
// the file opens with the gauge chosen and no box, and a send writes the gauge's curve under its
// own name, which a read from the engine monitor finds again. A name by which a configuration
// would find another gauge as well (a catalogue gauge's name or key, one that differs from
// another's only by degree signs) or none (degree signs only) is refused in the editor; a gauge
// file of such a name is not offered on the page, a configuration naming it is told, and a send
// naming it is refused, whichever tabs are open.
#include "app/config/files/ConfigFile.h"
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/support/GaugeFiles.h"
#include "app/routes/folders/AppFolders.h"
#include "app/shell/gauges/CustomGaugeDlg.h"
#include "app/shell/gauges/CustomGaugeManDlg.h"
#include "app/shell/gauges/CustomGaugeTemplateDlg.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "app/shell/support/EngineMonitorFiles.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "standards/database/ImageGauges.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>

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
    // saved in the editor, which is left with Cancel where it stays open.
    void makeGaugeInTheManager(
        const std::string& name, const std::string& templateText = "Fluid Level VDO, 12V, EU, 3 to 180 R")
    {
        ModalScript script;
        script.then<CustomGaugeManDlg>([](CustomGaugeManDlg& manager) { manager.onCreateNew(); });
        script.then<CustomGaugeTemplateDlg>([&templateText](CustomGaugeTemplateDlg& chooser) {
            ASSERT_TRUE(chooser.list()->SetStringSelection(wxString::FromUTF8(templateText)));
            chooser.onOk();
        });
        script.then<CustomGaugeDlg>([&name](CustomGaugeDlg& editor) {
            editor.nameBox()->SetValue(wxString::FromUTF8(name));
            editor.onSave();
            if (editor.IsModal()) {
                GuiTest::saveScreenshot(editor, "config_gauge_names_refused");
                editor.EndModal(wxID_CANCEL);
            }
        });
        script.then<CustomGaugeManDlg>([](CustomGaugeManDlg& manager) {
            GuiTest::saveScreenshot(manager, "config_gauge_names_manager");
            manager.EndModal(wxID_OK);
        });
        ribbon->runCommand(CMD_GAUGE_MANAGER);
        EXPECT_TRUE(script.finished());
    }
    // A gauge file as an earlier version saved it, of a name its editor took.
    static void saveByHand(const std::string& name, std::int32_t type)
    {
        saveGaugeFile(name, type, { { 0.5, 300.0 }, { 4.5, 400.0 } });
    }
    // How many entries of the page's list read as the value.
    static long entriesReading(CQuorvelinToolkitView& page, const std::string& control, const std::string& value)
    {
        auto* combo = dynamic_cast<QuorComboBoxMFC*>(page.controls().findControl(control));
        return combo == nullptr ? -1 : std::count(combo->values().begin(), combo->values().end(), value);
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

// The editor refuses a name by which a configuration would find a catalogue gauge of the type as
// well, with its degree sign or without one, or no gauge at all, saying which gauge it would
// stand for; no file is written.
TEST_F(ConfigGaugeNames, TheEditorRefusesANameAConfigurationWouldFindAnotherGaugeBy)
{
    struct Case {
        const char* name;
        const char* templateText;
        const char* refusal;
    };
    const Case cases[] = {
        { "VDO, 12V, EU, 40 to 120\u00B0C", "Engine Temperature VDO, 12V, EU, 40 to 120C",
            "The chosen Gauge Name differs from that of the catalogue gauge \"VDO, 12V, EU, 40 to 120C\" only by "
            "degree signs, which a configuration does not keep: please specify different name" },
        { "VDO, 12V, US, 240 to 33 R", "Fluid Level VDO, 12V, EU, 3 to 180 R",
            "The chosen Gauge Name is that of the catalogue gauge \"VDO, 12V, US, 240 to 33 R\": please specify "
            "different name" },
        { "\u00B0", "Fluid Level VDO, 12V, EU, 3 to 180 R",
            "The chosen Gauge Name has no character but degree signs, which a configuration does not keep: please "
            "specify different name" },
        { "EQ21_L_T_2\u00B0", "Fluid Level VDO, 12V, EU, 3 to 180 R",
            "The chosen Gauge Name differs from \"EQ21_L_T_2\", the key by which a device's configuration names the "
            "catalogue gauge \"VDO, 12V, EU, 3 to 180 R\", only by degree signs, which a configuration does not keep: "
            "please specify different name" },
        // A configuration's reader does not count blanks around a value either.
        { "EQ21_L_T_2 ", "Fluid Level VDO, 12V, EU, 3 to 180 R",
            "The chosen Gauge Name differs from \"EQ21_L_T_2\", the key by which a device's configuration names the "
            "catalogue gauge \"VDO, 12V, EU, 3 to 180 R\", only by blanks at the ends, which a configuration does not "
            "count: please specify different name" },
        { " VDO, 12V, EU, 3 to 180 R", "Fluid Level VDO, 12V, EU, 3 to 180 R",
            "The chosen Gauge Name differs from that of the catalogue gauge \"VDO, 12V, EU, 3 to 180 R\" only by "
            "blanks at the ends, which a configuration does not count: please specify different name" },
        { " EQ21_L_T_2\u00B0", "Fluid Level VDO, 12V, EU, 3 to 180 R",
            "The chosen Gauge Name differs from \"EQ21_L_T_2\", the key by which a device's configuration names the "
            "catalogue gauge \"VDO, 12V, EU, 3 to 180 R\", only by degree signs and blanks at the ends, which a "
            "configuration does not keep or count: please specify different name" },
        { "  ", "Fluid Level VDO, 12V, EU, 3 to 180 R",
            "The chosen Gauge Name has no character but blanks, which a configuration does not count: please "
            "specify different name" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_boxes.clear();
        makeGaugeInTheManager(c.name, c.templateText);
        ASSERT_EQ(g_boxes.size(), 1u) << "the name was taken";
        EXPECT_EQ(g_boxes.front().text, c.refusal);
        EXPECT_FALSE(std::filesystem::exists(getCustomGaugesFolder() + c.name + ".quoj"));
    }
}

// Gauge files that an earlier version's editor saved under such names: the page does not offer
// them, and a configuration naming a catalogue gauge one of them shadows is told when it opens,
// naming both, and is not sent, where it opened in silence and sent the catalogue's curve.
TEST_F(ConfigGaugeNames, AGaugeFileOfSuchANameIsNotOfferedAndAConfigurationNamingItIsTold)
{
    constexpr const char* kCatalogueTemperature = "VDO, 12V, EU, 40 to 120C";
    constexpr const char* kCatalogueLevel = "VDO, 12V, US, 240 to 33 R";
    saveByHand("VDO, 12V, EU, 40 to 120\u00B0C", 37);
    saveByHand(kCatalogueLevel, 45);
    saveByHand("\u00B0", 45);

    ShellTest::runNewConfig(*ribbon, "ZAV-1", "Boat");
    CQuorvelinToolkitView* page = readyPage(manager->activeDocument());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(choose(*page, "Parameter_14", "Engine Temperature"));
    ASSERT_TRUE(choose(*page, "Parameter_17", "Fluid Level"));
    GuiTest::saveScreenshot(*frame, "config_gauge_names_not_offered");
    EXPECT_EQ(entriesReading(*page, "Gauge_14", kCatalogueTemperature), 1);
    EXPECT_EQ(entriesReading(*page, "Gauge_17", kCatalogueLevel), 1);
    EXPECT_EQ(entriesReading(*page, "Gauge_17", ""), 0) << "a gauge of no name is offered";
    ASSERT_TRUE(choose(*page, "Gauge_14", kCatalogueTemperature));
    ASSERT_TRUE(choose(*page, kG4Gauge, kCatalogueLevel));

    g_boxes.clear();
    CQuorvelinToolkitDoc* reopened = saveCloseAndReopen("boat");
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(readyPage(reopened), nullptr);
    GuiTest::saveScreenshot(*frame, "config_gauge_names_told");
    const std::string told = g_boxes.empty() ? std::string() : g_boxes.front().text;
    EXPECT_NE(told.find("G1 Gauge: 'VDO, 12V, EU, 40 to 120C' (the catalogue's 'VDO, 12V, EU, 40 to 120C', "
                        "'VDO, 12V, EU, 40 to 120\u00B0C')"),
        std::string::npos)
        << told;
    EXPECT_NE(told.find("G4 Gauge: 'VDO, 12V, US, 240 to 33 R' (the catalogue's 'VDO, 12V, US, 240 to 33 R', "
                        "'VDO, 12V, US, 240 to 33 R')"),
        std::string::npos)
        << told;

    const std::string refusal = refusedSendOf(reopened);
    EXPECT_NE(refusal.find("G1 Gauge: 'VDO, 12V, EU, 40 to 120C'"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("G4 Gauge: 'VDO, 12V, US, 240 to 33 R'"), std::string::npos) << refusal;
}

// A gauge file whose name is a catalogue gauge's key once its degree sign is out, as an earlier
// version's editor took it: a configuration's text is read as a key as well as a name, so such a
// name stands for the catalogue gauge too. The page does not offer it, and a configuration naming
// that text opens telling the channel with both gauges and is not sent, also with the engine
// monitor's own tab open; where the gauge was offered, saved as the key and reopened in silence as
// the catalogue gauge, whose curve a send wrote with the tab told synchronized.
TEST_F(ConfigGaugeNames, ANameThatIsACatalogueKeyButForItsDegreeSignIsNotOfferedAndToldWhereNamed)
{
    struct Case {
        const char* name;
        const char* key;
        const char* told;
        bool ownTabOpen;
    };
    const Case cases[] = {
        { "EQ21_L_T_2\u00B0", "EQ21_L_T_2",
            "G4 Gauge: 'EQ21_L_T_2' (the catalogue's 'VDO, 12V, EU, 3 to 180 R', 'EQ21_L_T_2\u00B0')", false },
        { "EQ21_L_T_3\u00B0", "EQ21_L_T_3",
            "G4 Gauge: 'EQ21_L_T_3' (the catalogue's 'VDO, 12V, US, 240 to 33 R', 'EQ21_L_T_3\u00B0')", true },
        // A name with blanks at its ends, which a configuration's reader does not count.
        { "EQ21_L_T_2 ", "EQ21_L_T_2 ",
            "G4 Gauge: 'EQ21_L_T_2 ' (the catalogue's 'VDO, 12V, EU, 3 to 180 R', 'EQ21_L_T_2 ')", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saveByHand(c.name, 45);
        ShellTest::runNewConfig(*ribbon, "ZAV-1", "Boat");
        CQuorvelinToolkitView* page = readyPage(manager->activeDocument());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(choose(*page, "Parameter_17", "Fluid Level"));
        EXPECT_EQ(entriesReading(*page, kG4Gauge, c.key), 0) << "the gauge is offered";
        ASSERT_TRUE(manager->CloseDocuments(true));

        savedPath = folder.path() + "/key.quoc";
        ASSERT_EQ(writeConfigFile(savedPath,
                      ShellTest::engineMonitorFileText(
                          { { "Parameter_17", "Fluid Level" }, { "RefVal_17", "Fuel" }, { kG4Gauge, c.key } })),
            0);
        CQuorvelinToolkitDoc* own = nullptr;
        if (c.ownTabOpen) {
            holdOnTheDevice(*StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV), "Engine room");
            own = readDevice();
            ASSERT_NE(own, nullptr);
            ASSERT_NE(readyPage(own), nullptr);
        }
        g_boxes.clear();
        CQuorvelinToolkitDoc* opened = manager->openDocument(savedPath);
        ASSERT_NE(opened, nullptr);
        ASSERT_NE(readyPage(opened), nullptr);
        GuiTest::saveScreenshot(*frame, "config_gauge_names_key_told");
        const std::string told = g_boxes.empty() ? std::string() : g_boxes.front().text;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;

        if (c.ownTabOpen)
            ShellTest::nextBoxAnswers() = { wxYES }; // the own tab's configuration gives way
        const std::string refusal = refusedSendOf(opened);
        EXPECT_NE(refusal.find(c.told), std::string::npos) << refusal;
        if (c.ownTabOpen) {
            EXPECT_EQ(manager->findDocumentForDevice(configured), own);
            EXPECT_EQ(pageOf(own)->deviceInfo()->GetLabel().utf8_string(), "Configuration and Device synchronized");
        }
        ASSERT_TRUE(manager->CloseDocuments(true));
        GuiTest::pumpFor(200);
        std::filesystem::remove(getCustomGaugesFolder() + c.name + ".quoj");
    }
}

// A copy of a gauge's file made by hand under the name without its degree sign, while the engine
// monitor's own tab is open with the lists it read before: a send of a configuration naming the
// gauge reads the custom gauge folder as it is then, and is refused naming the channel and both
// gauges, where it wrote the first gauge's curve through the tab and told the tab synchronized.
TEST_F(ConfigGaugeNames, ASendReadsTheCustomGaugesAsTheyAreThenWhateverTabIsOpen)
{
    makeGaugeInTheManager(kTank);
    ASSERT_TRUE(g_boxes.empty()) << g_boxes.front().text;
    savedPath = folder.path() + "/tank.quoc";
    ASSERT_EQ(writeConfigFile(savedPath,
                  R"({"type": "selected_data", "base_model_id": "3", "translate_type": "9",
                      "controls_selected_data": [{"control_name": "Parameter_17", "cur_selection": "Fluid Level"},
                      {"control_name": "Gauge_17", "cur_selection": "Tank 90"}]})"),
        0);

    holdOnTheDevice(*StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV), "Engine room");
    CQuorvelinToolkitDoc* own = readDevice();
    ASSERT_NE(own, nullptr);
    CQuorvelinToolkitView* ownPage = readyPage(own);
    ASSERT_NE(ownPage, nullptr);
    const std::string gauge = selectedIn(*ownPage, kG4Gauge);

    const std::string gauges = getCustomGaugesFolder();
    std::filesystem::copy_file(gauges + kTank + ".quoj", gauges + kTankAsThePageShowsIt + ".quoj");
    g_boxes.clear();
    CQuorvelinToolkitDoc* opened = manager->openDocument(savedPath);
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(readyPage(opened), nullptr);
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_NE(g_boxes.front().text.find("G4 Gauge: 'Tank 90' ('Tank 90', 'Tank 90\u00B0')"), std::string::npos)
        << g_boxes.front().text;

    ShellTest::nextBoxAnswers() = { wxYES }; // the own tab's configuration gives way
    const std::string refusal = refusedSendOf(opened);
    GuiTest::saveScreenshot(*frame, "config_gauge_names_send_refused");
    EXPECT_NE(refusal.find("('Tank 90', 'Tank 90\u00B0')"), std::string::npos) << refusal;
    EXPECT_EQ(manager->findDocumentForDevice(configured), own);
    EXPECT_EQ(selectedIn(*ownPage, kG4Gauge), gauge);
    // Nothing was sent: the tab shows what the engine monitor holds.
    EXPECT_EQ(ownPage->deviceInfo()->GetLabel().utf8_string(), "Configuration and Device synchronized");
}

} // namespace config_gauge_names_test_cases
