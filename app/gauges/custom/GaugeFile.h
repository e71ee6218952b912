#pragma once
#include "common/json/JsonShape.h"
#include "common/models/InterpolationTable.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QuorKitLib {

// The custom gauge file (".quoj"): one JSON object with the members "file type" ("Custom Gauge"),
// "rdt description" (the data type's description), "rdt" (the repository data type) and "points"
// (an array of {"in", "out"}: volts and the output in its base unit; an empty string for no
// points). Written with every value a string, numbers with 17 significant digits, four-space
// indents, a slash escaped, CR LF line ends; read with numbers as strings or as JSON numbers.
// The file holds no name: a gauge is named by its file.

// A gauge has at most 255 points (kGaugeBlockMaxCount). Written by formatGaugeFile such a gauge
// takes about 31 KiB; a file larger than this is no gauge and is refused before it is read.
inline constexpr std::uint64_t kGaugeFileMaxBytes = 64 * 1024;
// The nesting and values beyond any gauge file: such a text is refused before it is read.
CommonLib::JsonLimits_s gaugeFileJsonLimits();

struct GaugeFileContent {
    std::int32_t dataType = 0;
    std::vector<std::pair<double, double>> points; // (input, output) in file order
};

// The file text of a gauge of dataType with points.
std::string formatGaugeFile(std::int32_t dataType, const CommonLib::InterpolationTable& points);

// Reads a file's text into content: 0, or QVN_ERR_GAUGE_FILE_CONTENT (no JSON object, nested
// deeper or holding more values than a gauge file does, a member given twice in the file or in a
// point, "rdt" missing, no integer or outside 0-254, "points" missing or more than
// kGaugeBlockMaxCount of them, a point without "in" or "out", a value that is no number), content
// then left as it was, and fault (where given) saying what is wrong, the member and the point
// named, in words that follow "the file" ("gives \"in\" \"NaN\", which is no number, in point 2").
// "file type" and "rdt description" are not read: a file that gives them otherwise, or not at
// all, is read all the same.
int parseGaugeFile(const std::string& text, GaugeFileContent& content, std::string* fault = nullptr);

// value in the C "%.17g" form: 0.5, 1000000, 373.14999999999998.
std::string formatGaugeNumber(double value);

} // namespace QuorKitLib
