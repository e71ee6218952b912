/*
 * Converts gauge outputs between their stored base units and the units shown, and maps unit names
 * to ids. Both lookups read one shared map, a name by key and an id by scanning the entries. The
 * two conversion switches mirror each other case by case, so a formula changed in one needs its
 * inverse changed in the other, or a typed value comes back different.
 */
#include "app/gauges/units/Units.h"

namespace QuorKitLib {

namespace {

constexpr double kKelvinAtZeroCelsius = 273.15;
constexpr double kPascalPerBar = 100000;
constexpr double kPascalPerPsi = 6894.7572932;
constexpr double kPascalPerKiloPascal = 1000;

} // namespace

const std::map<std::string, int>& unitsByName()
{
    static const std::map<std::string, int> units { { "deg K", GaugeUnitKelvin }, { "deg C", GaugeUnitCelsius },
        { "deg F", GaugeUnitFahrenheit }, { "bar", GaugeUnitBar }, { "PSI", GaugeUnitPsi },
        { "kPa", GaugeUnitKiloPascal }, { "percent", GaugeUnitPercent } };
    return units;
}

std::string unitNameById(int id)
{
    for (const auto& [name, unit] : unitsByName())
        if (unit == id)
            return name;
    return {};
}

int unitIdByName(const std::string& name)
{
    const auto found = unitsByName().find(name);
    // The fallback 0 is also the id of "deg K", so the result alone does not tell an unknown name
    // from kelvin.
    return found == unitsByName().end() ? 0 : found->second;
}

double toDisplayUnits(int unit, double stored)
{
    switch (unit) {
    case GaugeUnitCelsius:
        return stored - kKelvinAtZeroCelsius;
    case GaugeUnitFahrenheit:
        // A stored 373.15 gives 100 * 1.8 + 32 = 212.
        return (stored - kKelvinAtZeroCelsius) * 1.8 + 32;
    case GaugeUnitBar:
        return stored / kPascalPerBar;
    case GaugeUnitPsi:
        return stored / kPascalPerPsi;
    case GaugeUnitKiloPascal:
        return stored / kPascalPerKiloPascal;
    default:
        return stored;
    }
}

double fromDisplayUnits(int unit, double display)
{
    switch (unit) {
    case GaugeUnitCelsius:
        return display + kKelvinAtZeroCelsius;
    case GaugeUnitFahrenheit:
        return (display - 32) / 1.8 + kKelvinAtZeroCelsius;
    case GaugeUnitBar:
        return display * kPascalPerBar;
    case GaugeUnitPsi:
        return display * kPascalPerPsi;
    case GaugeUnitKiloPascal:
        return display * kPascalPerKiloPascal;
    default:
        return display;
    }
}

} // namespace QuorKitLib
