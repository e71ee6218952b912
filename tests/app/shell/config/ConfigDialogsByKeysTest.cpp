// The configuration wizard, the send-to-device and the source-address dialogs by the keyboard
// alone: Tab and Shift+Tab reach every control that takes the keys, in order, the arrows change
// the lists, and OK answers what the keys chose. Keys go through the window system (XTest) as a
// user's do; ctest runs this suite under a window manager, which gives the keyboard to a dialog
// as it shows. A picture of each dialog is taken with the keys on each of its controls.
#include "app/shell/config/NewConfigWizard.h"
#include "app/shell/config/SendToDeviceDlg.h"
#include "app/shell/config/SourceAddressDlg.h"

#include "app/gui/support/WxTestApp.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/support/ConfigTypes.h"
#include "app/shell/support/KeyboardFocus.h"
#include "app/shell/support/ShownBoxes.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace config_dialogs_by_keys_test_cases {

using Shell::DeviceConfigPage;
using Shell::NewConfigWizard;
using Shell::SendToDeviceDlg;
using Shell::SourceAddressDlg;
using ShellTest::holdsKeyboard;
using Flags = DeviceConfigPage::Flags;

// Two types; the gateway's configurations to start with begin with the one read from the device.
const char* const kConfigTypes = R"({"config_types":[
    {"name":"ZAV-1","id":"3","based_on":[{"name":"Default","id":"9"}]},
    {"name":"KTR-1","id":"1","based_on":[{"name":"Current device configuration","id":"0"},
        {"name":"Standard","id":"3"},{"name":"Fast Heading","id":"8"}]}]})";

// A control that takes the keys, named for the messages and pictures.
struct Stop_s {
    const char* name;
    wxWindow* window;
};

class ConfigDialogsByKeys : public ::testing::Test {
protected:
    void SetUp() override { ShellTest::keepBoxes(); }
    void TearDown() override
    {
        GuiTest::pumpFor(20);
        ShellTest::showBoxesAgain();
    }

    void press(int key)
    {
        keys.Char(key);
        GuiTest::pumpFor(120);
    }
    // Tab, or Shift+Tab, until the keys reach the window: at most twice, as a drop-down box with
    // an edit field is two stops, its field and its button. Each press is waited for until the
    // keyboard moves, so that a slow one is not pressed again.
    bool tabTo(const Stop_s& stop, bool forward = true)
    {
        const wxWindow& top = *wxGetTopLevelParent(stop.window);
        for (int presses = 0; presses < 2 && !holdsKeyboard(stop.window); ++presses) {
            void* before = ShellTest::keyboardWidget(top);
            keys.Char(WXK_TAB, forward ? wxMOD_NONE : wxMOD_SHIFT);
            GuiTest::pumpUntil([&] { return ShellTest::keyboardWidget(top) != before; }, 3000);
            GuiTest::pumpFor(100);
        }
        return holdsKeyboard(stop.window);
    }
    // An arrow, and the list's text once it shows the one expected; what it shows when the key
    // has not taken it there within a few seconds.
    wxString arrow(int key, const std::function<wxString()>& shown, const wxString& expected)
    {
        keys.Char(key);
        GuiTest::pumpUntil([&] { return shown() == expected; }, 3000);
        return shown();
    }

    // Shows the dialog and plays the user in it once it has the keyboard. A step that failed
    // ends the dialog at once, rather than leaving it to the script's time-out.
    template <class Dialog> int showByKeys(Dialog& dialog, const std::function<void(Dialog&)>& act)
    {
        ModalScript script;
        script.then<Dialog>([&](Dialog& shown) {
            EXPECT_TRUE(GuiTest::pumpUntil([&] { return ShellTest::hasKeyboard(shown); }, 5000))
                << "the dialog never had the keyboard";
            GuiTest::pumpFor(100);
            act(shown);
            if (HasFatalFailure() && shown.IsModal())
                shown.EndModal(wxID_ABORT);
        });
        const int answer = dialog.ShowModal();
        EXPECT_TRUE(script.finished());
        return answer;
    }

