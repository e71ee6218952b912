/*
 * Checks the table through which a gauge's points are shown and edited, one row a point. Text
 * typed in the chosen unit becomes a stored value in the gauge, and stored values come back as
 * cell text. The fixture gives the table a pointer to its own gauge, so a test can put points
 * straight into the gauge and see them in the cells, or type into a cell and look in the gauge. A
 * counting observer shows which calls are announced.
 */
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/table/CustomGaugeGridTable.h"
#include "app/gauges/units/Units.h"
#include "common/tables/IGridObserver.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <sstream>

namespace custom_gauge_grid_table_test_cases {

namespace {

using namespace QuorKitLib;
using Points = std::vector<std::pair<double, double>>;

constexpr const char* In = CustomGaugeGridTable::kInputColumn;
constexpr const char* Out = CustomGaugeGridTable::kOutputColumn;

struct CountingObserver : CommonLib::IGridObserver {
    void onGridChanged(std::shared_ptr<CommonLib::IGrid>) override { ++changes; }
    void onShowLastRow() override { ++scrolls; }
    int changes = 0;
    int scrolls = 0;
};

Points pointsOf(const CustomGauge& gauge)
{
    Points points;
    for (std::size_t i = 0; i < gauge.points().size(); ++i)
        points.push_back(gauge.points().point(i));
    return points;
}

// The member order matters: the table works on the gauge through a pointer, so the gauge is made
// first and destroyed last. The observer is destroyed before the table, so the destructor takes it
// off the table's list while both still exist.
struct PointTable : ::testing::Test {
    PointTable() { table->addObserver(&observer); }
    ~PointTable() override { table->removeObserver(&observer); }

