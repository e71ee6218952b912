/*
 * Exercises the table base class and the grid that holds tables, covering defaults, column order,
 * observer notifications, JSON and lookups. A bare table shows what the base class supplies on its
 * own, while a table of labelled points supplies rows that can be written and read back. Observers
 * append to one shared journal, so a single comparison proves both who was told and in which
 * order. Observers are passed to tables as plain pointers, and the tests keep them alive while
 * notifications are sent.
 */
#include "common/tables/Grid.h"
#include "common/tables/GridTable.h"
#include "common/tables/IGridObserver.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <sstream>

namespace grid_table_test_cases {

namespace {

using namespace CommonLib;
using boost::property_tree::ptree;

// The least a table must give: every cell is empty.
class PlainTable : public GridTable {
public:
    explicit PlainTable(std::string name = "plain", bool sortable = true)
        : GridTable(name, name + " title", sortable)
    {
    }
    std::string cellText(std::size_t, std::string) override { return {}; }
    // Sorting only counts its calls, so a test can tell that the base class ran each step exactly
    // once.
    void sort() override { ++sorts; }
    void afterSort() override { ++afterSorts; }
    using GridTable::setAutoScroll;

    int sorts = 0;
    int afterSorts = 0;
};

// A table with rows that travel as JSON.
class PointsTable : public GridTable {
public:
    struct Point {
        std::string label;
        int value;
        // Lets whole vectors of points be compared in one expectation.
        bool operator==(const Point&) const = default;
    };

    PointsTable(std::string name, std::vector<Point> points = {})
        : GridTable(name, name, true)
        , points(std::move(points))
    {
        // Column names are set on construction, so cellText can be asked for "Label" or "Value" at
        // once.
        setColumnNames({ "Label", "Value" });
    }
    std::size_t rowCount() override { return points.size(); }
    std::string cellText(std::size_t row, std::string column) override
    {
        if (row >= points.size())
            return "Row Out Of Range";
        // Whatever column is not "Label" gets the value, an unknown name included.
        return column == "Label" ? points[row].label : std::to_string(points[row].value);
    }
    // Does not check the row, so callers must stay below rowCount().
    void rowToJson(unsigned row, ptree& out) override
    {
        out.put("label", points[row].label);
        out.put("value", points[row].value);
    }
    // Appends to the rows already held instead of replacing them; a missing key or a value that is
    // no number makes get throw.
    void rowFromJson(const ptree& row) override
    {
        points.push_back({ row.get<std::string>("label"), row.get<int>("value") });
    }

    std::vector<Point> points;
};

// Writes down every notification, in order, as "<who>:<what>".
class RecordingObserver : public IGridObserver {
public:
    // The journal is held by reference and must outlive the observer. Sharing one between
    // observers is what makes their relative order visible.
    RecordingObserver(std::string who, std::vector<std::string>& journal)
        : who(std::move(who))
        , journal(journal)
    {
    }
    void onGridChanged(std::shared_ptr<IGrid> grid) override
    {
        // The entry is written before the hook runs, so an observer that removes itself in the
        // hook still shows that it was told.
        journal.push_back(who + ":grid " + grid->name());
        if (onGrid)
            onGrid();
    }
    void onTableReplaced(std::shared_ptr<IGridTable> table) override
    {
        journal.push_back(who + ":table " + table->name());
    }
    void onShowLastRow() override { journal.push_back(who + ":last"); }
    void onClearSelection() override { journal.push_back(who + ":clear"); }
    void onSelectRow(int row) override { journal.push_back(who + ":select " + std::to_string(row)); }

