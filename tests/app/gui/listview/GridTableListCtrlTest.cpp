#include "app/gui/listview/ChoiceCellEditor.h"
#include "app/gui/listview/ColumnStateStore.h"
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/numeric/CGridNumericEditorText.h"
#include "app/routes/settings/SettingsFile.h"
#include "common/errors/QVNErrorCode.h"
#include "common/mail/MapiMail.h"
#include "app/gui/support/KeyTyping.h"
#include "app/gui/support/RowsTable.h"
#include "app/gui/support/ShownPopups.h"
#include "app/gui/support/WxTestApp.h"

#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace grid_table_list_ctrl_test_cases {

using namespace GuiLib;
using CommonLib::GridCellTraits;
using GuiTest::pumpFor;
using GuiTest::pumpUntil;
using GuiTest::RowsTable;

namespace {

// A list whose export dialog and failure box are replaced by answers the test chooses.
class ScriptedList : public GridTableListCtrlMFC {
public:
    using GridTableListCtrlMFC::GridTableListCtrlMFC;
    std::string exportPath;
    std::vector<std::string> failures;
    std::vector<std::string> mailed;
    bool mailStarts = true;
    int mailFailures = 0;

protected:
    std::string chooseExportPath() override { return exportPath; }
    void reportExportFailure(const std::string& path) override { failures.push_back(path); }
    bool sendSupportMail(const std::string& path, std::function<void(bool)> whenEnded) override
    {
        mailed.push_back(path);
        if (mailStarts)
            std::thread([whenEnded] { whenEnded(true); }).detach();
        return mailStarts;
    }
    void reportMailFailure() override { ++mailFailures; }
};

// Choice columns: the column offers "Port 1" and "Port 2"; row 1 offers its own choices.
class ChoiceRows : public RowsTable {
public:
    using RowsTable::RowsTable;
    std::vector<std::string> columnOptions(int) override { return { "Port 1", "Port 2" }; }
    std::vector<std::string> cellOptions(unsigned row, int) override
    {
        if (row == 1)
            return { "Port 1, Tx", "Port 1, Rx", "Port 2" };
        return {};
    }
};

struct CountingListener : IGridReflect {
    int changes = 0;
    void reflectGridChange() override { ++changes; }
};

class GridTableListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Column layouts are kept in the settings file: never the user's own.
        configHome = std::filesystem::temp_directory_path() / ("quor_list_config_" + std::to_string(::getpid()));
        std::filesystem::remove_all(configHome);
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        frame = GuiTest::makeFrame(520, 300);
        list = new ScriptedList("Grid Test List", ColumnWidths { { 0, 140 }, { 1, 120 } });
        ASSERT_TRUE(list->create(wxRect(wxPoint(0, 0), frame->GetClientSize()), frame, 341));
    }
    void TearDown() override
    {
        if (table)
            table->removeObserver(list);
        frame->Destroy();
        pumpFor(20);
        std::filesystem::remove_all(configHome);
    }
    // Binds table the way a controller does: from a thread of its own.
    void bindFromWorker(std::shared_ptr<RowsTable> bound)
    {
        table = bound;
        std::thread([this] {
            table->addObserver(list);
            list->onTableReplaced(table);
        }).join();
        ASSERT_TRUE(pumpUntil([&] { return list->GetNumberRows() == static_cast<int>(table->rowCount()); }));
        pumpFor(30);
    }
    std::string cell(int row, int column) { return list->GetCellValue(row, column).ToStdString(); }

    std::filesystem::path configHome;
    wxWindow* frame = nullptr;
    ScriptedList* list = nullptr;
    std::shared_ptr<RowsTable> table;
};

} // namespace

TEST_F(GridTableListCtrlTest, TableFromAWorkerThreadIsShownOnlyAfterTheGuiThreadRan)
{
    EXPECT_EQ(list->table()->title(), "error"); // placeholder before binding
    auto rows = std::make_shared<RowsTable>(std::vector<std::string> { "Device", "Address", "State" }, 40);
    table = rows;
    std::thread([&] {
        rows->addObserver(list);
        list->onTableReplaced(rows);
        rows->change(2, 1, "0x2A");
    }).join();
    EXPECT_EQ(list->GetNumberCols(), 0) << "the worker thread touched the window";

    ASSERT_TRUE(pumpUntil([&] { return list->GetNumberRows() == 40 && list->GetNumberCols() == 3; }));
    EXPECT_EQ(list->table(), rows);
    EXPECT_EQ(list->GetColLabelValue(1), "Address");
    EXPECT_EQ(list->GetColSize(0), 140);
    EXPECT_EQ(list->GetColSize(2), 100) << "a column without a width";
    EXPECT_EQ(cell(2, 1), "0x2A");
    EXPECT_EQ(cell(39, 2), "State 39");

    std::thread([&] {
        rows->change(5, 0, "Autopilot");
        rows->appendRow();
    }).join();
    ASSERT_TRUE(pumpUntil([&] { return list->GetNumberRows() == 41; }));
    EXPECT_EQ(cell(5, 0), "Autopilot");
    EXPECT_EQ(cell(40, 1), "Address 40");
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "list_view").empty());
}

TEST_F(GridTableListCtrlTest, RepaintsOnlyVisibleRowsWhoseContentsChanged)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 10000));
    list->refresh();
    const std::size_t settled = list->repaintedRows();

    std::thread([&] { table->change(1, 1, "changed"); }).join();
    ASSERT_TRUE(pumpUntil([&] { return list->repaintedRows() == settled + 1; }));

    std::thread([&] {
        for (int i = 0; i < 50; ++i)
            table->change(9000, 0, "far away " + std::to_string(i));
    }).join();
    pumpFor(100);
    EXPECT_EQ(list->repaintedRows(), settled + 1) << "an invisible row was repainted";
    EXPECT_EQ(cell(9000, 0), "far away 49");
}

