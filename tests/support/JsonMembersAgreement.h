#pragma once
// Whether the readers that tell the members given twice (readBoundedJsonMembers) and the objects
// (readBoundedJsonObjects) agree with the bounded JSON reader they stand in for, and with the tree
// they read: the same answer, error or tree for any text, every member told twice given twice in
// the tree at the place told, as every member given twice in an object the tree shows as one is
// told, and every value told an object where the tree or the members told twice show one.
#include "common/json/BoundedJson.h"
#include "common/json/JsonMembers.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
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

// Where the objects told of the tree disagree with it, or with the places where the reader told
// "" given twice (unnamedTwice): a value with a named member is an object; one of two or more
// members all named "" is one where "" was told twice in it, and a list otherwise.
inline std::string objectsDisagreement(const ptree& node, const CommonLib::JsonTextObjects& objects,
    const std::string& place, const std::set<std::string>& unnamedTwice)
{
    if (node.empty())
        return objects.isObject(node) ? "\"" + place + "\" told as an object without members" : std::string();
    const bool named = std::any_of(node.begin(), node.end(), [](const auto& child) { return !child.first.empty(); });
    if (named && !objects.isObject(node))
        return "\"" + place + "\" has a named member, not told as an object";
    if (!named && node.size() > 1 && objects.isObject(node) != (unnamedTwice.count(place) != 0))
        return "\"" + place + "\" of unnamed members told as " + (objects.isObject(node) ? "an object" : "a list")
            + " where \"\" is " + (unnamedTwice.count(place) != 0 ? "" : "not ") + "told twice";
    std::size_t index = 0;
    for (const auto& child : node) {
        const std::string inner
            = objectsDisagreement(child.second, objects, place + "/" + std::to_string(index++), unnamedTwice);
        if (!inner.empty())
            return inner;
    }
    return {};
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
    std::set<std::string> unnamedTwice;
    for (const CommonLib::JsonMemberTwice_s& told : twice) {
        const std::string where = detail::placeText(told.object) + ":" + told.name;
        const detail::ptree* object = detail::nodeAt(read, told.object);
        if (object == nullptr || object->count(told.name) < 2)
            return "\"" + where + "\" told twice where the tree does not give it twice";
        inTree.erase(where);
        if (told.name.empty())
            unnamedTwice.insert(detail::placeText(told.object));
    }
    if (!inTree.empty())
        return "\"" + inTree.begin()->first + "\" given twice in the tree, not told";
    // The objects told of the same text, by the reader that tells them alone.
    boost::property_tree::ptree shaped;
    CommonLib::JsonTextObjects objects;
    const detail::ReadOutcome shapedOutcome
        = detail::readOutcome([&] { return CommonLib::readBoundedJsonObjects(text, limits, shaped, objects); });
    if (shapedOutcome.bound != expected.bound || shapedOutcome.error != expected.error || shaped != plain)
        return "the reader of objects reads otherwise than the bounded reader";
    return detail::objectsDisagreement(shaped, objects, "", unnamedTwice);
}

} // namespace TestLib
