#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace StandardsLib {

// How a configuration finds the gauge of a sender channel among those it may take for the
// channel's data type (the catalogue's and the custom ones): a configuration's text by the
// gauge's configuration name (its display name without degree signs, which such a text does not
// keep), a device's database by its key (a custom gauge's key is its name). A gauge is found so
// only where that name is not empty and no other of those gauges has that name or that key:
// otherwise a configuration could not say which of them it means, and another would stand in
// its place.

struct GaugeName_s {
    std::string key;
    std::string name; // the display name
};

// name without its degree signs.
std::string configurationName(const std::string& name);

// The indexes of the gauges a text names: those whose configuration name is the text's, else
// (where none is) those whose configuration name differs from it only by blanks around it, as
// a hand edit leaves it; none for a text whose configuration name is empty.
std::vector<std::size_t> gaugesNamedBy(const std::string& text, const std::vector<GaugeName_s>& gauges);
// The indexes of the other gauges that share the configuration name or the key of gauges[index].
std::vector<std::size_t> rivalsOf(std::size_t index, const std::vector<GaugeName_s>& gauges);
// Whether a configuration finds each gauge by its name and by its key: that name is not empty
// and the gauge has no rival. Counted in one pass, as a folder may hold thousands of gauges.
std::vector<bool> gaugesFoundAlone(const std::vector<GaugeName_s>& gauges);

} // namespace StandardsLib
