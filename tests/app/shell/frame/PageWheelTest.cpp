// The mouse wheel over a configuration page, turned through the window system (XTest) as a
// user's hand turns it, in the program's window on the gateway simulator: the wheel scrolls the
// page, whatever passes under the pointer, and no value of the page changes, not even that of a
// closed list the pointer rests on or of the list of a table's cell opened for an edit, which
// still takes the user's pick. ctest runs the suites at 1280x800 and at 1024x700, the gateway's
// under a window manager, which gives the window the keyboard for that pick.
#include "app/gui/jsoncontrols/QuorEditBoxMFC.h"
#include "app/gui/support/WheelNotches.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "app/shell/support/PageOnScreen.h"

#include <map>

namespace page_wheel_test_cases {

using namespace Shell;

auto& g_boxes = ShellTest::shownBoxes();

constexpr int kNotches = 5;
constexpr const char* kPeriodColumn = "Tx Period(ms)";
constexpr int kPeriodColumnIndex = 4;

// The value each list and edit box of the page shows, by control name.
std::map<std::string, std::string> pageValues(CQuorvelinToolkitView& page)
{
    std::map<std::string, std::string> values;
    for (wxWindow* child : page.GetChildren()) {
        const std::string name = page.controls().controlName(child->GetId());
        if (auto* combo = dynamic_cast<QuorComboBoxMFC*>(child); combo != nullptr && !name.empty())
            values[name] = combo->GetValue().utf8_string();
        else if (auto* edit = dynamic_cast<QuorEditBoxMFC*>(child); edit != nullptr && !name.empty())
            values[name] = edit->GetValue().utf8_string();
    }
    return values;
}

// "name: 'before' -> 'after'" for every value that differs.
std::string changes(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    std::string told;
    for (const auto& [name, value] : before) {
        const auto now = after.find(name);
        const std::string shown = now == after.end() ? "(gone)" : now->second;
        if (shown != value)
            told += name + ": '" + value + "' -> '" + shown + "'\n";
    }
    return told;
}

class PageWheel : public ShellTest::GatewayWindowAtScreenTest {
protected:
    // A new configuration made with the wizard; its page once it has its controls and data.
    CQuorvelinToolkitView* newPage(const std::string& type, const std::string& name)
    {
        ShellTest::runNewConfig(*ribbon, type, name);
        document = manager->activeDocument();
        CQuorvelinToolkitView* page = readyPage(document);
        GuiTest::pumpUntil([] { return GuiTest::pointerEventsHandled(); });
        g_boxes.clear();
        return page;
    }

    // Moves the pointer to the screen point and waits until it is there.
    static bool pointAt(const wxPoint& at)
    {
        wxUIActionSimulator().MouseMove(at);
        return GuiTest::pumpUntil([&] { return wxGetMousePosition() == at; });
    }
    static wxPoint middleOf(const wxRect& rect) { return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2); }
    // A cell of a table on the screen.
    static wxRect cellOnScreen(GuiLib::GridTableListCtrlMFC& grid, int row, int column)
    {
        grid.MakeCellVisible(row, column);
        const wxRect cell = grid.CellToRect(row, column);
        return wxRect(grid.GetGridWindow()->ClientToScreen(grid.CalcScrolledPosition(cell.GetPosition())), cell.GetSize());
    }

