#include "app/config/files/TopLevelMembers.h"

#include <boost/property_tree/json_parser/detail/read.hpp>

namespace {

namespace detail = boost::property_tree::json_parser::detail;

// The reader's callbacks, keeping the values of the top-level object's members alone.
class TopLevelCallbacks {
public:
    typedef char char_type;

    void on_null() { scalar("null"); }
    void on_boolean(bool value) { scalar(value ? "true" : "false"); }
    template <typename Range> void on_number(Range units) { scalar(std::string(units.begin(), units.end())); }
    void on_begin_number() { beginText(); }
    void on_digit(char unit) { m_text += unit; }
    void on_end_number() { endText(); }
    void on_begin_string() { beginText(); }
    template <typename Range> void on_code_units(Range units) { m_text.append(units.begin(), units.end()); }
    void on_code_unit(char unit) { m_text += unit; }
    void on_end_string() { endText(); }
    void on_begin_array() { begin(false); }
    void on_end_array() { end(); }
    void on_begin_object() { begin(true); }
    void on_end_object() { end(); }

    TopLevelMembers_s result;

private:
    // In the top object, a text is a member's name when no name waits for its value.
    bool atTop() const { return m_depth == 1; }
    void beginText() { m_text.clear(); }
    void endText()
    {
        if (atTop() && !m_named) {
            m_name = m_text;
            m_named = true;
            return;
        }
        scalar(m_text);
    }
    void scalar(const std::string& value)
    {
        if (atTop())
            keep({ value, 0 });
    }
    void keep(TopLevelValue_s value)
    {
        result.members.emplace(m_name, std::move(value));
        m_named = false;
    }
    void begin(bool object)
    {
        if (m_depth == 0)
            result.object = object;
        else if (atTop())
            keep({ {}, object ? '{' : '[' });
        ++m_depth;
    }
    void end() { --m_depth; }

    int m_depth = 0;
    bool m_named = false;
    std::string m_name;
    std::string m_text;
};

} // namespace

TopLevelMembers_s readTopLevelMembers(const std::string& text)
{
    TopLevelCallbacks callbacks;
    detail::encoding<char> encoding;
    detail::read_json_internal(text.begin(), text.end(), encoding, callbacks, std::string());
    return callbacks.result;
}
