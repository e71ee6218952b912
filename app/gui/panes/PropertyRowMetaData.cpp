/*
 * Turns a property row's cell metadata from JSON into values and judges the text typed into a
 * numeric row. Both JSON readers share one helper that turns a parse failure into an empty
 * optional, so callers get defaults or nothing instead of a parser exception. The entry check
 * works apart from them and takes its bounds as arguments, such as the min and max read here.
 */
#include "app/gui/panes/PropertyRowMetaData.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <charconv>
#include <sstream>

namespace GuiLib {

namespace {

std::optional<boost::property_tree::ptree> readJson(const std::string& json)
{
    boost::property_tree::ptree tree;
    std::istringstream in(json);
    try {
        boost::property_tree::read_json(in, tree);
    } catch (const boost::property_tree::ptree_error&) {
        return std::nullopt;
    }
    return tree;
}

} // namespace

PropertyRowMetaData parsePropertyRowMetaData(const std::string& json)
{
    PropertyRowMetaData meta;
    const auto tree = readJson(json);
    if (!tree)
        return meta;
    try {
        meta.write = tree->get<bool>("write");
        meta.numeric = tree->get<bool>("numeric");
        meta.description = tree->get<std::string>("desc");
        if (meta.numeric) {
            meta.min = tree->get<int>("min");
            meta.max = tree->get<int>("max");
        }
        meta.stale = tree->get<bool>("stale");
    } catch (const boost::property_tree::ptree_error&) {
        // The keys read so far stand.
    }
    return meta;
}

std::optional<bool> parseStaleFlag(const std::string& json)
{
    const auto tree = readJson(json);
    if (!tree)
        return std::nullopt;
    const auto stale = tree->get_optional<bool>("stale");
    if (!stale)
        return std::nullopt;
    return *stale;
}

NumericEntry_e judgeNumericEntry(const std::string& text, int min, int max)
{
    if (text.empty())
        return NumericEntry_e::OutOfRange;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars accepts no leading plus, so one is skipped: "+7" reads as 7. "+-7" keeps its
    // plus and is refused.
    if (*begin == '+' && text.size() > 1 && text[1] != '-')
        ++begin;
    long long value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // On overflow from_chars still consumes all the digits, so this test can come first: twenty
    // nines are out of range, while twenty nines and a letter are no number.
    if (stop != end || error == std::errc::invalid_argument)
        return NumericEntry_e::NotANumber;
    if (error == std::errc::result_out_of_range || value < min || value > max)
        return NumericEntry_e::OutOfRange;
    return NumericEntry_e::Accepted;
}

} // namespace GuiLib
