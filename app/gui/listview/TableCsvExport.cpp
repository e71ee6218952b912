#include "app/gui/listview/TableCsvExport.h"

#include "common/logging/LogExport.h"
#include "common/tables/IGridTable.h"

#include <charconv>
#include <ostream>

namespace GuiLib {

namespace {

bool isNumber(const std::string& text)
{
    double value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first; // from_chars takes no plus sign
    const auto [end, error] = std::from_chars(first, last, value);
    return first != last && error == std::errc() && end == last;
}

} // namespace

std::string csvCellField(const std::string& text)
{
    const bool formulaStart = !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
    return CommonLib::csvField(formulaStart && !isNumber(text) ? "'" + text : text);
}

int exportTableCsv(CommonLib::IGridTable& table, const std::string& path)
{
    return CommonLib::writeExportFile(path, [&table](std::ostream& out) {
        for (std::size_t column = 0; column < table.columnCount(); ++column)
            out << (column ? ", " : "") << csvCellField(table.columnName(column));
        out << "\r\n";
        for (std::size_t row = 0; row < table.rowCount(); ++row) {
            for (std::size_t column = 0; column < table.columnCount(); ++column)
                out << (column ? ", " : "") << csvCellField(table.cellText(row, table.columnName(column)));
            out << "\r\n";
        }
        out << "\r\n";
    });
}

} // namespace GuiLib
