#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace StandardsLib {

// How a configuration finds the gauge of a sender channel among those it may take for the
// channel's data type (the catalogue's and the custom ones): a configuration's text, which keeps
// no degree sign and whose blanks at its ends its reader does not count, is read both as a
// gauge's key (a device's database names a gauge so) and as a gauge's display name; a custom
// gauge's key is its name. So a gauge answers to two texts, its configuration name and its
// configuration key (its display name and its key as a configuration reads them: without degree
// signs and blanks at the ends). A gauge is found only where its configuration name is not empty
// and no other of those gauges answers to either of its texts: otherwise a configuration could
// not say which of them it means, and another would stand in its place.

struct GaugeName_s {
    std::string key;
    std::string name; // the display name
};

// name as a configuration reads it: without its degree signs and the blanks at its ends.
std::string configurationName(const std::string& name);

// The indexes of the gauges a text names: those that answer to it as a configuration reads it (by
// name or by key); none for a text whose configuration name is empty.
std::vector<std::size_t> gaugesNamedBy(const std::string& text, const std::vector<GaugeName_s>& gauges);
// The indexes of the other gauges that answer to a text that gauges[index] answers to.
std::vector<std::size_t> rivalsOf(std::size_t index, const std::vector<GaugeName_s>& gauges);
// Whether a configuration finds each gauge by its name and by its key: that name is not empty
// and the gauge has no rival. Counted in one pass, as a folder may hold thousands of gauges.
std::vector<bool> gaugesFoundAlone(const std::vector<GaugeName_s>& gauges);
// Whether the text is the gauge's name or key as it stands, degree signs aside (a configuration
// keeps none): blanks at its ends included. A text that answers to a gauge only once blanks at
// its ends are set aside ("EQ21_L_T_2 " to the catalogue's EQ21_L_T_2) names another gauge, one
// that may be missing, and does not stand for this one.
bool isNameOrKeyOf(const std::string& text, const GaugeName_s& gauge);

} // namespace StandardsLib
