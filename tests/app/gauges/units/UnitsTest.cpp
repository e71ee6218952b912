/*
 * Checks the lookup between unit names and ids, then the conversion between stored and shown
 * values in both directions. Temperatures are stored in kelvin and pressures in pascals.
 */
#include "app/gauges/units/Units.h"

#include <gtest/gtest.h>

namespace units_test_cases {

namespace {

using namespace QuorKitLib;

TEST(GaugeUnits, NamesAndIds)
{
    const std::map<std::string, int> expected { { "deg K", 0 }, { "deg C", 1 }, { "deg F", 2 }, { "bar", 3 },
        { "PSI", 4 }, { "kPa", 5 }, { "percent", 6 } };
    EXPECT_EQ(unitsByName(), expected);
    for (const auto& [name, id] : expected) {
        EXPECT_EQ(unitNameById(id), name);
        EXPECT_EQ(unitIdByName(name), id);
    }
    // An unknown id gives an empty name, but an unknown name gives 0, which is also the id of "deg
    // K". Names match by exact case, so "psi" is not "PSI".
    EXPECT_EQ(unitNameById(7), "");
    EXPECT_EQ(unitIdByName("%"), 0);
    EXPECT_EQ(unitIdByName("psi"), 0);
}

TEST(GaugeUnits, ConversionsBetweenStoredAndShownValues)
{
    struct Case {
        int unit;
        double stored;
        double shown;
    };
    // For example, 373.15 K is 100 deg C, and 100 * 9 / 5 + 32 is 212 deg F. The unknown unit 9
    // leaves 12 as it is.
    const Case cases[] = { { GaugeUnitKelvin, 300, 300 }, { GaugeUnitCelsius, 373.15, 100 },
        { GaugeUnitFahrenheit, 373.15, 212 }, { GaugeUnitBar, 250000, 2.5 }, { GaugeUnitPsi, 6894.7572932, 1 },
        { GaugeUnitKiloPascal, 7000, 7 }, { GaugeUnitPercent, 50, 50 }, { 9, 12, 12 } };
    for (const Case& c : cases) {
        EXPECT_NEAR(toDisplayUnits(c.unit, c.stored), c.shown, 1e-9) << c.unit;
        EXPECT_NEAR(fromDisplayUnits(c.unit, c.shown), c.stored, 1e-9) << c.unit;
    }
    // One degree Fahrenheit up is five ninths of a kelvin.
    EXPECT_NEAR(fromDisplayUnits(GaugeUnitFahrenheit, toDisplayUnits(GaugeUnitFahrenheit, 300) + 1), 300 + 5.0 / 9, 1e-9);
}

} // namespace

} // namespace units_test_cases
