#pragma once
// Whether the reader that tells the members given twice (readBoundedJsonMembers) agrees with the
// bounded JSON reader it stands in for, and with the tree both read: the same answer, error or
// tree for any text, and every member told twice given twice in the tree at the place told, as
// every member given twice in an object the tree shows as one is told.
#include "common/json/BoundedJson.h"
#include "common/json/JsonMembers.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace TestLib {

namespace detail {

using boost::property_tree::ptree;

struct ReadOutcome {
    CommonLib::JsonBound_e bound = CommonLib::JsonBound_e::Within;
    std::string error;
};

template <typename Read> ReadOutcome readOutcome(Read read)
{
    ReadOutcome outcome;
    try {
        outcome.bound = read();
    } catch (const boost::property_tree::json_parser_error& failure) {
        outcome.error = failure.what();
    }
    return outcome;
}

// A place by the index of each step ("/3/1"): the tree shows an object whose members are all
// named "" as a list, where the reader tells its members.
inline std::string placeText(const std::vector<CommonLib::JsonStep_s>& steps)
{
    std::string text;
    for (const CommonLib::JsonStep_s& step : steps)
        text += "/" + std::to_string(step.index);
    return text;
}

// The node at the place, or null where the tree holds none there.
inline const ptree* nodeAt(const ptree& tree, const std::vector<CommonLib::JsonStep_s>& steps)
{
    const ptree* node = &tree;
    for (const CommonLib::JsonStep_s& step : steps) {
        if (step.index >= node->size())
            return nullptr;
        const auto& child = *std::next(node->begin(), static_cast<std::ptrdiff_t>(step.index));
        if (child.first != (step.member ? step.name : std::string()))
            return nullptr;
        node = &child.second;
    }
    return node;
}

// Every (place, name) the tree gives twice in a node that has a named child, which only an
// object has.
inline void givenTwiceInTree(
    const ptree& node, std::vector<CommonLib::JsonStep_s>& place, std::map<std::string, std::string>& found)
{
    bool named = false;
    std::map<std::string, int> names;
    for (const auto& child : node) {
        named = named || !child.first.empty();
        ++names[child.first];
    }
    for (const auto& [name, count] : names)
        if (named && count > 1)
            found[placeText(place) + ":" + name] = name;
    std::size_t index = 0;
    for (const auto& child : node) {
        place.push_back({ named, child.first, index++ });
        givenTwiceInTree(child.second, place, found);
        place.pop_back();
    }
}

} // namespace detail

// Empty when they agree, else what differs.
inline std::string jsonMembersDisagreement(std::string_view text, const CommonLib::JsonLimits_s& limits)
{
    boost::property_tree::ptree plain;
    boost::property_tree::ptree read;
    std::vector<CommonLib::JsonMemberTwice_s> twice;
    const detail::ReadOutcome expected
        = detail::readOutcome([&] { return CommonLib::readBoundedJson(text, limits, plain); });
    const detail::ReadOutcome got
        = detail::readOutcome([&] { return CommonLib::readBoundedJsonMembers(text, limits, read, twice); });
    if (got.bound != expected.bound || got.error != expected.error)
        return "another answer than the bounded reader's: \"" + got.error + "\" where it gave \"" + expected.error
            + "\"";
    if (read != plain)
        return "another tree than the bounded reader's";
    if (!got.error.empty() || got.bound != CommonLib::JsonBound_e::Within)
        return twice.empty() ? std::string() : "members told twice in a text that is not read";
    std::map<std::string, std::string> inTree;
    std::vector<CommonLib::JsonStep_s> place;
    detail::givenTwiceInTree(read, place, inTree);
    for (const CommonLib::JsonMemberTwice_s& told : twice) {
        const std::string where = detail::placeText(told.object) + ":" + told.name;
        const detail::ptree* object = detail::nodeAt(read, told.object);
        if (object == nullptr || object->count(told.name) < 2)
            return "\"" + where + "\" told twice where the tree does not give it twice";
        inTree.erase(where);
    }
    return inTree.empty() ? std::string() : "\"" + inTree.begin()->first + "\" given twice in the tree, not told";
}

} // namespace TestLib
