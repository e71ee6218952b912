// Edits of an engine-monitor configuration in the program's window, on the gateway simulator
// with the engine monitor behind it: every kind of control on the page counts as a change, which
// the page shows as not synchronised with the device and which closing the tab or the window
// asks to save; editing it back counts as none. The device is read back to show what it holds.
#include "app/shell/support/GatewayWindowFixture.h"

#include "app/gui/jsoncontrols/QuorEditBoxMFC.h"
#include "standards/database/EngineMonitorFields.h"
#include "standards/database/ui/IUiClient.h"
#include "standards/database/ui/UiClients.h"

#include <wx/aui/auibook.h>

namespace engine_monitor_edits_test_cases {

using namespace Shell;
using ShellTest::choose;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr const char* kSynchronised = "Configuration and Device synchronized";
constexpr const char* kNotSynchronised = "Configuration and Device not synchronized";
constexpr const char* kG6Parameter = "Parameter_19";

// A control of the page and the value an edit gives it; an empty value takes the first entry
// that differs from the one shown.
struct Edit_s {
    const char* what;
    const char* control;
    const char* value;
};

void PrintTo(const Edit_s& edit, std::ostream* out)
{
    *out << edit.what << " (" << edit.control << ")";
}

// What the page says of its document: the status line, the synchronisation picture (1 in step,
// 0 not, -1 none) and whether the document counts as changed.
struct PageState_s {
    std::string status;
    int picture = -1;
    bool modified = false;
    bool operator==(const PageState_s& other) const
    {
        return status == other.status && picture == other.picture && modified == other.modified;
    }
};

void PrintTo(const PageState_s& state, std::ostream* out)
{
    *out << "'" << state.status << "', picture " << state.picture << (state.modified ? ", changed" : ", unchanged");
}

const PageState_s kInStep { kSynchronised, 1, false };
const PageState_s kChanged { kNotSynchronised, 0, true };

class EngineMonitorEdits : public ShellTest::GatewayWindowTest {
protected:
    bool engineMonitorOnTheBus() const override { return true; }

    bool offersTheProgramsGauges() const override { return true; }

    // The engine monitor holds a configuration named "Engine room", as a send left it, whose G1
    // measures a fluid level: a parameter with references and gauges to choose from.
    void giveTheDeviceAConfiguration()
    {
        const std::shared_ptr<StandardsLib::IDBBuilder> held = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV);
        held->setName("Engine room");
        for (QuorKitLib::IUiClient* group : held->getUiClients())
            for (QuorKitLib::IUiClient* control : group->children())
                if (control != nullptr && control->name() == "Parameter_14")
                    control->setText("Fluid Level", true);
        held->buildImage();
        std::vector<std::uint8_t> image;
        ASSERT_EQ(held->serialiseImage(0, image), 0);
        bootloader->preloadProgramDb(image);
    }

