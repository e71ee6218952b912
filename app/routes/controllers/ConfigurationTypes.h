#pragma once
#include <map>
#include <string>

class IAppSettings;

// The program-wide table of optional configuration types (id -> name, ascending ids) that a new
// gateway configuration may be based on besides the standard ones. The shell fills it at start
// from the settings' switches; the application data controller lists it.
std::map<int, std::string> configurationTypes();
void setConfigurationTypes(std::map<int, std::string> types);

// Fills the table from the switches: ids 5 and 6 (OEM AIS configurations) with
// enable_KTR-1-TBMV1, id 7 (unidirectional configuration) with enable_KTR-1-PZ1.
void loadConfigurationTypes(IAppSettings& settings);
