// What an engine monitor's page says of its gauges and what a send writes for them, in the
// program's window on the gateway simulator with the engine monitor behind it: a gauge's text
// with blanks at its ends is never taken for a gauge of another text; a gauge picked with the
// pointer in place of a device's curve kept under the same text is a change as any other edit
// is; and a custom gauge edited in the Custom Gauge Manager is what the send of a tab read from
// the engine monitor writes, the tab saying that the device holds another curve until then.
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/support/GaugeFiles.h"
#include "app/gauges/table/CustomGaugeGridTable.h"
#include "app/shell/gauges/CustomGaugeDlg.h"
#include "app/shell/gauges/CustomGaugeManDlg.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "app/shell/support/HeldGauges.h"
#include "app/shell/support/PointerPicks.h"
#include "common/support/HexDigits.h"
#include "standards/database/ImageGauges.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <functional>

namespace config_gauge_writes_test_cases {

using namespace Shell;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr int kFluidLevel = 45;
// The catalogue's level sender and the key a device's configuration names it by.
constexpr const char* kCatalogueTank = "VDO, 12V, EU, 3 to 180 R";
constexpr const char* kCatalogueKey = "EQ21_L_T_2";
constexpr const char* kInStep = "Configuration and Device synchronized";
constexpr const char* kOutOfStep = "Configuration and Device not synchronized";
using Points = std::vector<std::pair<double, double>>;

// The curve a custom gauge of those points writes under its name.
std::vector<std::uint8_t> customCurve(const std::string& name, const Points& points)
{
    QuorKitLib::CustomGauge gauge(kFluidLevel);
    gauge.setName(name);
    for (const auto& [input, output] : points)
        gauge.points().addPoint(input, output);
    return gauge.deviceBlock(name);
}

// The curve the custom gauge folder holds under that name.
std::vector<std::uint8_t> folderCurve(const std::string& name)
{
    QuorKitLib::CustomGauge gauge;
    gauge.setName(name);
    EXPECT_EQ(gauge.load(), 0) << name;
    return gauge.deviceBlock(name);
}

// The catalogue's level sender's curve under the key given.
std::vector<std::uint8_t> catalogueCurve(const std::string& key)
{
    const std::unique_ptr<StandardsLib::IGaugeCatalogue> catalogue = QuorKitLib::GaugeCatalogueSource().makeBuiltIn();
    catalogue->select(kFluidLevel);
    const std::shared_ptr<StandardsLib::IGauge> gauge = catalogue->findByKey(kCatalogueKey);
    EXPECT_NE(gauge, nullptr);
    return gauge ? gauge->deviceBlock(key) : std::vector<std::uint8_t>();
}

std::string allBoxes()
{
    std::string text;
    for (const ShellTest::ShownBox& box : g_boxes)
        text += box.caption + ": " + box.text + "\n";
    return text;
}

class ConfigGaugeWrites : public ShellTest::GatewayWindowAtScreenTest {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    bool offersTheProgramsGauges() const override { return true; }

    // The Custom Gauge Manager from the ribbon: the gauge of that name edited and saved.
    void editInTheManager(const std::string& name, const std::function<void(CustomGaugeDlg&)>& change)
    {
        ModalScript script;
        script.then<CustomGaugeManDlg>([&name](CustomGaugeManDlg& dialog) {
            wxListBox& list = *dialog.list();
            for (unsigned item = 0; item < list.GetCount(); ++item)
                if (static_cast<QuorKitLib::CustomGauge*>(list.GetClientData(item))->displayName() == name)
                    list.SetSelection(static_cast<int>(item));
            dialog.onSelectionChanged();
            dialog.onEdit();
        });
        script.then<CustomGaugeDlg>([&](CustomGaugeDlg& editor) {
            change(editor);
            editor.onSave();
            if (editor.IsModal()) {
                ADD_FAILURE() << "the editor did not save " << name << ": " << allBoxes();
                editor.EndModal(wxID_CANCEL);
            }
        });
        script.then<CustomGaugeManDlg>([](CustomGaugeManDlg& dialog) { dialog.EndModal(wxID_OK); });
        ribbon->runCommand(CMD_GAUGE_MANAGER);
        EXPECT_TRUE(script.finished());
    }
    void renameInTheManager(const std::string& name, const std::string& newName)
    {
        editInTheManager(name, [&newName](CustomGaugeDlg& editor) {
            editor.nameBox()->SetValue(wxString::FromUTF8(newName));
        });
    }

