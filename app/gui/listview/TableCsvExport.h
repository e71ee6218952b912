#pragma once
#include <string>

namespace CommonLib {
class IGridTable;
}

namespace GuiLib {

// A cell's text as it is exported: a text starting with "=", "+", "-" or "@" gets a leading
// apostrophe, so a spreadsheet shows it instead of running it as a formula (numbers such as
// "-12.5" stay as they are).
std::string neutralisedCellText(const std::string& text);

// Writes the table to path as RFC 4180 CSV, replacing the file: a record of the column names,
// then one record per row (CommonLib::writeCsvRecord: comma-separated, quoted only where a
// text needs it, CR LF), then a final empty line. Counts are asked again on every step, so
// rows added meanwhile are included. 0, or QVN_ERR_EXPORT_FILE when the file cannot be opened
// or written.
int exportTableCsv(CommonLib::IGridTable& table, const std::string& path);

} // namespace GuiLib