TEST_F(GridTableListCtrlTest, ANewRowQueuedBeforeTheUsersScrollBackDoesNotUndoIt)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 200));
    const auto topShown = [&] { return list->CalcUnscrolledPosition(wxPoint(0, 0)).y; };
    list->onShowLastRow();
    ASSERT_TRUE(pumpUntil([&] { return topShown() > 0; })) << "a live list follows its newest rows";
    const int following = topShown();

    // Traffic asks for the last row; the user's page up is handled before that request is.
    list->onShowLastRow();
    wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEUP, 0, wxVERTICAL);
    page.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(page);
    ASSERT_LT(topShown(), following);
    EXPECT_TRUE(pumpUntil([&] { return list->isLivePaused(); }, 2000));
    pumpFor(50);
    EXPECT_LT(topShown(), following) << "the list was pulled back to its newest rows";
}

TEST_F(GridTableListCtrlTest, ALiveListShowsRowsThatArriveAfterItsRequestForTheLastRow)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 200));
    list->onShowLastRow();
    ASSERT_TRUE(pumpUntil([&] { return list->IsVisible(199, 0); })) << "a live list follows its newest rows";
    // A live table asks for its last row with every change, before the list's reload (which
    // waits for its turn) has brought the new rows.
    std::thread([&] {
        for (int i = 0; i < 5; ++i) {
            table->appendRow();
            list->onShowLastRow();
        }
    }).join();
    ASSERT_TRUE(pumpUntil([&] { return list->GetNumberRows() == 205; }));
    pumpFor(50);
    EXPECT_TRUE(list->IsVisible(204, 0)) << "the newest row is left below the list's bottom";
}

// Only input that takes a live list away from its newest rows pauses it. Input that leaves it
// where it was (a modifier key, the window system setting the scroll bar again as the list's pane
// is laid out anew) does not, even when rows arrived before the list looked at where it stands.
TEST_F(GridTableListCtrlTest, OnlyInputThatTakesALiveListAwayFromItsNewestRowsPausesIt)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 200));
    const auto scroll = [&](wxEventType type, int position) {
        wxScrollWinEvent event(type, position, wxVERTICAL);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    };
    const auto key = [&](int code) {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = code;
        down.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(down);
    };
    struct Case {
        const char* input;
        std::function<void()> give;
        bool pauses;
    };
    const Case cases[] = {
        { "the Ctrl key", [&] { key(WXK_CONTROL); }, false },
        { "the scroll bar set again at the bottom", [&] { scroll(wxEVT_SCROLLWIN_LINEDOWN, 0); }, false },
        { "Page Up", [&] { scroll(wxEVT_SCROLLWIN_PAGEUP, 0); }, true },
        { "the scroll bar's thumb dragged to the top", [&] { scroll(wxEVT_SCROLLWIN_THUMBTRACK, 0); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        list->resumeLive();
        list->onShowLastRow();
        ASSERT_TRUE(pumpUntil([&] { return !list->isLivePaused() && list->IsVisible(list->GetNumberRows() - 1, 0); }));
        // The next reload is drawn as soon as it is handled.
        pumpFor(2 * static_cast<int>(GridTableListCtrlMFC::RedrawInterval.count()));
        // Traffic brings rows and asks for the last one; the input comes before they are shown.
        std::thread([&] {
            for (int i = 0; i < 5; ++i) {
                table->appendRow();
                list->onShowLastRow();
            }
        }).join();
        c.give();
        const int rows = static_cast<int>(table->rowCount());
        ASSERT_TRUE(pumpUntil([&] { return list->GetNumberRows() == rows; }));
        pumpFor(50);
        EXPECT_EQ(list->isLivePaused(), c.pauses);
        if (!c.pauses) {
            EXPECT_TRUE(list->IsVisible(rows - 1, 0)) << "the newest row is left below the list's bottom";
        }
    }
}

// The pointer resting on a list whose rows scroll under it (a live list following its newest
// rows), or whose row under it takes other texts (another device in its place), tells the texts
// the row under it holds now, not those it held before.
TEST_F(GridTableListCtrlTest, ThePointersTooltipFollowsTheRowsUnderIt)
{
    // Every row's first text is wider than its column.
    const auto longText
        = [](std::size_t row) { return "Row " + std::to_string(row) + " tells more than its column shows"; };
    auto rows = std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 60);
    for (std::size_t row = 0; row < 60; ++row)
        rows->change(row, 0, longText(row));
    bindFromWorker(rows);
    list->onShowLastRow();
    ASSERT_TRUE(pumpUntil([&] { return list->IsVisible(59, 0); }));
    wxWindow* window = list->GetGridWindow();
    const wxPoint resting(40, window->GetClientSize().y / 2);
    const auto tipUnderPointer = [&] {
        const int row = list->YToRow(list->CalcUnscrolledPosition(resting).y);
        return "A: " + longText(static_cast<std::size_t>(row));
    };
    wxUIActionSimulator pointer;
    pointer.MouseMove(window->ClientToScreen(resting) - wxPoint(3, 0));
    pumpFor(50);
    pointer.MouseMove(window->ClientToScreen(resting));
    ASSERT_TRUE(pumpUntil([&] { return window->GetToolTipText().utf8_string() == tipUnderPointer(); }, 2000))
        << window->GetToolTipText();
    const std::string before = window->GetToolTipText().utf8_string();

    std::thread([&] {
        for (std::size_t row = 60; row < 65; ++row) {
            table->appendRow();
            table->change(row, 0, longText(row));
            list->onShowLastRow();
        }
    }).join();
    ASSERT_TRUE(pumpUntil([&] { return list->GetNumberRows() == 65 && list->IsVisible(64, 0); }));
    ASSERT_NE(tipUnderPointer(), before) << "the rows did not move under the pointer";
    EXPECT_TRUE(pumpUntil([&] { return window->GetToolTipText().utf8_string() == tipUnderPointer(); }, 2000))
        << window->GetToolTipText() << " where the pointer rests on " << tipUnderPointer();
    // And the tooltip on the screen says so.
    EXPECT_TRUE(pumpUntil([&] { return GuiTest::shownTooltip() == tipUnderPointer(); }, 3000))
        << GuiTest::shownTooltip() << " where the pointer rests on " << tipUnderPointer();

    // The row under the pointer takes other texts where it stands.
    const auto under = static_cast<std::size_t>(list->YToRow(list->CalcUnscrolledPosition(resting).y));
    const std::string replaced = "Another device in this row, reporting another version";
    std::thread([&] { table->change(under, 0, replaced); }).join();
    EXPECT_TRUE(pumpUntil([&] { return window->GetToolTipText().utf8_string() == "A: " + replaced; }, 2000))
        << window->GetToolTipText();
    EXPECT_TRUE(pumpUntil([&] { return GuiTest::shownTooltip() == "A: " + replaced; }, 3000))
        << GuiTest::shownTooltip();
}

