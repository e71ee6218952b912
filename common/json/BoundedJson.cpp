#include "common/json/BoundedJson.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <istream>
#include <streambuf>

namespace CommonLib {

namespace {

// Gives the reader the text where it is, without a copy in a stream of its own.
class ViewBuffer : public std::streambuf {
public:
    explicit ViewBuffer(std::string_view text)
    {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

} // namespace

JsonBound_e readBoundedJson(std::string_view text, const JsonLimits_s& limits, boost::property_tree::ptree& tree)
{
    tree.clear();
    const JsonBound_e bound = measureJson(text, limits);
    if (bound != JsonBound_e::Within)
        return bound;
    ViewBuffer buffer(text);
    std::istream in(&buffer);
    boost::property_tree::read_json(in, tree);
    return bound;
}

} // namespace CommonLib
