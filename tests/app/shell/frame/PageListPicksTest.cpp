// Entries of an engine monitor's lists picked as a user picks them, with the mouse and with the
// keys, through the window system (XTest), in the program's window on the gateway simulator with
// the engine monitor behind it: the page shows, and a save writes, the entry picked, also where
// another entry of the list reads the same but for the case of its letters. ctest runs the suites
// under a window manager, which gives the window the keyboard as a desktop does, at 1280x800 and
// at 1024x700.
#include "app/gauges/support/GaugeFiles.h"
#include "app/gui/support/PointerClicks.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "app/shell/support/KeyboardFocus.h"
#include "app/shell/support/PageOnScreen.h"
#include "app/shell/support/PointerPicks.h"

#include <wx/display.h>
#include <wx/image.h>
#include <wx/vlbox.h>

namespace page_list_picks_test_cases {

using namespace Shell;
using ShellTest::choose;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr const char* kG3Parameter = "Parameter_16";
constexpr const char* kG3Gauge = "Gauge_16";
constexpr std::int32_t kFluidLevel = 45;
constexpr const char* kCatalogueGauge = "VDO, 12V, EU, 3 to 180 R";

// How an entry is picked: the list opened with a click and the entry clicked, or the list given
// the keyboard, opened with Alt+Down, the arrows walked to the entry and Enter pressed.
enum class PickBy_e { Pointer, Keys };

class PageListPicks : public ShellTest::GatewayWindowAtScreenTest {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    bool offersTheProgramsGauges() const override { return true; }

    // A new configuration of the engine monitor whose G3 measures a fluid level; its page.
    CQuorvelinToolkitView* newFluidLevelPage()
    {
        ShellTest::runNewConfig(*ribbon, "ZAV-1", "Boat");
        CQuorvelinToolkitView* page = readyPage(manager->activeDocument());
        if (page == nullptr || !choose(*page, kG3Parameter, "Fluid Level"))
            return nullptr;
        return page;
    }

    // The list's entry of that value picked as the user picks it; false when the list does not
    // offer it or the pick never ended.
    bool pick(CQuorvelinToolkitView& page, const std::string& control, const std::string& value, PickBy_e by)
    {
        return ShellTest::pickEntry(page, control, value, [&](QuorComboBoxMFC& combo, int entry) {
            if (by == PickBy_e::Keys)
                return walkToEntry(combo, entry);
            return ShellTest::clickListEntry(combo, entry, [&](wxVListBox& list) {
                GuiTest::saveScreenArea(frame->GetScreenRect().Union(list.GetScreenRect()),
                    std::string("page_list_picks_open_") + GetParam().name);
            });
        });
    }

    bool walkToEntry(QuorComboBoxMFC& combo, int entry)
    {
        wxUIActionSimulator keys;
        combo.SetFocus();
        if (!GuiTest::pumpUntil([&] { return ShellTest::holdsKeyboard(&combo); }))
            return false;
        keys.Char(WXK_DOWN, wxMOD_ALT);
        if (!GuiTest::pumpUntil([&] { return combo.IsPopupShown(); }))
            return false;
        auto* list = dynamic_cast<wxVListBox*>(combo.GetPopupControl()->GetControl());
        if (list == nullptr)
            return false;
        const int key = list->GetSelection() < entry ? WXK_DOWN : WXK_UP;
        while (list->GetSelection() != entry) {
            const int before = list->GetSelection();
            keys.Char(key);
            if (!GuiTest::pumpUntil([&] { return list->GetSelection() != before; }))
                return false;
        }
        keys.Char(WXK_RETURN);
        return true;
    }
};

// Two custom gauges whose names differ only by case, and one that reads as a catalogue gauge but
// for its case: each pick is the entry picked, whichever stands first in the list.
TEST_P(PageListPicks, ThePageShowsAndSavesTheEntryPickedWhateverItsCase)
{
    saveGaugeFile("TANK", kFluidLevel, { { 0.5, 0.0 }, { 4.5, 90.0 } });
    saveGaugeFile("Tank", kFluidLevel, { { 0.5, 0.0 }, { 4.5, 70.0 } });
    saveGaugeFile("vdo, 12v, eu, 3 to 180 r", kFluidLevel, { { 0.5, 0.0 }, { 4.5, 50.0 } });
    CQuorvelinToolkitView* page = newFluidLevelPage();
    ASSERT_NE(page, nullptr);
    g_boxes.clear();

    const char* picks[] = { "Tank", "TANK", "vdo, 12v, eu, 3 to 180 r", kCatalogueGauge, "Tank" };
    for (PickBy_e by : { PickBy_e::Pointer, PickBy_e::Keys })
        for (const char* wanted : picks) {
            SCOPED_TRACE(std::string(wanted) + (by == PickBy_e::Pointer ? " by the pointer" : " by the keys"));
            ASSERT_TRUE(pick(*page, kG3Gauge, wanted, by)) << "the list does not offer the entry";
            EXPECT_EQ(selectedIn(*page, kG3Gauge), wanted);
            auto* combo = dynamic_cast<QuorComboBoxMFC*>(page->controls().findControl(kG3Gauge));
            EXPECT_EQ(combo->GetValue().utf8_string(), wanted) << "the list's field";
            EXPECT_EQ(savedValue(kG3Gauge), wanted);
        }
    GuiTest::saveScreenshot(*frame, std::string("page_list_picks_") + GetParam().name);
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

// How many pixels of the screen's area are dark, as text is: what the X server shows of it.
int darkPixels(const wxRect& area, const std::string& picture)
{
    const std::string path = GuiTest::saveScreenArea(area, picture);
    wxImage image;
    if (path.empty() || !image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG))
        return -1;
    int dark = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            dark += image.GetRed(x, y) < 90 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) < 90 ? 1 : 0;
    return dark;
}

