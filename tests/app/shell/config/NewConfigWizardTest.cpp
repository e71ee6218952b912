// The configuration wizard over the UI facade's configuration types and the Config controller's
// real name check.
#include "app/shell/config/NewConfigWizard.h"

#include "app/gui/support/ChoicePicking.h"
#include "app/gui/support/KeyTyping.h"
#include "app/gui/support/WxTestApp.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/support/ConfigTypes.h"
#include "app/shell/support/ShownBoxes.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace new_config_wizard_test_cases {

using Shell::DeviceConfigPage;
using Shell::NewConfigWizard;
using Flags = DeviceConfigPage::Flags;

// As the application data controller lists them: not in name order, and the configuration read
// from the device (id 0) not first.
const char* const kConfigTypes = R"({"config_types":[
    {"name":"ZAV-1","id":"3","based_on":[{"name":"ZAV-1 Standard","id":"4"},{"name":"Current Device Config","id":"0"}]},
    {"name":"KTR-1","id":"1","based_on":[{"name":"KTR-1 Standard","id":"1"},{"name":"Current Device Config","id":"0"},
        {"name":"KTR-1 NMEA 0183 Out","id":"3"}]},
    {"name":"KVR-1","id":"6","based_on":[]}]})";

// The entries come in the order shown, duplicates included, so a comparison checks the order as
// well as the content.
std::vector<std::string> itemsOf(const wxChoice& list)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        items.push_back(list.GetString(i).utf8_string());
    return items;
}

// The event carries the button's id and object as a real click does. It is handled before the
// function returns, so the return code and the boxes can be checked on the next line, whether or
// not the wizard is modal.
void clickOk(NewConfigWizard& wizard)
{
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    wxWindow* ok = wizard.FindWindow(wxID_OK);
    event.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(event);
}

// Tests use the wizard in two ways. Those that need ShowModal build it on the stack and play the
// user with a ModalScript. The others get it from open, which shows it without blocking, so that
// the test itself can act on it step by step.
class ConfigWizard : public ::testing::Test {
protected:
    void SetUp() override { ShellTest::keepBoxes(); }
    void TearDown() override
    {
        // Destroy only queues the wizards, and the pumping below deletes them. The facade they use
        // is a member, so it is still alive then.
        for (NewConfigWizard* wizard : made)
            wizard->Destroy();
        GuiTest::pumpFor(20);
        ShellTest::showBoxesAgain();
    }
    // A wizard shown without its modal loop, presets given first, as its caller makes it.
    NewConfigWizard& open(
        Flags flags, std::uint64_t device = 0, const std::function<void(NewConfigWizard&)>& preset = nullptr)
    {
        auto* wizard = new NewConfigWizard(device, "New Device Configuration", ui, flags);
        made.push_back(wizard);
        if (preset)
            preset(*wizard);
        // No modal loop is run here, so the lists are filled by this call. The presets must be in
        // place before it, as they decide which entries are chosen.
        prepared = wizard->prepare();
        wizard->Show();
        return *wizard;
    }

    // The two references below refer into the facade, so it has to be declared before them.
    ShellTest::ConfigTypesUi facade { kConfigTypes };
    UIManager& ui = facade.ui;
    std::shared_ptr<RouteHandler>& routes = facade.routes;
    std::vector<NewConfigWizard*> made;
    // What prepare answered for the wizard opened last.
    bool prepared = false;
};