    // Five notches down where the pointer is, one by one as a hand turns the wheel: each is sent
    // once the one before has been handled and the page's windows stand where it scrolled them on
    // the screen, so that it reaches whatever is under the pointer then. What changed on the
    // page, how far (in pixels) it scrolled, and how many notches reached the window that should
    // take them.
    struct Turned_s {
        std::string changed;
        int scrolled = 0;
        int taken = 0;
    };
    Turned_s turnOver(CQuorvelinToolkitView& page, wxWindow& taker, const std::string& picture)
    {
        const std::map<std::string, std::string> before = pageValues(page);
        int unitX = 0;
        int unitY = 0;
        page.GetScrollPixelsPerUnit(&unitX, &unitY);
        const int from = page.GetViewStart().y;
        const std::map<wxWindow*, wxPoint> placed = ShellTest::screenOffsets(page);
        GuiTest::WheelEvents events(&taker);
        int taken = 0;
        for (int notch = 1; notch <= kNotches; ++notch) {
            const int own = events.ofWindow();
            EXPECT_TRUE(events.turnOneNotch(true)) << "notch " << notch << " reached no window";
            taken += events.ofWindow() > own ? 1 : 0;
            EXPECT_TRUE(GuiTest::pumpUntil([&] { return ShellTest::laidOutAsBefore(page, placed); }))
                << "the page was not laid out again after notch " << notch;
        }
        GuiTest::saveScreenshot(*frame, picture + "_" + GetParam().name);
        return { changes(before, pageValues(page)), (page.GetViewStart().y - from) * unitY, taken };
    }
    // How far the page can scroll down from where it stands, in pixels.
    static int roomBelow(CQuorvelinToolkitView& page)
    {
        int unitX = 0;
        int unitY = 0;
        page.GetScrollPixelsPerUnit(&unitX, &unitY);
        return page.GetVirtualSize().y - page.GetClientSize().y - page.GetViewStart().y * unitY;
    }
    // The page scrolled by five notches of 30 pixels, or to its end, and nothing changed.
    static void expectScrolledOnly(const Turned_s& turned, int room)
    {
        EXPECT_EQ(turned.changed, "") << "changed by the wheel";
        EXPECT_EQ(turned.taken, kNotches) << "notches the page had";
        EXPECT_EQ(turned.scrolled, std::min(room, kNotches * 30)) << "pixels the page scrolled";
    }

    CQuorvelinToolkitDoc* document = nullptr;
};

class EngineMonitorPageWheel : public PageWheel {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    bool offersTheProgramsGauges() const override { return true; }
};

