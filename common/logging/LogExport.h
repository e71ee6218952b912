#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace CommonLib {

// The local time of day as "hh:mm:ss", the time of a row logged without one.
std::string localTimeText();

// One field of an exported CSV row: quoted, with inner quotes doubled, when it holds a comma,
// a quote or a line break, so that a CSV reader gives back the text unchanged.
std::string csvField(const std::string& text);

// One record of an exported CSV file (RFC 4180, as spreadsheets read it): every text as
// csvField, separated by a comma alone, then CR LF whatever the platform's line end.
void writeCsvRecord(std::ostream& out, const std::vector<std::string>& texts);

// The Error field of an exported log row: its code in brackets, then the reason of its failure
// when the row carries one.
std::string errorField(int code, const std::string& reason);

// The line end of exported CSV files, also that of the empty line that closes them.
inline constexpr const char* kCsvLineEnd = "\r\n";

// Where exportCsv writes: name itself when fullPath, else name + ".csv" in the export folder
// (made when missing).
std::string exportPath(const std::string& name, bool fullPath);

// Replaces the file at path with what write puts into it. 0, or QVN_ERR_EXPORT_FILE when the
// file cannot be opened or written.
int writeExportFile(const std::string& path, const std::function<void(std::ostream&)>& write);

} // namespace CommonLib
