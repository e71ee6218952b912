#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace GuiLib {

// True when cell text a sorts before b: texts that start with a number compare by that number
// (so "9" comes before "10" and "127 (Engine)" before "128"), after every text that does not;
// texts that do not compare without regard to case. Equal numbers compare by the whole text.
bool cellTextBefore(const std::string& a, const std::string& b);

// The positions 0..keys.size()-1 ordered by their keys; rows with equal keys keep their order
// in either direction, so the table's own order breaks ties.
std::vector<std::size_t> sortedPositions(const std::vector<std::string>& keys, bool ascending);

} // namespace GuiLib