// Over the page where lists come under the pointer as it scrolls (the gauge column, just above
// G1's list, where the battery's row has none), and over G6's closed Parameter list, not focused:
// the page scrolls as far as five notches take it and nothing changes.
TEST_P(EngineMonitorPageWheel, ScrollsThePageAndChangesNoValue)
{
    CQuorvelinToolkitView* page = newPage("ZAV-1", "Boat");
    ASSERT_NE(page, nullptr);
    struct Over_s {
        const char* what;
        const char* control;
        int above; // how far above the list's field the pointer rests, in pixels; 0: on it
    };
    const Over_s cases[] = { { "page", "Gauge_14", 12 }, { "closed_list", "Parameter_19", 0 } };
    for (const Over_s& over : cases) {
        SCOPED_TRACE(over.what);
        wxWindow* control = page->controls().findControl(over.control);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(ShellTest::scrollIntoSight(*page, *control));
        const wxRect field = control->GetScreenRect();
        ASSERT_TRUE(pointAt(over.above == 0 ? middleOf(field) : wxPoint(field.x + field.width / 2, field.y - over.above)));
        ASSERT_NE(wxWindow::FindFocus(), control);
        const int room = roomBelow(*page);
        expectScrolledOnly(turnOver(*page, *page, std::string("page_wheel_engine_monitor_") + over.what), room);
    }
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

INSTANTIATE_TEST_SUITE_P(At1280x800, EngineMonitorPageWheel, ::testing::Values(ShellTest::kAt1280x800));
INSTANTIATE_TEST_SUITE_P(At1024x700, EngineMonitorPageWheel, ::testing::Values(ShellTest::kAt1024x700));

class GatewayPageWheel : public PageWheel { };

// Over the gateway's closed baud rate list the page scrolls. Over the drop-down button of a
// transmit period's list, opened for an edit of the cell but not dropped down, the period stays:
// the edit, ended with a click on another row, writes nothing.
TEST_P(GatewayPageWheel, ScrollsThePageAndChangesNoValue)
{
    CQuorvelinToolkitView* page = newPage("KTR-1", "Gateway");
    ASSERT_NE(page, nullptr);
    KTRDeviceView* view = gatewayViewOf(document);
    ASSERT_NE(view, nullptr);

    wxWindow* baudRate = page->controls().findControl("Serial Baud Rate");
    ASSERT_NE(baudRate, nullptr);
    ASSERT_TRUE(pointAt(middleOf(baudRate->GetScreenRect())));
    // Once the page has scrolled by a notch, the table of sentences is under the pointer and
    // takes the wheel for its rows.
    const Turned_s turned = turnOver(*page, *page, "page_wheel_gateway_baud_rate");
    EXPECT_EQ(turned.changed, "") << "changed by the wheel";
    EXPECT_GE(turned.taken, 1) << "notches the page had";
    EXPECT_EQ(turned.scrolled, turned.taken * 30) << "pixels the page scrolled";
    ASSERT_TRUE(ShellTest::scrollPage(*page, 0, 0));

    // The first row of the shown table whose period list offers entries below the one it shows.
    GuiLib::GridTableListCtrlMFC& grid = *view->sentenceGrid();
    const auto table = grid.table();
    int row = -1;
    for (int shown = 0; shown < grid.GetNumberRows() && row < 0; ++shown) {
        const std::size_t entry = grid.tableRow(shown);
        const std::vector<std::string> options = table->cellOptions(static_cast<unsigned>(entry), kPeriodColumnIndex);
        const auto at = std::find(options.begin(), options.end(), table->cellText(entry, kPeriodColumn));
        if (at != options.end() && at + 1 != options.end())
            row = shown;
    }
    ASSERT_GE(row, 0) << "no row offers another period";
    const std::size_t entry = grid.tableRow(row);
    const std::string period = table->cellText(entry, kPeriodColumn);
    ASSERT_TRUE(pointAt(middleOf(cellOnScreen(grid, row, kPeriodColumnIndex))));
    wxUIActionSimulator().MouseClick();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return grid.IsCellEditControlShown(); })) << "the click opened no edit";
    wxGridCellEditor* editor = grid.GetCellEditor(row, kPeriodColumnIndex);
    const wxRect list = editor->GetControl()->GetScreenRect();
    editor->DecRef();
    // The drop-down button at the list's right end.
    ASSERT_TRUE(pointAt(wxPoint(list.GetRight() - list.height / 2, list.y + list.height / 2)));
    EXPECT_EQ(turnOver(*page, *grid.GetGridWindow(), "page_wheel_gateway_period").changed, "");
    ASSERT_TRUE(pointAt(middleOf(cellOnScreen(grid, row > 0 ? 0 : 1, 1))));
    wxUIActionSimulator().MouseClick();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !grid.IsCellEditControlShown(); }));
    GuiTest::pumpUntil([] { return GuiTest::pointerEventsHandled(); });
    EXPECT_EQ(table->cellText(entry, kPeriodColumn), period) << "the period changed by the wheel";
    EXPECT_FALSE(document->IsModified());
    GuiTest::saveScreenshot(*frame, std::string("page_wheel_gateway_period_ended_") + GetParam().name);

    // The list still takes the user's pick: dropped down with the button, the next entry chosen
    // with the arrow and Enter.
    const std::vector<std::string> options = table->cellOptions(static_cast<unsigned>(entry), kPeriodColumnIndex);
    const std::string next = *(std::find(options.begin(), options.end(), period) + 1);
    ASSERT_TRUE(pointAt(middleOf(cellOnScreen(grid, row, kPeriodColumnIndex))));
    wxUIActionSimulator pointer;
    pointer.MouseClick();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return grid.IsCellEditControlShown(); })) << "the click opened no edit";
    ASSERT_TRUE(pointAt(wxPoint(list.GetRight() - list.height / 2, list.y + list.height / 2)));
    pointer.MouseClick();
    GuiTest::pumpUntil([] { return GuiTest::pointerEventsHandled(); });
    pointer.Char(WXK_DOWN);
    pointer.Char(WXK_RETURN);
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return table->cellText(entry, kPeriodColumn) == next; }))
        << "the period picked is not taken: " << table->cellText(entry, kPeriodColumn);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

INSTANTIATE_TEST_SUITE_P(At1280x800, GatewayPageWheel, ::testing::Values(ShellTest::kAt1280x800));
INSTANTIATE_TEST_SUITE_P(At1024x700, GatewayPageWheel, ::testing::Values(ShellTest::kAt1024x700));

} // namespace page_wheel_test_cases
