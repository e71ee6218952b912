#include "app/gauges/custom/GaugeFile.h"

#include "app/gauges/block/GaugeBlock.h"
#include "common/errors/QVNErrorCode.h"
#include "common/json/JsonMembers.h"
#include "common/support/ShownText.h"
#include "standards/tables/LibN2KBinding.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <exception>
#include <sstream>

namespace QuorKitLib {

namespace pt = boost::property_tree;

namespace {

// A gauge file nests three deep (object, points, point) and holds a few values per point. The
// JSON reader descends recursively and builds a node per value, so text nested or spread far
// beyond that is refused before it is read.
constexpr int kMaxNesting = 16;
constexpr std::size_t kMaxValues = 16 + 8 * kGaugeBlockMaxCount;

constexpr const char* kFileType = "Custom Gauge";
// A file's value in what is said of it: the start of a long one.
constexpr std::size_t kShownValueLength = 40;

// A member's value as what is said of the file shows it: a text within quotes, "{...}" for an
// object or a list.
std::string shownValue(const pt::ptree& value)
{
    return value.empty() ? "\"" + CommonLib::shownShortened(value.data(), kShownValueLength) + "\"" : "{...}";
}

// A member's name as what is said of the file shows it, within quotes.
std::string shownName(const std::string& name)
{
    return "\"" + CommonLib::shownShortened(name, kShownValueLength) + "\"";
}

// Whether a member of that name given twice in an object of the file refuses the file: a member
// the gauge is read from ("rdt", "points", a point's "in" and "out", every point of "points")
// would have its first value read and the rest lost on a save. A member that is not read is only
// told: nothing of the gauge hangs on it, and a save writes the file anew.
bool readMemberGivenTwice(const CommonLib::JsonMemberTwice_s& twice)
{
    const auto& object = twice.object;
    const bool inPoints = !object.empty() && object.front().member && object.front().name == "points";
    if (object.empty())
        return twice.name == "rdt" || twice.name == "points";
    if (inPoints && object.size() == 1)
        return true;
    return inPoints && object.size() == 2 && (twice.name == "in" || twice.name == "out");
}

// Where in the file an object gives a member twice, in words that follow the member: nothing for
// the file's own object, " in point 2" for a point's own members, " in \"points\"", and for an
// object within them the way to it from the inside out (" within \"extra\" of point 2",
// " within \"a\" of \"file type\""), so that a member of the same name as one the gauge is read
// from is not taken for it.
std::string placeOfTwice(const std::vector<CommonLib::JsonStep_s>& object)
{
    if (object.empty())
        return {};
    const bool inPoints = object.front().member && object.front().name == "points";
    const auto pointOf = [](const CommonLib::JsonStep_s& step) { return "point " + std::to_string(step.index + 1); };
    if (inPoints && object.size() == 1)
        return " in \"points\"";
    if (inPoints && object.size() == 2 && !object[1].member)
        return " in " + pointOf(object[1]);
    std::string way;
    for (std::size_t i = object.size(); i-- > 0;) {
        const CommonLib::JsonStep_s& step = object[i];
        const bool point = inPoints && i == 1 && !step.member;
        way += (way.empty() ? "" : " of ")
            + (point              ? pointOf(step)
                    : step.member ? shownName(step.name)
                                  : "element " + std::to_string(step.index + 1));
        if (point)
            break;
    }
    return " within " + way;
}

// A point's "in" or "out": a number, given as text or not.
bool readPointValue(const pt::ptree& point, const char* member, std::size_t number, double& value, std::string& why)
{
    const auto given = point.get_child_optional(member);
    const auto read = given && given->empty() ? given->get_value_optional<double>() : boost::none;
    if (!read) {
        why = (given ? "gives \"" + std::string(member) + "\" " + shownValue(*given) + ", which is no number,"
                     : "has no \"" + std::string(member) + "\"")
            + " in point " + std::to_string(number);
        return false;
    }
    value = *read;
    return true;
}

std::string withCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

CommonLib::JsonLimits_s gaugeFileJsonLimits()
{
    CommonLib::JsonLimits_s limits;
    limits.maxDepth = kMaxNesting;
    limits.maxValues = kMaxValues;
    return limits;
}

std::string formatGaugeNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string formatGaugeFile(std::int32_t dataType, const CommonLib::InterpolationTable& points)
{
    pt::ptree tree;
    tree.put("file type", kFileType);
    tree.put("rdt description", LibN2K_dataTypeDescription(dataType));
    tree.put("rdt", std::to_string(dataType));
    if (points.size() == 0) {
        tree.put("points", "");
    } else {
        pt::ptree array;
        for (std::size_t i = 0; i < points.size(); ++i) {
            pt::ptree point;
            point.put("in", formatGaugeNumber(points.point(i).first));
            point.put("out", formatGaugeNumber(points.point(i).second));
            array.push_back({ "", point });
        }
        tree.add_child("points", array);
    }
    std::ostringstream out;
    pt::write_json(out, tree, true);
    return withCrLf(out.str());
}

namespace {

// Reads the text into content, or says in why what is wrong.
int readGaugeText(const std::string& text, GaugeFileContent& content, std::string& why)
{
    GaugeFileContent read;
    try {
        pt::ptree tree;
        std::vector<CommonLib::JsonMemberTwice_s> given;
        if (CommonLib::readBoundedJsonMembers(text, gaugeFileJsonLimits(), tree, given)
            != CommonLib::JsonBound_e::Within) {
            why = "nests deeper or holds more values than any gauge file";
            return QVN_ERR_GAUGE_FILE_CONTENT;
        }
        // "file type" is written, never read: a file that gives it otherwise, or not at all, is
        // still the gauge its name says. The members given twice are found in the text, where an
        // object is one whatever its members are named.
        for (const CommonLib::JsonMemberTwice_s& twice : given) {
            const std::string words = shownName(twice.name) + " twice" + placeOfTwice(twice.object);
            if (readMemberGivenTwice(twice)) {
                why = "gives " + words;
                return QVN_ERR_GAUGE_FILE_CONTENT;
            }
            read.unreadTwice.push_back(words);
        }
        const auto rdt = tree.get_child_optional("rdt");
        if (!rdt) {
            why = "has no \"rdt\" (the data type)";
            return QVN_ERR_GAUGE_FILE_CONTENT;
        }
        const auto dataType = rdt->empty() ? rdt->get_value_optional<std::int32_t>() : boost::none;
        if (!dataType || *dataType < 0 || *dataType >= static_cast<std::int32_t>(kRepositoryTypeCount)) {
            why = "gives the \"rdt\" " + shownValue(*rdt) + ", where a data type is a whole number from 0 to "
                + std::to_string(kRepositoryTypeCount - 1);
            return QVN_ERR_GAUGE_FILE_CONTENT;
        }
        read.dataType = *dataType;
        const auto points = tree.get_child_optional("points");
        if (!points) {
            why = "has no \"points\"";
            return QVN_ERR_GAUGE_FILE_CONTENT;
        }
        if (points->size() > kGaugeBlockMaxCount) {
            why = "gives " + std::to_string(points->size()) + " points, where a gauge has at most "
                + std::to_string(kGaugeBlockMaxCount);
            return QVN_ERR_GAUGE_FILE_CONTENT;
        }
        std::size_t number = 0;
        for (const pt::ptree::value_type& point : *points) {
            double input = 0;
            double output = 0;
            ++number;
            if (!readPointValue(point.second, "in", number, input, why)
                || !readPointValue(point.second, "out", number, output, why))
                return QVN_ERR_GAUGE_FILE_CONTENT;
            read.points.emplace_back(input, output);
        }
    } catch (const pt::json_parser_error& error) {
        why = "is no JSON (line " + std::to_string(error.line()) + ": " + error.message() + ")";
        return QVN_ERR_GAUGE_FILE_CONTENT;
    } catch (const std::exception&) {
        return QVN_ERR_GAUGE_FILE_CONTENT;
    }
    content = std::move(read);
    return QVN_SUCCESS;
}

} // namespace

int parseGaugeFile(const std::string& text, GaugeFileContent& content, std::string* fault)
{
    std::string why = "is no JSON object of a gauge file";
    const int rc = readGaugeText(text, content, why);
    if (fault != nullptr)
        *fault = rc == QVN_SUCCESS ? std::string() : why;
    return rc;
}

} // namespace QuorKitLib