    // The engine monitor holds a configuration whose G3 measures a fluid level (instances 0 to
    // 15, six fluid types), as the program sends it, with one field then changed by hand in its
    // flash (its CRC made anew).
    void giveTheDeviceAFluidLevelEdited(int channel, EngineMonitorField_e field, std::int64_t value)
    {
        const std::shared_ptr<StandardsLib::IDBBuilder> held = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV);
        held->setName("Engine room");
        for (QuorKitLib::IUiClient* group : held->getUiClients())
            for (QuorKitLib::IUiClient* control : group->children())
                if (control != nullptr && control->name() == "Parameter_16")
                    control->setText("Fluid Level", true);
        held->buildImage();
        std::vector<std::uint8_t> image;
        ASSERT_EQ(held->serialiseImage(0, image), 0);
        ASSERT_TRUE(patchEngineMonitorField(image, channel, field, value));
        bootloader->preloadProgramDb(image);
    }

    // Load from Device with the engine monitor selected: the document read, its page ready.
    CQuorvelinToolkitView* readTheDevice()
    {
        document = readDevice();
        return enginePage(document);
    }

    static CQuorvelinToolkitView* enginePage(CQuorvelinToolkitDoc* of)
    {
        CQuorvelinToolkitView* page = readyPage(of);
        return page && dynamic_cast<ZAVDeviceView*>(page->deviceView()) ? page : nullptr;
    }

    PageState_s stateOf(CQuorvelinToolkitView& page) const
    {
        GuiTest::pumpFor(50);
        return { page.deviceInfo()->GetLabel().utf8_string(), page.syncPicture(), document->IsModified() };
    }

    static std::string valueOf(CQuorvelinToolkitView& page, const std::string& control)
    {
        if (auto* edit = dynamic_cast<QuorEditBoxMFC*>(page.controls().findControl(control)))
            return edit->GetValue().utf8_string();
        return selectedIn(page, control);
    }

    // Another entry of a list than the one shown.
    static std::string anotherEntry(CQuorvelinToolkitView& page, const std::string& control)
    {
        auto* combo = dynamic_cast<QuorComboBoxMFC*>(page.controls().findControl(control));
        for (unsigned item = 0; combo != nullptr && item < combo->GetCount(); ++item)
            if (combo->GetString(item).utf8_string() != selectedIn(page, control))
                return combo->GetString(item).utf8_string();
        return {};
    }

    // The user's edit: a list's entry chosen, or an edit box's text typed over and left.
    static bool edit(CQuorvelinToolkitView& page, const std::string& control, const std::string& value)
    {
        auto* box = dynamic_cast<QuorEditBoxMFC*>(page.controls().findControl(control));
        if (box == nullptr)
            return choose(page, control, value);
        box->SetFocus();
        box->SelectAll();
        GuiTest::typeText(*box, value);
        wxFocusEvent left(wxEVT_KILL_FOCUS, box->GetId());
        left.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(left);
        return box->GetValue().utf8_string() == value;
    }

    // Closes the document's tab as its close button does, the save question answered as given.
    void closeTab(int answer)
    {
        g_boxes.clear();
        ShellTest::boxAnswer() = answer;
        for (std::size_t i = 0; i < area->childCount(); ++i)
            if (area->childAt(i)->document() == document) {
                wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, area->notebook().GetId());
                close.SetEventObject(&area->notebook());
                close.SetSelection(static_cast<int>(i));
                area->notebook().GetEventHandler()->ProcessEvent(close);
            }
        GuiTest::pumpFor(200);
        ShellTest::boxAnswer() = wxOK;
    }

    bool documentIsOpen() const
    {
        for (std::size_t i = 0; i < area->childCount(); ++i)
            if (area->childAt(i)->document() == document)
                return true;
        return false;
    }

    std::string saveQuestion() const { return "Do you want to save changes to " + document->modelName() + "?"; }

    CQuorvelinToolkitDoc* document = nullptr;
};

class EngineMonitorControlEdits : public EngineMonitorEdits, public ::testing::WithParamInterface<Edit_s> { };

