// The device and source-address choices, shown modally and clicked through as a user does.
#include "app/shell/config/SendToDeviceDlg.h"
#include "app/shell/config/SourceAddressDlg.h"

#include "app/gui/support/KeyTyping.h"
#include "app/gui/support/WxTestApp.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/support/ShownBoxes.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <map>

namespace send_to_device_dlg_test_cases {

using Shell::SendToDeviceDlg;
using Shell::SendToDeviceEntry;
using Shell::SendToDeviceLookups;
using Shell::SourceAddressDlg;

// The event goes straight to the button's own handler chain, without mouse or focus, and climbs to
// the dialog as command events do. It is processed before click returns, so the caller can check
// the outcome on its next line. The failed assertion for a missing button leaves only this
// function, not the calling test.
void click(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Takes the read-only item interface that wxWidgets' choice and combo box share, so one helper
// serves both dialogs. Items come back as UTF-8 bytes in list order, ready to compare with plain
// string literals.
std::vector<std::string> itemsOf(const wxItemContainerImmutable& list)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        items.push_back(list.GetString(i).utf8_string());
    return items;
}

class DeviceChoices : public ::testing::Test {
protected:
    // Boxes are recorded and answered No unless a test changes the answer, so agreement has to be
    // asked for explicitly.
    void SetUp() override { ShellTest::keepBoxes(wxNO); }
    void TearDown() override
    {
        // Pending events run while boxes are still being kept; restoring first could let a late
        // one open a real box with nobody there to answer it.
        GuiTest::pumpFor(20);
        ShellTest::showBoxesAgain();
    }

    // The "Harbour" configuration is open for the engine monitor; the one being sent is the
    // gateway's own.
    SendToDeviceLookups lookups()
    {
        SendToDeviceLookups found;
        // The callback holds a pointer to the fixture, so a dialog given these lookups must not
        // outlive the test. It logs each id before looking it up, which lets a test check what was
        // asked as well as what was answered.
        found.attachedElsewhere = [this](std::uint64_t device) {
            asked.push_back(device);
            const auto it = attached.find(device);
            // Empty text means no other configuration holds the device: 11 yields "Harbour (SID
            // 2001)", while 12 and 13 yield nothing.
            return it != attached.end() ? it->second : std::string();
        };
        return found;
    }

