/*
 * Checks two registries that a whole process shares, one of equations and one of interpolation
 * tables. Look-ups go through static functions, but constructing an Equations or Interpolations
 * object is what fills the registry behind them, so the tests of the contents construct one first.
 * The state before and during the very first construction is tested in child processes. The other
 * tests may find the registries already filled by an earlier one, and so check contents, exact
 * names and the stability of table pointers.
 */
#include "app/gauges/registry/Equations.h"
#include "app/gauges/registry/Interpolations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace registries_test_cases {

namespace {

using namespace QuorKitLib;

// Each case runs in a fresh process (the "threadsafe" death-test child starts the test program
// anew), so nothing is registered there until it constructs a registry object.
TEST(GaugeRegistriesDeathTest, NothingIsFoundBeforeTheFirstConstructionAndEverythingAfterIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code alone, so the checks are gathered into bools: 0
    // needs nothing found before and everything found after. The registry objects die at once in
    // their own blocks, so the later finds also show that the entries outlive them.
    EXPECT_EXIT(
        {
            const bool emptyBefore = Equations::find("EQ21") == nullptr
                && Interpolations::find("P_B_Table 1") == nullptr && Equations::count() == 0;
            { Equations equations; }
            { Interpolations interpolations; }
            const Equation* eq21 = Equations::find("EQ21");
            const bool filledAfter = eq21 != nullptr && eq21->a() == 0.005526 && eq21->b() == -0.011019
                && eq21->kind() == 1 && Interpolations::find("P_B_Table 1") != nullptr;
            std::exit(emptyBefore && filledAfter ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GaugeRegistriesDeathTest, TheFirstConstructionOnManyThreadsAtOnceFillsThemOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each thread writes its own element of whole, which has its full size before the first thread
    // starts, so no lock is needed. The elements are ints because neighbours in a vector<bool>
    // share storage and would race. One thread that sees, say, 57 equations leaves a 0, and the
    // exit code becomes 1.
    EXPECT_EXIT(
        {
            std::vector<std::thread> threads;
            std::vector<int> whole(8, 0);
            for (std::size_t i = 0; i < whole.size(); ++i)
                threads.emplace_back([i, &whole] {
                    Equations equations;
                    Interpolations interpolations;
                    // Once a construction returns, the registries are complete on every thread.
                    whole[i] = Equations::count() == 58 && Interpolations::count() == 47
                        && Equations::find("EQ30") != nullptr && Interpolations::find("Trim_table 8") != nullptr;
                });
            for (std::thread& thread : threads)
                thread.join();
            std::exit(whole == std::vector<int>(8, 1) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GaugeRegistries, HoldEveryBuiltInEquationAndTableOnceHoweverOftenTheyAreMade)
{
    // Three rounds, so that entries added again by a later construction would show in the counts
    // below.
    for (int i = 0; i < 3; ++i) {
        Equations equations;
        Interpolations interpolations;
    }
    EXPECT_EQ(Equations::count(), 58u);
    EXPECT_EQ(Interpolations::count(), 47u);
    // Every table's points: 484 in all.
    std::size_t points = 0;
    // These are 47 different names, as many as count() gives, so finding each one leaves no table
    // unlisted.
    for (const char* name : { "P_B_Table 1", "P_B_Table 3", "P_B_Table 4", "P_B_Table 6", "P_B_Table 7",
             "P_B_Table 20", "P_B_Table 21", "P_B_Table 22", "P_P_Table 3", "P_P_Table 7", "P_P_Table 8",
             "P_P_Table 10", "P_P_Table 11", "T_C_Table 1", "T_C_Table 2", "T_C_Table 21", "T_C_Table 24",
             "T_C_Table 25", "T_C_Table 26", "T_C_Table 27", "T_C_Table 28", "Yanmar C30 Temp", "Level_table 1",
             "Level_table 2", "Level_table 3", "Trim_table 1", "Trim_table 2", "Trim_table 3", "Trim_table 4",
             "Trim_table 5", "Trim_table 6", "Trim_table 7", "Trim_table 8", "Trim_table 9", "Trim_table 10",
             "Trim_table 11", "Trim_table 12", "Trim_table 13", "Trim_table 14", "Trim_table 15", "Trim_table 16",
             "Trim_table 17", "Trim_table 18", "Trim_table 19", "Trim_table 20", "Trim_table 21", "Special 1 to 1" }) {
        const CommonLib::InterpolationTable* table = Interpolations::find(name);
        ASSERT_NE(table, nullptr) << name;
        EXPECT_EQ(table->name(), name);
        points += table->size();
    }
    EXPECT_EQ(points, 484u);
    // EQ1 to EQ57 and SEQ1 make up the 58 counted above.
    for (int n = 1; n <= 57; ++n)
        EXPECT_NE(Equations::find("EQ" + std::to_string(n)), nullptr) << n;
    EXPECT_NE(Equations::find("SEQ1"), nullptr);
}

TEST(GaugeRegistries, NamesMatchExactly)
{
    Equations equations;
    Interpolations interpolations;
    struct Case {
        const char* name;
        bool equation;
        bool found;
    };
    // Case and blanks count: a blank after EQ1 or a doubled one inside P_B_Table 1 is a miss. EQ58
    // is the first number past the last equation.
    const Case cases[] = { { "EQ1", true, true }, { "eq1", true, false }, { "EQ58", true, false },
        { "EQ1 ", true, false }, { "Level_table 2", false, true }, { "Level_Table 2", false, false },
        { "T_C_Table 1", false, true }, { "T_C_table 1", false, false }, { "P_B_Table  1", false, false } };
    for (const Case& c : cases) {
        const bool found = c.equation ? Equations::find(c.name) != nullptr : Interpolations::find(c.name) != nullptr;
        EXPECT_EQ(found, c.found) << c.name;
    }
}

TEST(GaugeRegistries, EquationsKeepTheirCoefficientsAndKind)
{
    Equations equations;
    struct Case {
        const char* name;
        double a;
        double b;
        int kind;
    };
    const Case cases[] = { { "EQ1", 0.005406408, -0.008243935, 1 }, { "EQ11", 0.092927, -0.015967, 0 },
        { "EQ52", 0.0098, 0, 0 }, { "EQ53", 0, 1, 0 }, { "EQ57", 0.122, -0.007042254, 0 }, { "SEQ1", 0.01, 0, 0 } };
    for (const Case& c : cases) {
        const Equation* equation = Equations::find(c.name);
        ASSERT_NE(equation, nullptr) << c.name;
        // Compared without tolerance: the registry has to hold the very double that the literal in
        // cases gives.
        EXPECT_EQ(equation->a(), c.a) << c.name;
        EXPECT_EQ(equation->b(), c.b) << c.name;
        EXPECT_EQ(equation->kind(), c.kind) << c.name;
        EXPECT_EQ(equation->name(), c.name);
    }
}

using Points = std::vector<std::pair<double, double>>;

// Copies a table's points in stored order. An unknown name gives an empty list instead of a null
// access, so a caller comparing two results must also check that they are not empty.
Points pointsOf(const char* name)
{
    const CommonLib::InterpolationTable* table = Interpolations::find(name);
    Points points;
    for (std::size_t i = 0; table != nullptr && i < table->size(); ++i)
        points.push_back(table->point(i));
    return points;
}

TEST(GaugeRegistries, TablesKeepTheirPointsInTheListedOrder)
{
    Interpolations interpolations;
    EXPECT_EQ(pointsOf("Level_table 2"),
        (Points { { 3, 0 }, { 25, 12.5 }, { 45, 25 }, { 65, 37.5 }, { 85, 50 }, { 110, 62.5 }, { 138, 75 },
            { 156, 87.5 }, { 180, 100 } }));
    // Falling inputs stay falling: nothing sorts a table.
    const Points pp3 = pointsOf("P_P_Table 3");
    // Stops here on a wrong size, since front() and back() of an empty vector are undefined.
    ASSERT_EQ(pp3.size(), 9u);
    EXPECT_EQ(pp3.front(), (std::pair<double, double> { 240, 0 }));
    EXPECT_EQ(pp3.back(), (std::pair<double, double> { 33.5, 552000 }));
    EXPECT_EQ(pointsOf("Trim_table 21").back(), (std::pair<double, double> { 140, 124 }));
    EXPECT_EQ(pointsOf("Special 1 to 1").size(), 18u);
}

TEST(GaugeRegistries, TablesOfEqualPointsAreTablesOfTheirOwn)
{
    Interpolations interpolations;
    const std::pair<const char*, const char*> twins[] = { { "T_C_Table 24", "T_C_Table 21" },
        { "Yanmar C30 Temp", "T_C_Table 1" }, { "Trim_table 1", "Level_table 1" }, { "Trim_table 3", "Level_table 3" } };
    for (const auto& [one, other] : twins) {
        // The pointers must differ while the points agree: twins are two objects, not one table
        // under two names.
        EXPECT_NE(Interpolations::find(one), Interpolations::find(other)) << one;
        EXPECT_EQ(pointsOf(one), pointsOf(other)) << one;
        EXPECT_FALSE(pointsOf(one).empty()) << one;
    }
}

TEST(GaugeRegistries, ALaterConstructionLeavesHeldTablesAlone)
{
    Interpolations first;
    const CommonLib::InterpolationTable* held = Interpolations::find("P_B_Table 20");
    // A copy, so the comparison below is with the old points and not with the table itself. The
    // same address and the same points mean that a table pointer may be kept across later
    // constructions.
    const Points before = pointsOf("P_B_Table 20");
    Interpolations second;
    EXPECT_EQ(Interpolations::find("P_B_Table 20"), held);
    EXPECT_EQ(pointsOf("P_B_Table 20"), before);
}

} // namespace

} // namespace registries_test_cases