TEST_P(EngineMonitorControlEdits, CountAsAChangeUntilEditedBack)
{
    giveTheDeviceAConfiguration();
    CQuorvelinToolkitView* page = readTheDevice();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(stateOf(*page), kInStep) << "as read from the device";

    const std::string control = GetParam().control;
    const std::string before = valueOf(*page, control);
    const std::string after = *GetParam().value ? std::string(GetParam().value) : anotherEntry(*page, control);
    ASSERT_FALSE(after.empty()) << control << " offers no other entry than '" << before << "'";
    ASSERT_NE(after, before);
    ASSERT_TRUE(edit(*page, control, after)) << control << " does not take '" << after << "'";
    EXPECT_EQ(valueOf(*page, control), after);
    EXPECT_EQ(stateOf(*page), kChanged) << control << " changed from '" << before << "' to '" << after << "'";
    GuiTest::saveScreenshot(*frame, std::string("engine_monitor_edits_changed_") + GetParam().what);

    ASSERT_TRUE(edit(*page, control, before));
    EXPECT_EQ(stateOf(*page), kInStep) << control << " edited back to '" << before << "'";
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

INSTANTIATE_TEST_SUITE_P(EngineMonitorEdits, EngineMonitorControlEdits,
    ::testing::Values(Edit_s { "instance", "Instance_14", "" }, Edit_s { "reference", "RefVal_14", "" },
        Edit_s { "gauge", "Gauge_14", "" }, Edit_s { "current_feed", "Current Feed_14", "" },
        Edit_s { "trigger", "Trigger_6", "" }, Edit_s { "level", "Level (Volts)_6", "7.5" },
        Edit_s { "ratio", "Ratio (PPR)_4", "12.00" }),
    [](const ::testing::TestParamInfo<Edit_s>& info) { return std::string(info.param.what); });

// A value typed into a box counts as it is typed: while the box still has the keyboard, the page
// shows the change and closing the tab asks to save it.
TEST_F(EngineMonitorEdits, ATypedValueCountsBeforeTheBoxIsLeft)
{
    giveTheDeviceAConfiguration();
    CQuorvelinToolkitView* page = readTheDevice();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(stateOf(*page), kInStep);
    auto* level = dynamic_cast<QuorEditBoxMFC*>(page->controls().findControl("Level (Volts)_6"));
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->GetValue(), "7.5");
    level->SetFocus();
    level->SelectAll();
    GuiTest::typeText(*level, "7.5");
    EXPECT_EQ(stateOf(*page), kChanged) << "typed, the box not left";
    GuiTest::saveScreenshot(*frame, "engine_monitor_edits_typed");

    closeTab(wxCANCEL);
    ASSERT_EQ(g_boxes.size(), 1u) << "the tab closed without a question";
    EXPECT_EQ(g_boxes.front().text, saveQuestion());
    ASSERT_TRUE(documentIsOpen());
    EXPECT_EQ(valueOf(*page, "Level (Volts)_6"), "7.5");
    closeTab(wxNO);
    EXPECT_FALSE(documentIsOpen());
}

// A changed parameter is asked about before its tab or the window closes; the device keeps
// what it held until the change is sent.
TEST_F(EngineMonitorEdits, AChangedParameterIsAskedAboutOnCloseAndTheDeviceKeepsItsOwn)
{
    giveTheDeviceAConfiguration();
    CQuorvelinToolkitView* page = readTheDevice();
    ASSERT_NE(page, nullptr);
    const std::string held = valueOf(*page, kG6Parameter);
    ASSERT_NE(held, "Engine Coolant Pressure");
    ASSERT_TRUE(edit(*page, kG6Parameter, "Engine Coolant Pressure"));
    EXPECT_EQ(stateOf(*page), kChanged);

    closeTab(wxCANCEL);
    ASSERT_EQ(g_boxes.size(), 1u) << "the tab closed without a question";
    EXPECT_EQ(g_boxes.front().text, saveQuestion());
    ASSERT_TRUE(documentIsOpen()) << "Cancel keeps the tab";
    EXPECT_EQ(valueOf(*page, kG6Parameter), "Engine Coolant Pressure");

    g_boxes.clear();
    ShellTest::boxAnswer() = wxCANCEL;
    manager->closeWithWindow(*frame);
    frame->Close();
    GuiTest::pumpFor(200);
    ShellTest::boxAnswer() = wxOK;
    ASSERT_EQ(g_boxes.size(), 1u) << "the window closed without a question";
    EXPECT_EQ(g_boxes.front().text, saveQuestion());
    ASSERT_TRUE(documentIsOpen()) << "Cancel keeps the window and the tab";

    closeTab(wxNO);
    EXPECT_EQ(g_boxes.size(), 1u);
    ASSERT_FALSE(documentIsOpen());
    GuiTest::pumpFor(200);
    page = readTheDevice();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(valueOf(*page, kG6Parameter), held) << "the device holds what it held";
    EXPECT_EQ(stateOf(*page), kInStep);
}

// A file of the engine monitor's configuration with one instance changed counts as unsaved.
TEST_F(EngineMonitorEdits, AnInstanceChangedInAFileCountsAsUnsaved)
{
    giveTheDeviceAConfiguration();
    ASSERT_NE(readTheDevice(), nullptr);
    CQuorvelinToolkitDoc* read = document;
    document = saveCloseAndReopen("Engine room");
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document, read);
    CQuorvelinToolkitView* page = enginePage(document);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(document->IsModified()) << "as opened";

    ASSERT_TRUE(edit(*page, "Instance_16", anotherEntry(*page, "Instance_16")));
    EXPECT_TRUE(document->IsModified());
    GuiTest::saveScreenshot(*frame, "engine_monitor_edits_file_changed");
    closeTab(wxCANCEL);
    ASSERT_EQ(g_boxes.size(), 1u) << "the tab closed without a question";
    EXPECT_EQ(g_boxes.front().text, saveQuestion());
    EXPECT_TRUE(documentIsOpen());
}

