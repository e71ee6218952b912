#pragma once
#include <string>

namespace CommonLib {
class IGridTable;
}

namespace GuiLib {

// A cell's text as an exported CSV field: a text cell starting with "=", "+", "-" or "@" gets a
// leading apostrophe, so a spreadsheet shows it instead of running it as a formula (numbers
// such as "-12.5" stay as they are); then quoted as the logger's export quotes.
std::string csvCellField(const std::string& text);

// Writes the table to path, replacing the file: the column names, one line per row, each
// field joined by ", ", CR LF line ends and a final empty line. Counts are asked again on every
// step, so rows added meanwhile are included. 0, or QVN_ERR_EXPORT_FILE when the file cannot be
// opened or written.
int exportTableCsv(CommonLib::IGridTable& table, const std::string& path);

} // namespace GuiLib
