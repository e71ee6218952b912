#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/numeric/CGridNumericEditorText.h"
#include "common/errors/QVNErrorCode.h"
#include "app/gui/support/KeyTyping.h"
#include "app/gui/support/RowsTable.h"
#include "app/gui/support/WxTestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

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
    bool sendSupportMail(const std::string& path) override
    {
        mailed.push_back(path);
        return mailStarts;
    }
    void reportMailFailure() override { ++mailFailures; }
};

struct CountingListener : IGridReflect {
    int changes = 0;
    void reflectGridChange() override { ++changes; }
};

class GridTableListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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

TEST_F(GridTableListCtrlTest, ColumnsAreRebuiltOnlyWhenTheirNamesChange)
{
    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 3));
    list->SetColSize(1, 222); // the user's layout

    bindFromWorker(std::make_shared<RowsTable>(std::vector<std::string> { "A", "B" }, 5));
    EXPECT_EQ(list->GetColSize(1), 222);
    EXPECT_EQ(list->GetNumberRows(), 5);

    EXPECT_FALSE(list->emptyText().IsShown());
    auto noColumns = std::make_shared<RowsTable>(std::vector<std::string> {}, 0);
    list->assignTable(noColumns);
    EXPECT_EQ(list->columnNames(), (std::vector<std::string> { "A", "B" }));
    EXPECT_TRUE(list->emptyText().IsShown());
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

    std::thread([&] { list->clearSelection(); }).join();
    EXPECT_TRUE(list->IsInSelection(3, 0)) << "the worker thread touched the window";
    ASSERT_TRUE(pumpUntil([&] { return !list->IsInSelection(3, 0); }));

    postGridMessage(list, WM_GRID_SELECT_ROW, 4);
    ASSERT_TRUE(pumpUntil([&] { return list->IsInSelection(4, 0); }));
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
    EXPECT_EQ(list->mailFailures, 0);
    list->mailStarts = false;
    list->handleMenuCommand(GridTableListCtrlMFC::CommandSupportMail);
    EXPECT_EQ(list->mailFailures, 1);
    EXPECT_TRUE(std::filesystem::exists(list->mailed[0])) << "the export stays for the user";
    std::filesystem::remove(list->mailed[0]);
}
