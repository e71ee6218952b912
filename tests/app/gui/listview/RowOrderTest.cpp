#include "app/gui/listview/RowOrder.h"

#include <gtest/gtest.h>

namespace {

using GuiLib::cellTextBefore;
using GuiLib::sortedPositions;

TEST(RowOrderTest, CellsCompareByTheirLeadingNumberThenAsText)
{
    struct Case {
        const char* a;
        const char* b;
        bool before;
    };
    const Case cases[] {
        { "9", "10", true }, // by value, not character by character
        { "10", "9", false },
        { "127 (Engine)", "128", true },
        { "-5", "3", true },
        { "0.25", "0.3", true },
        { "  42", "100", true }, // padded numbers
        { "", "1", true }, // a text without a number comes first
        { "n/a", "0", true },
        { "0", "n/a", false },
        { "apple", "Banana", true }, // text without regard to case
        { "Banana", "apple", false },
        { "inf", "nan", true }, // words, not numbers
        { "60928 a", "60928 b", true }, // equal numbers: the whole text
        { "7", "7", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellTextBefore(c.a, c.b), c.before) << '"' << c.a << "\" before \"" << c.b << '"';
}

TEST(RowOrderTest, EqualCellsKeepTheTablesOrderBothWays)
{
    const std::vector<std::string> keys { "2", "10", "2", "1", "10" };
    EXPECT_EQ(sortedPositions(keys, true), (std::vector<std::size_t> { 3, 0, 2, 1, 4 }));
    EXPECT_EQ(sortedPositions(keys, false), (std::vector<std::size_t> { 1, 4, 0, 2, 3 }));
    EXPECT_TRUE(sortedPositions({}, true).empty());
}

} // namespace
