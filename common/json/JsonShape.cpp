/*
 * Bounds the cost of a JSON text in one pass over its bytes, before anything is built from it.
 * measureJson starts where jsonReaderStart says, then tracks whether it is inside a string or a
 * word while it counts values, depth and string bytes against the limits. Brackets are counted but
 * not matched by kind.
 */
#include "common/json/JsonShape.h"

#include <algorithm>

namespace CommonLib {

namespace {

bool isSeparator(char c)
{
    switch (c) {
    case '{':
    case '}':
    case '[':
    case ']':
    case ',':
    case ':':
    case '"':
    case ' ':
    case '\t':
    case '\r':
    case '\n':
        return true;
    default:
        return false;
    }
}

} // namespace

std::size_t jsonReaderStart(std::string_view text)
{
    constexpr std::size_t kByteOrderMarkBytes = 3;
    if (text.empty() || static_cast<unsigned char>(text.front()) != 0xEF)
        return 0;
    // A text of only two bytes gives 2 here, so remove_prefix in measureJson never steps past the
    // end, which would be undefined.
    return std::min(kByteOrderMarkBytes, text.size());
}

JsonBound_e measureJson(std::string_view text, const JsonLimits_s& limits, JsonShape_s* shape)
{
    text.remove_prefix(jsonReaderStart(text));
    JsonShape_s seen;
    JsonBound_e bound = JsonBound_e::Within;
    int depth = 0;
    bool inString = false;
    bool inWord = false; // a number or literal
    std::size_t stringBytes = 0;
    for (std::size_t i = 0; i < text.size() && bound == JsonBound_e::Within; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '"') {
                inString = false;
                // Taken at the closing quote only: a string cut short by the limit or by the end
                // of the text is not in longestString.
                seen.longestString = std::max(seen.longestString, stringBytes);
                continue;
            }
            // An escape is two bytes or more; the second is never the closing quote.
            const std::size_t bytes = c == '\\' && i + 1 < text.size() ? 2 : 1;
            i += bytes - 1;
            stringBytes += bytes;
            if (stringBytes > limits.maxStringBytes)
                bound = JsonBound_e::StringBytes;
            continue;
        }
        const bool separator = isSeparator(c);
        if (!separator) {
            // Counted at a word's first byte, so "[12,true]" gives 3 values: the array, 12 and
            // true.
            if (!inWord && ++seen.values > limits.maxValues)
                bound = JsonBound_e::Values;
            inWord = true;
            continue;
        }
        inWord = false;
        if (c == '"') {
            inString = true;
            stringBytes = 0;
            if (++seen.values > limits.maxValues)
                bound = JsonBound_e::Values;
        } else if (c == '{' || c == '[') {
            seen.deepest = std::max(seen.deepest, ++depth);
            // Depth is tested first: a bracket that passes both limits answers Depth and is not
            // counted as a value.
            if (depth > limits.maxDepth)
                bound = JsonBound_e::Depth;
            else if (++seen.values > limits.maxValues)
                bound = JsonBound_e::Values;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    if (shape != nullptr)
        *shape = seen;
    return bound;
}

} // namespace CommonLib
