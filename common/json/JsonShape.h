#pragma once
#include <cstddef>
#include <limits>
#include <string_view>

namespace CommonLib {

// The property tree's JSON reader descends once per level of nesting and builds a node, with
// its own allocations, for every value. Readers of JSON that comes from outside the program
// measure it first, without building anything, and refuse what no file or reply of theirs can
// be: a text nested thousands deep would exhaust the stack, and millions of tiny values cost
// far more time and memory than the bytes they take.

struct JsonLimits_s {
    int maxDepth = 0;
    // Every value counts: each string (member names too), number and literal, and each object
    // and array.
    std::size_t maxValues = std::numeric_limits<std::size_t>::max();
    // In bytes as written between the quotes, escapes included.
    std::size_t maxStringBytes = std::numeric_limits<std::size_t>::max();
};

enum class JsonBound_e {
    Within,
    Depth,
    Values,
    StringBytes,
};

// What the scan saw up to where it stopped.
struct JsonShape_s {
    int deepest = 0;
    std::size_t values = 0;
    std::size_t longestString = 0;
};

// Where the reader starts in a text: it takes a first byte 0xEF for a UTF-8 byte order mark and
// steps over that byte and the two after it, whatever they are, or as many of them as there are.
// Whatever reads or measures a text before the reader does starts from here too, or it would
// see other text than the reader reads ("\xEF\"x[[[..." is a string to a scan from the first
// byte, and a million levels of nesting to the reader).
std::size_t jsonReaderStart(std::string_view text);

// Scans the text from where the reader starts until it passes one of the limits, and answers
// which (Within when none). Only the shape is read: text that is no JSON at all is left for the
// reader to refuse.
JsonBound_e measureJson(std::string_view text, const JsonLimits_s& limits, JsonShape_s* shape = nullptr);

// Whether objects and arrays nest no deeper than maxDepth.
inline bool jsonNestingWithin(std::string_view text, int maxDepth)
{
    JsonLimits_s limits;
    limits.maxDepth = maxDepth;
    return measureJson(text, limits) == JsonBound_e::Within;
}

} // namespace CommonLib
