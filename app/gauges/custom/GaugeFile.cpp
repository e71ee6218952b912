#include "app/gauges/custom/GaugeFile.h"

#include "app/gauges/block/GaugeBlock.h"
#include "common/errors/QVNErrorCode.h"
#include "common/json/BoundedJson.h"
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
    tree.put("file type", "Custom Gauge");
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

int parseGaugeFile(const std::string& text, GaugeFileContent& content)
{
    GaugeFileContent read;
    try {
        pt::ptree tree;
        if (CommonLib::readBoundedJson(text, gaugeFileJsonLimits(), tree) != CommonLib::JsonBound_e::Within)
            return QVN_ERR_GAUGE_FILE_CONTENT;
        read.dataType = tree.get<std::int32_t>("rdt");
        if (read.dataType < 0 || read.dataType >= static_cast<std::int32_t>(kRepositoryTypeCount))
            return QVN_ERR_GAUGE_FILE_CONTENT;
        const pt::ptree& points = tree.get_child("points");
        if (points.size() > kGaugeBlockMaxCount)
            return QVN_ERR_GAUGE_FILE_CONTENT;
        for (const pt::ptree::value_type& point : points)
            read.points.emplace_back(point.second.get<double>("in"), point.second.get<double>("out"));
    } catch (const std::exception&) {
        return QVN_ERR_GAUGE_FILE_CONTENT;
    }
    content = std::move(read);
    return QVN_SUCCESS;
}

} // namespace QuorKitLib