    CustomGauge gauge { 31 };
    std::shared_ptr<CustomGaugeGridTable> table = std::make_shared<CustomGaugeGridTable>(&gauge);
    CountingObserver observer;
};

TEST_F(PointTable, ShowsTwoNumericColumnsAndAnEmptyLastRow)
{
    // Both base interfaces have a name(), with different answers; the cast picks which one is
    // asked.
    EXPECT_EQ(static_cast<CommonLib::IGridTable&>(*table).name(), "CustomGaugeGridTable");
    EXPECT_EQ(static_cast<CommonLib::IGrid&>(*table).name(), "Custom Gauge");
    EXPECT_EQ(table->tableCount(), 1u);
    EXPECT_EQ(table->tableAt(0), table);
    EXPECT_EQ(table->columnCount(), 2u);
    EXPECT_EQ(table->columnName(0), In);
    EXPECT_EQ(table->columnName(1), Out);
    EXPECT_EQ(table->units(), GaugeUnitBar);
    // The row count is the number of points plus one, so a gauge without points still has a row to
    // type into.
    EXPECT_EQ(table->rowCount(), 1u);
    EXPECT_EQ(table->cellText(0, In), "");
    for (const char* column : { In, Out }) {
        CommonLib::GridCellTraits traits;
        EXPECT_TRUE(table->cellTraits(0, column, traits));
        EXPECT_EQ(traits.editor, CommonLib::GridCellTraits::EditorNumeric) << column;
    }
    boost::property_tree::ptree options;
    std::istringstream json(table->columnEditorOptions(1));
    boost::property_tree::read_json(json, options);
    EXPECT_EQ(options.get<std::string>("text_limit"), "10");
    EXPECT_EQ(options.get<std::string>("allow_negative_values"), "true");
    EXPECT_EQ(options.get<std::string>("num_of_digits_after_decimal"), "3");
    EXPECT_EQ(options.get<std::string>("num_of_digits_before_decimal"), "5");
    EXPECT_EQ(table->columnEditorOptions(0), table->columnEditorOptions(1));
}

TEST_F(PointTable, TypingIntoTheEmptyRowAddsAPoint)
{
    struct Case {
        int units;
        const char* column;
        const char* text;
        Points before;
        std::pair<double, double> added;
    };
    // The cell not typed in gets a start value. After an input it is the last point's output
    // (500000 in the third case), or with no points a shown 0 in the unit: 0 deg C is stored as
    // 273.15, 0 bar as 0. After an output the input is 0, even when a point { 1, 2 } stands before
    // it.
    const Case cases[] = {
        { GaugeUnitCelsius, In, "0.5", {}, { 0.5, 273.15 } },
        { GaugeUnitBar, In, "0.5", {}, { 0.5, 0 } },
        { GaugeUnitBar, In, "2.5", { { 0.5, 0 }, { 4.5, 500000 } }, { 2.5, 500000 } },
        { GaugeUnitBar, Out, "7", {}, { 0, 700000 } },
        { GaugeUnitKiloPascal, Out, "7", { { 1, 2 } }, { 0, 7000 } },
        { GaugeUnitFahrenheit, Out, "32", {}, { 0, 273.15 } },
        { GaugeUnitBar, In, " -1.25 ", {}, { -1.25, 0 } },
    };
    for (const Case& c : cases) {
        gauge.points().clear();
        for (const auto& point : c.before)
            gauge.points().addPoint(point);
        table->setUnits(c.units);
        // Counted after setUnits, so that only the typing can account for the one change expected
        // below.
        const int changes = observer.changes;
        table->setCellText(c.before.size(), c.column, c.text);
        Points expected = c.before;
        // The new point goes to the end, not into sorted place: 2.5 stands after 4.5.
        expected.push_back(c.added);
        ASSERT_EQ(gauge.points().size(), expected.size()) << c.text;
        EXPECT_DOUBLE_EQ(gauge.points().point(c.before.size()).first, c.added.first) << c.text;
        EXPECT_DOUBLE_EQ(gauge.points().point(c.before.size()).second, c.added.second) << c.text;
        EXPECT_EQ(observer.changes, changes + 1) << c.text;
        EXPECT_EQ(table->rowCount(), expected.size() + 1);
    }
    EXPECT_EQ(observer.scrolls, 0); // the list stays where the user works
}

TEST_F(PointTable, CellsShowTwoDecimalsInTheChosenUnit)
{
    gauge.points().addPoint(0.5, 0);
    gauge.points().addPoint(4.5, 500000);
    EXPECT_EQ(table->cellText(0, Out), "0.00");
    // Pressures are stored in pascals: 500000 / 100000 is 5.00 bar, and below, 500000 / 6894.757
    // is 72.52 PSI.
    EXPECT_EQ(table->cellText(1, Out), "5.00");
    EXPECT_EQ(table->cellText(1, In), "4.50");
    EXPECT_EQ(table->cellText(2, Out), "");
    EXPECT_EQ(table->cellText(0, "Other"), "Column Out Of Range");
    table->setUnits(GaugeUnitPsi);
    EXPECT_EQ(table->cellText(1, Out), "72.52");
    // The gauge keeps bare numbers and the table's unit decides how they read: 373.15 taken as
    // kelvin is 100 deg C, so 212 deg F.
    gauge.points().point(1).second = 373.15;
    table->setUnits(GaugeUnitFahrenheit);
    EXPECT_EQ(table->cellText(1, Out), "212.00");
    table->setCellText(1, Out, "32");
    EXPECT_DOUBLE_EQ(gauge.points().point(1).second, 273.15);
    // The unit applies to outputs only; with Fahrenheit still set, the input is stored as typed.
    table->setCellText(0, In, "1.5");
    EXPECT_EQ(gauge.points().point(0).first, 1.5);
}

// The list view hands on whatever was typed or pasted; only a whole number changes a point.
TEST_F(PointTable, TextThatIsNoNumberChangesNothing)
{
    gauge.points().addPoint(0.5, 0);
    for (const char* text : { "", "abc", "-", ".", "12abc", "1e999", "nan", "inf", "2,5", "0x10p" }) {
        // Row 0 holds the point and row 1 is the empty one, so bad text must neither change a
        // point nor add one. "12abc" and "2,5" start with a number but do not end with it, and
        // "1e999" is too large for a double.
        for (const std::size_t row : { 0u, 1u })
            for (const char* column : { In, Out })
                EXPECT_NO_THROW(table->setCellText(row, column, text)) << text;
        EXPECT_EQ(pointsOf(gauge), (Points { { 0.5, 0 } })) << text;
    }
    EXPECT_EQ(observer.changes, 0);
    // A good number in an unknown column is ignored just as quietly.
    table->setCellText(0, "Other", "3");
    EXPECT_EQ(observer.changes, 0);
}

TEST_F(PointTable, RemovingARowAndSorting)
{
    for (const auto& point : Points { { 3, 30 }, { 1, 10 }, { 2, 20 } })
        gauge.points().addPoint(point);
    table->sortByOutput();
    EXPECT_EQ(pointsOf(gauge), (Points { { 1, 10 }, { 2, 20 }, { 3, 30 } }));
    table->removeRow(1);
    EXPECT_EQ(pointsOf(gauge), (Points { { 1, 10 }, { 3, 30 } }));
    table->removeRow(2); // the empty row: nothing to remove, still told
    EXPECT_EQ(gauge.points().size(), 2u);
    // Three calls but two changes: both removals are told, the sorting is not.
    EXPECT_EQ(observer.changes, 2);
    table->refresh();
    EXPECT_EQ(observer.changes, 3);
    table->setCurrentRow(1);
    EXPECT_EQ(table->selectedRow(), 1u);
}

} // namespace

} // namespace custom_gauge_grid_table_test_cases
