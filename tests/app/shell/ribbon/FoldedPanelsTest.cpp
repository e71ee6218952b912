// Every folded panel of the ribbon worked with the mouse as an installer works it, on the
// simulated gateway, where the window is too narrow to show the panels whole (1024x700, and
// 1280x800 with the Comms panel): each panel opened with a click, each combo's drop-down list
// opened and an entry clicked, each drop-down button's menu opened and an item clicked, a click
// elsewhere; Escape closes an open list, and then the popup. The pointer, its button and the keys
// go through the window system, so the drop-down lists and menus are the toolkit's own windows,
// and the window manager hands the keyboard to the window clicked, as a desktop's does. A
// control's list is a window of its own above the popup, which takes the keyboard as it opens:
// the popup must stay open under it, or the control goes from under the list being clicked (the
// program died in GTK choosing a COM port from the folded Comms panel; the Baud rate, IP Network
// and Mode lists stood alone on the screen).
#include "app/gui/support/PointerClicks.h"
#include "app/gui/support/ShownPopups.h"
#include "app/shell/ribbon/PortStateComboBox.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "app/shell/support/RibbonBars.h"
#include "app/shell/support/StandardError.h"

#include <wx/combo.h>
#include <wx/display.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/uiaction.h>
#include <wx/vlbox.h>

#include <functional>
#include <utility>

namespace folded_panels_test_cases {

using namespace Shell;

auto& g_boxes = ShellTest::shownBoxes();

wxPoint middleOf(const wxRect& rect)
{
    return rect.GetPosition() + wxPoint(rect.GetWidth() / 2, rect.GetHeight() / 2);
}

class FoldedPanels : public ShellTest::GatewayWindowTest {
protected:
    bool offersFirmware() const override { return true; }

    void SetUp() override
    {
        GatewayWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The whole screen, as the program starts on it.
        frame->SetSize(wxDisplay(0u).GetClientArea());
        GuiTest::pumpFor(300);
        // Device Firmware's Downgrade drops down the gateway's earlier versions.
        selectDevice();
    }

    // A click of the left button where the point is on the screen.
    static void clickAt(const wxPoint& screen)
    {
        ASSERT_TRUE(GuiTest::movePointer(screen)) << "the window system offers no XTest";
        GuiTest::pumpFor(60);
        GuiTest::pressButton(true);
        GuiTest::pumpFor(60);
        GuiTest::pressButton(false);
        GuiTest::pumpFor(150);
    }

    // The panel's popup, opened with a click on the folded panel.
    wxRibbonPanel* openPopup(wxRibbonPanel* panel)
    {
        if (panel->GetExpandedPanel() == nullptr)
            clickAt(middleOf(panel->GetScreenRect()));
        EXPECT_TRUE(GuiTest::pumpUntil([&] { return panel->GetExpandedPanel() != nullptr; }, 3000))
            << "a click on the folded panel " << panel->GetLabel() << " opened no popup";
        GuiTest::pumpFor(200);
        return panel->GetExpandedPanel();
    }

    // The panel's popup stands on the screen.
    static bool popupShown(wxRibbonPanel* panel)
    {
        return panel->GetExpandedPanel() != nullptr && wxGetTopLevelParent(panel->GetExpandedPanel())->IsShownOnScreen();
    }

