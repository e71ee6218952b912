// The mouse wheel over each kind of drop-down list the program makes, turned through the window
// system (XTest) with the pointer resting on the closed list: the list keeps its entry, and the
// scrolled window it stands in scrolls as over any other control (three lines, 30 pixels, a
// notch); on a plain panel nothing moves. The list still takes the user's pick: dropped down and
// an entry clicked, or stepped with the arrow keys.
#include "app/gui/controls/ClosedListWheel.h"
#include "app/gui/support/GuiTestSupport.h"
#include "app/gui/support/ShownPopups.h"
#include "app/gui/support/WheelNotches.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/odcombo.h>
#include <wx/scrolwin.h>
#include <wx/uiaction.h>
#include <wx/vlbox.h>

namespace closed_list_wheel_test_cases {

namespace {

constexpr int kNotches = 3;
constexpr int kStart = 5;
constexpr int kEntries = 12;

wxArrayString entries()
{
    wxArrayString made;
    for (int entry = 0; entry < kEntries; ++entry)
        made.Add(wxString::Format("Entry %d", entry));
    return made;
}

// The lists the program makes, at the place given in parent.
wxWindow* choice(wxWindow* parent, const wxPoint& at)
{
    return new wxChoice(parent, wxID_ANY, at, wxSize(160, -1), entries());
}
template <long Style> wxWindow* comboBox(wxWindow* parent, const wxPoint& at)
{
    return new wxComboBox(parent, wxID_ANY, "", at, wxSize(160, -1), entries(), Style);
}
wxWindow* ownerDrawn(wxWindow* parent, const wxPoint& at)
{
    return new wxOwnerDrawnComboBox(parent, wxID_ANY, "", at, wxSize(160, -1), entries(), wxCB_READONLY);
}

// One kind of list, and the point of it the pointer rests on: the middle, or the drop-down
// button at its right end.
struct Kind_s {
    const char* name;
    wxWindow* (*make)(wxWindow* parent, const wxPoint& at);
    bool onButton;
};

// A combo box's button is the toolkit's own, below the program: the wheel there reaches the
// program only as the list's change.
const Kind_s kKinds[] = {
    { "choice", choice, false },
    { "combo_box_list", comboBox<wxCB_READONLY>, false },
    { "combo_box_field", comboBox<wxCB_DROPDOWN>, false },
    { "combo_box_button", comboBox<wxCB_DROPDOWN>, true },
    { "owner_drawn", ownerDrawn, false },
};

void PrintTo(const Kind_s& kind, std::ostream* out)
{
    *out << kind.name;
}

wxPoint middleOf(const wxRect& rect)
{
    return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
}
// The drop-down button at the right end of a list's face.
wxPoint buttonOf(const wxRect& face)
{
    return wxPoint(face.GetRight() - face.height / 2, face.y + face.height / 2);
}

wxItemContainer& itemsOf(wxWindow& list)
{
    return *dynamic_cast<wxItemContainer*>(&list);
}

bool pointAt(const wxPoint& at)
{
    wxUIActionSimulator().MouseMove(at);
    return GuiTest::pumpUntil([&] { return wxGetMousePosition() == at; });
}

void clickAt(const wxPoint& at)
{
    ASSERT_TRUE(pointAt(at));
    wxUIActionSimulator().MouseClick();
}

class ClosedListWheel : public ::testing::TestWithParam<Kind_s> {
protected:
    void SetUp() override
    {
        frame = GuiTest::makeTestFrame(wxSize(640, 420));
        scrolled = new wxScrolledWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(320, 420));
        scrolled->SetScrollRate(10, 10);
        scrolled->SetVirtualSize(300, 2000);
        panel = new wxPanel(frame, wxID_ANY, wxPoint(320, 0), wxSize(320, 420));
        GuiTest::pumpEvents();
    }
    void TearDown() override
    {
        frame->Destroy();
        GuiTest::pumpEvents();
    }

    wxWindow* make(wxWindow* parent)
    {
        wxWindow* list = GetParam().make(parent, wxPoint(40, 200));
        itemsOf(*list).SetSelection(kStart);
        GuiLib::passWheelWhileClosed(*list);
        GuiTest::pumpFor(100);
        return list;
    }
    wxPoint restingPoint(wxWindow& list) const
    {
        return GetParam().onButton ? buttonOf(list.GetScreenRect()) : middleOf(list.GetScreenRect());
    }
    // Notches down with the pointer on the list, each once the one before has been taken.
    void turnOver(wxWindow& list)
    {
        ASSERT_TRUE(pointAt(restingPoint(list)));
        GuiTest::WheelEvents events;
        for (int notch = 1; notch <= kNotches; ++notch)
            ASSERT_TRUE(events.turnOneNotch(true)) << "notch " << notch << " reached no window";
        GuiTest::pumpFor(100);
    }