    // Deliberately out of label order: sorting gives 13, 12, 11, so a list position does not lead
    // back to the same position here.
    const std::vector<SendToDeviceEntry> devices { { 11, "ZAV-1 (SID 2001)" }, { 12, "KTR-1 (SID 1001)" },
        { 13, "KTR-1 (SID 0999)" } };
    std::map<std::uint64_t, std::string> attached { { 11, "Harbour (SID 2001)" } };
    std::vector<std::uint64_t> asked;
};

TEST_F(DeviceChoices, TheListIsSortedAndThePreselectedLabelChoosesItsDevice)
{
    struct Case {
        const char* preselected;
        const char* shown;
    };
    const Case cases[] = {
        { "", "KTR-1 (SID 0999)" }, { "KTR-1 (SID 1001)", "KTR-1 (SID 1001)" },
        { "zav-1", "ZAV-1 (SID 2001)" }, // the list's own search: a beginning, in any case
        { "KVR-1 (SID 5)", "KTR-1 (SID 0999)" }, // not listed: the first device, never none
    };
    for (const Case& c : cases) {
        // Preselection is a constructor argument, so each case needs a dialog of its own.
        SendToDeviceDlg dialog(devices, c.preselected, "Bridge", lookups());
        EXPECT_EQ(itemsOf(*dialog.deviceList()),
            (std::vector<std::string> { "KTR-1 (SID 0999)", "KTR-1 (SID 1001)", "ZAV-1 (SID 2001)" }));
        EXPECT_EQ(dialog.deviceList()->GetStringSelection(), c.shown) << c.preselected;
        EXPECT_EQ(dialog.nameBox()->GetValue(), "Bridge");
    }
}

// A device's label is made of what the device says of itself: the list writes out what would not
// stand on its line as itself, and the preselected label still chooses its device.
TEST_F(DeviceChoices, LabelsOfTheDevicesOwnTextsAreWrittenOut)
{
    // The first literal is split because a hex escape swallows every hex digit after it; unsplit,
    // the "1" of "1-RTK" would become part of the \xAE escape.
    const std::vector<SendToDeviceEntry> named { { 21, "KTR-1 \xE2\x80\xAE" "1-RTK" }, { 22, "ZAV-1\n(SID 7)\x1B" } };
    // The preselected label is passed raw, not in its written-out form, yet has to find the entry
    // that is displayed escaped.
    SendToDeviceDlg dialog(named, "ZAV-1\n(SID 7)\x1B", "Bridge\x07", lookups());
    EXPECT_EQ(itemsOf(*dialog.deviceList()),
        (std::vector<std::string> { "KTR-1 \\u202E1-RTK", "ZAV-1\\n(SID 7)\\x1B" }));
    EXPECT_EQ(dialog.deviceList()->GetStringSelection().utf8_string(), "ZAV-1\\n(SID 7)\\x1B");
    EXPECT_EQ(dialog.nameBox()->GetValue().utf8_string(), "Bridge\\x07");
}

TEST_F(DeviceChoices, OkReturnsTheChosenDeviceAndTheTypedName)
{
    SendToDeviceDlg dialog(devices, "KTR-1 (SID 1001)", "Bridge", lookups());
    ModalScript script;
    // The step has to be queued before ShowModal, which does not return until the dialog ends; the
    // step's click on OK is what ends it.
    script.then<SendToDeviceDlg>([&](SendToDeviceDlg& shown) {
        shown.nameBox()->SetValue("");
        GuiTest::typeText(*shown.nameBox(), "Harbour bridge");
        GuiTest::saveScreenshot(shown, "send_to_device");
        click(shown, wxID_OK);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(dialog.getSelectedDevice(), 12u);
    EXPECT_EQ(dialog.getConfigName(), "Harbour bridge");
    // One entry shows that only the chosen device is looked up, and only once, rather than every
    // device listed.
    EXPECT_EQ(asked, (std::vector<std::uint64_t> { 12 }));
    EXPECT_TRUE(ShellTest::shownBoxes().empty()) << "the configuration's own device asks nothing";
}

TEST_F(DeviceChoices, TheNameTakesThirtyCharactersAndMayNotBeEmpty)
{
    SendToDeviceDlg dialog(devices, "", "", lookups());
    dialog.Show();
    click(dialog, wxID_OK);
    ASSERT_EQ(ShellTest::shownBoxes().size(), 1u);
    EXPECT_EQ(ShellTest::shownBoxes()[0].caption, "Send To Device");
    EXPECT_EQ(ShellTest::shownBoxes()[0].text, "Please enter valid device label");
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(dialog.getConfigName(), "");

    // Keystrokes are used because the limit concerns what a user enters: of 31 typed characters
    // the last is dropped.
    GuiTest::typeText(*dialog.nameBox(), std::string(31, 'n'));
    EXPECT_EQ(dialog.nameBox()->GetValue(), std::string(30, 'n'));
    click(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(dialog.getConfigName(), std::string(30, 'n'));
}

TEST_F(DeviceChoices, ADeviceOfAnotherOpenConfigurationIsTakenOnlyWhenTheUserAgrees)
{
    SendToDeviceDlg dialog(devices, "ZAV-1", "Bridge", lookups());
    dialog.Show();
    click(dialog, wxID_OK);
    ASSERT_EQ(ShellTest::shownBoxes().size(), 1u);
    EXPECT_EQ(ShellTest::shownBoxes()[0].caption, "Send to Device");
    EXPECT_EQ(ShellTest::shownBoxes()[0].text,
        "Device: 'ZAV-1 (SID 2001)' is already attached to configuration 'Harbour (SID 2001)'. Do you wish to "
        "disconnect that configuration and attach this new one instead?");
    EXPECT_TRUE(dialog.IsShown()) << "No keeps the dialog open";
    // Still the initial code, so the refused OK did not end the dialog.
    EXPECT_EQ(dialog.GetReturnCode(), 0);
    EXPECT_EQ(dialog.deviceList()->GetStringSelection(), "ZAV-1 (SID 2001)") << "with the choice unchanged";

    ShellTest::boxAnswer() = wxYES;
    click(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    // Device 11 is last in the sorted list but first in the fixture's vector; using the list
    // position as a vector index would return 13.
    EXPECT_EQ(dialog.getSelectedDevice(), 11u);
    // The second OK asks again, as the earlier No is not remembered.
    EXPECT_EQ(ShellTest::shownBoxes().size(), 2u);
}

TEST_F(DeviceChoices, SourceAddressesRunFrom0To251AndTypedTextIsChecked)
{
    SourceAddressDlg dialog;
    const auto items = itemsOf(*dialog.addressList());
    // Both ends count: 0 to 251 makes 252 items.
    ASSERT_EQ(items.size(), 252u);
    for (std::size_t i = 0; i < items.size(); ++i)
        ASSERT_EQ(items[i], std::to_string(i)) << "an item's index is its address";
    EXPECT_EQ(dialog.explanation()->GetNumberOfLines(), 8);
    EXPECT_NE(dialog.explanation()->GetValue().utf8_string().find("knock-on effect of \u201Cbumping\u201D another "),
        std::string::npos);

    // Typed into the list's edit field: only an address the device can claim passes.
    struct Case {
        const char* typed;
        int address; // -1: refused
    };
    // Surrounding spaces and leading zeros are accepted, so " 17 " is 17 and "007" is 7. 252 is
    // the first value past the range, and "12a" and "0x10" show that the whole text must be
    // decimal digits.
    const Case cases[] = { { "251", 251 }, { " 17 ", 17 }, { "007", 7 }, { "252", -1 }, { "1000", -1 }, { "-1", -1 },
        { "12a", -1 }, { "", -1 }, { "0x10", -1 } };
    for (const Case& c : cases) {
        ShellTest::shownBoxes().clear();
        // The dialog is reused, so an accepted case would leave wxID_OK behind and a later refusal
        // would look like a success. Boxes are cleared for the same reason, and Show brings back a
        // dialog the previous OK closed.
        dialog.SetReturnCode(0);
        dialog.Show();
        dialog.addressList()->SetValue(c.typed);
        click(dialog, wxID_OK);
        if (c.address < 0) {
            ASSERT_EQ(ShellTest::shownBoxes().size(), 1u) << c.typed;
            EXPECT_EQ(ShellTest::shownBoxes()[0].text, "Please enter a source address from 0 to 251");
            EXPECT_EQ(dialog.GetReturnCode(), 0) << c.typed;
        } else {
            EXPECT_TRUE(ShellTest::shownBoxes().empty()) << c.typed;
            EXPECT_EQ(dialog.GetReturnCode(), wxID_OK) << c.typed;
            EXPECT_EQ(dialog.getSelectedAddress(), c.address) << c.typed;
        }
    }
}

TEST_F(DeviceChoices, SourceAddressConfirmedUnchangedIs0AndTheLastItemIs251)
{
    struct Case {
        int chosenItem; // -1: left as opened
        int address;
    };
    // The first case presses OK on an untouched dialog and expects address 0; the second selects
    // index 251, which is also the address.
    for (const Case c : { Case { -1, 0 }, Case { 251, 251 } }) {
        SourceAddressDlg dialog;
        ModalScript script;
        script.then<SourceAddressDlg>([&](SourceAddressDlg& shown) {
            if (c.chosenItem < 0)
                GuiTest::saveScreenshot(shown, "source_address");
            else
                shown.addressList()->SetSelection(c.chosenItem);
            click(shown, wxID_OK);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(dialog.getSelectedAddress(), c.address);
    }
}

} // namespace send_to_device_dlg_test_cases