    // The document's tab in front, the engine monitor chosen in the device list.
    void sendFrom(CQuorvelinToolkitDoc* document, const std::string& picture)
    {
        selectDevice();
        for (std::size_t i = 0; i < area->childCount(); ++i)
            if (area->childAt(i)->document() == document)
                area->activate(*area->childAt(i));
        ASSERT_EQ(manager->activeDocument(), document);
        sendToDevice(picture);
    }
    // Saves the document in front: the file's gauge curve for the control, "none" where it gives
    // none.
    std::string savedCurve(const std::string& control)
    {
        return savedMember(control, [](const boost::property_tree::ptree& entry) {
            return entry.get<std::string>("gauge_block", "none");
        });
    }
    static std::string statusOf(CQuorvelinToolkitView& page)
    {
        GuiTest::pumpFor(50);
        return page.deviceInfo()->GetLabel().utf8_string();
    }
    std::string picture(const std::string& name) const
    {
        return "config_gauge_writes_" + name + "_" + GetParam().name;
    }
};

// Custom gauges whose names have blanks at their ends, chosen for G3 to G5 beside "Tank 90" on G6
// by a version whose editor took such names, which saved the file: it opens telling each channel
// with the gauges its name answers to, and says that a renamed gauge is to be chosen again.
// Renamed as the box asks, the gauges are no longer found by the file's names: it opens telling
// each such channel with the gauge its name would otherwise be read as, the page shows the name
// as the file gives it and is not sent until a gauge is picked for the channel, where it opened in
// silence with the catalogue's gauge and "Tank 90" in their place and the catalogue's curve went
// to the engine monitor over the user's own.
TEST_P(ConfigGaugeWrites, AGaugeNamedWithBlanksAtItsEndsIsNotTakenForAnotherOnceRenamed)
{
    struct Renamed {
        int channel;
        const char* name;
        const char* renamed;
        const char* toldBefore; // the gauges the name answers to before the rename
        const char* toldAfter; // the gauge it would be read as after it
        const char* fieldAfter; // what the channel's field shows then
    };
    const Renamed renamed[] = {
        { 16, "Tank 90 ", "Tank 90 b", "('Tank 90', 'Tank 90 ')", "('Tank 90')", "'Tank 90 ' (missing)" },
        { 17, "EQ21_L_T_2 ", "EQ21 tank",
            "(the catalogue's 'VDO, 12V, EU, 3 to 180 R', ' VDO, 12V, EU, 3 to 180 R', 'EQ21_L_T_2 ')",
            "(the catalogue's 'VDO, 12V, EU, 3 to 180 R')", "'EQ21_L_T_2 ' (missing)" },
        { 18, " VDO, 12V, EU, 3 to 180 R", "VDO tank custom",
            "(the catalogue's 'VDO, 12V, EU, 3 to 180 R', ' VDO, 12V, EU, 3 to 180 R', 'EQ21_L_T_2 ')",
            "(the catalogue's 'VDO, 12V, EU, 3 to 180 R')", "' VDO, 12V, EU, 3 to 180 R' (missing)" },
    };
    // The gauges as that version's editor saved them, and its file naming them.
    saveGaugeFile("Tank 90", kFluidLevel, { { 0.5, 0 }, { 2.5, 90 }, { 4.5, 100 } });
    double level = 0;
    for (const Renamed& r : renamed)
        saveGaugeFile(r.name, kFluidLevel, { { 0.5, 0 }, { 2.5, level += 10 }, { 4.5, 100 } });
    const std::string file = folder.path() + "/old-em.quoc";
    std::filesystem::copy_file(
        std::filesystem::path(QUOR_TEST_DATA_DIR) / "config-files-of-earlier-versions" / "1900dd4"
            / "engine_monitor_gauges_named_with_blanks.quoc",
        file);
    const std::string namesakes
        = "Rename such custom gauges with the Custom Gauge Manager and then choose the renamed gauge for each "
          "channel, as the configuration names the gauge by the name it had; or choose other gauges";

    g_boxes.clear();
    CQuorvelinToolkitDoc* opened = manager->openDocument(file);
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(readyPage(opened), nullptr);
    ASSERT_EQ(g_boxes.size(), 1u) << allBoxes();
    EXPECT_NE(g_boxes.front().text.find(namesakes + ":\n"), std::string::npos) << g_boxes.front().text;
    for (const Renamed& r : renamed)
        EXPECT_NE(g_boxes.front().text.find("\nG" + std::to_string(r.channel - 13) + " Gauge: '" + r.name + "' "
                      + r.toldBefore),
            std::string::npos)
            << g_boxes.front().text;
    EXPECT_NE(refusedSendOf(opened).find(namesakes + " first:\n"), std::string::npos);
    ASSERT_TRUE(manager->CloseDocument(opened, true));
    GuiTest::pumpFor(200);

    for (const Renamed& r : renamed)
        renameInTheManager(r.name, r.renamed);
    g_boxes.clear();
    CQuorvelinToolkitDoc* reopened = manager->openDocument(file);
    ASSERT_NE(reopened, nullptr);
    CQuorvelinToolkitView* page = readyPage(reopened);
    ASSERT_NE(page, nullptr);
    GuiTest::saveScreenshot(*frame, picture("renamed"));
    EXPECT_EQ(g_boxes.size(), 1u) << "opened in silence";
    const std::string told = g_boxes.empty() ? std::string() : g_boxes.front().text;
    EXPECT_NE(told.find("Not in this computer's catalogue: no gauge has these names as they stand, each differing "
                        "only by blanks at its ends from the gauge in brackets, which it would otherwise be read as. "
                        "The configuration does not hold their curves: it cannot be sent until a gauge is chosen for "
                        "each of these channels:"),
        std::string::npos)
        << told;
    for (const Renamed& r : renamed) {
        const std::string control = "Gauge_" + std::to_string(r.channel);
        EXPECT_NE(told.find("\nG" + std::to_string(r.channel - 13) + " Gauge: '" + r.name + "' " + r.toldAfter),
            std::string::npos)
            << told;
        EXPECT_EQ(selectedIn(*page, control), r.fieldAfter);
    }
    EXPECT_EQ(selectedIn(*page, "Gauge_19"), "Tank 90");
    EXPECT_EQ(told.find("G6"), std::string::npos) << told;

    const std::string refusal = refusedSendOf(reopened);
    GuiTest::saveScreenshot(*frame, picture("renamed_send_refused"));
    EXPECT_NE(refusal.find("The configuration cannot be sent: no gauge of this computer has the names these channels "
                           "give as they stand"),
        std::string::npos)
        << refusal;
    EXPECT_NE(refusal.find("\nG4 Gauge: 'EQ21_L_T_2 ' (the catalogue's 'VDO, 12V, EU, 3 to 180 R')"),
        std::string::npos)
        << refusal;

    // The renamed gauges picked for their channels: the engine monitor takes each one's curve.
    for (const Renamed& r : renamed)
        ASSERT_TRUE(ShellTest::pickByPointer(*page, "Gauge_" + std::to_string(r.channel), r.renamed)) << r.renamed;
    g_boxes.clear();
    sendFrom(reopened, "renamed_picked");
    EXPECT_TRUE(g_boxes.empty()) << allBoxes();
    for (const Renamed& r : renamed)
        EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), r.channel), folderCurve(r.renamed)) << r.renamed;
    EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), 19), folderCurve("Tank 90"));
}

