#pragma once
#include <map>
#include <string>

namespace QuorKitLib {

// The units in which the custom gauge editor shows and takes outputs. Outputs are stored in
// kelvin, pascal or percent; a unit only chooses how they are shown. The ids are the point
// table's units modes.
enum GaugeUnit_e : int {
    GaugeUnitKelvin = 0,
    GaugeUnitCelsius = 1,
    GaugeUnitFahrenheit = 2,
    GaugeUnitBar = 3,
    GaugeUnitPsi = 4,
    GaugeUnitKiloPascal = 5,
    GaugeUnitPercent = 6,
};

// The program-wide table of unit names and ids: "deg K" 0, "deg C" 1, "deg F" 2, "bar" 3, "PSI" 4,
// "kPa" 5, "percent" 6. Names compare exactly. Made once, on first use, from any thread.
const std::map<std::string, int>& unitsByName();
// The name of the first entry (in name order) with that id; empty when none has it.
std::string unitNameById(int id);
// The id of the unit of that name; 0 when no name matches.
int unitIdByName(const std::string& name);

// A stored output shown in unit, and back; an id that is no unit shows the value as stored.
double toDisplayUnits(int unit, double stored);
double fromDisplayUnits(int unit, double display);

} // namespace QuorKitLib
