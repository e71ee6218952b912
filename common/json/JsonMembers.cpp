#include "common/json/JsonMembers.h"

#include <boost/property_tree/json_parser/detail/read.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

namespace CommonLib {

namespace pt = boost::property_tree;

std::optional<std::string> memberGivenTwice(const pt::ptree& object)
{
    const bool named
        = std::any_of(object.begin(), object.end(), [](const auto& member) { return !member.first.empty(); });
    if (!named)
        return std::nullopt;
    std::set<std::string> names;
    for (const auto& member : object)
        if (!names.insert(member.first).second)
            return member.first;
    return std::nullopt;
}

namespace {

// The JSON reader's own callbacks, which build the tree, told besides which object each member
// name belongs to. The reader announces a value by its first callback and a member's name as a
// string that its callbacks take for a key; what the text nests is followed on a stack of its
// open objects and lists.
class MemberCallbacks : public pt::json_parser::detail::standard_callbacks<pt::ptree> {
    using Base = pt::json_parser::detail::standard_callbacks<pt::ptree>;

public:
    MemberCallbacks(std::vector<JsonMemberTwice_s>& twice, std::unordered_set<const pt::ptree*>& unnamedObjects)
        : m_twice(twice)
        , m_unnamedObjects(unnamedObjects)
    {
    }

    void on_null()
    {
        valueBegins();
        Base::on_null();
    }
    void on_boolean(bool value)
    {
        valueBegins();
        Base::on_boolean(value);
    }
    template <typename Range> void on_number(Range codeUnits)
    {
        valueBegins();
        Base::on_number(codeUnits);
    }
    void on_begin_number()
    {
        valueBegins();
        Base::on_begin_number();
    }
    void on_begin_string()
    {
        Base::on_begin_string();
        m_inName = is_key();
        if (!m_inName)
            valueBegins();
    }
    void on_end_string()
    {
        if (m_inName)
            nameRead(current_value());
        m_inName = false;
        Base::on_end_string();
    }
    void on_begin_array()
    {
        open(false);
        Base::on_begin_array();
        m_open.back().node = nodeBegun();
    }
    void on_end_array()
    {
        m_open.pop_back();
        Base::on_end_array();
    }
    void on_begin_object()
    {
        open(true);
        Base::on_begin_object();
        m_open.back().node = nodeBegun();
    }
    void on_end_object()
    {
        const Open& closed = m_open.back();
        if (closed.names.size() == 1 && closed.names.begin()->first.empty())
            m_unnamedObjects.insert(closed.node);
        m_open.pop_back();
        Base::on_end_object();
    }

private:
    struct Open {
        bool object = false;
        JsonStep_s reached; // how its parent holds it
        std::size_t values = 0;
        std::map<std::string, int> names;
        const pt::ptree* node = nullptr;
    };

    // The node the reader has just made for the object or list that begins: the root, or the
    // newest child of the one it is in (its children never move as more are added).
    const pt::ptree* nodeBegun()
    {
        if (m_open.size() == 1)
            return &output();
        return &m_open[m_open.size() - 2].node->back().second;
    }

    // The step to the value that begins now: the member whose name was read last, or the next
    // element of the list.
    JsonStep_s valueBegins()
    {
        if (m_open.empty())
            return {};
        Open& parent = m_open.back();
        return { parent.object, parent.object ? m_name : std::string(), parent.values++ };
    }
    void open(bool object)
    {
        Open opened;
        opened.object = object;
        opened.reached = valueBegins();
        m_open.push_back(std::move(opened));
    }
    void nameRead(const std::string& name)
    {
        m_name = name;
        if (++m_open.back().names[name] != 2)
            return;
        JsonMemberTwice_s twice;
        for (std::size_t i = 1; i < m_open.size(); ++i)
            twice.object.push_back(m_open[i].reached);
        twice.name = name;
        m_twice.push_back(std::move(twice));
    }

    std::vector<JsonMemberTwice_s>& m_twice;
    std::unordered_set<const pt::ptree*>& m_unnamedObjects;
    std::vector<Open> m_open;
    std::string m_name;
    bool m_inName = false;
};

// Reads the text with the member callbacks: the tree, the members given twice and the objects
// whose members are all named "", each left empty where the text is not read.
JsonBound_e readTellingMembers(std::string_view text, const JsonLimits_s& limits, pt::ptree& tree,
    std::vector<JsonMemberTwice_s>& twice, std::unordered_set<const pt::ptree*>& unnamedObjects)
{
    tree.clear();
    twice.clear();
    unnamedObjects.clear();
    const JsonBound_e bound = measureJson(text, limits);
    if (bound != JsonBound_e::Within)
        return bound;
    std::vector<JsonMemberTwice_s> found;
    std::unordered_set<const pt::ptree*> unnamed;
    MemberCallbacks callbacks(found, unnamed);
    pt::json_parser::detail::encoding<char> encoding;
    pt::json_parser::detail::read_json_internal(
        text.data(), text.data() + text.size(), encoding, callbacks, std::string());
    // The root's children go over to tree; the root itself is now tree.
    tree.swap(callbacks.output());
    if (unnamed.erase(&callbacks.output()) != 0)
        unnamed.insert(&tree);
    twice = std::move(found);
    unnamedObjects = std::move(unnamed);
    return bound;
}

} // namespace

JsonBound_e readBoundedJsonMembers(
    std::string_view text, const JsonLimits_s& limits, pt::ptree& tree, std::vector<JsonMemberTwice_s>& twice)
{
    std::unordered_set<const pt::ptree*> unnamedObjects;
    return readTellingMembers(text, limits, tree, twice, unnamedObjects);
}

JsonTextObjects::JsonTextObjects(std::unordered_set<const pt::ptree*> unnamedObjects)
    : m_unnamedObjects(std::move(unnamedObjects))
{
}

bool JsonTextObjects::isObject(const pt::ptree& value) const
{
    if (value.empty())
        return false;
    return m_unnamedObjects.count(&value) != 0
        || std::any_of(value.begin(), value.end(), [](const auto& member) { return !member.first.empty(); });
}

JsonBound_e readBoundedJsonObjects(
    std::string_view text, const JsonLimits_s& limits, pt::ptree& tree, JsonTextObjects& objects)
{
    std::vector<JsonMemberTwice_s> twice;
    std::unordered_set<const pt::ptree*> unnamedObjects;
    // A text that is not read leaves no tree to tell of.
    objects = JsonTextObjects();
    const JsonBound_e bound = readTellingMembers(text, limits, tree, twice, unnamedObjects);
    objects = JsonTextObjects(std::move(unnamedObjects));
    return bound;
}

} // namespace CommonLib
