// The Device Firmware panel as an installer meets it where the page is too narrow to show it
// whole (1024x700, and 1280x800 with its comms panel): the panel is folded and its buttons come
// in a popup. Under a window manager the popup never holds the keyboard, so nothing closes it
// but the program: its buttons stay in it, and once the main window is raised over it the panel
// is blank for the rest of the session.
#include "app/shell/support/GatewayWindowFixture.h"
#include "app/shell/support/RibbonBars.h"

#include <wx/display.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/panel.h>

namespace firmware_panel_test_cases {

using namespace Shell;
using ShellTest::barWithButton;

auto& g_boxes = ShellTest::shownBoxes();

constexpr int kUpgrade = 10005;
constexpr int kDowngrade = 10006;

// Every folded panel of the ribbon whose popup is open.
std::vector<wxRibbonPanel*> openPopups(wxWindow* parent)
{
    std::vector<wxRibbonPanel*> open;
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* panel = dynamic_cast<wxRibbonPanel*>(child); panel && panel->GetExpandedPanel() != nullptr)
            open.push_back(panel);
        for (wxRibbonPanel* inner : openPopups(child))
            open.push_back(inner);
    }
    return open;
}

class FirmwarePanel : public ShellTest::GatewayWindowTest {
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
        panel = dynamic_cast<wxRibbonPanel*>(barWithButton(ribbon->bar(), kDowngrade)->GetParent());
        ASSERT_NE(panel, nullptr);
        ribbon->setMenuRunner([this](wxWindow&, wxMenu& menu, const wxPoint&) {
            offered.clear();
            for (const wxMenuItem* item : menu.GetMenuItems())
                offered.push_back(item->GetItemLabelText().utf8_string());
            const int item = menu.FindItem(wxString::FromUTF8(toChoose));
            return item == wxNOT_FOUND ? wxID_NONE : item;
        });
    }

    // The panel's buttons as a click on it shows them: in its popup while it is folded.
    wxRibbonButtonBar* shownButtons()
    {
        if (panel->IsMinimised() && panel->GetExpandedPanel() == nullptr) {
            EXPECT_TRUE(panel->ShowExpanded());
            GuiTest::pumpFor(100);
        }
        wxWindow* holder = panel->GetExpandedPanel() != nullptr ? panel->GetExpandedPanel() : panel;
        return barWithButton(holder, kDowngrade);
    }

    // Opens the Downgrade button's drop-down and chooses the entry (none: closes it unchosen).
    void dropDown(const std::string& entry)
    {
        wxRibbonButtonBar* bar = shownButtons();
        ASSERT_NE(bar, nullptr) << "the panel shows no Downgrade button";
        toChoose = entry;
        wxRibbonButtonBarEvent click(
            wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, kDowngrade, bar, bar->GetItemById(kDowngrade));
        click.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(click);
        GuiTest::pumpFor(300);
    }

    // The panel holds its buttons in the ribbon, with no popup left open.
    void expectPanelWhole(const std::string& when)
    {
        SCOPED_TRACE(when);
        EXPECT_TRUE(openPopups(ribbon->bar()).empty()) << "a popup is left open";
        wxRibbonButtonBar* bar = barWithButton(ribbon->bar(), kDowngrade);
        ASSERT_NE(bar, nullptr) << "the ribbon holds no Downgrade button";
        EXPECT_EQ(bar->GetParent(), panel);
        EXPECT_NE(bar->GetItemById(kUpgrade), nullptr);
        EXPECT_EQ(bar->IsShown(), !panel->IsMinimised());
    }

    void runTheRefusedDowngrade(const std::string& screen);

    wxRibbonPanel* panel = nullptr;
    std::string toChoose;
    std::vector<std::string> offered;
};

void FirmwarePanel::runTheRefusedDowngrade(const std::string& screen)
{
    // The gateway's own configuration tab.
    ShellTest::runNewConfig(*ribbon, "KTR-1", "boat");
    selectDevice();
    sendToDevice("firmware_panel_" + screen);
    CQuorvelinToolkitDoc* own = manager->findDocumentForDevice(configured);
    ASSERT_NE(own, nullptr);
    g_boxes.clear();

    // Device Firmware, Downgrade, 2.010: refused while the tab is open.
    dropDown("2.010");
    EXPECT_EQ(offered, (std::vector<std::string> { "2.010", "1.500" }));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].text.find("already has configuration"), std::string::npos) << g_boxes[0].text;
    ASSERT_TRUE(manager->CloseDocument(own, true));
    GuiTest::pumpFor(300);
    expectPanelWhole("after the refused downgrade and the tab's close");

    // Once more, the versions are offered; a popup left open while the user goes on in the
    // window closes at the click elsewhere.
    selectDevice();
    dropDown("");
    EXPECT_EQ(offered, (std::vector<std::string> { "2.010", "1.500" }));
    if (panel->IsMinimised()) {
        ASSERT_FALSE(openPopups(ribbon->bar()).empty());
        GuiTest::saveScreenArea(frame->GetScreenRect(), "firmware_panel_popup_" + screen);
        wxWindow& list = frame->deviceListPane()->list();
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetEventObject(&list);
        list.GetEventHandler()->ProcessEvent(click);
        GuiTest::pumpFor(300);
    }
    expectPanelWhole("after a click elsewhere");
    EXPECT_TRUE(ribbon->isCommandEnabled(kDowngrade));
    GuiTest::saveScreenArea(frame->GetScreenRect(), "firmware_panel_" + screen);
}

using FirmwarePanelAt1024x700 = FirmwarePanel;
using FirmwarePanelAt1280x800 = FirmwarePanel;

TEST_F(FirmwarePanelAt1024x700, KeepsItsButtonsThroughARefusedCommandAndAClickElsewhere)
{
    runTheRefusedDowngrade("1024x700");
}

TEST_F(FirmwarePanelAt1280x800, KeepsItsButtonsThroughARefusedCommandAndAClickElsewhere)
{
    runTheRefusedDowngrade("1280x800");
}

} // namespace firmware_panel_test_cases
