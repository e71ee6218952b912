#pragma once
#include "common/json/JsonShape.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace CommonLib {

// The first member name that a JSON object read into a property tree gives twice; none when it
// gives each once. The tree keeps every member of a name, where lookups by name find only the
// first: a file that gives one twice is refused, so that no value is read past or lost on a save.
// The tree gives a list's elements empty names, so it shows an object whose members are all
// named "" as a list: only an object it shows as one (one of its members named) is answered for
// here; readBoundedJsonMembers below tells every object of the text.
std::optional<std::string> memberGivenTwice(const boost::property_tree::ptree& object);

// One step from a JSON value into one it holds: a member of an object, by its name, or an element
// of a list; index is its place among the values of its object or list, from 0.
struct JsonStep_s {
    bool member = false;
    std::string name;
    std::size_t index = 0;
};

// A member that an object of a text gives after one of its name (once, however often it is given
// again), named as the reader reads it (escapes decoded), and the way to the object from the
// text's value (none for the text's own object).
struct JsonMemberTwice_s {
    std::vector<JsonStep_s> object;
    std::string name;
};

// Reads the text into tree as readBoundedJson does (the same limits, answers and errors, and the
// same tree) and lists in twice the members given twice, in the order the text gives them again:
// read from the text as it is read, so an object of members all named "" is told as one.
JsonBound_e readBoundedJsonMembers(std::string_view text, const JsonLimits_s& limits, boost::property_tree::ptree& tree,
    std::vector<JsonMemberTwice_s>& twice);

// Which values of a tree read from a text are objects, as the text writes them. The tree gives a
// list's elements empty names, so it shows a value whose members are all named "" as a list,
// whichever the text wrote; readBoundedJsonObjects tells those the text wrote as objects. Made
// empty, it knows no more than the tree shows. It holds the places of the tree's values: it
// answers for the tree it was read with, while that tree is neither changed nor copied.
class JsonTextObjects {
public:
    JsonTextObjects() = default;
    explicit JsonTextObjects(std::unordered_set<const boost::property_tree::ptree*> unnamedObjects);

    // A value with members is an object where one of its members is named, or where the text
    // wrote it as one; otherwise it is a list. A value without members is neither.
    bool isObject(const boost::property_tree::ptree& value) const;

private:
    std::unordered_set<const boost::property_tree::ptree*> m_unnamedObjects;
};

// Reads the text into tree as readBoundedJson does (the same limits, answers and errors, and the
// same tree) and tells in objects which of its values are objects.
JsonBound_e readBoundedJsonObjects(
    std::string_view text, const JsonLimits_s& limits, boost::property_tree::ptree& tree, JsonTextObjects& objects);

} // namespace CommonLib
