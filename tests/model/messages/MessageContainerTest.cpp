/*
 * Exercises the container that turns a stream of messages into a table with one row per key.
 * Messages enter through onMessageObject and wait in a queue; update moves them into the history
 * and the rows and then notifies the table observers. Queue, history and rows have separate
 * limits, and the tests check what is given up at each of them. Others cover row clicks, clearing,
 * comparing histories and use from several threads. Most tests must call update before they look
 * at rows, as queued messages are not shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/tables/IGridObserver.h"
#include "common/tables/IGridTable.h"
#include "model/messages/MessageContainer.h"
#include "model/messages/N183Msg.h"
#include "model/messages/N2KMsg.h"
#include "N183TestMessages.h"
#include "N2KTestMessages.h"

namespace message_container_test_cases {

namespace {

struct CountingObserver : CommonLib::IGridObserver {
    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override
    {
        ++changes;
        last = grid;
    }
    int changes = 0;
    std::shared_ptr<CommonLib::IGrid> last;
};

// Collects what compareHistory hands over, keeping the pointers so that a test can check the
// identity of a message as well as the number.
struct Collecting : IMessageObjectObserver {
    void onMessageObject(std::shared_ptr<IMessageObject> message) override { received.push_back(message); }
    bool update() override { return true; }
    std::vector<std::shared_ptr<IMessageObject>> received;
};

// The payload is the same on every call, so two of these messages differ in source and timestamp
// alone. With the PGN fixed, the source decides which row a message goes to.
std::shared_ptr<N2KMsg> wind(std::uint8_t source, std::uint32_t timestamp = 0)
{
    return std::make_shared<N2KMsg>(
        n2ktest::frameOf(130306, { 0x01, 0x10, 0x00, 0x20, 0x00, 0xFA, 0xFF, 0xFF }, source, 255, 2, timestamp));
}

std::shared_ptr<MessageContainer> container(std::size_t limit = 10000)
{
    return std::make_shared<MessageContainer>("Live", "Live", limit);
}

TEST(MessageContainer, OneRowPerKeyShowingTheNewestInKeyOrder)
{
    auto c = container();
    c->onMessageObject(wind(2, 1000));
    c->onMessageObject(wind(1, 2000));
    c->onMessageObject(wind(2, 3000));
    EXPECT_EQ(c->rowCount(), 0u); // nothing shows before the next update
    EXPECT_TRUE(c->update());
    ASSERT_EQ(c->rowCount(), 2u);
    // Source 2 arrived first, yet source 1 has the first row. The row for source 2 shows 3000 from
    // its second message, not 1000, and a row past the end answers "OOR".
    EXPECT_EQ(c->cellText(0, "Src"), "1");
    EXPECT_EQ(c->cellText(1, "Src"), "2");
    EXPECT_EQ(c->cellText(1, "Timestamp"), "3.000");
    EXPECT_EQ(c->cellText(0, "Line"), "1");
    EXPECT_EQ(c->cellText(2, "Src"), "OOR");
    EXPECT_EQ(c->historyCount(), 3u);
}

// The same class shows ten columns for NMEA 2000 and seven for NMEA 0183, so the column set is not
// fixed at construction. The tests read it after an update has made a row.
TEST(MessageContainer, ColumnsComeFromTheFirstRowsListTable)
{
    auto n2k = container();
    n2k->onMessageObject(wind(1));
    n2k->update();
    ASSERT_EQ(n2k->columnCount(), 10u);
    EXPECT_EQ(n2k->columnName(3), "PGN");

    auto n183 = container();
    n183->onMessageObject(std::make_shared<N183Msg>(n183test::record("$IIMTW,12.5,C*1A", 5000)));
    n183->update();
    ASSERT_EQ(n183->columnCount(), 7u);
    EXPECT_EQ(n183->columnName(2), "Talker");
    EXPECT_EQ(n183->cellText(0, "Formatter"), "MTW");
}

TEST(MessageContainer, HistoryIsBoundedWhileRowsKeepTheNewestOfEachKey)
{
    auto c = container(10000);
    const auto first = wind(7);
    // With the 10000 messages below, 10001 enter a history of 10000, so this one is pushed out.
    // Sources 0 to 4 and 7 still make six rows, with 7 last in key order.
    c->onMessageObject(first);
    for (int i = 0; i < 10000; ++i)
        c->onMessageObject(wind(static_cast<std::uint8_t>(i % 5)));
    c->update();
    EXPECT_EQ(c->historyCount(), 10000u);
    // The first message left the history but is still the newest of its key.
    EXPECT_EQ(c->rowCount(), 6u);
    EXPECT_EQ(c->cellText(5, "Src"), "7");
    Collecting missing;
    auto other = container(20000);
    other->onMessageObject(first);
    other->update();
    // The message that other holds and c's history lacks is handed to the collector. Its surviving
    // row in c does not count as history.
    EXPECT_FALSE(other->compareHistory(*c, missing));
    ASSERT_EQ(missing.received.size(), 1u);
    EXPECT_EQ(missing.received[0], first);
}

// Every message a new source/message pair: the rows stop at their limit, the keys updated
// longest ago make room and are counted, and the rows stay in key order.
TEST(MessageContainer, RowsAreBoundedGivingUpTheKeysUpdatedLongestAgo)
{
    // The last argument limits the rows to 4. The 0 before it does not make a queue of no length:
    // all six messages below get through, as 4 rows and 2 evictions show.
    auto c = std::make_shared<MessageContainer>("Live", "Live", 100, 0, 4);
    for (std::uint8_t source = 10; source < 16; ++source)
        c->onMessageObject(wind(source));
    c->update();
    EXPECT_EQ(c->rowCount(), 4u);
    EXPECT_EQ(c->evictedCount(), 2u);
    // 12 is updated again, so 13 is now the one updated longest ago.
    c->onMessageObject(wind(12, 500));
    c->onMessageObject(wind(20));
    c->update();
    ASSERT_EQ(c->rowCount(), 4u);
    EXPECT_EQ(c->evictedCount(), 3u);
    std::vector<std::string> sources;
    for (std::size_t row = 0; row < c->rowCount(); ++row)
        sources.push_back(c->cellText(row, "Src"));
    EXPECT_EQ(sources, (std::vector<std::string> { "12", "14", "15", "20" }));

    // A long flood, taken in as the periodic update does, keeps the rows at the limit.
    for (int i = 0; i < 20000; ++i) {
        // 80 PGNs times 250 sources give 20000 different keys. The PGNs are multiples of 256 and
        // so differ from 130306, which the existing rows use. With the table already full, each
        // message therefore evicts exactly one row.
        c->onMessageObject(std::make_shared<N2KMsg>(n2ktest::frameOf(
            static_cast<std::uint32_t>(126208 + 256 * (i / 250)), { 0x01, 0x02 }, static_cast<std::uint8_t>(i % 250), 255, 2, 0)));
        if (i % 100 == 99)
            c->update();
    }
    EXPECT_EQ(c->rowCount(), 4u);
    EXPECT_EQ(c->evictedCount(), 3u + 20000u);
}

TEST(MessageContainer, AStalledUpdateKeepsTheNewestQueuedMessagesAndCountsTheRest)
{
    // The queue holds 3 messages, so sources 1 and 2 are dropped when 4 and 5 arrive, and the
    // first row after the update is source 3.
    auto c = std::make_shared<MessageContainer>("Live", "Live", 10000, 3);
    for (std::uint8_t source = 1; source <= 5; ++source)
        c->onMessageObject(wind(source));
    EXPECT_EQ(c->pendingCount(), 3u);
    EXPECT_EQ(c->droppedCount(), 2u);
    c->update();
    ASSERT_EQ(c->rowCount(), 3u);
    EXPECT_EQ(c->cellText(0, "Src"), "3");
    EXPECT_EQ(c->pendingCount(), 0u);
    // The queue takes its full limit again after an update; the count of drops stays.
    for (std::uint8_t source = 1; source <= 3; ++source)
        c->onMessageObject(wind(source));
    EXPECT_EQ(c->droppedCount(), 2u);
    c->clearMessages();
    EXPECT_EQ(c->pendingCount(), 0u);
}

TEST(MessageContainer, UpdatesRefreshOnlyWhenThereAreRows)
{
    auto c = container();
    CountingObserver table;
    c->addObserver(&table);
    c->update();
    EXPECT_EQ(table.changes, 0);
    c->onMessageObject(wind(1));
    c->update();
    EXPECT_EQ(table.changes, 1);
    EXPECT_EQ(table.last, std::static_pointer_cast<CommonLib::IGrid>(c));
    c->update();
    // An update with nothing new still notifies once there are rows. The observer must not rely on
    // a notification meaning changed data.
    EXPECT_EQ(table.changes, 2);
    // The observer was registered by its address and is destroyed before the container, so it is
    // taken off first.
    c->removeObserver(&table);
}

// cellMetaData returns an empty text here; what counts is its side effect of passing the row's
// message grid to the detail observers. Registering twice still gives one call, table observers
// are left alone, and a row that does not exist triggers nothing.
TEST(MessageContainer, ARowClickShowsTheMessageToEachDetailObserverOnce)
{
    auto c = container();
    CountingObserver detail;
    CountingObserver table;
    c->addDetailObserver(&detail);
    c->addDetailObserver(&detail);
    c->addObserver(&table);
    EXPECT_EQ(c->cellMetaData(0, 0), ""); // no rows yet
    EXPECT_EQ(detail.changes, 0);
    const auto message = wind(1);
    c->onMessageObject(message);
    c->update();
    const int tableChanges = table.changes;
    EXPECT_EQ(c->cellMetaData(0, 2), "");
    EXPECT_EQ(detail.changes, 1);
    EXPECT_EQ(detail.last, message->grid());
    EXPECT_EQ(table.changes, tableChanges);
    EXPECT_EQ(c->cellMetaData(5, 0), "");
    EXPECT_EQ(detail.changes, 1);
    c->removeDetailObserver(&detail);
    c->cellMetaData(0, 0);
    EXPECT_EQ(detail.changes, 1);
    c->removeObserver(&table);
}

TEST(MessageContainer, ClearEmptiesEverythingAndNotifiesOnce)
{
    auto c = container();
    c->onMessageObject(wind(1));
    c->update();
    c->onMessageObject(wind(2)); // still pending
    const std::size_t columns = c->columnCount();
    CountingObserver table;
    c->addObserver(&table);
    c->clearMessages();
    EXPECT_EQ(c->rowCount(), 0u);
    EXPECT_EQ(c->historyCount(), 0u);
    EXPECT_EQ(table.changes, 1);
    EXPECT_EQ(c->columnCount(), columns);
    // If clearing left the queue alone, this update would bring source 2 back as a row.
    c->update();
    EXPECT_EQ(c->rowCount(), 0u);
    c->removeObserver(&table);
}

TEST(MessageContainer, CompareHistoryAndDuplicates)
{
    auto a = container();
    auto empty = container();
    Collecting target;
    const auto m1 = wind(1);
    const auto m2 = wind(2);
    a->onMessageObject(m1);
    a->onMessageObject(m2);
    a->onMessageObject(m1);
    a->update();
    EXPECT_TRUE(a->compareHistory(*a, target));
    EXPECT_TRUE(target.received.empty());
    // Comparing with an empty history gives false but hands nothing over, although both of a's
    // messages are absent there. A caller cannot take an empty collector to mean equal histories.
    EXPECT_FALSE(a->compareHistory(*empty, target));
    EXPECT_TRUE(target.received.empty());
    // Both occurrences of m1 are counted, not just the second one.
    EXPECT_EQ(a->duplicateCount(), 2u);
    EXPECT_EQ(empty->duplicateCount(), 0u);
}

TEST(MessageContainer, IsItsOwnOneTableGrid)
{
    auto c = std::make_shared<MessageContainer>("name", "Title", 10);
    // Both interfaces have a name(), and they answer differently: the grid gives the title, the
    // table the name. The casts choose which one is asked.
    EXPECT_EQ(static_cast<CommonLib::IGrid&>(*c).name(), "Title");
    EXPECT_EQ(static_cast<CommonLib::IGridTable&>(*c).name(), "name");
    EXPECT_EQ(c->tableCount(), 1u);
    EXPECT_EQ(c->tableByName("anything"), std::static_pointer_cast<CommonLib::IGridTable>(c));
    EXPECT_EQ(c->tableAt(3), std::static_pointer_cast<CommonLib::IGridTable>(c));
    EXPECT_TRUE(c->isSortable());
}

TEST(MessageContainer, ReceivingAndUpdatingFromSeveralThreads)
{
    auto c = container(500);
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([c, t] {
            for (int i = 0; i < 250; ++i)
                c->onMessageObject(wind(static_cast<std::uint8_t>(t)));
        });
    std::thread updater([c] {
        for (int i = 0; i < 50; ++i) {
            c->update();
            (void)c->cellText(0, "Src");
        }
    });
    for (auto& s : senders)
        s.join();
    updater.join();
    // Runs after the joins, to take in whatever arrived after the updater's last round. The 1000
    // messages sent then leave 4 rows and a history filled to its limit of 500.
    c->update();
    EXPECT_EQ(c->rowCount(), 4u);
    EXPECT_EQ(c->historyCount(), 500u);
}

} // namespace

} // namespace message_container_test_cases
