/*
 * Turns a table into CSV records. exportTableCsv hands writeExportFile a callback that does the
 * writing, and returns that function's result as it is. Column names and cell texts both pass
 * through neutralisedCellText on their way into a record.
 */
#include "app/gui/listview/TableCsvExport.h"

#include "common/logging/LogExport.h"
#include "common/tables/IGridTable.h"

#include <charconv>
#include <ostream>
#include <string>
#include <vector>

namespace GuiLib {

namespace {

bool isNumber(const std::string& text)
{
    double value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first; // from_chars takes no plus sign
    // The number must take up the whole text: "-12.5" is read to its end, while "-1+2" stops at
    // the second sign and so gets the apostrophe.
    const auto [end, error] = std::from_chars(first, last, value);
    return first != last && error == std::errc() && end == last;
}

} // namespace

std::string neutralisedCellText(const std::string& text)
{
    const bool formulaStart = !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
    return formulaStart && !isNumber(text) ? "'" + text : text;
}

int exportTableCsv(CommonLib::IGridTable& table, const std::string& path)
{
    return CommonLib::writeExportFile(path, [&table](std::ostream& out) {
        std::vector<std::string> fields;
        for (std::size_t column = 0; column < table.columnCount(); ++column)
            fields.push_back(neutralisedCellText(table.columnName(column)));
        CommonLib::writeCsvRecord(out, fields);
        for (std::size_t row = 0; row < table.rowCount(); ++row) {
            // One vector serves the header and the rows, so it is emptied first; otherwise a
            // record would repeat the fields before it.
            fields.clear();
            for (std::size_t column = 0; column < table.columnCount(); ++column)
                fields.push_back(neutralisedCellText(table.cellText(row, table.columnName(column))));
            CommonLib::writeCsvRecord(out, fields);
        }
        out << CommonLib::kCsvLineEnd;
    });
}

} // namespace GuiLib