    // The list dropped down with a click and its entry clicked.
    void pickWithThePointer(wxWindow& list, int entry)
    {
        const wxRect face = list.GetScreenRect();
        if (auto* combo = dynamic_cast<wxOwnerDrawnComboBox*>(&list)) {
            clickAt(buttonOf(face));
            ASSERT_TRUE(GuiTest::pumpUntil([&] { return combo->IsPopupShown(); })) << "the list did not drop down";
            GuiTest::pumpFor(200);
            auto* shown = dynamic_cast<wxVListBox*>(combo->GetPopupControl()->GetControl());
            ASSERT_NE(shown, nullptr);
            const wxRect item = shown->GetItemRect(static_cast<std::size_t>(entry));
            clickAt(shown->ClientToScreen(middleOf(item)));
            ASSERT_TRUE(GuiTest::pumpUntil([&] { return !combo->IsPopupShown(); })) << "the list stayed down";
            return;
        }
        // A combo box (a choice too, to the toolkit) drops down from its button; a choice from
        // anywhere on it.
        clickAt(dynamic_cast<wxComboBox*>(&list) != nullptr ? buttonOf(face) : middleOf(face));
        std::vector<GuiTest::ShownMenuItem> items;
        ASSERT_TRUE(GuiTest::pumpUntil([&] {
            items = GuiTest::shownMenuItems();
            return items.size() == static_cast<std::size_t>(kEntries);
        })) << "the list did not drop down: " << items.size() << " items shown";
        GuiTest::pumpFor(200);
        clickAt(middleOf(items[static_cast<std::size_t>(entry)].screen));
        ASSERT_TRUE(GuiTest::pumpUntil([] { return GuiTest::shownMenuItems().empty(); })) << "the list stayed down";
    }

    wxWindow* frame = nullptr;
    wxScrolledWindow* scrolled = nullptr;
    wxPanel* panel = nullptr;
};

// In a scrolled window the wheel scrolls it; on a plain panel it does nothing. The toolkit's own
// button takes the wheel before the program, which only takes its change back: what stands
// behind it does not scroll.
TEST_P(ClosedListWheel, KeepsTheEntryAndScrollsTheWindowBehind)
{
    for (wxWindow* parent : { static_cast<wxWindow*>(scrolled), static_cast<wxWindow*>(panel) }) {
        const bool scrolls = parent == scrolled;
        SCOPED_TRACE(scrolls ? "in a scrolled window" : "on a panel");
        wxWindow* list = make(parent);
        ASSERT_NO_FATAL_FAILURE(turnOver(*list));
        GuiTest::saveScreenshot(*frame, std::string("closed_list_wheel_") + GetParam().name + (scrolls ? "_scrolled" : "_panel"));
        EXPECT_EQ(itemsOf(*list).GetSelection(), kStart) << "the wheel changed the entry";
        EXPECT_EQ(itemsOf(*list).GetStringSelection(), wxString::Format("Entry %d", kStart));
        if (scrolls) {
            EXPECT_EQ(scrolled->GetViewStart().y * 10, GetParam().onButton ? 0 : kNotches * 30) << "pixels scrolled";
        }
    }
}

// After the wheel, a pick with the pointer from the dropped-down list and a step with the arrow
// key choose.
TEST_P(ClosedListWheel, StillTakesThePicksOfThePointerAndTheKeys)
{
    wxWindow* list = make(panel);
    ASSERT_NO_FATAL_FAILURE(turnOver(*list));
    ASSERT_NO_FATAL_FAILURE(pickWithThePointer(*list, 2));
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return itemsOf(*list).GetSelection() == 2; }))
        << "the pick is not taken: " << itemsOf(*list).GetSelection();
    list->SetFocus();
    GuiTest::pumpFor(200);
    wxUIActionSimulator().Char(WXK_DOWN);
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return itemsOf(*list).GetSelection() == 3; }))
        << "the arrow key did not step: " << itemsOf(*list).GetSelection();
}

// A list of the program's own, dropped down, scrolls its entries by the wheel, and the entry
// stays until one is picked.
TEST(DroppedDownList, ScrollsItsEntriesByTheWheel)
{
    wxWindow* frame = GuiTest::makeTestFrame(wxSize(400, 420));
    wxArrayString many;
    for (int entry = 0; entry < 60; ++entry)
        many.Add(wxString::Format("Entry %d", entry));
    auto* list = new wxOwnerDrawnComboBox(frame, wxID_ANY, "", wxPoint(40, 40), wxSize(160, -1), many, wxCB_READONLY);
    list->SetSelection(0);
    GuiLib::passWheelWhileClosed(*list);
    GuiTest::pumpFor(100);
    const wxRect face = list->GetScreenRect();
    clickAt(buttonOf(face));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return list->IsPopupShown(); })) << "the list did not drop down";
    GuiTest::pumpFor(200);
    auto* shown = dynamic_cast<wxVListBox*>(list->GetPopupControl()->GetControl());
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(pointAt(middleOf(shown->GetScreenRect())));
    GuiTest::WheelEvents events;
    ASSERT_TRUE(events.turnOneNotch(true));
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return shown->GetVisibleRowsBegin() > 0; }))
        << "the dropped-down list did not scroll";
    GuiTest::saveScreenArea(wxRect(wxGetDisplaySize()).Intersect(face.Union(shown->GetScreenRect())),
        "closed_list_wheel_dropped_down");
    EXPECT_EQ(list->GetSelection(), 0);
    const std::size_t picked = shown->GetVisibleRowsBegin() + 1;
    clickAt(shown->ClientToScreen(middleOf(shown->GetItemRect(picked))));
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return list->GetSelection() == static_cast<int>(picked); }))
        << "the pick is not taken: " << list->GetSelection();
    frame->Destroy();
    GuiTest::pumpEvents();
}

INSTANTIATE_TEST_SUITE_P(EachKind, ClosedListWheel, ::testing::ValuesIn(kKinds),
    [](const ::testing::TestParamInfo<Kind_s>& info) { return std::string(info.param.name); });

} // namespace

} // namespace closed_list_wheel_test_cases