    // The COM port combo's list opened with a click on its arrow, over the popup still shown.
    void openComPortList(wxRibbonPanel* panel)
    {
        PortStateComboBox* combo = ribbon->comPortCombo();
        ASSERT_NE(openPopup(panel), nullptr);
        const wxRect face = combo->GetScreenRect();
        clickAt(wxPoint(face.GetRight() - 8, face.GetY() + face.GetHeight() / 2));
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return combo->IsPopupShown(); }, 3000)) << "the list did not open";
        GuiTest::pumpFor(200);
        EXPECT_TRUE(popupShown(panel)) << "the popup vanished while its list is open";
    }

    // The COM port combo's list opened, and the entry clicked.
    void pickComPort(wxRibbonPanel* panel, const std::string& entry)
    {
        SCOPED_TRACE("COM port " + entry);
        PortStateComboBox* combo = ribbon->comPortCombo();
        const int index = combo->FindString(wxString::FromUTF8(entry), true);
        ASSERT_NE(index, wxNOT_FOUND);
        openComPortList(panel);
        auto* list = dynamic_cast<wxVListBox*>(combo->GetPopupControl()->GetControl());
        ASSERT_NE(list, nullptr);
        GuiTest::saveScreenArea(frame->GetScreenRect(), "folded_panels_com_port_list_" + screen());
        const wxRect item = list->GetItemRect(static_cast<std::size_t>(index));
        ASSERT_FALSE(item.IsEmpty()) << "the entry is not in sight";
        clickAt(list->ClientToScreen(item.GetPosition() + wxPoint(20, item.GetHeight() / 2)));
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return !combo->IsPopupShown(); }, 3000)) << "the list stayed open";
        GuiTest::pumpFor(300);
        // The press in the list was no press elsewhere: the popup holds the combo still.
        EXPECT_NE(panel->GetExpandedPanel(), nullptr) << "the popup closed under the combo's list";
        EXPECT_EQ(combo->GetString(static_cast<unsigned>(combo->GetSelection())).utf8_string(), entry);
        EXPECT_EQ(ui->getComPortFriendly(), entry);
    }

    // The choice opened with a click: the items of the menu GTK shows, over the popup still shown.
    std::vector<GuiTest::ShownMenuItem> openChoiceList(wxRibbonPanel* panel, wxChoice* choice)
    {
        std::vector<GuiTest::ShownMenuItem> items;
        if (openPopup(panel) == nullptr)
            return items;
        clickAt(middleOf(choice->GetScreenRect()));
        EXPECT_TRUE(GuiTest::pumpUntil(
            [&] {
                items = GuiTest::shownMenuItems();
                return !items.empty();
            },
            3000))
            << "the choice showed no list";
        GuiTest::pumpFor(200);
        EXPECT_TRUE(popupShown(panel)) << "the popup vanished while its list is open";
        return items;
    }

    // The choice's list opened, and its entry of that index clicked.
    void pickChoice(wxRibbonPanel* panel, wxChoice* choice, int index)
    {
        SCOPED_TRACE("entry " + std::to_string(index));
        const std::vector<GuiTest::ShownMenuItem> items = openChoiceList(panel, choice);
        ASSERT_EQ(items.size(), choice->GetCount());
        GuiTest::saveScreenArea(frame->GetScreenRect(), "folded_panels_choice_list_" + screen());
        clickAt(middleOf(items[static_cast<std::size_t>(index)].screen));
        EXPECT_TRUE(GuiTest::pumpUntil([] { return GuiTest::shownMenuItems().empty(); }, 3000));
        GuiTest::pumpFor(300);
        EXPECT_NE(panel->GetExpandedPanel(), nullptr) << "the popup closed under the choice's list";
        EXPECT_EQ(choice->GetSelection(), index);
    }

    // The button's drop-down menu opened with a click, and its first item clicked once GTK shows it.
    void pickFromDropDown(wxRibbonPanel* panel, int id)
    {
        SCOPED_TRACE("drop-down " + std::to_string(id));
        wxRibbonButtonBar* bar = ShellTest::barWithButton(openPopup(panel), id);
        ASSERT_NE(bar, nullptr);
        // The menu holds the pointer until it ends: the item is clicked from a timer meanwhile.
        std::string chosen;
        wxTimer picker;
        picker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const auto items = GuiTest::shownMenuItems();
            if (items.empty())
                return;
            picker.Stop();
            chosen = items.front().label;
            GuiTest::saveScreenArea(frame->GetScreenRect(), "folded_panels_menu_" + screen());
            GuiTest::movePointer(middleOf(items.front().screen));
            GuiTest::pressButton(true);
            GuiTest::pressButton(false);
        });
        picker.Start(100);
        clickAt(bar->ClientToScreen(middleOf(bar->GetItemRect(id))));
        EXPECT_TRUE(GuiTest::pumpUntil([&] { return !chosen.empty() && GuiTest::shownMenuItems().empty(); }, 5000))
            << "no menu item was clicked";
        picker.Stop();
        GuiTest::pumpFor(300);
        // The item's command ran once the menu was over, with the popup closed.
        EXPECT_EQ(panel->GetExpandedPanel(), nullptr);
    }

    // Escape, with the keyboard where the user left it.
    static void pressEscape()
    {
        wxUIActionSimulator().Char(WXK_ESCAPE);
        GuiTest::pumpFor(300);
    }

    // Escape closes the open list and leaves the popup; the next one closes the popup, and the
    // keyboard is back in the main window.
    void escapeFromList(wxRibbonPanel* panel, const std::function<bool()>& listOpen)
    {
        ASSERT_TRUE(listOpen()) << "no list is open";
        pressEscape();
        EXPECT_TRUE(GuiTest::pumpUntil([&] { return !listOpen(); }, 3000)) << "Escape left the list open";
        EXPECT_TRUE(popupShown(panel)) << "Escape in the list closed the popup";
        escapeFromPopup(panel);
    }
    void escapeFromPopup(wxRibbonPanel* panel)
    {
        pressEscape();
        EXPECT_TRUE(GuiTest::pumpUntil([&] { return panel->GetExpandedPanel() == nullptr; }, 3000))
            << "Escape left the popup of " << panel->GetLabel() << " open";
        const wxWindow* focus = wxWindow::FindFocus();
        EXPECT_TRUE(focus != nullptr && wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == frame)
            << "the keyboard is not back in the main window";
    }

    // A click in the device list, outside every popup, closes the popup.
    void clickElsewhere(wxRibbonPanel* panel)
    {
        ASSERT_NE(openPopup(panel), nullptr);
        clickAt(middleOf(frame->deviceListPane()->list().GetGridWindow()->GetScreenRect()));
        EXPECT_TRUE(GuiTest::pumpUntil([&] { return panel->GetExpandedPanel() == nullptr; }, 3000))
            << "a click elsewhere left the popup of " << panel->GetLabel() << " open";
    }

    // Every control of the folded panel that a click cannot start a dialog from.
    void workPanel(wxRibbonPanel* panel)
    {
        SCOPED_TRACE(panel->GetLabel().utf8_string());
        const std::string port = ui->getComPortFriendly();
        if (ShellTest::barWithButton(panel, kDowngradeCommand) != nullptr) {
            // Chosen again: a port closed and opened again lists its devices anew.
            ASSERT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 30000));
            selectDevice();
            g_boxes.clear();
            pickFromDropDown(panel, kDowngradeCommand);
            // The downgrade asks first; the kept box answered no.
            ASSERT_EQ(g_boxes.size(), 1u);
            EXPECT_EQ(g_boxes[0].caption, "Downgrading Firmware");
        }
        if (ShellTest::barWithButton(panel, CMD_USER_MANUAL) != nullptr)
            pickFromDropDown(panel, CMD_USER_MANUAL);
        if (panel->GetLabel() == "Comms") {
            pickComPort(panel, "Offline");
            EXPECT_FALSE(runtimeManager->isComPortOpen());
            pickComPort(panel, port);
            EXPECT_TRUE(runtimeManager->isComPortOpen());
            {
                SCOPED_TRACE("Escape in the COM port list");
                openComPortList(panel);
                escapeFromList(panel, [&] { return ribbon->comPortCombo()->IsPopupShown(); });
            }
            const std::pair<const char*, wxChoice*> choices[]
                = { { "Baud rate", ribbon->baudRateCombo() }, { "IP Network", ribbon->adapterCombo() },
                      { "Mode", ribbon->modeCombo() } };
            for (const auto& [name, choice] : choices) {
                SCOPED_TRACE(name);
                if (choice->GetCount() == 0)
                    continue;
                // Another entry, where there is one, then back to the first choice.
                const int was = choice->GetSelection();
                const int count = static_cast<int>(choice->GetCount());
                pickChoice(panel, choice, (std::max(was, 0) + 1) % count);
                pickChoice(panel, choice, std::max(was, 0));
                SCOPED_TRACE("Escape in the list");
                openChoiceList(panel, choice);
                escapeFromList(panel, [] { return !GuiTest::shownMenuItems().empty(); });
                EXPECT_EQ(choice->GetSelection(), std::max(was, 0)) << "Escape chose an entry";
            }
        }
        {
            SCOPED_TRACE("Escape in the popup");
            ASSERT_NE(openPopup(panel), nullptr);
            escapeFromPopup(panel);
        }
        clickElsewhere(panel);
        // The panel holds its controls again, in the ribbon.
        EXPECT_EQ(panel->GetExpandedPanel(), nullptr);
        EXPECT_FALSE(panel->GetChildren().empty());
    }

    void workEveryFoldedPanel()
    {
        const std::string errors = ShellTest::standardErrorOf([&] {
            std::size_t folded = 0;
            for (std::size_t index = 0; index < ribbon->bar()->GetPageCount(); ++index) {
                wxRibbonPage* page = ribbon->bar()->GetPage(index);
                ribbon->bar()->SetActivePage(page);
                GuiTest::pumpFor(300);
                for (wxWindow* child : page->GetChildren())
                    if (auto* panel = dynamic_cast<wxRibbonPanel*>(child); panel && panel->IsMinimised()) {
                        ++folded;
                        workPanel(panel);
                    }
            }
            EXPECT_GT(folded, 0u) << "no panel is folded at this size";
        });
        EXPECT_TRUE(errors.empty()) << errors;
        // The gateway is listed again on the port opened again.
        EXPECT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 30000));
        GuiTest::saveScreenArea(frame->GetScreenRect(), "folded_panels_" + screen());
    }

    static std::string screen()
    {
        const wxRect area = wxDisplay(0u).GetGeometry();
        return std::to_string(area.GetWidth()) + "x" + std::to_string(area.GetHeight());
    }
};

using FoldedPanelsAt1024x700 = FoldedPanels;
using FoldedPanelsAt1280x800 = FoldedPanels;

TEST_F(FoldedPanelsAt1024x700, EveryControlWorksWithTheMouse)
{
    workEveryFoldedPanel();
}

TEST_F(FoldedPanelsAt1280x800, EveryControlWorksWithTheMouse)
{
    workEveryFoldedPanel();
}

} // namespace folded_panels_test_cases
