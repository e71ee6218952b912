#pragma once
// Whether the check made before the JSON reader reads a text (measureJson) agrees with the reader
// on that text: nothing it lets through takes the reader past a limit, and a text the reader
// reads whole is measured as the reader meets it.
#include "common/json/JsonShape.h"
#include "JsonReaderShape.h"

#include <string>
#include <string_view>

namespace TestLib {

// Empty when they agree, else what differs.
inline std::string jsonGuardDisagreement(std::string_view text, const CommonLib::JsonLimits_s& limits)
{
    CommonLib::JsonShape_s guard;
    const CommonLib::JsonBound_e bound = CommonLib::measureJson(text, limits, &guard);
    const JsonReaderShape_s reader = jsonReaderShape(text, limits);
    const auto counts = [&] {
        return " (check: depth " + std::to_string(guard.deepest) + ", " + std::to_string(guard.values)
            + " values; reader: depth " + std::to_string(reader.deepest) + ", " + std::to_string(reader.values)
            + " values)";
    };
    if (bound == CommonLib::JsonBound_e::Within) {
        if (reader.passedLimit)
            return "the check let through a text that takes the reader past a limit" + counts();
        if (reader.accepted
            && (reader.deepest != guard.deepest || reader.values != guard.values
                || reader.longestString > guard.longestString))
            return "the check measured another text than the reader read" + counts();
        return {};
    }
    // Texts are bounded as written, escapes and all, so a text of escapes may be refused that
    // the reader would keep shorter; nesting and values are the reader's own.
    if (reader.accepted && bound != CommonLib::JsonBound_e::StringBytes)
        return "the check refused a text the reader reads within every limit" + counts();
    return {};
}

} // namespace TestLib
