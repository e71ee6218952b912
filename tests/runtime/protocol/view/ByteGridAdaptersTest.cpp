/*
 * Checks the grids that show an element's plain bytes and those for the log's own elements. Each
 * grid is made by the element's makeGrid and then read through three tables, "list", "title" and
 * "fields", by row and column name. The grids are read after their element is gone, so they must
 * keep what they show. Reads outside a table are expected to give fixed texts, not failures.
 */
#include "common/tables/IGrid.h"
#include "common/tables/IGridTable.h"
#include "runtime/protocol/ebl/EBLDoc.h"
#include "runtime/protocol/ebl/MsgVariantToGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace byte_grid_adapters_test_cases {

using namespace QuorKitLib;

namespace {

// The element is a local and dies on return, so the grid handed back has to stand without it. Note
// that setData takes the size first.
std::shared_ptr<CommonLib::IGrid> gridOf(std::int32_t variant, const std::vector<std::uint8_t>& payload)
{
    EBLElement element(EBLTimeStamp {}, variant);
    element.setData(payload.size(), payload.data());
    return element.makeGrid();
}

} // namespace

TEST(ByteGridAdapters, RecordedRunShowsItsBytes)
{
    // Made from a loaded document, kept after the document (and its elements) are gone.
    std::shared_ptr<CommonLib::IGrid> grid;
    {
        EBLDoc doc;
        const std::uint8_t file[] = { 0x41, 0x42, 0x43 };
        doc.loadBytes(file, sizeof file);
        // Made inside the block so that the document is destroyed before the first cell is read.
        grid = doc.begin()->makeGrid();
    }
    EXPECT_EQ(grid->name(), "QuorZoz");
    ASSERT_EQ(grid->tableCount(), 3u);
    EXPECT_EQ(grid->tableAt(0)->name(), "list");
    EXPECT_EQ(grid->tableAt(1)->name(), "title");
    const auto fields = grid->tableByName("fields");
    ASSERT_EQ(fields->rowCount(), 3u);
    EXPECT_EQ(fields->cellText(1, "Index"), "1");
    EXPECT_EQ(fields->cellText(1, "Hex"), "0x42");
    EXPECT_EQ(fields->cellText(1, "Decimal"), "66");
    EXPECT_EQ(fields->cellText(1, "Char"), "B");
    // Rows count from 0, so row 3 is the first one past the three bytes.
    EXPECT_EQ(fields->cellText(3, "Hex"), "Row Out Of Range");
    EXPECT_EQ(fields->cellText(0, "Colour"), "Column Out Of Range");
    // Row 2 and column 3 are the last valid indexes of the three rows and four columns.
    EXPECT_EQ(fields->cellMetaData(2, 3), "Valid");
    EXPECT_EQ(fields->cellMetaData(3, 0), "Error");
    EXPECT_EQ(fields->rowId(2), "field = 2");
    EXPECT_EQ(grid->tableByName("title")->cellText(2, ""), "3 data bytes");
    // The title table has its own text for a bad row, unlike the list and fields tables.
    EXPECT_EQ(grid->tableByName("title")->cellText(3, ""), "Bad row");
    EXPECT_EQ(grid->tableByName("list")->cellText(0, "Data"), "41 42 43");
    EXPECT_EQ(grid->tableByName("list")->cellText(0, "Size"), "3");
}

TEST(ByteGridAdapters, LogElementShowsItsTypeAndVersion)
{
    // The first byte is the element's type; the rest is its value, low byte first. EA 03 is 0x3EA
    // = 1002, shown as v1.002.
    const auto version = gridOf(kVariantEblElement, { 0x01, 0xEA, 0x03, 0x00, 0x00 });
    EXPECT_EQ(version->name(), "EBL Element");
    const auto list = version->tableByName("list");
    EXPECT_EQ(list->cellText(0, "Name"), "EBL File Version");
    EXPECT_EQ(list->cellText(0, "Data"), "v1.002");
    EXPECT_EQ(list->cellText(0, "Line"), "");
    const auto title = version->tableByName("title");
    EXPECT_EQ(title->cellText(0, ""), "EBL Element 0x01");
    EXPECT_EQ(title->cellText(1, ""), "EBL File Version Information");
    EXPECT_EQ(version->tableByName("fields")->cellText(1, "Hex"), "0xEA");

    const auto other = gridOf(kVariantEblElement, { 0x07, 0x0A });
    EXPECT_EQ(other->tableByName("list")->cellText(0, "Name"), "Unknown EBL Element");
    EXPECT_EQ(other->tableByName("list")->cellText(0, "Data"), "07 0A");
    // The hex in this table is not padded to two digits, while the list's data text is.
    EXPECT_EQ(other->tableByName("fields")->cellText(1, "Hex"), "0xA");
    EXPECT_EQ(other->tableByName("title")->cellText(1, ""), "Unknown EBL File element");
    // Without a payload there is no type byte, and the title shows type 0x00.
    EXPECT_EQ(gridOf(kVariantEblElement, {})->tableByName("title")->cellText(0, ""), "EBL Element 0x00");
}

} // namespace byte_grid_adapters_test_cases
