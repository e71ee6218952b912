/*
 * Reads a parsed sentence back through the grid that N183Msg::grid() hands out, the way a table
 * view would. Each test builds a message from text with the shared message() helper, takes tables
 * by position or by name, and compares counts, headings or cell texts.
 */
#include <gtest/gtest.h>

#include "common/tables/IGrid.h"
#include "common/tables/IGridTable.h"
#include "model/messages/N183MsgGridAdapter.h"
#include "N183TestMessages.h"

namespace n183_msg_grid_adapter_test_cases {

namespace {

using n183test::message;

const char* const kMtw = "$IIMTW,12.5,C*1A";

TEST(N183MsgGridAdapter, TablesInOrderAndTheSameAdapterOnEveryCall)
{
    N183Msg m = message(kMtw);
    const auto grid = m.grid();
    EXPECT_EQ(m.grid(), grid);
    EXPECT_EQ(grid->name(), "NMEA 0183 Message");
    ASSERT_EQ(grid->tableCount(), 3u);
    EXPECT_EQ(grid->tableAt(0)->name(), "list");
    EXPECT_EQ(grid->tableAt(1)->name(), "title");
    EXPECT_EQ(grid->tableAt(2)->name(), "fields");
    EXPECT_EQ(grid->tableAt(2)->title(), "N183 message fields");
    EXPECT_TRUE(grid->tableAt(0)->isSortable());
}

TEST(N183MsgGridAdapter, ListRowShowsTheMessageAndItsOwnTime)
{
    // 1 h 2 min 3.456 s of ticks.
    N183Msg m = message(kMtw, 3723456);
    const auto list = m.grid()->tableByName("list");
    ASSERT_EQ(list->columnCount(), 7u);
    EXPECT_EQ(list->columnName(6), "Data");
    // Cells are asked for by column name, so this order need not match the column order: Data is
    // column 6, the last, yet Line follows it here.
    const std::pair<const char*, const char*> cells[] = {
        { "Timestamp", "01:02:03:456" },
        { "Talker", "II" },
        { "Formatter", "MTW" },
        { "Name", "Mean Temperature of Water" },
        { "Size", "16" },
        { "Data", "12.5,C" },
        { "Line", "" },
    };
    for (const auto& c : cells)
        EXPECT_EQ(list->cellText(0, c.first), c.second) << c.first;
    // Row 1 is past the message's own row. This table answers with an empty text, while the fields
    // table gives an error text.
    EXPECT_EQ(list->cellText(1, "Talker"), "");
    // Drawn again later, the row keeps the time its sentence arrived.
    EXPECT_EQ(list->cellText(0, "Timestamp"), "01:02:03:456");
}

TEST(N183MsgGridAdapter, HeaderTableHasTheFourTitleLinesAndNoColumns)
{
    N183Msg m = message(kMtw);
    const auto title = m.grid()->tableByName("title");
    EXPECT_EQ(title->rowCount(), 4u);
    EXPECT_EQ(title->columnCount(), 0u);
    EXPECT_EQ(title->rowId(2), "Length = 16");
    // With no columns to choose from, the column name is ignored and the row's title line comes
    // back.
    EXPECT_EQ(title->cellText(2, "anything"), "Length = 16");
    EXPECT_EQ(title->cellText(0, ""), "Formatter MTW");
}

TEST(N183MsgGridAdapter, FieldsTableFollowsTheMessage)
{
    N183Msg m = message(kMtw);
    const auto fields = m.grid()->tableByName("fields");
    EXPECT_EQ(fields->rowCount(), 1u);
    EXPECT_EQ(fields->columnCount(), 4u);
    EXPECT_EQ(fields->columnName(0), "Field");
    EXPECT_EQ(fields->columnName(3), "Units");
    // The literal is split because C is a hex digit and would otherwise be read as part of the
    // \xB0 escape.
    EXPECT_EQ(fields->cellText(0, "Data"),
        "12.5 \xB0"
        "C Sea");
    EXPECT_EQ(fields->cellText(1, "Data"), "Row out of range");

    N183Msg unknown = message("$GPXYZ,1,2");
    EXPECT_EQ(unknown.grid()->tableByName("fields")->rowCount(), 0u);
}

} // namespace

} // namespace n183_msg_grid_adapter_test_cases
