#pragma once
#include <functional>
#include <ostream>
#include <string>

namespace CommonLib {

// The local time of day as "hh:mm:ss", the time of a row logged without one.
std::string localTimeText();

// One field of an exported CSV row: quoted, with inner quotes doubled, when it holds a comma,
// a quote or a line break, so that a CSV reader gives back the text unchanged.
std::string csvField(const std::string& text);

// Where exportCsv writes: name itself when fullPath, else name + ".csv" in the export folder
// (made when missing).
std::string exportPath(const std::string& name, bool fullPath);

// Replaces the file at path with what write puts into it. 0, or QVN_ERR_EXPORT_FILE when the
// file cannot be opened or written.
int writeExportFile(const std::string& path, const std::function<void(std::ostream&)>& write);

} // namespace CommonLib