TEST_F(ConfigWizard, ANewConfigurationFromAPresetIsChosenNamedAndReturned)
{
    NewConfigWizard wizard(0, "New Device Configuration", ui, Flags {});
    // Without a preset both ids are -1 until OK is accepted.
    EXPECT_EQ(wizard.baseModelId(), -1);
    EXPECT_EQ(wizard.translateType(), -1);
    ModalScript script;
    script.then<NewConfigWizard>([&](NewConfigWizard& shown) {
        DeviceConfigPage& page = shown.page();
        // The types are sorted by name, though the JSON begins with ZAV-1. The configurations to
        // start with are not sorted.
        EXPECT_EQ(itemsOf(*page.typeList()), (std::vector<std::string> { "KTR-1", "KVR-1", "ZAV-1" }));
        // Nothing preset: the first entries, even where a later one has id 0.
        EXPECT_EQ(page.startWithList()->GetStringSelection(), "KTR-1 Standard");
        // A search from the end that may start only at position 0 finds the text only at the very
        // beginning, so this checks how the label starts and leaves its rest open.
        EXPECT_EQ(page.infoText()->GetLabel().utf8_string().rfind("New device configuration, please select", 0), 0u);
        GuiTest::pickChoice(*page.startWithList(), "KTR-1 NMEA 0183 Out");
        GuiTest::typeText(*page.nameBox(), "Harbour bridge");
        GuiTest::saveScreenshot(shown, "new_config_wizard");
        clickOk(shown);
    });
    EXPECT_EQ(wizard.ShowModal(), wxID_OK);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(wizard.name(), "Harbour bridge");
    // The answers are ids from the JSON, not positions in the lists: KTR-1 has id 1, and its third
    // configuration has id 3.
    EXPECT_EQ(wizard.baseModelId(), 1);
    EXPECT_EQ(wizard.translateType(), 3);
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
}

TEST_F(ConfigWizard, ChangingTheTypeRefillsStartWithInListOrderWithoutTheHiddenCurrentConfiguration)
{
    for (const bool hide : { false, true }) {
        Flags flags;
        flags.hideCurrentConfiguration = hide;
        NewConfigWizard& wizard = open(flags);
        DeviceConfigPage& page = wizard.page();
        std::vector<std::string> ktr { "KTR-1 Standard", "Current Device Config", "KTR-1 NMEA 0183 Out" };
        std::vector<std::string> zav { "ZAV-1 Standard", "Current Device Config" };
        // The hidden entry is the one with id 0, which is second under both types. The others keep
        // their order.
        if (hide) {
            ktr.erase(ktr.begin() + 1);
            zav.pop_back();
        }
        EXPECT_EQ(itemsOf(*page.startWithList()), ktr);
        // The last entry is chosen before the type changes, so that a selection of 0 afterwards
        // shows that the list starts afresh.
        GuiTest::pickChoice(*page.startWithList(), "KTR-1 NMEA 0183 Out");
        GuiTest::pickChoice(*page.typeList(), "ZAV-1");
        EXPECT_EQ(itemsOf(*page.startWithList()), zav) << hide;
        EXPECT_EQ(page.startWithList()->GetSelection(), 0);
        // This type has no configurations to start with, which is allowed: OK still passes below.
        GuiTest::pickChoice(*page.typeList(), "KVR-1");
        EXPECT_TRUE(itemsOf(*page.startWithList()).empty());
        // An empty Start-with list gives translate type 0.
        page.nameBox()->SetValue("Engine");
        clickOk(wizard);
        EXPECT_EQ(wizard.GetReturnCode(), wxID_OK);
        EXPECT_EQ(wizard.baseModelId(), 6);
        EXPECT_EQ(wizard.translateType(), 0);
    }
}

TEST_F(ConfigWizard, PresetsChooseTheirEntriesAndAnUnlistedTranslateTypeLeavesTheFirst)
{
    struct Case {
        int base, translate;
        const char* type;
        const char* startWith;
    };
    // In the first row a preset of 0 counts as a real id and picks the second entry. In the last,
    // type 42 is not listed, so the first type by name is taken, and as 4 belongs to ZAV-1 only,
    // the first configuration of KTR-1 is taken too.
    const Case cases[] = {
        { 3, 0, "ZAV-1", "Current Device Config" }, { 1, 3, "KTR-1", "KTR-1 NMEA 0183 Out" },
        { 1, 9, "KTR-1", "KTR-1 Standard" },
        { 42, 4, "KTR-1", "KTR-1 Standard" }, // a type the user may change: the first
    };
    for (const Case& c : cases) {
        NewConfigWizard& wizard = open(Flags {}, 0, [&](NewConfigWizard& w) {
            w.setBaseModelId(c.base);
            w.setTranslateType(c.translate);
        });
        // An unlisted type is no reason to refuse while the user can choose another. It is one
        // when the type is fixed, as the next test shows.
        EXPECT_TRUE(prepared);
        EXPECT_EQ(wizard.page().typeList()->GetStringSelection(), c.type) << c.base;
        EXPECT_EQ(wizard.page().startWithList()->GetStringSelection(), c.startWith) << c.translate;
    }
}