// A list whose window is not on the screen (in a frame not shown yet, as the program's panes are
// while it starts) has no pointer resting on it: a row that changes there looks for none, where
// wx wrote "ScreenToClient cannot work when toplevel window is not shown" on standard error.
TEST_F(GridTableListCtrlTest, AListNotOnTheScreenLooksForNoPointer)
{
    struct KeptLog : wxLog {
        std::vector<std::string> lines;
        void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { lines.push_back(text.utf8_string()); }
    };
    auto* hidden = new wxFrame(nullptr, wxID_ANY, "Not shown");
    auto* unseen = new GridTableListCtrlMFC("Grid Unseen List", ColumnWidths { { 0, 140 } });
    ASSERT_TRUE(unseen->create(wxRect(0, 0, 400, 200), hidden, 342));
    auto rows = std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 5);
    std::thread([&] {
        rows->addObserver(unseen);
        unseen->onTableReplaced(rows);
    }).join();
    ASSERT_TRUE(pumpUntil([&] { return unseen->GetNumberRows() == 5; }));
    KeptLog kept;
    wxLog* before = wxLog::SetActiveTarget(&kept);
    std::thread([&] { rows->change(0, 0, "Another text in the first row"); }).join();
    pumpFor(300);
    wxLog::SetActiveTarget(before);
    rows->removeObserver(unseen);
    hidden->Destroy();
    pumpFor(20);
    EXPECT_TRUE(kept.lines.empty()) << kept.lines.front();
}

// The tooltip on the screen, as the user reads it, tells the row the pointer stops on. Downwards
// the pointer reaches the tooltip standing under it, which hides: the pointer comes back into
// the list over the new row without a move in it (the firmware log showed row 10's text on row 12).
TEST_F(GridTableListCtrlTest, TheShownTooltipTellsTheRowThePointerStopsOn)
{
    const auto longText
        = [](int row) { return "Row " + std::to_string(row) + " tells more than its column shows"; };
    auto rows = std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 30);
    for (int row = 0; row < 30; ++row)
        rows->change(static_cast<std::size_t>(row), 0, longText(row));
    bindFromWorker(rows);
    wxWindow* window = list->GetGridWindow();
    const int height = list->GetRowSize(0);
    const auto over = [&](int row) { return window->ClientToScreen(wxPoint(40, row * height + height / 2)); };
    wxUIActionSimulator pointer;
    pointer.MouseMove(over(2));
    pumpFor(50);

    struct Stop {
        int row;
        const char* way;
    };
    for (const Stop& stop : { Stop { 3, "onto the first row" }, Stop { 5, "two rows down, over the tooltip" },
             Stop { 4, "one row up" }, Stop { 7, "three rows down" }, Stop { 6, "one row up again" } }) {
        SCOPED_TRACE(stop.way);
        pointer.MouseMove(over(stop.row));
        const std::string expected = "A: " + longText(stop.row);
        EXPECT_TRUE(pumpUntil([&] { return GuiTest::shownTooltip() == expected; }, 4000))
            << "the screen shows \"" << GuiTest::shownTooltip() << "\" where the pointer stops on row " << stop.row;
    }
    GuiTest::saveScreenArea(frame->GetScreenRect().Inflate(0, 40), "list_tooltip_follows_the_pointer");
}

TEST_F(GridTableListCtrlTest, ColumnsAreRebuiltOnlyWhenTheirNamesChange)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 3));
    list->SetColSize(1, 222); // the user's layout

    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 5));
    EXPECT_EQ(list->GetColSize(1), 222);
    EXPECT_EQ(list->GetNumberRows(), 5);

    EXPECT_EQ(list->emptyText(), nullptr);
    auto noColumns = std::make_shared<RowsTable>(std::vector<std::string> {}, 0);
    list->assignTable(noColumns);
    EXPECT_EQ(list->columnNames(), (std::vector<std::string> { "A", "B" }));
    ASSERT_NE(list->emptyText(), nullptr);
    EXPECT_TRUE(list->emptyText()->IsShown());
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "list_view_empty").empty());

    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "X", "Y", "Z" }, 2));
    EXPECT_EQ(list->GetNumberCols(), 3);
    EXPECT_EQ(list->GetColSize(1), 120);
    list->setValueColumnTitle("Volts");
    EXPECT_EQ(list->GetColLabelValue(1), "Volts");
}

TEST_F(GridTableListCtrlTest, SelectionAndClearSelectionFromAWorkerReachTheTableAndView)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 6));
    list->selectRow(3);
    list->SetGridCursor(3, 1);
    pumpFor(20);
    ASSERT_FALSE(table->commands.empty());
    EXPECT_EQ(table->commands.back().row, 3u);
    EXPECT_EQ(table->commands.back().text, "meta 3/1");
    EXPECT_TRUE(list->IsInSelection(3, 0));

    // The list's owner hears that no row is chosen now, on the GUI thread.
    std::vector<std::thread::id> clearedOn;
    list->setChoiceOrRowsChangedListener([&] { clearedOn.push_back(std::this_thread::get_id()); });
    std::thread([&] { list->clearSelection(); }).join();
    EXPECT_TRUE(list->IsInSelection(3, 0)) << "the worker thread touched the window";
    ASSERT_TRUE(pumpUntil([&] { return !list->IsInSelection(3, 0); }));
    EXPECT_EQ(clearedOn, std::vector<std::thread::id> { std::this_thread::get_id() });

    // The table selecting its own choice again is no command of the user's: nothing is asked
    // of the table (a device's properties would be asked for anew).
    const std::size_t commanded = table->commands.size();
    postGridMessage(list, WM_GRID_SELECT_ROW, 4);
    ASSERT_TRUE(pumpUntil([&] { return list->IsInSelection(4, 0); }));
    EXPECT_EQ(list->GetGridCursorRow(), 4);
    EXPECT_EQ(table->commands.size(), commanded);
}