// A device's curve kept under the name of an entry of its list (the catalogue level sender's
// curve under its name, where the catalogue keys it EQ21_L_T_2: 192 bytes for its 178; another
// curve than the custom gauge of its name) is shown as the device's, and the entry picked with
// the pointer is a change as any other edit is: the tab is changed and not synchronized, closing
// it asks to save, a save holds no curve and a send writes the entry's; where the page showed the
// entry itself, and the pick left the tab synchronized, unchanged and closed without a question.
TEST_P(ConfigGaugeWrites, AnEntryPickedInPlaceOfAKeptCurveOfItsNameIsAChange)
{
    const Points tank { { 0.5, 0 }, { 2.5, 3 }, { 4.5, 100 } };
    saveGaugeFile("Tank", kFluidLevel, tank);
    struct Case {
        const char* what;
        ShellTest::HeldCurve_s held;
        const char* entry;
        std::vector<std::uint8_t> entrysCurve;
    };
    const Case cases[] = {
        { "catalogue", { 19, kCatalogueTank, catalogueCurve(kCatalogueTank) }, kCatalogueTank,
            catalogueCurve(kCatalogueKey) },
        { "custom", { 16, "Tank", customCurve("Tank", { { 0.5, 0 }, { 2.5, 7 }, { 4.5, 100 } }) }, "Tank",
            customCurve("Tank", tank) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string control = "Gauge_" + std::to_string(c.held.channel);
        holdOnTheDevice(*ShellTest::engineMonitorHolding({ c.held }), "Engine room");
        CQuorvelinToolkitDoc* read = readDevice();
        CQuorvelinToolkitView* page = readyPage(read);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(selectedIn(*page, control), "'" + std::string(c.entry) + "' (device's curve)");
        EXPECT_EQ(statusOf(*page), kInStep);
        EXPECT_FALSE(read->IsModified());
        GuiTest::saveScreenshot(*frame, picture(std::string("kept_") + c.what));

        ASSERT_TRUE(ShellTest::pickByPointer(*page, control, c.entry));
        EXPECT_EQ(selectedIn(*page, control), c.entry);
        EXPECT_EQ(statusOf(*page), kOutOfStep);
        EXPECT_TRUE(read->IsModified());
        GuiTest::saveScreenshot(*frame, picture(std::string("picked_") + c.what));
        g_boxes.clear();
        ShellTest::nextBoxAnswers() = { wxCANCEL };
        EXPECT_FALSE(manager->CloseDocument(read, false)) << "closed without a question";
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes.front().text, "Do you want to save changes to " + read->modelName() + "?");

        EXPECT_EQ(savedCurve(control), "none");
        sendFrom(read, std::string("picked_") + c.what);
        EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), c.held.channel), c.entrysCurve);
        EXPECT_EQ(statusOf(*page), kInStep);
        ASSERT_TRUE(manager->CloseDocument(read, true));
        GuiTest::pumpFor(200);
    }
}

