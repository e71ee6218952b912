#pragma once
#include <map>
#include <string>

// The members of a JSON text's top-level object, read as the property tree's JSON reader reads
// the text (the same grammar, and its json_parser_error with its line and words for text that is
// no JSON) but without building a tree: opening a file needs only a few of its top members, and a
// tree of a large configuration costs far more than reading its text. It descends once per level
// of nesting, as that reader does: the caller measures the nesting first (JsonShape.h).
// A member's value as the reader gives it: a text, a number or a literal as its text (null as
// "null"); or a list or an object (nested '[' or '{'), whose content is not kept.
struct TopLevelValue_s {
    std::string text;
    char nested = 0;
};

struct TopLevelMembers_s {
    // The text is a JSON object (a list, a text or a number at the top is not).
    bool object = false;
    // A member given twice keeps its first value.
    std::map<std::string, TopLevelValue_s> members;
};

TopLevelMembers_s readTopLevelMembers(const std::string& text);