    // The dialog opens with the keys on the first stop; Tab goes round the stops to it again and
    // Shift+Tab back, with a picture of the dialog at each stop on the way round.
    void walk(wxDialog& dialog, const std::vector<Stop_s>& stops, const std::string& picture)
    {
        ASSERT_TRUE(holdsKeyboard(stops.front().window)) << "the dialog does not open on " << stops.front().name;
        for (std::size_t step = 1; step <= stops.size(); ++step) {
            const Stop_s& stop = stops[step % stops.size()];
            ASSERT_TRUE(tabTo(stop)) << "Tab does not reach " << stop.name;
            GuiTest::saveScreenArea(dialog.GetScreenRect(), picture + "_" + stop.name);
        }
        for (std::size_t step = stops.size(); step-- > 0;)
            ASSERT_TRUE(tabTo(stops[step], false)) << "Shift+Tab does not reach " << stops[step].name;
    }

    ShellTest::ConfigTypesUi facade { kConfigTypes };
    UIManager& ui = facade.ui;
    wxUIActionSimulator keys;
};

// In each of its situations the wizard opens on its first enabled control and Tab walks every
// enabled one and its buttons; what is fixed is passed over.
TEST_F(ConfigDialogsByKeys, TabAndShiftTabReachEveryControlOfTheWizardThatIsNotFixed)
{
    enum Control { Type, StartWith, Name, Ok, Cancel };
    struct Situation {
        const char* name;
        const char* caption;
        Flags flags;
        std::uint64_t device;
        std::vector<Control> stops;
    };
    Flags fromDevice;
    fromDevice.enableType = false;
    fromDevice.hideCurrentConfiguration = true;
    Flags edit;
    edit.enableType = false;
    edit.enableName = false;
    edit.editMode = true;
    const Situation situations[] = {
        { "new", "New Device Configuration", Flags {}, 0, { Type, StartWith, Name, Ok, Cancel } },
        { "blank_device", "New Device Configuration", fromDevice, 17, { StartWith, Name, Ok, Cancel } },
        { "edit", "Edit Device Configuration", edit, 0, { StartWith, Ok, Cancel } },
    };
    for (const Situation& situation : situations) {
        SCOPED_TRACE(situation.name);
        NewConfigWizard wizard(situation.device, situation.caption, ui, situation.flags);
        if (!situation.flags.enableType)
            wizard.setBaseModelId(1);
        if (situation.flags.editMode)
            wizard.setName("Bridge");
        showByKeys<NewConfigWizard>(wizard, [&](NewConfigWizard& shown) {
            const DeviceConfigPage& page = shown.page();
            const Stop_s all[]
                = { { "type", page.typeList() }, { "start_with", page.startWithList() }, { "name", page.nameBox() },
                      { "ok", shown.FindWindow(wxID_OK) }, { "cancel", shown.FindWindow(wxID_CANCEL) } };
            std::vector<Stop_s> stops;
            for (Control control : situation.stops)
                stops.push_back(all[control]);
            walk(shown, stops, std::string("config_wizard_keys_") + situation.name);
            shown.EndModal(wxID_CANCEL);
        });
    }
}

// A new configuration by keys: the arrows change the type, which refills the configurations to
// start with, and choose among those; the name typed; OK, reached by Tab, pressed by Space.
TEST_F(ConfigDialogsByKeys, TheWizardAnswersTheTypeStartAndNameChosenByKeys)
{
    NewConfigWizard wizard(0, "New Device Configuration", ui, Flags {});
    const int answer = showByKeys<NewConfigWizard>(wizard, [&](NewConfigWizard& shown) {
        const DeviceConfigPage& page = shown.page();
        wxChoice& types = *page.typeList();
        wxChoice& starts = *page.startWithList();
        const auto type = [&] { return types.GetStringSelection(); };
        const auto start = [&] { return starts.GetStringSelection(); };
        ASSERT_TRUE(holdsKeyboard(&types));
        ASSERT_EQ(type(), "KTR-1");
        EXPECT_EQ(arrow(WXK_DOWN, type, "ZAV-1"), "ZAV-1");
        EXPECT_EQ(start(), "Default");
        EXPECT_EQ(arrow(WXK_UP, type, "KTR-1"), "KTR-1");
        EXPECT_EQ(start(), "Current device configuration");

        ASSERT_TRUE(tabTo({ "start_with", &starts }));
        for (const char* expected : { "Standard", "Fast Heading" })
            EXPECT_EQ(arrow(WXK_DOWN, start, expected), expected);
        EXPECT_EQ(arrow(WXK_UP, start, "Standard"), "Standard");
        EXPECT_EQ(type(), "KTR-1") << "the arrows for the start changed the type";

        ASSERT_TRUE(tabTo({ "name", page.nameBox() }));
        keys.Text("Harbour");
        ASSERT_TRUE(tabTo({ "ok", shown.FindWindow(wxID_OK) }));
        press(WXK_SPACE);
    });
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_EQ(wizard.baseModelId(), 1);
    EXPECT_EQ(wizard.translateType(), 3);
    EXPECT_EQ(wizard.name(), "Harbour");
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
}