    std::string who;
    std::vector<std::string>& journal;
    std::function<void()> onGrid;
};

using Journal = std::vector<std::string>;

TEST(GridTableTest, NewTableReportsOneRowAndNoColumns)
{
    auto table = std::make_shared<PlainTable>();
    EXPECT_EQ(table->rowCount(), 1u);
    EXPECT_EQ(table->columnCount(), 0u);
    EXPECT_EQ(table->rowId(0), "ROW_00");
    // An index past the single default row yields an error text instead of an exception.
    EXPECT_EQ(table->rowId(1), "Row Id Error");
    EXPECT_EQ(table->columnName(0), "");
    EXPECT_EQ(table->rowBackColour(0), 0xFFFFFFFFu);

    GridCellTraits traits;
    traits.setTextColour(0x123456);
    EXPECT_FALSE(table->cellTraits(0, "any", traits));
    // Seven is a marker: it survives in back because no background colour was set, and is
    // overwritten in text because a text colour was.
    std::uint32_t back = 7, text = 7;
    traits.getBackColour(back);
    traits.getTextColour(text);
    EXPECT_EQ(back, 7u) << "an unset colour is not written";
    EXPECT_EQ(text, 0x123456u);
    EXPECT_EQ(traits.editor, GridCellTraits::EditorText);

    ptree json;
    PointsTable("empty").toJson(json);
    EXPECT_EQ(json.get<std::string>("table_name"), "empty");
    // get_child throws when the key is absent, so this also proves that an empty table still
    // writes its "rows" entry.
    EXPECT_TRUE(json.get_child("rows").empty());
}

TEST(GridTableTest, SortByColumnMovesAKnownColumnToTheFront)
{
    struct Case {
        const char* column;
        bool ascending;
        std::vector<std::string> order;
    };
    // clang-format off
    const Case cases[] = {
        { "B", false, { "B", "A", "C" } },
        { "C", true, { "C", "A", "B" } },
        { "A", true, { "A", "B", "C" } },
        { "Z", false, { "A", "B", "C" } },   // unknown: order kept, direction still set
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new table for each case keeps one case's order from leaking into the next.
        auto table = std::make_shared<PlainTable>();
        table->setColumnNames({ "A", "B", "C" });
        // The named column moves to the front and the others keep their relative order: C over A,
        // B, C gives C, A, B. The call returns true and sorts once even for the unknown "Z".
        EXPECT_TRUE(table->sortByColumn(c.column, c.ascending));
        EXPECT_EQ(table->sortOrder(), c.order) << c.column;
        EXPECT_EQ(table->isAscending(), c.ascending) << c.column;
        EXPECT_EQ(table->sorts, 1) << c.column;
        EXPECT_EQ(table->afterSorts, 1) << c.column;
    }
}

TEST(GridTableTest, SetColumnNamesKeepsTheSortOrderOnlyWhenTheNamesAreUnchanged)
{
    auto table = std::make_shared<PlainTable>();
    table->setColumnNames({ "A", "B" });
    table->sortByColumn("B", true);

    // Setting identical names leaves the order chosen by sortByColumn alone, so B stays first.
    table->setColumnNames({ "A", "B" });
    EXPECT_EQ(table->sortOrder(), (std::vector<std::string> { "B", "A" }));

    table->setColumnNames({ "B", "A" });
    EXPECT_EQ(table->sortOrder(), (std::vector<std::string> { "B", "A" }));
    // A changed list starts the order afresh from the names as given, so B loses its place at the
    // front.
    table->setColumnNames({ "A", "B", "C" });
    EXPECT_EQ(table->sortOrder(), (std::vector<std::string> { "A", "B", "C" }));
    // An added column goes to the end of both the names and the sort order.
    table->addColumn("D");
    EXPECT_EQ(table->columnName(3), "D");
    EXPECT_EQ(table->sortOrder().back(), "D");
}

// The journal is declared before the two observers because they take a reference to it when they
// are built.
class GridTableObserversTest : public ::testing::Test {
protected:
    std::shared_ptr<Grid> grid = std::make_shared<Grid>("main");
    std::shared_ptr<PlainTable> table = std::make_shared<PlainTable>("t0");
    Journal journal;
    RecordingObserver first { "A", journal };
    RecordingObserver second { "B", journal };
};

TEST_F(GridTableObserversTest, GridChangedReachesEveryObserverBeforeAnyIsToldToScroll)
{
    table->addObserver(&first);
    table->addObserver(&second);
    table->addObserver(&first); // already there: kept once
    table->removeObserver(nullptr);
    table->notifyGridChanged(grid);
    // Two full passes: each observer hears of the grid first, and only then is each told to show
    // its last row. A was added twice but appears once per pass.
    EXPECT_EQ(journal, (Journal { "A:grid main", "B:grid main", "A:last", "B:last" }));

    journal.clear();
    // With automatic scrolling off the second pass is dropped. The null grid that follows adds
    // nothing to the journal.
    table->setAutoScroll(false);
    table->notifyGridChanged(grid);
    table->notifyGridChanged(nullptr);
    EXPECT_EQ(journal, (Journal { "A:grid main", "B:grid main" }));
}

TEST_F(GridTableObserversTest, TablesReplacedGivesEachObserverEveryTableInOrder)
{
    // The grid gets tables of its own; the fixture's table, also named "t0", only carries the
    // observers and is not in the grid.
    for (const char* name : { "t0", "t1", "t2" })
        grid->addTable(std::make_shared<PlainTable>(name));
    table->addObserver(&first);
    table->addObserver(&second);
    table->notifyTablesReplaced(grid);
    table->notifyTablesReplaced(nullptr);
    // The outer loop is over observers and the inner one over tables, so A receives the complete
    // set before B receives its first.
    EXPECT_EQ(
        journal, (Journal { "A:table t0", "A:table t1", "A:table t2", "B:table t0", "B:table t1", "B:table t2" }));

    journal.clear();
    table->notifyTablesReplaced(std::make_shared<Grid>("empty"));
    EXPECT_TRUE(journal.empty());
}

TEST_F(GridTableObserversTest, AnObserverMayRemoveItselfOrALaterOneDuringANotification)
{
    RecordingObserver third { "C", journal };
    table->addObserver(&first);
    table->addObserver(&second);
    table->addObserver(&third);

    // A leaves during its own call, yet B must not be skipped. B then removes C before C's turn,
    // so C hears nothing, and the scrolling pass finds only B.
    first.onGrid = [&] { table->removeObserver(&first); };
    second.onGrid = [&] { table->removeObserver(&third); };
    table->notifyGridChanged(grid);
    EXPECT_EQ(journal, (Journal { "A:grid main", "B:grid main", "B:last" }));

    journal.clear();
    // The hook has done its work; the second notification shows that both removals last beyond the
    // one in which they happened.
    second.onGrid = nullptr;
    table->notifyGridChanged(grid);
    EXPECT_EQ(journal, (Journal { "B:grid main", "B:last" }));

    journal.clear();
    table->clearObservers();
    table->notifyGridChanged(grid);
    EXPECT_TRUE(journal.empty());
}

TEST_F(GridTableObserversTest, SelectionNotificationsReachEveryObserver)
{
    table->addObserver(&first);
    table->addObserver(&second);
    table->notifyClearSelection();
    table->notifySelectRow(4);
    EXPECT_EQ(journal, (Journal { "A:clear", "B:clear", "A:select 4", "B:select 4" }));
}

TEST(GridTableJsonTest, RowsSurviveARoundTripThroughJsonText)
{
    // The labels hold a comma, quotes and nothing at all, and one value is negative: contents that
    // careless quoting or parsing would damage.
    const std::vector<PointsTable::Point> points { { "depth, m", 12 }, { "speed \"kn\"", -3 }, { "", 0 } };
    auto source = std::make_shared<PointsTable>("points", points);
    ptree written;
    source->toJson(written);
    // Going through real text matters, since comparing trees in memory would not exercise the
    // escaping of the quotes.
    std::ostringstream text;
    boost::property_tree::write_json(text, written);

    std::istringstream in(text.str());
    ptree read;
    boost::property_tree::read_json(in, read);
    EXPECT_EQ(read.get<std::string>("table_name"), "points");
    auto copy = std::make_shared<PointsTable>("points");
    copy->fromJson(read.get_child("rows"));
    EXPECT_EQ(copy->points, points);
}

TEST(GridTest, LookupsFallBackToOnePlaceholderErrorTable)
{
    auto grid = std::make_shared<Grid>("devices");
    auto first = std::make_shared<PointsTable>("same");
    auto second = std::make_shared<PointsTable>("same");
    grid->addTable(first);
    grid->addTable(second);

    EXPECT_EQ(grid->name(), "devices");
    EXPECT_EQ(grid->tableCount(), 2u);
    // Of two tables with the same name the first one added is found; the second can still be
    // reached by its index.
    EXPECT_EQ(grid->tableByName("same"), first);
    EXPECT_EQ(grid->tableAt(1), second);

    // Index 2 is one past the end. The later comparisons are of pointers, so each failed lookup
    // must return this very object and not merely a similar one.
    const std::shared_ptr<IGridTable> placeholder = grid->tableAt(2);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(grid->tableByName("missing"), placeholder);
    EXPECT_EQ(grid->tableAt(99), placeholder);
    EXPECT_EQ(placeholder->title(), "error");
    EXPECT_EQ(placeholder->rowCount(), 1u);
    EXPECT_EQ(placeholder->columnCount(), 1u);

    grid->clear();
    EXPECT_EQ(grid->tableCount(), 0u);
    // Clearing removes the tables but keeps the placeholder, so a pointer obtained earlier still
    // matches.
    EXPECT_EQ(grid->tableAt(0), placeholder);
}

TEST(GridTest, ToJsonGivesAnArrayOfTableObjects)
{
    auto grid = std::make_shared<Grid>("g");
    grid->addTable(std::make_shared<PointsTable>("a", std::vector<PointsTable::Point> { { "x", 1 } }));
    grid->addTable(std::make_shared<PointsTable>("b"));
    ptree out;
    grid->toJson(out);
    ASSERT_EQ(out.size(), 2u);
    auto it = out.begin();
    // A property tree represents a JSON array as children with empty keys.
    EXPECT_EQ(it->first, "");
    EXPECT_EQ(it->second.get<std::string>("table_name"), "a");
    EXPECT_EQ(it->second.get_child("rows").begin()->second.get<int>("value"), 1);
    EXPECT_EQ((++it)->second.get<std::string>("table_name"), "b");
}

TEST(GridTest, ReadSelectedDataFillsTheNamedTablesAndTellsTheirObservers)
{
    auto grid = std::make_shared<Grid>("config");
    auto points = std::make_shared<PointsTable>("points");
    auto other = std::make_shared<PointsTable>("other");
    grid->addTable(points);
    grid->addTable(other);
    Journal journal;
    RecordingObserver observer { "A", journal };
    points->addObserver(&observer);

    // The numbers arrive as quoted strings; rowFromJson converts them when it asks for an int.
    std::istringstream in(R"({"controls_selected_data": [
        {"table_name": "points", "rows": [{"label": "rpm", "value": "1800"}, {"label": "temp", "value": "90"}]}
    ]})");
    ptree selected;
    boost::property_tree::read_json(in, selected);
    grid->readSelectedData(selected);

    EXPECT_EQ(points->points, (std::vector<PointsTable::Point> { { "rpm", 1800 }, { "temp", 90 } }));
    EXPECT_TRUE(other->points.empty());
    // Being filled from selected data notifies like any grid change, with the scroll message after
    // it.
    EXPECT_EQ(journal, (Journal { "A:grid config", "A:last" }));

    // A tree without "controls_selected_data" is reported by an exception instead of being
    // ignored.
    EXPECT_THROW(grid->readSelectedData(ptree()), boost::property_tree::ptree_bad_path);
}

} // namespace

} // namespace grid_table_test_cases
