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
    // The members the file gives twice that the gauge is not read from, each in words that follow
    // "gives" ("\"file type\" twice", "\"note\" twice in point 2"): the gauge is read all the
    // same, and a save writes its file anew.
    std::vector<std::string> unreadTwice;
};

// The file text of a gauge of dataType with points.
std::string formatGaugeFile(std::int32_t dataType, const CommonLib::InterpolationTable& points);

// Reads a file's text into content: 0, or QVN_ERR_GAUGE_FILE_CONTENT (no JSON object, nested
// deeper or holding more values than a gauge file does, a member that is read given twice ("rdt",
// "points", a point's "in" or "out", a point of "points" given as an object) whatever the
// object's other members are named, "rdt" missing, no integer or outside 0-254, "points" missing
// or more than kGaugeBlockMaxCount of them, a point without "in" or "out", a value that is no
// number), content then left as it was, and fault (where given) saying what is wrong, the member
// and the point named, in words that follow "the file" ("gives \"in\" \"NaN\", which is no
// number, in point 2").
// "file type", "rdt description" and a point's other members are not read: a file that gives
// them otherwise, twice, or not at all, is read all the same.
int parseGaugeFile(const std::string& text, GaugeFileContent& content, std::string* fault = nullptr);

// value in the C "%.17g" form: 0.5, 1000000, 373.14999999999998.
std::string formatGaugeNumber(double value);

} // namespace QuorKitLib
