#pragma once
// What the property tree's JSON reader itself meets in a text: its own parser, as read_json runs
// it (the same encoding, the same stream iterators), with callbacks that count in place of
// building a tree. A check that measures text before the reader reads it is tried against this.
#include "common/json/JsonShape.h"

#include <boost/property_tree/json_parser/detail/read.hpp>

#include <algorithm>
#include <cstddef>
#include <istream>
#include <iterator>
#include <streambuf>
#include <string_view>

namespace TestLib {

struct JsonReaderShape_s {
    // The reader read the whole text as JSON.
    bool accepted = false;
    // The reader went past one of the limits it was given (and was stopped there).
    bool passedLimit = false;
    int deepest = 0;
    std::size_t values = 0;
    // In characters as the reader stores them: escapes decoded.
    std::size_t longestString = 0;
};

namespace detail {

struct PastLimit {
};

class CountingCallbacks {
public:
    using char_type = char;

    explicit CountingCallbacks(const CommonLib::JsonLimits_s& limits)
        : m_limits(limits)
    {
    }

    void on_null() { value(); }
    void on_boolean(bool) { value(); }
    void on_begin_number() { value(); }
    template <typename Range>
    void on_number(Range)
    {
        value();
    }
    void on_digit(char) { }
    void on_end_number() { }
    void on_begin_string()
    {
        value();
        m_stringLength = 0;
    }
    template <typename Range>
    void on_code_units(Range units)
    {
        grow(static_cast<std::size_t>(std::distance(units.first, units.second)));
    }
    void on_code_unit(char) { grow(1); }
    void on_end_string() { }
    void on_begin_array() { open(); }
    void on_end_array() { --m_depth; }
    void on_begin_object() { open(); }
    void on_end_object() { --m_depth; }

    JsonReaderShape_s shape;

private:
    void value()
    {
        if (++shape.values > m_limits.maxValues)
            passed();
    }
    void open()
    {
        shape.deepest = std::max(shape.deepest, ++m_depth);
        if (m_depth > m_limits.maxDepth)
            passed();
        value();
    }
    void grow(std::size_t units)
    {
        m_stringLength += units;
        shape.longestString = std::max(shape.longestString, m_stringLength);
        if (m_stringLength > m_limits.maxStringBytes)
            passed();
    }
    void passed()
    {
        shape.passedLimit = true;
        throw PastLimit();
    }

    const CommonLib::JsonLimits_s& m_limits;
    int m_depth = 0;
    std::size_t m_stringLength = 0;
};

class ViewBuffer : public std::streambuf {
public:
    explicit ViewBuffer(std::string_view text)
    {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

} // namespace detail

// Runs the reader over the text until it ends, refuses it, or passes a limit; the limits keep its
// descent, and so the stack it takes, bounded whatever the text.
inline JsonReaderShape_s jsonReaderShape(std::string_view text, const CommonLib::JsonLimits_s& limits)
{
    namespace jp = boost::property_tree::json_parser;
    detail::CountingCallbacks callbacks(limits);
    detail::ViewBuffer buffer(text);
    std::istream in(&buffer);
    jp::detail::encoding<char> encoding;
    try {
        jp::detail::read_json_internal(
            std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), encoding, callbacks, std::string());
        callbacks.shape.accepted = true;
    } catch (const detail::PastLimit&) {
    } catch (const jp::json_parser_error&) {
    }
    return callbacks.shape;
}

} // namespace TestLib
