// Configuration files that the program saved as it stood at earlier commits (tests/data/
// config-files-of-earlier-versions, a folder per commit, each file made in the program's window on
// the simulator: gateway and engine monitor, from the wizard and read from the device, with every
// kind of control edited, a parameter changed after its reference, an instance above its
// parameter's range read from a device). Each opens in the window without a refusal, its page
// shows every value as the file holds it, and saved again the file holds the same values. A value
// the page no longer offers goes to the device as it stands where the device takes it.
#include "app/gui/jsoncontrols/QuorEditBoxMFC.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "standards/database/DBSections.h"
#include "standards/database/ui/UiChoice.h"
#include "standards/database/ui/UiClientBase.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace config_files_of_earlier_versions_test_cases {

using namespace Shell;
using boost::property_tree::ptree;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

const std::filesystem::path kFolder = std::filesystem::path(QUOR_TEST_DATA_DIR) / "config-files-of-earlier-versions";

// Every file of the folder, in a stable order.
std::vector<std::filesystem::path> earlierFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kFolder))
        if (entry.is_regular_file() && entry.path().extension() == ".quoc")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The text of each control an engine monitor's file names.
std::map<std::string, std::string> controlValues(const ptree& file)
{
    std::map<std::string, std::string> values;
    for (const auto& [unnamed, entry] : file.get_child("controls_selected_data")) {
        const std::string value = entry.get<std::string>("cur_selection", entry.get<std::string>("value", ""));
        values[entry.get<std::string>("control_name")] = value + "|" + entry.get<std::string>("gauge_block", "");
    }
    return values;
}

// Each table row a gateway's file holds, by its table and key.
std::map<std::string, std::string> tableRows(const ptree& file)
{
    std::map<std::string, std::string> rows;
    for (const auto& [unnamed, table] : file.get_child("controls_selected_data"))
        for (const auto& [unnamedRow, row] : table.get_child("rows")) {
            std::string text;
            for (const auto& [key, cell] : row)
                text += key + "=" + cell.data() + ";";
            rows[table.get<std::string>("table_name") + "/" + row.get<std::string>("pgn", row.get("Formatter", ""))]
                = text;
        }
    return rows;
}

class ConfigFilesOfEarlierVersions : public ShellTest::GatewayWindowTest {
protected:
    bool offersTheProgramsGauges() const override { return true; }

    // The page shows each value the file gives its controls as the file gives it.
    static void expectShownAsTheFileGivesThem(CQuorvelinToolkitView& page, const ptree& file)
    {
        if (file.get<int>("base_model_id") != 3) {
            if (const auto baud = file.get_optional<std::string>("serial_baud_rate")) {
                EXPECT_TRUE(QuorKitLib::sameValueText(selectedIn(page, "Serial Baud Rate"), *baud))
                    << "baud rate shown '" << selectedIn(page, "Serial Baud Rate") << "', the file gives '" << *baud
                    << "'";
            }
            return;
        }
        for (const auto& [unnamed, entry] : file.get_child("controls_selected_data")) {
            const std::string control = entry.get<std::string>("control_name");
            wxWindow* shown = page.controls().findControl(control);
            if (shown == nullptr || !shown->IsShown())
                continue;
            if (auto* edit = dynamic_cast<QuorEditBoxMFC*>(shown)) {
                EXPECT_EQ(edit->GetValue().utf8_string(), entry.get<std::string>("value")) << control;
            } else {
                // A gauge the page's lists do not hold, whose name answers to gauges they hold, is
                // shown quoted with what it is ("'EQ21_L_T_2 ' (missing)").
                const std::string given = entry.get<std::string>("cur_selection");
                const std::string shown = selectedIn(page, control);
                EXPECT_TRUE(shown == given || shown.rfind("'" + given + "' (", 0) == 0)
                    << control << " shows '" << shown << "', the file gives '" << given << "'";
            }
        }
    }
};

