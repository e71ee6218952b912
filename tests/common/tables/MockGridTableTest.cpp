#include "common/tables/MockGrid.h"
#include "common/tables/MockGridTable.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

namespace mock_grid_table_test_cases {

namespace {

using namespace CommonLib;

TEST(MockGridTableTest, MakesUpItsTextsFromNumbers)
{
    auto table = std::make_shared<MockGridTable>(3, 2, "built", "Mock");
    // The name is the fixed text "Title"; neither "built" nor "Mock" changes it, and only the
    // title follows an argument.
    EXPECT_EQ(table->name(), "Title");
    EXPECT_EQ(table->title(), "Mock");
    EXPECT_EQ(table->rowCount(), 3u);
    ASSERT_EQ(table->columnCount(), 2u);
    EXPECT_EQ(table->columnName(0), "COL_00");
    EXPECT_EQ(table->columnName(1), "COL_01");
    EXPECT_EQ(table->sortOrder(), (std::vector<std::string> { "COL_00", "COL_01" }));

    struct Case {
        std::size_t row;
        std::size_t column;
        const char* rowId;
        const char* cellText;
        const char* metaData;
    };
    // clang-format off
    const Case cases[] = {
        { 0, 0, "row", "R 00 C COL_00", "cellMetaData_00" },
        { 2, 1, "ROW_02", "R 02 C COL_01", "cellMetaData_01" },
        { 3, 2, "ROW Error", "R 03 C COL_02", "cellMetaDataErr" },
        { 7, 9, "ROW Error", "R 07 C COL_09", "cellMetaDataErr" },   // no range check on texts
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string column = "COL_0" + std::to_string(c.column);
        // Row 0 answers "row", later rows up to the count answer with their number, and from row 3
        // of 3 onwards the error text comes back.
        EXPECT_EQ(table->rowId(c.row), c.rowId) << c.row;
        EXPECT_EQ(table->cellText(c.row, column), c.cellText) << c.row;
        EXPECT_EQ(table->cellMetaData(c.row, c.column), c.metaData) << c.column;
    }
}

TEST(MockGridTableTest, NullAndErrorTablesDifferOnlyInTitle)
{
    struct Case {
        std::shared_ptr<IGridTable> table;
        const char* title;
        std::size_t rows;
        std::size_t columns;
    };
    // Negative sizes become zero, so -4 rows and -1 columns make an empty table.
    const Case cases[] = {
        { makeNullTable(0, 0), "Null Table", 0, 0 },
        { makeNullTable(2, 3), "Null Table", 2, 3 },
        { makeErrorTable(1, 1), "error", 1, 1 },
        { makeErrorTable(-4, -1), "error", 0, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table->title(), c.title);
        EXPECT_EQ(c.table->name(), "Title");
        EXPECT_EQ(c.table->rowCount(), c.rows) << c.title;
        EXPECT_EQ(c.table->columnCount(), c.columns) << c.title;
        EXPECT_EQ(c.table->lockedSelf(), c.table) << "made by make_shared, so it can hand itself out";
    }

    boost::property_tree::ptree json;
    makeNullTable(0, 0)->toJson(json);
    // The JSON "table_name" carries the title here, not the "Title" that name() returns.
    EXPECT_EQ(json.get<std::string>("table_name"), "Null Table");
    EXPECT_TRUE(json.get_child("rows").empty());
}

TEST(NullGridTest, HoldsOneEmptyTableThatNoNameFinds)
{
    auto grid = std::make_shared<NullGrid>();
    EXPECT_EQ(grid->name(), "mock");
    ASSERT_EQ(grid->tableCount(), 1u);
    const auto table = grid->tableAt(0);
    EXPECT_EQ(table->title(), "Null Table");
    EXPECT_EQ(table->rowCount(), 0u);

    const auto byName = grid->tableByName("null");
    // The held table is reachable by index only: even its own title, "Null Table", leads to the
    // placeholder.
    EXPECT_NE(byName, table);
    EXPECT_EQ(byName, grid->placeholderTable());
    EXPECT_EQ(grid->tableByName("Null Table"), byName);
}

} // namespace

} // namespace mock_grid_table_test_cases
