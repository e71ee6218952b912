/*
 * Drives a grid pane inside a real frame and checks what its title text and list show as grids,
 * tables and row requests are handed to it. Grids are built in memory from an optional title table
 * and an optional fields table. Notifications come from a short-lived worker thread, while the
 * window is touched on the GUI thread when the test pumps events. A check right after join()
 * therefore still sees the old state, and the new state is checked after pumping.
 */
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/support/RowsTable.h"
#include "app/gui/support/WxTestApp.h"
#include "common/tables/Grid.h"

#include <gtest/gtest.h>

#include <thread>

namespace grid_pane_test_cases {

using namespace GuiLib;
using GuiTest::pumpFor;
using GuiTest::pumpUntil;
using GuiTest::RowsTable;

namespace {

// A "title" table: row i reads "Title line i" under any column name.
class TitleTable : public RowsTable {
public:
    explicit TitleTable(std::size_t lines)
        : RowsTable({ "text" }, lines, "title")
    {
    }
    std::string cellText(std::size_t row, std::string) override { return "Title line " + std::to_string(row); }
};

std::shared_ptr<CommonLib::Grid> makeGrid(std::size_t titleLines, bool withFields = true)
{
    // Zero title lines leave the title table out altogether instead of adding an empty one.
    auto grid = std::make_shared<CommonLib::Grid>("device");
    if (titleLines)
        grid->addTable(std::make_shared<TitleTable>(titleLines));
    if (withFields)
        grid->addTable(std::make_shared<RowsTable>(std::vector<std::string> { "Field", "Value" }, 12));
    return grid;
}

class GridPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = GuiTest::makeFrame(480, 420);
        pane = new GridPaneMFC("Grid N2K Device List", 341, ColumnWidths { { 0, 160 }, { 1, 200 } });
        ASSERT_TRUE(pane->create(host));
        pane->SetSize(host->GetClientSize());
        pumpFor(20);
    }
    void TearDown() override
    {
        // Destroying the frame takes its child pane along, so the pane is not deleted here. The
        // frame itself goes during event processing, hence the pumping.
        host->Destroy();
        pumpFor(20);
    }
    // Hands grid over from a controller thread and waits until the pane shows its fields.
    void showFromWorker(std::shared_ptr<CommonLib::IGrid> grid)
    {
        // Capturing by reference works because join() ends the thread before this call returns.
        std::thread([&] { pane->onGridChanged(grid); }).join();
        ASSERT_TRUE(pumpUntil([&] { return pane->list().table() == grid->tableByName("fields"); }));
        pumpFor(20);
    }
    std::string titleText() { return pane->title().GetValue().ToStdString(); }

    wxWindow* host = nullptr;
    GridPaneMFC* pane = nullptr;
};

} // namespace

TEST_F(GridPaneTest, TitleAreaIsSizedFromTheTitleTableAndShowsAtMostEightLines)
{
    EXPECT_EQ(pane->titleHeight(), 0) << "the placeholder grid has one table";

    showFromWorker(makeGrid(3));
    EXPECT_EQ(titleText(), "Title line 0\nTitle line 1\nTitle line 2");
    // Lines after the second add 10 each before scaling: three lines give 38 * 5 / 2 = 95.
    EXPECT_EQ(pane->titleHeight(), (16 + 12 + 10) * 5 / 2);
    EXPECT_EQ(pane->list().GetPosition().y, pane->titleHeight());
    EXPECT_EQ(pane->list().GetNumberRows(), 12);
    EXPECT_FALSE(GuiTest::saveScreenshot(*pane, "grid_pane").empty());

    showFromWorker(makeGrid(10));
    EXPECT_EQ(pane->title().GetNumberOfLines(), 8);
    // The ten rows are cut to eight lines, which gives 88 * 5 / 2 = 220; ten lines would give 270.
    EXPECT_EQ(pane->titleHeight(), (16 + 12 + 6 * 10) * 5 / 2);

    showFromWorker(makeGrid(0));
    EXPECT_EQ(pane->titleHeight(), 0) << "one table: no title area";
    EXPECT_EQ(pane->title().GetNumberOfLines(), 8) << "no title table: the previous title stays";
}

TEST_F(GridPaneTest, APaneSqueezedBelowItsScrollBarsHidesItsPartsUntilItGrows)
{
    // A docked pane may be laid out with no height at all; GTK refuses a scrolled window smaller
    // than its scroll bars with a critical warning on standard error.
    showFromWorker(makeGrid(3));
    const int title = pane->titleHeight();
    // Three title lines make title 95. A height of 115 leaves 20 for the list, too little to show
    // it, and 30 does not even hold the title. The last case grows the pane again to prove that
    // hiding is undone.
    const struct {
        int height;
        bool titleShown;
        bool listShown;
    } cases[] = {
        { title + 120, true, true },
        { title + 20, true, false },
        { 30, false, false },
        { 0, false, false },
        { title + 200, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        pane->SetSize(wxSize(host->GetClientSize().x, c.height));
        pumpFor(20);
        EXPECT_EQ(pane->title().IsShown(), c.titleShown);
        EXPECT_EQ(pane->list().IsShown(), c.listShown);
    }
    EXPECT_EQ(pane->list().GetRect(), wxRect(0, title, pane->GetClientSize().x, 200));
}

TEST_F(GridPaneTest, GridWithoutFieldsBindsTheListToTheGridsPlaceholder)
{
    auto grid = makeGrid(2, false);
    // Sent directly, since showFromWorker waits for a table named "fields", which this grid lacks.
    std::thread([&] { pane->onGridChanged(grid); }).join();
    ASSERT_TRUE(pumpUntil([&] { return pane->list().table() == grid->placeholderTable(); }));
    pumpFor(20);
    EXPECT_EQ(pane->list().GetNumberRows(), static_cast<int>(grid->placeholderTable()->rowCount()));
}

TEST_F(GridPaneTest, RequestsFromAControllerThreadAreCarriedOutOnTheGuiThread)
{
    auto grid = makeGrid(2);
    showFromWorker(grid);
    GridTableListCtrlMFC& list = pane->list();

    std::thread([&] { pane->onSelectRow(11); }).join();
    // The call has returned but only queued the request; row 11, the last of 12, is selected once
    // events are pumped.
    EXPECT_FALSE(list.IsInSelection(11, 0));
    ASSERT_TRUE(pumpUntil([&] { return list.IsInSelection(11, 0); }));

    std::thread([&] { pane->onClearSelection(); }).join();
    EXPECT_TRUE(list.IsInSelection(11, 0)) << "the controller thread touched the window";
    ASSERT_TRUE(pumpUntil([&] { return !list.IsInSelection(11, 0); }));

    auto other = std::make_shared<RowsTable>(std::vector<std::string> { "Other" }, 3);
    std::thread([&] { pane->onTableReplaced(other); }).join();
    EXPECT_EQ(list.GetNumberCols(), 2) << "the controller thread touched the window";
    ASSERT_TRUE(pumpUntil([&] { return list.GetNumberCols() == 1 && list.GetNumberRows() == 3; }));

    std::thread([&] {
        pane->onRowCountChanged();
        pane->onShowLastRow();
    }).join();
    // The row count stays 3, so there is no change to wait for and the test pumps for a fixed
    // time.
    pumpFor(50);
    EXPECT_EQ(list.GetNumberRows(), 3);

    // Called on the GUI thread, so the selection is checked at once without pumping.
    pane->selectRowById("ROW_02");
    EXPECT_TRUE(list.IsInSelection(0, 0)) << "GridTable::rowIndexOf answers row 0";
}

} // namespace grid_pane_test_cases