// A blank engine monitor's first configuration, named in the wizard and sent: the page says
// that configuration and device agree, and reading the device again finds it.
TEST_F(EngineMonitorEdits, TheFirstSendToABlankEngineMonitorLeavesItSynchronised)
{
    ModalScript wizardScript;
    wizardScript.then<NewConfigWizard>([&](NewConfigWizard& wizard) {
        GuiTest::typeText(*wizard.page().nameBox(), "Engine room");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(wizard.FindWindow(wxID_OK));
        wizard.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    CQuorvelinToolkitView* page = readTheDevice();
    ASSERT_TRUE(wizardScript.finished()) << "a blank device's read names its configuration in the wizard";
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(stateOf(*page), (PageState_s { kNotSynchronised, 0, false })) << "the device holds none of it yet";

    sendToDevice("blank_engine_monitor");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    EXPECT_FALSE(bootloader->programDb().empty());
    document = manager->findDocumentForDevice(configured);
    page = enginePage(document);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(stateOf(*page), kInStep) << "after the send";
    GuiTest::saveScreenshot(*frame, "engine_monitor_edits_first_send");

    CQuorvelinToolkitDoc* sent = document;
    ASSERT_TRUE(manager->CloseDocument(sent, false)) << "nothing to ask about after the send";
    GuiTest::pumpFor(200);
    page = readTheDevice();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(stateOf(*page), kInStep) << "read back without the wizard";
}

// A value an engine monitor holds is read as it holds it and kept, saved and sent as it stands;
// where the page cannot show it, the read says so, and the tab is not synchronized until a send.
struct Held_s {
    const char* what;
    int channel;
    EngineMonitorField_e field;
    std::int64_t value;
    const char* control;
    const char* shown;
    const char* told; // the line of the read's box; none: no box, synchronized
    std::int64_t sent; // what a send then writes
    const char* readBack; // what a read shows then
};

void PrintTo(const Held_s& held, std::ostream* out)
{
    *out << held.what;
}

class EngineMonitorHeldValues : public EngineMonitorEdits, public ::testing::WithParamInterface<Held_s> { };

TEST_P(EngineMonitorHeldValues, AreReadAsTheDeviceHoldsThemOrTold)
{
    const Held_s& held = GetParam();
    giveTheDeviceAFluidLevelEdited(held.channel, held.field, held.value);
    CQuorvelinToolkitView* page = readTheDevice();
    ASSERT_NE(page, nullptr);
    GuiTest::saveScreenshot(*frame, std::string("engine_monitor_held_") + held.what);
    EXPECT_EQ(valueOf(*page, held.control), held.shown);
    if (held.told == nullptr) {
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
        EXPECT_EQ(stateOf(*page), kInStep);
    } else {
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes.front().caption, "Load configuration from device");
        EXPECT_EQ(g_boxes.front().text,
            "The engine monitor holds values that the page cannot show as it holds them. The page shows its own in "
            "their place, which a send writes, and the configuration is not synchronized with the device until "
            "then:\n"
                + std::string(held.told));
        EXPECT_EQ(stateOf(*page), (PageState_s { kNotSynchronised, 0, false }));
    }
    EXPECT_EQ(savedValue(held.control), held.shown);

    // What the read saved opens again with the value it saved (under another name: the saved
    // one is open in the read's tab).
    const std::string copy = folder.path() + "/reopened.quoc";
    std::filesystem::copy_file(savedPath, copy, std::filesystem::copy_options::overwrite_existing);
    CQuorvelinToolkitDoc* read = document;
    CQuorvelinToolkitDoc* reopened = manager->openDocument(copy);
    ASSERT_NE(reopened, nullptr) << (g_boxes.empty() ? "" : g_boxes.back().text);
    CQuorvelinToolkitView* reopenedPage = enginePage(reopened);
    ASSERT_NE(reopenedPage, nullptr);
    EXPECT_EQ(valueOf(*reopenedPage, held.control), held.shown) << "reopened";
    ASSERT_TRUE(manager->CloseDocument(reopened, true));
    GuiTest::pumpFor(100);
    document = read;

    // A send writes what the page shows, after which the device holds it.
    g_boxes.clear();
    sendToDevice(std::string("engine_monitor_held_") + held.what);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
    document = manager->findDocumentForDevice(configured);
    page = enginePage(document);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(stateOf(*page), kInStep) << "after the send";
    EXPECT_EQ(engineMonitorField(bootloader->programDb(), held.channel, held.field), held.sent);
    ASSERT_TRUE(manager->CloseDocument(document, false));
    GuiTest::pumpFor(200);
    page = readTheDevice();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(valueOf(*page, held.control), held.readBack);
    EXPECT_EQ(stateOf(*page), kInStep) << "read back";
}

INSTANTIATE_TEST_SUITE_P(EngineMonitorEdits, EngineMonitorHeldValues,
    ::testing::Values(
        Held_s { "instance_16", 16, EngineMonitorField_e::Instance, 16, "Instance_16", "16", nullptr, 16, "16" },
        Held_s { "instance_252", 16, EngineMonitorField_e::Instance, 252, "Instance_16", "252", nullptr, 252, "252" },
        Held_s { "instance_253", 16, EngineMonitorField_e::Instance, 253, "Instance_16", "253", nullptr, 253, "253" },
        Held_s { "instance_254", 16, EngineMonitorField_e::Instance, 254, "Instance_16", "254", nullptr, 254, "254" },
        Held_s { "instance_255", 16, EngineMonitorField_e::Instance, 255, "Instance_16", "255", nullptr, 255, "255" },
        Held_s { "reference_unlisted", 16, EngineMonitorField_e::Reference, 7, "RefVal_16", "Fuel",
            "G3 Reference: the device holds 7; the page shows 'Fuel'", 0, "Fuel" },
        Held_s { "level_with_more_decimals", 6, EngineMonitorField_e::Thousandths, 12345, "Level (Volts)_6", "12.3",
            "A1 Level (Volts): the device holds 12.345; the page shows '12.3'", 12300, "12.3" },
        Held_s { "parameter_unlisted", 16, EngineMonitorField_e::Code, 6, "Parameter_16", "Channel Off",
            "G3 Parameter: the device holds 'Battery Voltage' (data type 6); the page shows 'Channel Off'", 0,
            "Channel Off" }),
    [](const ::testing::TestParamInfo<Held_s>& info) { return std::string(info.param.what); });

// A value kept beside the page's choices (an instance above its parameter's range, as the device
// held it) stays as it is when the parameter shown is chosen again; a parameter that changes
// moves it into the new range on the page at once, before any send.
TEST_F(EngineMonitorEdits, AnInstanceAboveItsRangeStaysWhenItsParameterIsChosenAgain)
{
    giveTheDeviceAFluidLevelEdited(16, EngineMonitorField_e::Instance, 252);
    ASSERT_NE(readTheDevice(), nullptr);
    document = saveCloseAndReopen("Tanks");
    ASSERT_NE(document, nullptr);
    CQuorvelinToolkitView* page = enginePage(document);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(valueOf(*page, "Instance_16"), "252");
    g_boxes.clear();

    ASSERT_TRUE(choose(*page, "Parameter_16", "Fluid Level"));
    GuiTest::pumpFor(50);
    EXPECT_EQ(valueOf(*page, "Instance_16"), "252");
    EXPECT_FALSE(document->IsModified()) << "the same parameter chosen again changes nothing";
    GuiTest::saveScreenshot(*frame, "engine_monitor_edits_parameter_chosen_again");

    ASSERT_TRUE(choose(*page, "Parameter_16", "Engine Temperature"));
    ASSERT_TRUE(choose(*page, "Parameter_16", "Fluid Level"));
    GuiTest::pumpFor(50);
    EXPECT_EQ(valueOf(*page, "Instance_16"), "15") << "shown as the parameter changed";
    EXPECT_TRUE(document->IsModified());
    GuiTest::saveScreenshot(*frame, "engine_monitor_edits_parameter_changed_back");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

} // namespace engine_monitor_edits_test_cases
