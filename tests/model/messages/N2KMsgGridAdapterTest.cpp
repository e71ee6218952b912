/*
 * Checks the tables that present a message in a grid: a one-row list, a title and a table of its
 * fields. Tests fetch a table by name and read cells by row number and heading, comparing them
 * with literals or with the field's own texts. The adapter shows a copy of the message and can be
 * given a collection that decides the timestamp's colour. The last tests cover the mapping from
 * variant numbers to colours, including calls from several threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/tables/GridCellTraits.h"
#include "common/tables/IGridTable.h"
#include "model/messages/IMessageCollection.h"
#include "model/messages/MsgVariantToColour.h"
#include "model/messages/N2KMsgGridAdapter.h"
#include "N2KTestMessages.h"

namespace n2_k_msg_grid_adapter_test_cases {

namespace {

using n2ktest::message;

// A full wind payload, long enough to yield all five fields; tests that need a shorter one spell
// it out.
const std::vector<std::uint8_t> kWind { 0x01, 0x10, 0x00, 0x20, 0x00, 0xFA, 0xFF, 0xFF };

// The caller keeps only the table's shared pointer, so the tests read tables without holding on to
// the grid.
std::shared_ptr<CommonLib::IGridTable> tableOf(N2KMsg& m, const char* name)
{
    return m.grid()->tableByName(name);
}

TEST(N2KMsgGridAdapter, HoldsListTitleAndFieldsTablesInThatOrder)
{
    // After the payload come source, destination, priority and a timestamp in milliseconds, which
    // the list shows in seconds: 12345 becomes 12.345.
    N2KMsg m = message(130306, kWind, 3, 255, 2, 12345);
    const auto grid = m.grid();
    ASSERT_EQ(grid->tableCount(), 3u);
    EXPECT_EQ(grid->tableAt(0)->name(), "list");
    EXPECT_EQ(grid->tableAt(1)->name(), "title");
    EXPECT_EQ(grid->tableAt(2)->name(), "fields");
    EXPECT_EQ(grid->tableAt(0)->title(), "N2K Message");
    EXPECT_EQ(grid->tableAt(2)->title(), "N2K PGN Fields");
}

TEST(N2KMsgGridAdapter, ListRowShowsTheMessageByHeading)
{
    N2KMsg m = message(130306, kWind, 3, 255, 2, 12345);
    const auto list = tableOf(m, "list");
    ASSERT_EQ(list->columnCount(), 10u);
    EXPECT_EQ(list->columnName(0), "Line");
    EXPECT_EQ(list->columnName(9), "Data");
    EXPECT_EQ(list->rowCount(), 1u);
    // Cells are looked up by heading, so the pairs need not follow the column order. All ten
    // headings occur, and Line and Type are empty for this message.
    const std::pair<const char*, const char*> cells[] = {
        { "Timestamp", "12.345" },
        { "PGN", "130306" },
        { "Name", "Wind Data" },
        { "Src", "3" },
        { "Dest", "255" },
        { "Pri", "2" },
        { "Size", "8" },
        { "Data", "01 10 00 20 00 FA FF FF" },
        { "Line", "" },
        { "Type", "" },
    };
    for (const auto& c : cells)
        EXPECT_EQ(list->cellText(0, c.first), c.second) << c.first;
}

TEST(N2KMsgGridAdapter, TitleRows)
{
    // Four bytes cover the starts of the fields at bits 0, 8 and 24. The next would start at bit
    // 40, so the title counts 3 data fields.
    N2KMsg global = message(130306, { 0x01, 0x10, 0x00, 0x20 }, 3, 255, 2);
    const auto title = tableOf(global, "title");
    EXPECT_EQ(title->rowCount(), 3u);
    EXPECT_EQ(title->columnCount(), 1u);
    EXPECT_EQ(title->columnName(0), "");
    EXPECT_EQ(title->cellText(0, ""), "PGN 130306 / 1FD02");
    EXPECT_EQ(title->cellText(1, ""), "Wind Data");
    EXPECT_EQ(title->cellText(2, ""), "Source Address 3 to 255 (Global), Priority 2, 3 data fields");
    EXPECT_EQ(title->cellText(3, ""), "Bad row");
    // Destination 9 is shown without the "(Global)" that 255 gets, and the three payload bytes
    // form a single field.
    N2KMsg addressed = message(59904, { 0x00, 0xEE, 0x00 }, 3, 9, 6);
    EXPECT_EQ(tableOf(addressed, "title")->cellText(2, ""), "Source Address 3 to 9, Priority 6, 1 data fields");
}

TEST(N2KMsgGridAdapter, FieldsTableRowsAndOutOfRange)
{
    N2KMsg m = message(130306, kWind);
    const auto fields = tableOf(m, "fields");
    ASSERT_EQ(fields->rowCount(), 5u);
    EXPECT_EQ(fields->columnName(4), "User Data");
    // Rows count from 0 but the Field column shows the one-based number, so row 1 reads 2.
    EXPECT_EQ(fields->cellText(1, "Field"), "2");
    EXPECT_EQ(fields->cellText(1, "Name"), "Wind Speed");
    EXPECT_EQ(fields->cellText(1, "User Units"), "Knots");
    EXPECT_EQ(fields->cellText(1, "Data"), m.fieldAt(1)->valueText(false));
    EXPECT_EQ(fields->cellText(1, "User Data"), m.fieldAt(1)->valueText(true));
    // Row 5 is the first one behind the five fields. A bad row and an unknown heading each give
    // their own text instead of throwing.
    EXPECT_EQ(fields->cellText(5, "Field"), "Row Out Of Range");
    EXPECT_EQ(fields->cellText(0, "Foo"), "Column Out Of Range");

    N2KMsg unknown = message(127003, { 1, 2, 3, 4, 5, 6, 7, 8 });
    // For this PGN the 8 bytes still give one row, so the table is not empty.
    EXPECT_EQ(tableOf(unknown, "fields")->rowCount(), 1u);
}

TEST(N2KMsgGridAdapter, ShowsItsOwnCopyOfTheMessage)
{
    N2KMsg m = message(130306, kWind, 3, 255, 2, 1000);
    const auto list = tableOf(m, "list");
    // The table has to be fetched before this change: it shows the message as it was then, so the
    // cell stays at 1.000 rather than 5.000.
    m.timestamp = 5000;
    EXPECT_EQ(list->cellText(0, "Timestamp"), "1.000");
}

// Colours only the Timestamp column and counts how often it is asked.
struct Collection : IMessageCollection {
    bool cellTraits(std::size_t, const std::string& column, CommonLib::GridCellTraits& traits) override
    {
        // Counted ahead of the column check, so a request for another column would show up in the
        // count too.
        ++calls;
        if (column != "Timestamp")
            return false;
        traits.setTextColour(0x123456);
        return true;
    }
    int calls = 0;
};

TEST(N2KMsgGridAdapter, TimestampColourComesFromTheCollectionWhenThereIsOne)
{
    N2KMsg m = message(130306, kWind);
    // Declared before the adapter that receives its address, so it is destroyed after the
    // adapter's local pointer.
    Collection collection;
    auto adapter = std::make_shared<N2KMsgGridAdapter>(m, &collection);
    const auto list = adapter->tableByName("list");
    CommonLib::GridCellTraits stamp;
    EXPECT_TRUE(list->cellTraits(0, "Timestamp", stamp));
    EXPECT_EQ(stamp.textColour, 0x123456u);
    CommonLib::GridCellTraits other;
    EXPECT_TRUE(list->cellTraits(0, "PGN", other));
    EXPECT_TRUE(other.textColourSet);
    EXPECT_EQ(other.textColour, 0u);
    // Two cells were queried, but only the Timestamp one reached the collection; the PGN cell got
    // its colour 0 without it.
    EXPECT_EQ(collection.calls, 1);

    CommonLib::GridCellTraits own;
    // This table comes from the message's own grid, not from the adapter above, and its timestamp
    // has colour 0.
    EXPECT_TRUE(tableOf(m, "list")->cellTraits(0, "Timestamp", own));
    EXPECT_EQ(own.textColour, 0u);
}

TEST(MsgVariantToColour, KnownVariantsAndNoColourForOthers)
{
    // Neighbouring numbers need not share a result: 1794 has a colour, while 1795 right behind it
    // gives kNoColour, as does the negative -1.
    const std::pair<int, std::uint32_t> cases[] = {
        { 0, 0x00FFFF },
        { 256, 0x13458B },
        { 512, 0 },
        { 515, 0x0000FF },
        { 769, 0xA000A0 },
        { 1029, 0xFF0000 },
        { 1030, 0x800000 },
        { 1280, 0 },
        { 1537, 0xD30094 },
        { 1794, 0x008CFF },
        { 1033, kNoColour },
        { -1, kNoColour },
        { 1795, kNoColour },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsgVariantToColour(c.first), c.second) << c.first;
}

TEST(MsgVariantToColour, FirstCallsFromManyThreadsAgree)
{
    // The threads hold a reference to this counter, so it must outlive them. It is atomic because
    // eight threads may add to it at the same time.
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&wrong] {
            // Each pass asks for one number with a colour and one without, 800 passes over all
            // threads, and adds at most one to the count.
            for (int n = 0; n < 100; ++n)
                if (MsgVariantToColour(1792) != 0x008CFF || MsgVariantToColour(4) != kNoColour)
                    ++wrong;
        });
    // Joining first makes the final count complete, and a thread still joinable when the vector is
    // destroyed would end the program.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace

} // namespace n2_k_msg_grid_adapter_test_cases