TEST_F(GridTableListCtrlTest, ARowThatGoesMovesNoChoiceOntoAnotherRow)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 4));
    list->selectRow(3);
    pumpFor(20);
    ASSERT_FALSE(table->commands.empty());
    ASSERT_EQ(table->commands.back().row, 3u);
    const std::size_t chosen = table->commands.size();
    // The chosen row goes: the grid moves its cursor, which is nobody's choice.
    table->removeLastRow();
    ASSERT_TRUE(pumpUntil([&] { return list->GetNumberRows() == 3; }));
    pumpFor(20);
    EXPECT_EQ(table->commands.size(), chosen) << "row " << table->commands.back().row << " was chosen";
    list->SetGridCursor(1, 0);
    ASSERT_EQ(table->commands.size(), chosen + 1);
    EXPECT_EQ(table->commands.back().row, 1u);
}

// A row whose texts the list cuts, or shows only in part at the edge of its window, tells them
// whole in the tooltip of the pointer resting on it; a row seen whole has none.
TEST_F(GridTableListCtrlTest, APointerOnARowShowsTheTextsTheListDoesNotShowWhole)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B", "C" }, 4));
    const std::string longer = "The gateway on 'Simulated gateway' is not answering";
    const std::string beyond = "Seen only up to the right edge of the window, never as a whole";
    table->change(1, 0, longer); // wider than its column
    // C's column is wide enough for it, but runs past the right edge of the window.
    list->SetColSize(2, 600);
    table->change(2, 2, beyond);
    ASSERT_TRUE(pumpUntil([&] { return cell(2, 2) == beyond && cell(1, 0) == longer; }));
    struct Case {
        int row;
        std::string tip;
    };
    const Case cases[] = { { 0, "" }, { 1, "A: " + longer }, { 2, "C: " + beyond }, { 3, "" }, { 1, "A: " + longer } };
    wxWindow* window = list->GetGridWindow();
    for (const Case& c : cases) {
        const wxRect first = list->CellToRect(c.row, 0);
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(
            list->CalcScrolledPosition(first.GetPosition()) + wxPoint(first.width / 2, first.height / 2));
        motion.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(motion);
        EXPECT_EQ(window->GetToolTipText().utf8_string(), c.tip) << "row " << c.row;
    }
}

// Texts from outside (a port holder's name, a file's, a device's) are shown with their control
// characters, line breaks, direction controls and bytes of no character written out, in the
// cells and in the pointer's tooltip; the table keeps them as they are, and so does an export.
TEST_F(GridTableListCtrlTest, TextsFromOutsideAreShownWrittenOutInCellsAndTooltips)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 3));
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        { "held by evil\x1B]0;owned\x07\n (process 1)", "held by evil\\x1B]0;owned\\x07\\n (process 1)" },
        { "\xE2\x80\xAE" "cod.exe", "\\u202Ecod.exe" },
        { "boat\xE9.quoc", "boat\\xE9.quoc" },
    };
    for (int row = 0; row < 3; ++row)
        table->change(static_cast<std::size_t>(row), 0, cases[row].text);
    ASSERT_TRUE(pumpUntil([&] { return cell(2, 0) == cases[2].shown; })) << cell(2, 0);
    list->SetColSize(0, 40); // every text cut: the tooltip tells it
    wxWindow* window = list->GetGridWindow();
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(cell(row, 0), cases[row].shown);
        const wxRect first = list->CellToRect(row, 0);
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(
            list->CalcScrolledPosition(first.GetPosition()) + wxPoint(first.width / 2, first.height / 2));
        motion.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(motion);
        EXPECT_EQ(window->GetToolTipText().utf8_string(), "A: " + cases[row].shown) << "row " << row;
    }
    EXPECT_EQ(table->cellText(0, "A"), cases[0].text);
    const std::string path = (std::filesystem::temp_directory_path() / "g19_list_outside_texts.csv").string();
    list->exportPath = path;
    list->handleMenuCommand(GridTableListCtrlMFC::CommandExportCsv);
    std::ifstream exported(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(exported)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find(cases[1].text), std::string::npos) << written;
    EXPECT_NE(written.find(cases[2].text), std::string::npos) << written;
    std::filesystem::remove(path);
}

// The first rows of an empty list put the grid's cursor on the first: that chooses nothing (a
// device chosen in another list stays chosen). A row chosen afterwards, by a click or by the
// program, is chosen once, even where it shows selected already.
TEST_F(GridTableListCtrlTest, FirstRowsChooseNothingAndAChosenRowIsChosenOnce)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 0));
    std::thread([&] { table->appendRow(); }).join();
    ASSERT_TRUE(pumpUntil([&] { return list->GetNumberRows() == 1; }));
    pumpFor(20);
    EXPECT_TRUE(table->commands.empty()) << "row " << table->commands.front().row << " was chosen";

    list->SelectRow(0); // shown selected, not chosen
    list->chooseRow(0);
    ASSERT_EQ(table->commands.size(), 1u);
    EXPECT_EQ(table->commands.back().row, 0u);
    EXPECT_TRUE(list->IsInSelection(0, 0));
    EXPECT_EQ(list->GetGridCursorRow(), 0);
}