TEST_F(ConfigWizard, ABlankDeviceOfATypeNotListedIsRefusedWithAMessage)
{
    Flags fixedType;
    fixedType.enableType = false;
    fixedType.hideCurrentConfiguration = true;
    NewConfigWizard listed(17, "New Device Configuration", ui, fixedType);
    listed.setBaseModelId(3);
    // Called directly, as this wizard is looked at without being shown.
    ASSERT_TRUE(listed.prepare());
    EXPECT_FALSE(listed.page().typeList()->IsEnabled());
    EXPECT_EQ(listed.page().typeList()->GetStringSelection(), "ZAV-1");
    EXPECT_EQ(listed.page().infoText()->GetLabel().utf8_string().rfind(
                  "The configuration read from the device is blank (as no configuration sent", 0),
        0u);

    // The type cannot be changed here, so falling back to the first entry would give the device a
    // configuration of another type.
    NewConfigWizard unlisted(17, "New Device Configuration", ui, fixedType);
    unlisted.setBaseModelId(7);
    // The wizard refuses before it is shown, so the call returns at once and needs no script.
    EXPECT_EQ(unlisted.ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(unlisted.IsShown());
    ASSERT_EQ(ShellTest::shownBoxes().size(), 1u);
    EXPECT_EQ(ShellTest::shownBoxes()[0].caption, "Config wizard");
    EXPECT_NE(ShellTest::shownBoxes()[0].text.find("configuration type 7"), std::string::npos);
}

TEST_F(ConfigWizard, TheNameIsRequiredLimitedToThirtyAndMustNotBeOpenAlready)
{
    // An open document of this name makes the second click below fail.
    routes->createConfigDocument("Bridge", 0, 1, 3, false);
    NewConfigWizard& wizard = open(Flags {});
    // The first click is refused for the empty name, the next for a name in use. Both boxes are
    // kept and compared further down, in this order.
    clickOk(wizard);
    GuiTest::typeText(*wizard.page().nameBox(), "Bridge");
    clickOk(wizard);
    // The limit is shown below the box; a key beyond it is refused, and the limit turns red
    // until the name is shorter again.
    DeviceConfigPage& page = wizard.page();
    EXPECT_EQ(page.nameLimitText()->GetLabel(), "Max 30 characters");
    page.nameBox()->SetValue("");
    // Exactly 30 characters are allowed and do not turn the limit red. Only the refused 31st does.
    GuiTest::typeText(*page.nameBox(), std::string(30, 'b'));
    EXPECT_FALSE(page.showsNameLimitMet());
    GuiTest::typeKey(*page.nameBox(), 'b');
    EXPECT_EQ(page.nameBox()->GetValue(), std::string(30, 'b'));
    EXPECT_TRUE(page.showsNameLimitMet());
    EXPECT_EQ(page.nameLimitText()->GetForegroundColour(), wxColour(255, 0, 0));
    // Gives the window time to draw the red text before the picture.
    GuiTest::pumpFor(50);
    GuiTest::saveScreenshot(wizard, "new_config_wizard_name_limit");
    // Takes out the last of the 30 characters. With 29 left the warning goes, and the next key
    // brings the name back to 30 for the final OK.
    page.nameBox()->Remove(29, 30);
    EXPECT_FALSE(page.showsNameLimitMet());
    GuiTest::typeKey(*page.nameBox(), 'b');
    const std::vector<std::string> shown { "Please enter valid name", "The config: 'Bridge' is already opened" };
    ASSERT_EQ(ShellTest::shownBoxes().size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(ShellTest::shownBoxes()[i].caption, "Config wizard");
        EXPECT_EQ(ShellTest::shownBoxes()[i].text, shown[i]);
    }
    // Neither refused click ended the wizard.
    EXPECT_EQ(wizard.GetReturnCode(), 0);
    EXPECT_EQ(wizard.name(), "") << "nothing kept before OK passed";
    clickOk(wizard);
    EXPECT_EQ(wizard.GetReturnCode(), wxID_OK);
    EXPECT_EQ(wizard.name(), std::string(30, 'b'));
}

TEST_F(ConfigWizard, AFailedNameCheckIsShownAsItsErrorNotAsANameInUse)
{
    // The device is not known to the route layer: the check itself fails.
    NewConfigWizard& wizard = open(Flags {}, 99);
    GuiTest::typeText(*wizard.page().nameBox(), "Bridge");
    clickOk(wizard);
    ASSERT_EQ(ShellTest::shownBoxes().size(), 1u);
    // The caption is not the wizard's own Config wizard: a check that could not be made is told
    // apart from a name that was found to be in use.
    EXPECT_EQ(ShellTest::shownBoxes()[0].caption, "Device Configuration");
    EXPECT_NE(ShellTest::shownBoxes()[0].text.find("not found"), std::string::npos) << ShellTest::shownBoxes()[0].text;
    EXPECT_EQ(wizard.GetReturnCode(), 0) << "the wizard stays open";
}

// The description may be bytes that are not text (a device's name, a file's): the box writes them
// out, and the wizard keeps the description as it was given.
TEST_F(ConfigWizard, EditModeShowsTheDescriptionFixedAndSkipsTheNameCheck)
{
    struct Case {
        std::string description;
        const char* shown;
        const char* picture;
    };
    const Case cases[] = { { "Bridge", "Bridge", "edit_config_wizard" },
        { "Bridge\xE9", "Bridge\\xE9", "edit_config_wizard_name_not_text" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ShellTest::shownBoxes().clear();
        // The description is made the name of an open document, so a name check would refuse it.
        // That OK passes without a box proves that the check is skipped.
        routes->createConfigDocument(c.description, 0, 1, 3, false);
        Flags edit;
        edit.enableType = false;
        edit.enableName = false;
        edit.editMode = true;
        NewConfigWizard& wizard = open(edit, 0, [&](NewConfigWizard& w) {
            w.SetTitle("Edit Device Configuration");
            w.setName(c.description);
            w.setBaseModelId(1);
            w.setTranslateType(3);
        });
        DeviceConfigPage& page = wizard.page();
        EXPECT_FALSE(page.nameBox()->IsEnabled());
        EXPECT_FALSE(page.typeList()->IsEnabled());
        EXPECT_TRUE(page.startWithList()->IsEnabled());
        EXPECT_EQ(page.nameBox()->GetValue().utf8_string(), c.shown);
        EXPECT_EQ(
            page.infoText()->GetLabel(), "Edit device configuration, please change the 'Starting with' option below.");
        GuiTest::saveScreenshot(wizard, c.picture);
        // The preset was 3 and this entry has id 1, so the answer below shows the user's choice
        // and not the preset.
        GuiTest::pickChoice(*page.startWithList(), "KTR-1 Standard");
        clickOk(wizard);
        EXPECT_EQ(wizard.GetReturnCode(), wxID_OK);
        EXPECT_TRUE(ShellTest::shownBoxes().empty()) << ShellTest::shownBoxes().front().text;
        // Had the name been read back from the box, the single byte E9 would have come back as the
        // four characters that stand for it there.
        EXPECT_EQ(wizard.name(), c.description);
        EXPECT_EQ(wizard.translateType(), 1);
    }
}

TEST_F(ConfigWizard, CancelLeavesThePresetsAsTheyWere)
{
    NewConfigWizard wizard(0, "New Device Configuration", ui, Flags {});
    wizard.setBaseModelId(3);
    wizard.setTranslateType(4);
    wizard.setName("Before");
    ModalScript script;
    script.then<NewConfigWizard>([](NewConfigWizard& shown) {
        // The change is made on the page only. The wizard's own values are replaced when OK is
        // accepted, so the base model stays 3 although KTR-1, with id 1, is chosen here.
        GuiTest::pickChoice(*shown.page().typeList(), "KTR-1");
        wxCommandEvent event(wxEVT_BUTTON, wxID_CANCEL);
        shown.FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(event);
    });
    EXPECT_EQ(wizard.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(wizard.name(), "Before");
    EXPECT_EQ(wizard.baseModelId(), 3);
    EXPECT_EQ(wizard.translateType(), 4);
}

} // namespace new_config_wizard_test_cases