// The dialog opens on the name; Tab walks on to its buttons and the device list. The arrows
// choose another device, the name is typed over, and OK by Space sends to the device chosen.
TEST_F(ConfigDialogsByKeys, SendToDeviceIsWalkedByTabAndItsDeviceChosenByTheArrows)
{
    const std::vector<Shell::SendToDeviceEntry> devices { { 11, "KTR-1 (SID 0999)" }, { 12, "KTR-1 (SID 1001)" },
        { 13, "ZAV-1 (SID 2001)" } };
    SendToDeviceDlg dialog(devices, "", "Bridge", {});
    const int answer = showByKeys<SendToDeviceDlg>(dialog, [&](SendToDeviceDlg& shown) {
        const Stop_s list { "device", shown.deviceList() };
        const Stop_s name { "name", shown.nameBox() };
        const Stop_s ok { "ok", shown.FindWindow(wxID_OK) };
        ASSERT_NO_FATAL_FAILURE(
            walk(shown, { name, ok, { "cancel", shown.FindWindow(wxID_CANCEL) }, list }, "send_to_device_keys"));

        ASSERT_TRUE(tabTo(list, false));
        const auto device = [&] { return shown.deviceList()->GetStringSelection(); };
        for (const char* expected : { "KTR-1 (SID 1001)", "ZAV-1 (SID 2001)" })
            EXPECT_EQ(arrow(WXK_DOWN, device, expected), expected);
        EXPECT_EQ(arrow(WXK_UP, device, "KTR-1 (SID 1001)"), "KTR-1 (SID 1001)");
        ASSERT_TRUE(tabTo(name));
        keys.Text("Harbour");
        ASSERT_TRUE(tabTo(ok));
        press(WXK_SPACE);
    });
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_EQ(dialog.getSelectedDevice(), 12u);
    EXPECT_EQ(dialog.getConfigName(), "Harbour");
}

// The dialog opens on its explanation; Tab walks on to the address box and the buttons. The
// arrows step through the addresses, and OK by Space answers the address shown.
TEST_F(ConfigDialogsByKeys, TheSourceAddressIsReachedByTabAndSteppedByTheArrows)
{
    SourceAddressDlg dialog;
    const int answer = showByKeys<SourceAddressDlg>(dialog, [&](SourceAddressDlg& shown) {
        wxComboBox& addresses = *shown.addressList();
        const Stop_s box { "address", &addresses };
        const Stop_s ok { "ok", shown.FindWindow(wxID_OK) };
        ASSERT_NO_FATAL_FAILURE(walk(shown,
            { { "explanation", shown.explanation() }, box, ok, { "cancel", shown.FindWindow(wxID_CANCEL) } },
            "source_address_keys"));

        ASSERT_TRUE(tabTo(box));
        const auto address = [&] { return addresses.GetValue(); };
        for (const char* expected : { "1", "2", "3" })
            EXPECT_EQ(arrow(WXK_DOWN, address, expected), expected);
        EXPECT_EQ(arrow(WXK_UP, address, "2"), "2");
        ASSERT_TRUE(tabTo(ok));
        press(WXK_SPACE);
    });
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_EQ(dialog.getSelectedAddress(), 2);
}

} // namespace config_dialogs_by_keys_test_cases