TEST_F(GridTableListCtrlTest, EditsReachTheTableAndTheListeners)
{
    auto rows = std::make_shared<RowsTable>(std::vector<std::string> { "Name", "Value", "On" }, 4);
    rows->kinds = { { "Value", GridCellTraits::EditorNumeric }, { "On", GridCellTraits::EditorCheckBox } };
    rows->editorOptions
        = R"({"text_limit": 10, "allow_negative_values": true, "num_of_digits_after_decimal": 2, "num_of_digits_before_decimal": 3})";
    rows->backColours = { { 1, 0x0000FF } };
    bindFromWorker(rows);
    CountingListener listener;
    list->addListener(&listener);
    list->addListener(&listener);

    EXPECT_EQ(cell(0, 2), "") << "a check column shows no text";
    EXPECT_EQ(list->GetCellBackgroundColour(1, 0), wxColour(255, 0, 0));
    EXPECT_NE(list->GetCellBackgroundColour(0, 0), wxColour(255, 0, 0));

    // A click on a check cell toggles it through the empty text.
    wxGridEvent click(list->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, list, 2, 2);
    list->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(rows->edits.size(), 1u);
    EXPECT_EQ(rows->edits[0].text, "");
    EXPECT_EQ(rows->cellText(2, "On"), "1");
    EXPECT_EQ(listener.changes, 2);

    EXPECT_FALSE(list->onEditComplete(1, 1, false, {}, false)) << "a cancelled edit";
    EXPECT_EQ(rows->edits.back().text, "");
    list->removeListener(&listener);
    EXPECT_TRUE(list->onEditComplete(1, 1, true, "7.5", true));
    EXPECT_EQ(rows->edits.back().text, "7.5");
    EXPECT_EQ(listener.changes, 4) << "added twice, told twice, until removed";
}

TEST_F(GridTableListCtrlTest, NumericCellIsEditedWithKeystrokes)
{
    auto rows = std::make_shared<RowsTable>(std::vector<std::string> { "Input", "Output" }, 3);
    rows->kinds = { { "Output", GridCellTraits::EditorNumeric } };
    rows->editorOptions
        = R"({"text_limit": 10, "allow_negative_values": false, "num_of_digits_after_decimal": 2, "num_of_digits_before_decimal": 3})";
    bindFromWorker(rows);

    auto startEdit = [&](int row) -> CGridNumericEditorText& {
        list->SetGridCursor(row, 1);
        list->EnableCellEditControl();
        wxGridCellEditor* editor = list->GetCellEditor(row, 1);
        auto* text = dynamic_cast<CGridNumericEditorText*>(editor->GetControl());
        editor->DecRef();
        EXPECT_NE(text, nullptr);
        return *text;
    };

    CGridNumericEditorText& editor = startEdit(0);
    EXPECT_EQ(editor.GetValue(), "Output 0");
    EXPECT_EQ(editor.limits().digitsBefore, 3);
    editor.SetValue("");
    GuiTest::typeText(editor, "-12a3 4.567.8");
    EXPECT_EQ(editor.GetValue(), "123.56") << "refused keys never reach the text";
    GuiTest::typeKey(editor, WXK_RETURN);
    ASSERT_FALSE(rows->edits.empty());
    EXPECT_EQ(rows->edits.back().row, 0u);
    EXPECT_EQ(rows->edits.back().column, "Output");
    EXPECT_EQ(rows->edits.back().text, "123.56");
    pumpUntil([&] { return !list->IsCellEditControlEnabled(); });
    EXPECT_EQ(cell(0, 1), "123.56");

    // Escape after typing, and Enter without a change, both hand over no text.
    CGridNumericEditorText& second = startEdit(1);
    GuiTest::typeText(second, "9");
    GuiTest::typeKey(second, WXK_ESCAPE);
    EXPECT_EQ(rows->edits.back().text, "");
    EXPECT_EQ(rows->edits.back().row, 1u);
    pumpUntil([&] { return !list->IsCellEditControlEnabled(); });

    const std::size_t before = rows->edits.size();
    CGridNumericEditorText& third = startEdit(2);
    GuiTest::typeKey(third, WXK_RETURN);
    ASSERT_EQ(rows->edits.size(), before + 1);
    EXPECT_EQ(rows->edits.back().text, "");
    pumpUntil([&] { return !list->IsCellEditControlEnabled(); });

    CGridNumericEditorText& fourth = startEdit(2);
    fourth.SetValue("");
    GuiTest::typeText(fourth, "42.5");
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "numeric_cell_editor").empty());
    GuiTest::typeKey(fourth, WXK_TAB);
    EXPECT_EQ(rows->edits.back().text, "42.5");
    pumpUntil([&] { return !list->IsCellEditControlEnabled(); });
}

TEST_F(GridTableListCtrlTest, HeaderClicksLetTheTableSortTurnAboutTurn)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 3));
    auto clickHeader = [&](int column) {
        wxGridEvent click(list->GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, list, -1, column);
        list->GetEventHandler()->ProcessEvent(click);
    };
    clickHeader(1);
    clickHeader(1);
    clickHeader(0);
    ASSERT_EQ(table->sorts.size(), 3u);
    EXPECT_EQ(table->sorts[0].column + " " + table->sorts[0].text, "B ascending");
    EXPECT_EQ(table->sorts[1].column + " " + table->sorts[1].text, "B descending");
    EXPECT_EQ(table->sorts[2].column + " " + table->sorts[2].text, "A ascending");
}