// G6's gauge list, whose field runs past the page's right edge (at 1024x700 the page shows little
// of it): its closed field shows its entry where the page shows the field, and it opens on the
// screen with its entries whole, a pick there taking the entry picked.
TEST_P(PageListPicks, AListAtThePagesRightEdgeShowsItsEntryAndOpensOnTheScreen)
{
    ShellTest::runNewConfig(*ribbon, "ZAV-1", "Boat");
    CQuorvelinToolkitView* page = readyPage(manager->activeDocument());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(choose(*page, "Parameter_19", "Fluid Level"));
    auto* combo = dynamic_cast<QuorComboBoxMFC*>(page->controls().findControl("Gauge_19"));
    ASSERT_NE(combo, nullptr);
    int unitX = 1;
    int unitY = 1;
    page->GetScrollPixelsPerUnit(&unitX, &unitY);
    const int rowAt = page->CalcUnscrolledPosition(combo->GetPosition()).y;
    ASSERT_TRUE(ShellTest::scrollPage(*page, 0, std::max(0, rowAt - 8) / std::max(unitY, 1)));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return combo->IsShownOnScreen(); }));
    EXPECT_EQ(selectedIn(*page, "Gauge_19"), kCatalogueGauge);

    // The part of the field the page shows, inside its frame.
    const wxRect shown = combo->GetScreenRect()
                             .Intersect(wxRect(page->GetScreenPosition(), page->GetClientSize()))
                             .Deflate(4, 4);
    ASSERT_GT(shown.width, 40);
    GuiTest::pumpFor(200);
    EXPECT_GT(darkPixels(shown, std::string("page_list_edge_closed_") + GetParam().name), 30)
        << "the field the page shows holds no text";

    wxUIActionSimulator pointer;
    const wxPoint inside = shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2);
    pointer.MouseMove(inside);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return wxGetMousePosition() == inside; }));
    pointer.MouseClick();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return combo->IsPopupShown(); }));
    auto* list = dynamic_cast<wxVListBox*>(combo->GetPopupControl()->GetControl());
    ASSERT_NE(list, nullptr);
    GuiTest::pumpFor(200);
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxRect opened = combo->GetPopupWindow()->GetScreenRect();
    GuiTest::saveScreenArea(screen, std::string("page_list_edge_open_") + GetParam().name);
    EXPECT_TRUE(screen.Contains(opened)) << "the list opened at " << opened.x << "," << opened.y << " "
                                         << opened.width << "x" << opened.height;
    const wxRect item = list->GetItemRect(1);
    const wxPoint over = list->ClientToScreen(item.GetPosition() + wxPoint(item.width / 2, item.height / 2));
    pointer.MouseMove(over);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return list->GetSelection() == 1; }));
    pointer.MouseClick();
    GuiTest::pumpUntil([&] { return !combo->IsPopupShown() && GuiTest::pointerEventsHandled(); });
    GuiTest::pumpOnce();
    EXPECT_EQ(selectedIn(*page, "Gauge_19"), combo->values().at(1));
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

INSTANTIATE_TEST_SUITE_P(At1280x800, PageListPicks, ::testing::Values(ShellTest::kAt1280x800));
INSTANTIATE_TEST_SUITE_P(At1024x700, PageListPicks, ::testing::Values(ShellTest::kAt1024x700));

} // namespace page_list_picks_test_cases
