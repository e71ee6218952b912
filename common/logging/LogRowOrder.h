#pragma once
#include <string>
#include <vector>

namespace CommonLib {

// Whether row a sorts before row b. The first column of the sort order that a log row knows
// decides ("Line" by number, "Time" and "Result" byte-wise; "Error" is always empty, so it
// never puts a row first); columns it does not know are skipped.
template <class Row> bool logRowBefore(const std::vector<std::string>& sortOrder, const Row& a, const Row& b)
{
    for (const std::string& column : sortOrder) {
        if (column == "Line")
            return a.line < b.line;
        if (column == "Time")
            return a.time < b.time;
        if (column == "Result")
            return a.text < b.text;
        if (column == "Error")
            return false;
    }
    return false;
}

} // namespace CommonLib