TEST_F(GridTableListCtrlTest, MenuCommandsExportOrGoToTheTable)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 2));
    CountingListener listener;
    list->addListener(&listener);

    list->handleMenuCommand(12002);
    EXPECT_EQ(table->menuCommands, std::vector<int> { 12002 });
    EXPECT_EQ(listener.changes, 1);

    const std::string path = (std::filesystem::temp_directory_path() / "g19_list_menu_export.csv").string();
    list->exportPath = path;
    list->handleMenuCommand(GridTableListCtrlMFC::CommandExportCsv);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(list->failures.empty());
    std::filesystem::remove(path);

    list->exportPath = "/nonexistent-folder/table.csv";
    list->handleMenuCommand(GridTableListCtrlMFC::CommandExportCsv);
    EXPECT_EQ(list->failures, std::vector<std::string> { "/nonexistent-folder/table.csv" });
    EXPECT_EQ(table->menuCommands.size(), 1u) << "the export is the list's, not the table's";

    // The support mail attaches a fresh export from the temporary folder.
    list->handleMenuCommand(GridTableListCtrlMFC::CommandSupportMail);
    ASSERT_EQ(list->mailed.size(), 1u);
    EXPECT_EQ(std::filesystem::path(list->mailed[0]).filename(), "export_logs.csv");
    EXPECT_TRUE(std::filesystem::exists(list->mailed[0]));
    pumpFor(30);
    EXPECT_EQ(list->mailFailures, 0);
    list->mailStarts = false;
    list->handleMenuCommand(GridTableListCtrlMFC::CommandSupportMail);
    EXPECT_EQ(list->mailFailures, 1);
    EXPECT_TRUE(std::filesystem::exists(list->mailed[0])) << "the export stays for the user";
    for (const std::string& path : list->mailed)
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