TEST_F(ConfigFilesOfEarlierVersions, EachOpensShowingItsValuesAndIsSavedAgainWithThem)
{
    const std::vector<std::filesystem::path> files = earlierFiles();
    ASSERT_GE(files.size(), 13u) << "the files of " << kFolder;
    for (const std::filesystem::path& original : files) {
        const std::string name = std::filesystem::relative(original, kFolder).string();
        SCOPED_TRACE(name);
        // A copy: the document saves into its own folder.
        const std::string path = folder.path() + "/" + original.filename().string();
        std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
        const ptree given = readFile(path);
        g_boxes.clear();
        CQuorvelinToolkitDoc* opened = manager->openDocument(path);
        if (opened == nullptr) {
            ADD_FAILURE() << "refused: " << (g_boxes.empty() ? std::string() : g_boxes.front().text);
            continue;
        }
        CQuorvelinToolkitView* page = readyPage(opened);
        ASSERT_NE(page, nullptr);
        expectShownAsTheFileGivesThem(*page, given);
        EXPECT_FALSE(opened->IsModified());

        g_boxes.clear();
        savedPath = folder.path() + "/saved again.quoc";
        std::filesystem::remove(savedPath);
        ribbon->runCommand(10004);
        ASSERT_TRUE(std::filesystem::exists(savedPath))
            << "not saved: " << (g_boxes.empty() ? std::string() : g_boxes.front().text);
        // The copy opens as a document of its own, with the notes of its file.
        for (const ShellTest::ShownBox& box : g_boxes)
            EXPECT_EQ(box.caption, "Open document") << box.caption << ": " << box.text;
        const ptree again = readFile(savedPath);
        if (given.get<int>("base_model_id") == 3) {
            const std::map<std::string, std::string> before = controlValues(given);
            const std::map<std::string, std::string> after = controlValues(again);
            for (const auto& [control, value] : before) {
                const auto saved = after.find(control);
                EXPECT_TRUE(saved != after.end() && saved->second == value)
                    << control << ": '" << value << "' saved as '" << (saved != after.end() ? saved->second : "")
                    << "'";
            }
        } else {
            EXPECT_EQ(again.get("serial_baud_rate", ""), given.get("serial_baud_rate", ""));
            EXPECT_EQ(again.get("device_database", ""), given.get("device_database", ""));
            const std::map<std::string, std::string> before = tableRows(given);
            const std::map<std::string, std::string> after = tableRows(again);
            for (const auto& [row, cells] : before) {
                const auto saved = after.find(row);
                EXPECT_TRUE(saved != after.end() && saved->second == cells) << row;
            }
        }
        // The copy the save opened, and the file's own document.
        for (wxDocument* document : manager->GetDocumentsVector())
            ASSERT_TRUE(manager->CloseDocument(document, true));
        GuiTest::pumpFor(100);
    }
}

// The instance and the reference an engine monitor's image holds for a channel; none without
// the channel's record.
std::optional<std::pair<int, int>> instanceAndReferenceIn(const std::vector<std::uint8_t>& image, int channel)
{
    DBAnlg view;
    if (view.load(image.data(), static_cast<std::uint32_t>(image.size())) != 0)
        return std::nullopt;
    for (std::uint32_t i = 0; i < view.inputCount(); ++i) {
        const std::uint8_t* input = view.inputEntry(i);
        if (input != nullptr && input[0] == channel) {
            const std::uint8_t* config = view.configEntry(input[7]);
            if (config != nullptr)
                return std::make_pair(int { config[2] }, int { config[3] });
        }
    }
    return std::nullopt;
}

// A value the page no longer offers for its channel, as the engine monitor or an earlier version
// left it, goes to the engine monitor as it stands where the device takes it, and a read shows
// what the device then holds.
class ConfigFilesOfEarlierVersionsSent : public ConfigFilesOfEarlierVersions {
protected:
    bool engineMonitorOnTheBus() const override { return true; }

    // Send to Device from the active tab, then the device read into a new tab: its page.
    CQuorvelinToolkitView* sendAndReadBack(const std::string& picture)
    {
        selectDevice();
        g_boxes.clear();
        sendToDevice(picture);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
        CQuorvelinToolkitDoc* read = loadFromDevice();
        return read != nullptr ? readyPage(read) : nullptr;
    }
};

