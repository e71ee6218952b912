#include "common/json/JsonMembers.h"
#include "support/JsonMembersAgreement.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace json_members_test_cases {

using CommonLib::JsonBound_e;
using CommonLib::JsonLimits_s;
using CommonLib::JsonMemberTwice_s;

JsonLimits_s roomyLimits()
{
    JsonLimits_s limits;
    limits.maxDepth = 8;
    limits.maxValues = 100;
    return limits;
}

// Each member told twice as "place:name", the place its steps ("points/#1" for the second element
// of the member "points").
std::vector<std::string> toldTwice(const std::string& text)
{
    boost::property_tree::ptree tree;
    std::vector<JsonMemberTwice_s> twice;
    EXPECT_EQ(CommonLib::readBoundedJsonMembers(text, roomyLimits(), tree, twice), JsonBound_e::Within) << text;
    std::vector<std::string> told;
    for (const JsonMemberTwice_s& member : twice) {
        std::string place;
        for (const CommonLib::JsonStep_s& step : member.object)
            place += (place.empty() ? "" : "/") + (step.member ? step.name : "#" + std::to_string(step.index));
        told.push_back(place + ":" + member.name);
    }
    return told;
}

// An object tells every member it gives again, as the reader names it, whatever its other members
// are named, nested at any depth; a list's elements are no members.
TEST(JsonMembers, EveryObjectTellsAMemberGivenTwiceWhateverItsOtherMembersAreNamed)
{
    struct Case {
        const char* text;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        { R"({"a": 1, "b": 2})", {} },
        { R"({"a": 1, "a": 2})", { ":a" } },
        { R"({"": 0, "a": 1, "a": 2})", { ":a" } },
        { R"({"": 1, "": 2})", { ":" } },
        { R"([1, 2, {"": 1}, {"": 2}])", {} },
        { R"({"points": [{"in": 0}, {"": 0, "in": "3", "\u0069n": "77"}]})", { "points/#1:in" } },
        { R"({"points": {"": {"in": 1}, "": {"in": 2}}})", { "points:" } },
        // Told once however often given again, in the order given again.
        { R"({"x": {"a": 1, "a": 2, "a": 3}, "x": 0})", { "x:a", ":x" } },
        { R"({"\u00e9": 1, "é": 2, "E": 3, "e": 4})", { ":é" } },
        { R"({"\ud83d\ude00": 1, "😀": 2})", { ":😀" } },
        // Past a byte order mark, as the reader steps over it.
        { "\xEF\xBB\xBF{\"a\": 1, \"a\": 2}", { ":a" } },
        { R"("a")", {} },
        { R"({})", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(toldTwice(c.text), c.told) << c.text;
}

// It reads as the bounded reader does: the same tree, the same refusal past a limit, the same
// error on the same line; and what it tells agrees with the tree.
TEST(JsonMembers, ReadsAsTheBoundedReaderReads)
{
    const std::string texts[] = { R"({"a": [1, -2.5e3, true, null, "x\n"], "a": {"": 0, "b": 1, "b": 2}})",
        "{\n\"a\": 1,\n}", "[1 2]", "{\"a\": \"\\ud800\"}", std::string(20, '['), "\xEF\xBB", "",
        "{\"a\": \"\xC3\x28\"}", R"({"": {"": 1, "": 2}, "": 3})", R"([{"b": 0, "": 1, "": 2}])" };
    for (const std::string& text : texts)
        EXPECT_EQ(TestLib::jsonMembersDisagreement(text, roomyLimits()), "") << text;

    boost::property_tree::ptree tree;
    std::vector<JsonMemberTwice_s> twice;
    EXPECT_EQ(CommonLib::readBoundedJsonMembers(std::string(20, '['), roomyLimits(), tree, twice), JsonBound_e::Depth);
    try {
        CommonLib::readBoundedJsonMembers("{\n\"a\": 1,\n}", roomyLimits(), tree, twice);
        ADD_FAILURE() << "no error";
    } catch (const boost::property_tree::json_parser_error& error) {
        EXPECT_EQ(error.line(), 3u);
        EXPECT_EQ(error.message(), "expected key string");
    }
}

// The tree's own check answers for an object the tree shows as one, a member of it named; a node
// of unnamed members is a list to it.
TEST(JsonMembers, TheTreeCheckFindsAMemberGivenTwiceInAnObjectWithANamedMember)
{
    struct Case {
        const char* text;
        std::optional<std::string> twice;
    };
    const Case cases[] = {
        { R"({"a": 1, "b": 2})", std::nullopt },
        { R"({"a": 1, "a": 2})", "a" },
        { R"({"": 0, "a": 1, "a": 2})", "a" },
        { R"({"b": 0, "": 1, "": 2})", "" },
        { R"([1, 2])", std::nullopt },
        { R"({"": 1, "": 2})", std::nullopt },
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        boost::property_tree::ptree tree;
        boost::property_tree::read_json(in, tree);
        EXPECT_EQ(CommonLib::memberGivenTwice(tree), c.twice) << c.text;
    }
}

// Every value with members, in the tree's order, as "place object" or "place list" (the place its
// indexes from the top, "/1/0"), as objects tells them.
std::string shapes(
    const boost::property_tree::ptree& node, const CommonLib::JsonTextObjects& objects, const std::string& place = "")
{
    if (node.empty())
        return {};
    std::string told = (place.empty() ? "/" : place) + (objects.isObject(node) ? " object" : " list");
    std::size_t index = 0;
    for (const auto& child : node) {
        const std::string inner = shapes(child.second, objects, place + "/" + std::to_string(index++));
        told += inner.empty() ? "" : ", " + inner;
    }
    return told;
}

// An object is one whatever its members are named, at any depth, the top included; the tree alone
// shows one whose members are all named "" as a list.
TEST(JsonMembers, TheTextTellsEveryObjectWhereTheTreeShowsAList)
{
    struct Case {
        const char* text;
        const char* told;
        const char* tree;
    };
    const Case cases[] = {
        { R"({"": 1})", "/ object", "/ list" },
        { R"([1])", "/ list", "/ list" },
        { R"({"": 0, "a": 1})", "/ object", "/ object" },
        { R"({"controls": {"": {"": "x"}, "": [{"": 1}, 2]}, "b": {}})",
            "/ object, /0 object, /0/0 object, /0/1 list, /0/1/0 object",
            "/ object, /0 list, /0/0 list, /0/1 list, /0/1/0 list" },
        { R"([{"a": {"": []}}, [{"": {"": 1}}]])",
            "/ list, /0 object, /0/0 object, /1 list, /1/0 object, /1/0/0 object",
            "/ list, /0 object, /0/0 list, /1 list, /1/0 list, /1/0/0 list" },
    };
    for (const Case& c : cases) {
        boost::property_tree::ptree tree;
        CommonLib::JsonTextObjects objects;
        EXPECT_EQ(CommonLib::readBoundedJsonObjects(c.text, roomyLimits(), tree, objects), JsonBound_e::Within);
        EXPECT_EQ(shapes(tree, objects), c.told) << c.text;
        EXPECT_EQ(shapes(tree, CommonLib::JsonTextObjects()), c.tree) << c.text;
    }
}

} // namespace json_members_test_cases