// The export for the support mail is made where only the user can reach it: a link that
// another user planted at a name of the shared temporary folder is never written through.
TEST_F(GridTableListCtrlTest, TheSupportMailsExportIsMadeInAFolderOfItsOwn)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "Time", "Text" }, 2));
    namespace fs = std::filesystem;
    const fs::path shared = configHome / "shared-tmp";
    fs::create_directories(shared);
    std::ofstream(configHome / "users-file") << "the user's own";
    fs::create_symlink(configHome / "users-file", shared / "export_logs.csv");
    const std::string savedTmp = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", shared.c_str(), 1);

    list->handleMenuCommand(GridTableListCtrlMFC::CommandSupportMail);
    list->handleMenuCommand(GridTableListCtrlMFC::CommandSupportMail);
    savedTmp.empty() ? ::unsetenv("TMPDIR") : ::setenv("TMPDIR", savedTmp.c_str(), 1);

    std::ifstream users(configHome / "users-file");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(users), {}), "the user's own");
    EXPECT_TRUE(fs::is_symlink(shared / "export_logs.csv"));
    EXPECT_TRUE(list->failures.empty());
    ASSERT_EQ(list->mailed.size(), 2u);
    EXPECT_NE(fs::path(list->mailed[0]).parent_path(), fs::path(list->mailed[1]).parent_path())
        << "each mail has a folder of its own";
    for (const fs::path attachment : list->mailed) {
        EXPECT_EQ(attachment.filename(), "export_logs.csv");
        EXPECT_EQ(attachment.parent_path().parent_path(), shared);
        EXPECT_FALSE(fs::is_symlink(attachment));
        EXPECT_EQ(fs::status(attachment.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
        std::ifstream exported(attachment);
        std::string header;
        std::getline(exported, header);
        EXPECT_EQ(header, "Time,Text\r");
    }
    pumpFor(30);
}

// The list's own support mail: the real mail road, its failures counted.
class MailingList : public GridTableListCtrlMFC {
public:
    using GridTableListCtrlMFC::GridTableListCtrlMFC;
    int mailFailures = 0;

protected:
    void reportMailFailure() override { ++mailFailures; }
};

TEST_F(GridTableListCtrlTest, TheSupportMailGoesThroughTheMailProgramToTheAddressOfTheSettings)
{
    // A stand-in of the mail program, first on PATH, writes its arguments one to a line, then
    // waits until the test opens its gate (as a mail client stays open until the user closes
    // it, here for 20 seconds at most) and ends with the status the test chose.
    const std::filesystem::path bin = configHome / "bin";
    const std::filesystem::path record = configHome / "mailed";
    const std::filesystem::path gate = configHome / "gate";
    const std::filesystem::path ended = configHome / "ended";
    std::filesystem::create_directories(bin);
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    std::ofstream(bin / CommonLib::MapiMail::kMailProgram)
        << "#!/bin/bash\nexec 3<> '" << gate.string() << "'\nprintf '%s\\n' \"$@\" > '" << record.string()
        << ".part'\nmv '" << record.string() << ".part' '" << record.string() << "'\n"
        << "[ -z \"$QUOR_MAIL_WAIT\" ] || read -t 20 line <&3\ntouch '" << ended.string()
        << "'\nexit \"${QUOR_MAIL_STATUS:-0}\"\n";
    std::filesystem::permissions(bin / CommonLib::MapiMail::kMailProgram, std::filesystem::perms::owner_all);
    const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    const auto mailed = [&] {
        std::vector<std::string> lines;
        if (!pumpUntil([&] { return std::filesystem::exists(record); }))
            return lines;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::filesystem::remove(record);
        return lines;
    };
    const auto openGate = [&] {
        const int fd = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0) << "the mail program is not waiting";
        EXPECT_EQ(::write(fd, "\n", 1), 1);
        ::close(fd);
    };
    const auto setAddress = [](const std::string& address) {
        SettingsFile::forPath(ColumnStateStore::programFilePath())
            ->put(boost::property_tree::ptree::path_type("app_settings/support_mail_address", '/'), address);
    };

    auto* mailing = new MailingList("Grid Mail List", ColumnWidths {});
    ASSERT_TRUE(mailing->create(wxRect(0, 0, 500, 200), frame, wxID_ANY));
    mailing->assignTable(std::make_shared<RowsTable>(std::vector<std::string> { "Time", "Text" }, 2));
    const std::string temporary = wxFileName::GetTempDir().utf8_string();

    setAddress("help@example.com");
    mailing->handleMenuCommand(GridTableListCtrlMFC::CommandSupportMail);
    const std::vector<std::string> arguments = mailed();
    ASSERT_EQ(arguments.size(), 5u);
    const std::filesystem::path exported = arguments[3];
    EXPECT_EQ(arguments,
        (std::vector<std::string> { "--subject", "Support data logs", "--attach", exported, "help@example.com" }));
    EXPECT_EQ(exported.filename(), "export_logs.csv");
    EXPECT_TRUE(std::filesystem::equivalent(exported.parent_path().parent_path(), temporary));
    EXPECT_TRUE(pumpUntil([&] { return std::filesystem::exists(ended); }));
    std::filesystem::remove(ended);
    pumpFor(30);
    EXPECT_EQ(mailing->mailFailures, 0);

    // No address set: told at once, and the mail program is not run.
    setAddress("");
    mailing->handleMenuCommand(GridTableListCtrlMFC::CommandSupportMail);
    EXPECT_EQ(mailing->mailFailures, 1);
    EXPECT_FALSE(std::filesystem::exists(record)) << "the mail program was run without a recipient";

    // The window does not wait for the mail program: the command returns while it still runs,
    // the list draws meanwhile, and the failure it reports is told when it ends. The exported
    // file stays for the user to send.
    setAddress("help@example.com");
    ::setenv("QUOR_MAIL_STATUS", "3", 1);
    ::setenv("QUOR_MAIL_WAIT", "1", 1);
    mailing->handleMenuCommand(GridTableListCtrlMFC::CommandSupportMail);
    ::unsetenv("QUOR_MAIL_WAIT");
    ::unsetenv("QUOR_MAIL_STATUS");
    EXPECT_FALSE(std::filesystem::exists(ended)) << "the window waited for the mail program";
    const std::vector<std::string> waiting = mailed();
    ASSERT_EQ(waiting.size(), 5u);
    pumpFor(100);
    EXPECT_EQ(mailing->mailFailures, 1) << "a failure was told before the mail program ended";
    EXPECT_FALSE(GuiTest::saveScreenshot(*mailing, "list_while_the_mail_program_runs").empty());
    openGate();
    EXPECT_TRUE(pumpUntil([&] { return mailing->mailFailures == 2; }, 30000));
    EXPECT_TRUE(std::filesystem::exists(waiting[3]));

    ::setenv("PATH", savedPath.c_str(), 1);
    mailing->Destroy();
    for (const std::string& path : { exported.string(), waiting[3] })
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

// The mail program may end after the list is gone (the window closed meanwhile): its answer
// then goes nowhere.
TEST_F(GridTableListCtrlTest, AMailAnswerAfterTheListIsGoneIsDropped)
{
    // Keeps the answer of the mail program rather than running one.
    struct KeptAnswerList : GridTableListCtrlMFC {
        KeptAnswerList()
            : GridTableListCtrlMFC("Grid Mail List", ColumnWidths {})
        {
        }
        bool sendSupportMail(const std::string& path, std::function<void(bool)> whenEnded) override
        {
            *exported = path;
            *answer = std::move(whenEnded);
            return true;
        }
        std::shared_ptr<std::string> exported = std::make_shared<std::string>();
        std::shared_ptr<std::function<void(bool)>> answer = std::make_shared<std::function<void(bool)>>();
    };
    auto* kept = new KeptAnswerList;
    ASSERT_TRUE(kept->create(wxRect(0, 0, 500, 200), frame, wxID_ANY));
    const auto exported = kept->exported;
    const auto answer = kept->answer;
    kept->handleMenuCommand(GridTableListCtrlMFC::CommandSupportMail);
    ASSERT_TRUE(*answer);
    kept->Destroy();
    pumpFor(30);
    std::thread([answer] { (*answer)(false); }).join();
    pumpFor(30);
    std::filesystem::remove_all(std::filesystem::path(*exported).parent_path());
}

TEST_F(GridTableListCtrlTest, UsersColumnLayoutIsKeptUnderDefaultAndRestoredForTheSameColumns)
{
    const std::filesystem::path settings = configHome / "Quorvelin" / "settings.json";
    std::filesystem::create_directories(settings.parent_path());
    std::ofstream(settings) << R"({"app_settings": {"com_port": "/dev/ttyUSB0"}})";

    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "Device", "Address", "State" }, 3));
    // The user widens "Address", drags "State" to the front and hides "Device".
    list->SetColSize(1, 180);
    list->SetColPos(2, 0);
    list->HideCol(0);
    wxGridSizeEvent resized(list->GetId(), wxEVT_GRID_COL_SIZE, list, 1);
    list->GetEventHandler()->ProcessEvent(resized);

    boost::property_tree::ptree stored;
    boost::property_tree::read_json(settings.string(), stored);
    EXPECT_EQ(stored.get<std::string>("app_settings.com_port"), "/dev/ttyUSB0") << "other settings are kept";
    const auto profile = stored.get_child_optional(
        boost::property_tree::ptree::path_type("list_views|Grid Test List|Default|columns", '|'));
    ASSERT_TRUE(profile);
    std::vector<std::string> order;
    for (const auto& [key, column] : *profile)
        order.push_back(column.get<std::string>("name") + (column.get<bool>("visible") ? "" : " hidden"));
    EXPECT_EQ(order, (std::vector<std::string> { "State", "Device hidden", "Address" }));

    struct Case {
        const char* profile;
        std::vector<std::string> columns;
        bool restored;
    };
    const Case cases[] = {
        { "Grid Test List", { "Device", "Address", "State" }, true },
        { "Grid Test List", { "Device", "Address", "Port" }, false }, // other columns
        { "Grid Other List", { "Device", "Address", "State" }, false }, // another list's section
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + c.columns.back());
        auto* again = new ScriptedList(c.profile, ColumnWidths { { 0, 140 }, { 1, 120 } });
        ASSERT_TRUE(again->create(wxRect(0, 0, 500, 200), frame, wxID_ANY));
        again->assignTable(std::make_shared<RowsTable>(c.columns, 2));
        EXPECT_EQ(again->GetColSize(1), c.restored ? 180 : 120);
        EXPECT_EQ(again->IsColShown(0), !c.restored);
        EXPECT_EQ(again->GetColAt(0), c.restored ? 2 : 0);
        again->Destroy();
    }
}

