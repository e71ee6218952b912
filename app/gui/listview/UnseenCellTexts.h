#pragma once
#include <string>

class wxGrid;

namespace GuiLib {

// The texts of row that the list does not show whole: cut by a column too narrow for them, or
// out of sight beyond the edge of the list's window. One line per such cell, "Column: text", in
// the order the columns are shown; empty when every text of the row is seen whole.
std::string unseenCellTexts(wxGrid& grid, int row);

} // namespace GuiLib