// A custom gauge edited in the Custom Gauge Manager (an output 3 made 5) while a tab read from
// the engine monitor shows it as the device holds it: the tab says that the device holds another
// curve than the folder's, and its send writes the gauge as the folder holds it then, as a send
// of any tab naming it does; a curve kept as the device's stays as the device holds it, and a
// catalogue gauge as it is. Where the tab stayed synchronized, its send kept the old curve in the
// engine monitor and a save wrote that curve into the file.
TEST_P(ConfigGaugeWrites, ACustomGaugeEditedInTheManagerIsWhatTheTabReadFromTheDeviceSends)
{
    saveGaugeFile("Tank", kFluidLevel, { { 0.5, 0 }, { 2.5, 3 }, { 4.5, 100 } });
    saveGaugeFile("Bilge", kFluidLevel, { { 0.5, 0 }, { 2.5, 50 }, { 4.5, 100 } });
    const std::vector<std::uint8_t> bilgeHeld = customCurve("Bilge", { { 0.5, 0 }, { 2.5, 60 }, { 4.5, 100 } });
    holdOnTheDevice(*ShellTest::engineMonitorHolding({ { 16, "Tank", folderCurve("Tank") },
                        { 17, "Bilge", bilgeHeld }, { 18, kCatalogueKey, catalogueCurve(kCatalogueKey) } }),
        "Engine room");
    CQuorvelinToolkitDoc* read = readDevice();
    CQuorvelinToolkitView* page = readyPage(read);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(selectedIn(*page, "Gauge_16"), "Tank");
    EXPECT_EQ(selectedIn(*page, "Gauge_17"), "'Bilge' (device's curve)");
    EXPECT_EQ(statusOf(*page), kInStep);

    editInTheManager("Tank", [](CustomGaugeDlg& editor) { editor.pointTable()->setCellText(1, "Output", "5"); });
    const std::vector<std::uint8_t> tankNow = folderCurve("Tank");
    ASSERT_EQ(tankNow, customCurve("Tank", { { 0.5, 0 }, { 2.5, 5 }, { 4.5, 100 } }));
    GuiTest::saveScreenshot(*frame, picture("edited_in_the_manager"));
    EXPECT_EQ(statusOf(*page), std::string(kOutOfStep)
            + ": the custom gauge folder no longer holds the device's curve for G3 Gauge 'Tank'");
    EXPECT_FALSE(read->IsModified()) << "the configuration names the same gauges";
    EXPECT_EQ(savedCurve("Gauge_16"), "none");
    EXPECT_EQ(savedCurve("Gauge_17"), hexText(bilgeHeld));

    sendFrom(read, "edited_in_the_manager");
    EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), 16), tankNow);
    EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), 17), bilgeHeld);
    EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), 18), catalogueCurve(kCatalogueKey));
    EXPECT_EQ(statusOf(*page), kInStep);
}

INSTANTIATE_TEST_SUITE_P(At1280x800, ConfigGaugeWrites, ::testing::Values(ShellTest::kAt1280x800));
INSTANTIATE_TEST_SUITE_P(At1024x700, ConfigGaugeWrites, ::testing::Values(ShellTest::kAt1024x700));

} // namespace config_gauge_writes_test_cases