TEST_F(GridTableListCtrlTest, CheckCellsShowTheImageTheTableNames)
{
    auto rows = std::make_shared<RowsTable>(std::vector<std::string> { "Name", "On", "Log" }, 3);
    rows->kinds = { { "On", GridCellTraits::EditorCheckBox }, { "Log", GridCellTraits::EditorCheckBox } };
    EXPECT_EQ(list->imageList().GetImageCount(), 0);
    bindFromWorker(rows);
    rows->setCellText(1, "On", ""); // ticks row 1

    EXPECT_EQ(list->imageList().GetImageCount(), 2) << "one unticked and one ticked box for all check columns";
    EXPECT_EQ(list->imageList().GetSize(), wxSize(16, 16));
    EXPECT_EQ(list->cellImage(0, 1), 0);
    EXPECT_EQ(list->cellImage(1, 1), 1);
    EXPECT_EQ(list->cellImage(1, 2), 0);
    EXPECT_EQ(list->cellImage(1, 0), -1) << "a text column has no image";

    // The two images differ, and the drawn cells show them.
    const wxImage unticked = list->imageList().GetBitmap(0).ConvertToImage();
    const wxImage ticked = list->imageList().GetBitmap(1).ConvertToImage();
    ASSERT_TRUE(unticked.IsOk() && ticked.IsOk());
    EXPECT_NE(std::string(reinterpret_cast<const char*>(unticked.GetData()), 16 * 16 * 3),
        std::string(reinterpret_cast<const char*>(ticked.GetData()), 16 * 16 * 3));
    list->ForceRefresh();
    pumpFor(50);
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "list_view_check_images").empty());
}

TEST_F(GridTableListCtrlTest, ChoiceCellOffersWholeChoicesAndCancelHandsOverTheEmptyText)
{
    auto rows = std::make_shared<ChoiceRows>(std::vector<std::string> { "Name", "Port" }, 3);
    rows->kinds = { { "Port", GridCellTraits::EditorDropDown } };
    bindFromWorker(rows);

    auto startEdit = [&](int row) -> wxComboBox* {
        list->SetGridCursor(row, 1);
        list->EnableCellEditControl();
        wxGridCellEditor* editor = list->GetCellEditor(row, 1);
        auto* combo = dynamic_cast<wxComboBox*>(editor->GetControl());
        editor->DecRef();
        return combo;
    };
    auto items = [](wxComboBox& combo) {
        std::vector<std::string> texts;
        for (unsigned at = 0; at < combo.GetCount(); ++at)
            texts.push_back(combo.GetString(at).ToStdString());
        return texts;
    };

    wxComboBox* combo = startEdit(1);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(items(*combo), (std::vector<std::string> { "Port 1, Tx", "Port 1, Rx", "Port 2" }))
        << "a comma inside a choice split it in two";
    // Escape: the table is handed the empty text, and keeps its cell.
    const std::size_t before = rows->edits.size();
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(escape);
    pumpUntil([&] { return !list->IsCellEditControlEnabled(); });
    ASSERT_EQ(rows->edits.size(), before + 1);
    EXPECT_EQ(rows->edits.back().row, 1u);
    EXPECT_EQ(rows->edits.back().column, "Port");
    EXPECT_EQ(rows->edits.back().text, "");
    EXPECT_EQ(cell(1, 1), "Port 1");

    // A row without choices of its own gets the column's again; a choice made reaches the table.
    combo = startEdit(2);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(items(*combo), (std::vector<std::string> { "Port 1", "Port 2" }));
    combo = startEdit(1);
    combo->SetSelection(0);
    list->DisableCellEditControl();
    EXPECT_EQ(rows->edits.back().text, "Port 1, Tx");
    EXPECT_EQ(cell(1, 1), "Port 1, Tx");
}

// Choices that differ only by case: the edit opens on the cell's own choice, and ends without a
// pick writing nothing.
TEST_F(GridTableListCtrlTest, AChoiceCellOpensOnItsOwnChoiceAmongChoicesThatDifferByCase)
{
    class CaseTwins : public RowsTable {
    public:
        using RowsTable::RowsTable;
        std::vector<std::string> columnOptions(int) override { return { "PORT 1", "Port 1", "port 1" }; }
    };
    auto rows = std::make_shared<CaseTwins>(std::vector<std::string> { "Name", "Port" }, 2);
    rows->kinds = { { "Port", GridCellTraits::EditorDropDown } };
    bindFromWorker(rows);
    ASSERT_EQ(cell(1, 1), "Port 1");

    list->SetGridCursor(1, 1);
    list->EnableCellEditControl();
    wxGridCellEditor* editor = list->GetCellEditor(1, 1);
    auto* combo = dynamic_cast<wxComboBox*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetSelection(), 1);
    const std::size_t before = rows->edits.size();
    list->DisableCellEditControl();
    ASSERT_EQ(rows->edits.size(), before + 1);
    EXPECT_EQ(rows->edits.back().text, "") << "an edit without a pick wrote a choice";
    EXPECT_EQ(cell(1, 1), "Port 1");
}

TEST_F(GridTableListCtrlTest, AListClosedWhileACellIsEditedClosesTheEditorFirst)
{
    auto rows = std::make_shared<RowsTable>(std::vector<std::string> { "Input", "Output" }, 2);
    rows->kinds = { { "Output", GridCellTraits::EditorNumeric } };
    bindFromWorker(rows);
    rows = nullptr;
    list->SetGridCursor(1, 1);
    list->EnableCellEditControl();
    ASSERT_TRUE(list->IsCellEditControlEnabled());
    // The list holds the table's last share: both go together.
    table->removeObserver(list);
    const std::weak_ptr<RowsTable> bound = table;
    table = nullptr;
    list->Destroy(); // the grid's own destructor hid the editor through the list's gone table
    EXPECT_TRUE(pumpUntil([&] { return bound.expired(); }));
}

} // namespace grid_table_list_ctrl_test_cases