TEST_F(ConfigFilesOfEarlierVersionsSent, AnInstanceAboveItsParametersRangeIsReadKeptAndSentAsItStands)
{
    // G3 measures a fluid level (instances 0 to 15) under instance 20.
    const std::shared_ptr<StandardsLib::IDBBuilder> held = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV);
    held->setName("Engine room");
    for (QuorKitLib::IUiClient* group : held->getUiClients())
        for (QuorKitLib::IUiClient* control : group->children()) {
            if (control != nullptr && control->name() == "Parameter_16")
                control->setText("Fluid Level", true);
            if (control != nullptr && control->name() == "RefVal_16")
                control->setText("Oil", true);
        }
    for (QuorKitLib::IUiClient* group : held->getUiClients())
        for (QuorKitLib::IUiClient* control : group->children())
            if (control != nullptr && control->name() == "Instance_16")
                static_cast<QuorKitLib::UiClientBase*>(control)->QuorKitLib::UiClientBase::setText("20", true);
    held->buildImage();
    std::vector<std::uint8_t> image;
    ASSERT_EQ(held->serialiseImage(0, image), 0);
    ASSERT_EQ(instanceAndReferenceIn(image, 16), std::make_pair(20, 4));
    bootloader->preloadProgramDb(image);

    CQuorvelinToolkitDoc* read = readDevice();
    ASSERT_NE(read, nullptr);
    CQuorvelinToolkitView* page = readyPage(read);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, "Instance_16"), "20") << "the read shows what the engine monitor holds";
    EXPECT_EQ(read->getControls()->getStatusText(), "Configuration and Device synchronized");

    g_boxes.clear();
    CQuorvelinToolkitDoc* reopened = saveCloseAndReopen("Engine room");
    ASSERT_NE(reopened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes.front().text,
        "The file gives values that none of the page's choices names now, kept as it gives them:\n"
        "G3 Instance: '20', above the 0 to 15 that 'Fluid Level' offers; a send writes it as it stands");
    page = readyPage(reopened);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, "Instance_16"), "20");
    GuiTest::saveScreenshot(*frame, "config_files_of_earlier_versions_instance_kept");

    bootloader->preloadProgramDb(std::vector<std::uint8_t>(8192, 0xFF));
    page = sendAndReadBack("instance_kept");
    EXPECT_EQ(instanceAndReferenceIn(bootloader->programDb(), 16), std::make_pair(20, 4));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, "Instance_16"), "20");
}

// A file of the version that kept a channel's reference from before its parameter: the file shows
// it, and a send writes the reference the note names, which a read then shows.
TEST_F(ConfigFilesOfEarlierVersionsSent, AReferenceKeptFromBeforeItsParameterIsSentAsTheNoteSays)
{
    const std::string path = folder.path() + "/Tanks.quoc";
    std::filesystem::copy_file(kFolder / "7051a91" / "engine_monitor_parameter_after_reference.quoc", path);
    g_boxes.clear();
    CQuorvelinToolkitDoc* opened = manager->openDocument(path);
    ASSERT_NE(opened, nullptr) << (g_boxes.empty() ? std::string() : g_boxes.front().text);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes.front().text,
        "The file gives values that none of the page's choices names now, kept as it gives them:\n"
        "G3 Reference: 'Channel Off', none of the references of 'Fluid Level'; a send writes 'Fuel' in its place");
    CQuorvelinToolkitView* page = readyPage(opened);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, "RefVal_16"), "Channel Off");
    GuiTest::saveScreenshot(*frame, "config_files_of_earlier_versions_reference_kept");

    page = sendAndReadBack("reference_kept");
    EXPECT_EQ(instanceAndReferenceIn(bootloader->programDb(), 16), std::make_pair(0, 0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, "Parameter_16"), "Fluid Level");
    EXPECT_EQ(selectedIn(*page, "RefVal_16"), "Fuel");
}

// After the send, the device's tab shows the reference the send wrote, in step with the device,
// and a save writes what the device holds.
TEST_F(ConfigFilesOfEarlierVersionsSent, AKeptReferenceSentIsShownAsTheSendWroteIt)
{
    const std::string path = folder.path() + "/Tanks.quoc";
    std::filesystem::copy_file(kFolder / "7051a91" / "engine_monitor_parameter_after_reference.quoc", path);
    CQuorvelinToolkitDoc* opened = manager->openDocument(path);
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(readyPage(opened), nullptr);
    ASSERT_EQ(selectedIn(*readyPage(opened), "RefVal_16"), "Channel Off");

    selectDevice();
    g_boxes.clear();
    sendToDevice("reference_kept_shown");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    ASSERT_EQ(instanceAndReferenceIn(bootloader->programDb(), 16), std::make_pair(0, 0));
    CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
    ASSERT_NE(own, nullptr);
    CQuorvelinToolkitView* page = readyPage(own);
    ASSERT_NE(page, nullptr);
    GuiTest::pumpFor(100);
    GuiTest::saveScreenshot(*frame, "config_files_of_earlier_versions_reference_sent");
    EXPECT_EQ(selectedIn(*page, "RefVal_16"), "Fuel");
    EXPECT_EQ(page->deviceInfo()->GetLabel().utf8_string(), "Configuration and Device synchronized");
    EXPECT_FALSE(own->IsModified());

    savedPath = folder.path() + "/Tanks sent.quoc";
    ribbon->runCommand(10004);
    ASSERT_TRUE(std::filesystem::exists(savedPath));
    EXPECT_EQ(controlValues(readFile(savedPath)).at("RefVal_16"), "Fuel|");
}

} // namespace config_files_of_earlier_versions_test_cases
