#pragma once
#include <optional>
#include <string>

namespace GuiLib {

// What a table's cell metadata (a JSON object) says about a property row.
struct PropertyRowMetaData {
    bool write = false;
    bool numeric = false;
    std::string description;
    int min = 0;
    int max = 0;
    bool stale = false;
};

// Reads "write", "numeric", "desc", then "min" and "max" when numeric, then "stale", in that
// order. Reading stops at the first key that is missing or unreadable (or at text that is not
// JSON): the keys read so far keep their values, the rest their defaults.
PropertyRowMetaData parsePropertyRowMetaData(const std::string& json);

// The "stale" flag alone, when the text is JSON that holds a readable one.
std::optional<bool> parseStaleFlag(const std::string& json);

// How a numeric row judges an entered text.
enum class NumericEntry_e {
    Accepted, // an integer within the bounds
    OutOfRange, // empty, or an integer outside the bounds (or outside the range of an int)
    NotANumber, // anything else
};
NumericEntry_e judgeNumericEntry(const std::string& text, int min, int max);

} // namespace GuiLib
