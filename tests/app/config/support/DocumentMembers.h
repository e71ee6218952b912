#pragma once
// Every member of a configuration as the document describes itself: its selected data (what a
// file holds) walked member by member, each named as the program's words name it, from the
// document's own description of its controls (an engine monitor's groups, a gateway's tables), so
// that a member added to a document later is walked too. And the odd forms in which a file (or
// any other way in) may give a member: absent, empty, null, a list or an object in its place, a
// value none of its choices, blank-padded, in another case, given twice, beside a member nobody
// knows, with control characters, 10,000 characters long. And the forms a text gives that the
// property tree shows otherwise: an object whose members are all named "", which the tree shows
// as a list, and one whose first member is named "".
#include "app/config/documents/KTRDocumentControls.h"
#include "app/config/grids/DBElementN2KPGNsGridTableAdaptor.h"
#include "app/config/grids/DBN183SentencesGridTableAdaptor.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cctype>
#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace ConfigTest {

using boost::property_tree::ptree;

// A member in a configuration's selected data: a value (a member's text, by its name in its
// object) or an entry (an object in a list: a control, a table, a row). The file itself is an
// entry with an empty path.
struct DocumentMember_s {
    // The way to the member from the top: each step a member's name, or "#N" for the N-th entry
    // of a list. A value's last step is its name; an entry's its place in its list.
    std::vector<std::string> path;
    bool entry = false;
    // What the program's words call it: the page's label of its control ("G1 Instance"), the
    // table, row and column ("NMEA 0183 Rx and Tx Sentences, AAM, Tx"), or the member's own name.
    std::string label;
    // Another name the words may use for it: the member's own name as the file writes it.
    std::string name;
    // For a list of entries (the controls, the tables, a table's rows): the label of its first
    // entry, which the words of a list given in no other way name.
    std::string firstEntry;
};

namespace detail {

// The child of that name, or an empty tree (never a reference to a temporary default).
inline const ptree& childOrNone(const ptree& parent, const char* name)
{
    static const ptree none;
    const auto found = parent.find(name);
    return found == parent.not_found() ? none : found->second;
}

inline const ptree* childAt(const ptree& parent, const std::string& step)
{
    if (!step.empty() && step[0] == '#') {
        std::size_t index = std::stoul(step.substr(1));
        for (const auto& child : parent)
            if (index-- == 0)
                return &child.second;
        return nullptr;
    }
    const auto found = parent.find(step);
    return found == parent.not_found() ? nullptr : &found->second;
}

// The labels of an engine monitor's controls as its page shows them: the group's name and the
// control's label ("G1" and "Instance"), read from the document's own description of its groups.
inline std::map<std::string, std::string> pageLabels(const ptree& controls)
{
    std::map<std::string, std::string> labels;
    for (const auto& [unnamed, group] : childOrNone(controls, "groups")) {
        std::string label;
        for (const auto& [unnamedControl, control] : childOrNone(group, "controls")) {
            if (control.get<std::string>("control_type", "") == "labe") {
                label = control.get<std::string>("name", "");
                continue;
            }
            labels[control.get<std::string>("control_name")] = group.get<std::string>("name") + " " + label;
        }
    }
    return labels;
}

// The page's words for a gateway table's JSON members.
inline std::string tableLabel(const std::string& tableName)
{
    if (tableName == QuorKitLib::DBElementN2KPGNsGridTableAdaptor::kTableName)
        return QuorKitLib::DBElementN2KPGNsGridTableAdaptor::kPageLabel;
    if (tableName == QuorKitLib::DBN183SentencesGridTableAdaptor::kTableName)
        return QuorKitLib::DBN183SentencesGridTableAdaptor::kPageLabel;
    return tableName;
}

inline std::string columnOf(const std::string& member)
{
    static const std::map<std::string, std::string> columns { { "is_rx", "Rx" }, { "is_tx", "Tx" },
        { "tx_rate", "Tx Period(ms)" } };
    const auto found = columns.find(member);
    return found != columns.end() ? found->second : std::string();
}

// The words for the file's own members where the page or a refusal has words of their own.
inline std::string topLabel(const std::string& member)
{
    if (member == "serial_baud_rate")
        return KTRDocumentControls::kBaudRateName;
    if (member == "p_code")
        return KTRDocumentControls::kPCodesName;
    if (member == "base_model_id")
        return "base model";
    return member;
}

} // namespace detail

// The member the path leads to; null where it leads nowhere.
inline const ptree* memberAt(const ptree& data, const std::vector<std::string>& path)
{
    const ptree* at = &data;
    for (const std::string& step : path) {
        at = at != nullptr ? detail::childAt(*at, step) : nullptr;
    }
    return at;
}

// Every member of the selected data a document wrote of itself, named from its description of
// its controls (the "controls" reply's "groups" for an engine monitor; unused for a gateway,
// whose tables name themselves). rowsPerTable: the rows of each gateway table walked, from the
// first (every field of each).
inline std::vector<DocumentMember_s> documentMembers(
    const ptree& data, const ptree& controls, std::size_t rowsPerTable = 1)
{
    std::vector<DocumentMember_s> members;
    members.push_back({ {}, true, "", "", "" });
    const std::map<std::string, std::string> labels = detail::pageLabels(controls);
    // A gateway row as the words name it: the table, then "PGN 126208" or the formatter.
    const auto rowLabel = [](const std::string& table, const ptree& fields) {
        return table + ", "
            + (fields.count("pgn") != 0 ? "PGN " + fields.get<std::string>("pgn")
                                        : fields.get<std::string>("Formatter", ""));
    };
    for (const auto& [name, value] : data) {
        members.push_back({ { name }, false, detail::topLabel(name), name, "" });
        if (name != "controls_selected_data")
            continue;
        const std::size_t list = members.size() - 1;
        std::size_t index = 0;
        for (const auto& [unnamed, entry] : value) {
            const std::string at = "#" + std::to_string(index++);
            if (entry.count("table_name") != 0) {
                const std::string table = detail::tableLabel(entry.get<std::string>("table_name"));
                const ptree& rows = detail::childOrNone(entry, "rows");
                const std::string firstRow = rows.empty() ? table : rowLabel(table, rows.front().second);
                members.push_back({ { name, at }, true, table, table, "" });
                for (const auto& [member, unused] : entry)
                    members.push_back({ { name, at, member }, false, table, member, member == "rows" ? firstRow : "" });
                std::size_t row = 0;
                for (const auto& [unnamedRow, fields] : rows) {
                    if (row >= rowsPerTable)
                        break;
                    const std::string rowAt = "#" + std::to_string(row++);
                    const std::string where = rowLabel(table, fields);
                    members.push_back({ { name, at, "rows", rowAt }, true, where, where, "" });
                    for (const auto& [field, unusedField] : fields) {
                        const std::string column = detail::columnOf(field);
                        members.push_back({ { name, at, "rows", rowAt, field }, false,
                            column.empty() ? where : where + ", " + column, field, "" });
                    }
                }
            } else {
                const std::string control = entry.get<std::string>("control_name", "");
                const auto label = labels.find(control);
                const std::string shown = label != labels.end() ? label->second : control;
                members.push_back({ { name, at }, true, shown, control, "" });
                for (const auto& [member, unused] : entry)
                    members.push_back({ { name, at, member }, false, shown, member, "" });
            }
            if (members[list].firstEntry.empty())
                members[list].firstEntry = members[list + 1].label;
        }
    }
    return members;
}

enum class Mutation_e {
    Absent,
    Empty,
    Null,
    List,
    Object,
    OutOfList,
    BlankPadded,
    OtherCase,
    Duplicated,
    UnknownMember,
    ControlCharacters,
    TenThousandCharacters,
    UnnamedMemberFirst,
    DuplicatedBehindUnnamed,
    OfUnnamedMembers,
};

inline const char* mutationName(Mutation_e mutation)
{
    switch (mutation) {
    case Mutation_e::Absent:
        return "absent";
    case Mutation_e::Empty:
        return "empty";
    case Mutation_e::Null:
        return "null";
    case Mutation_e::List:
        return "a list";
    case Mutation_e::Object:
        return "an object";
    case Mutation_e::OutOfList:
        return "out of list or range";
    case Mutation_e::BlankPadded:
        return "blank-padded";
    case Mutation_e::OtherCase:
        return "other case";
    case Mutation_e::Duplicated:
        return "duplicated";
    case Mutation_e::UnknownMember:
        return "an unknown member beside it";
    case Mutation_e::ControlCharacters:
        return "control characters";
    case Mutation_e::TenThousandCharacters:
        return "10,000 characters";
    case Mutation_e::UnnamedMemberFirst:
        return "behind a member named \"\"";
    case Mutation_e::DuplicatedBehindUnnamed:
        return "duplicated behind a member named \"\"";
    case Mutation_e::OfUnnamedMembers:
        return "an object of members named \"\"";
    }
    return "?";
}

// A mutation as GoogleTest shows a test parameter: its words.
inline void PrintTo(Mutation_e mutation, std::ostream* out)
{
    *out << mutationName(mutation);
}

// The mutations a member of its kind takes: an entry can be absent, given twice or given a
// member nobody knows (the file itself only that); a value every one but the last.
inline std::vector<Mutation_e> mutationsOf(const DocumentMember_s& member)
{
    if (member.path.empty())
        return { Mutation_e::UnknownMember };
    if (member.entry)
        return { Mutation_e::Absent, Mutation_e::Duplicated, Mutation_e::UnknownMember };
    return { Mutation_e::Absent, Mutation_e::Empty, Mutation_e::Null, Mutation_e::List, Mutation_e::Object,
        Mutation_e::OutOfList, Mutation_e::BlankPadded, Mutation_e::OtherCase, Mutation_e::Duplicated,
        Mutation_e::ControlCharacters, Mutation_e::TenThousandCharacters };
}

// The mutations of the forms the tree shows otherwise than the text: an entry (not the file
// itself) given a first member named ""; a value given twice behind one, or written as an object
// of members named "" (a list's entries, or the value itself).
inline std::vector<Mutation_e> unnamedMutationsOf(const DocumentMember_s& member)
{
    if (member.path.empty())
        return {};
    if (member.entry)
        return { Mutation_e::UnnamedMemberFirst };
    return { Mutation_e::DuplicatedBehindUnnamed, Mutation_e::OfUnnamedMembers };
}

// The name of the member an UnknownMember mutation adds.
inline constexpr const char* kUnknownMember = "member_nobody_knows";

// The selected data's JSON text as the program writes it (the property tree's indented form).
inline std::string jsonText(const ptree& data)
{
    std::ostringstream out;
    boost::property_tree::write_json(out, data);
    return out.str();
}

// The data's text with the member mutated (a null written as JSON writes it); none where the
// mutation leaves the member as it was (another case of a text without letters).
inline std::optional<std::string> mutatedText(const ptree& data, const DocumentMember_s& member, Mutation_e mutation)
{
    static const std::string kNull = "__json_null_of_the_mutation__";
    // A member named "", which the tree writes as a list's element where no other is named.
    static const std::string kUnnamed = "__json_unnamed_member_of_the_mutation__";
    ptree mutated = data;
    ptree* parent = &mutated;
    for (std::size_t i = 0; i + 1 < member.path.size(); ++i)
        parent = const_cast<ptree*>(detail::childAt(*parent, member.path[i]));
    if (member.path.empty()) {
        mutated.put(kUnknownMember, "1");
        return jsonText(mutated);
    }
    const std::string& last = member.path.back();
    // The member's place among its parent's children.
    auto at = parent->begin();
    if (last[0] == '#')
        std::advance(at, std::stoul(last.substr(1)));
    else
        at = parent->to_iterator(parent->find(last));
    const auto written = [&mutated] {
        std::string text = jsonText(mutated);
        for (const std::string& placeholder : { kNull, kUnnamed }) {
            const std::string quoted = "\"" + placeholder + "\"";
            const std::string json = placeholder == kNull ? "null" : "\"\"";
            for (std::size_t found = text.find(quoted); found != std::string::npos; found = text.find(quoted))
                text.replace(found, quoted.size(), json);
        }
        return text;
    };
    if (member.entry) {
        if (mutation == Mutation_e::Absent)
            parent->erase(at);
        else if (mutation == Mutation_e::Duplicated)
            parent->insert(std::next(at), *at);
        else if (mutation == Mutation_e::UnnamedMemberFirst)
            at->second.push_front({ kUnnamed, ptree("0") });
        else
            at->second.put(kUnknownMember, "1");
        return written();
    }
    const std::string value = at->second.data();
    ptree replaced;
    switch (mutation) {
    case Mutation_e::Absent:
        parent->erase(at);
        return jsonText(mutated);
    case Mutation_e::Duplicated:
        parent->insert(std::next(at), *at);
        return jsonText(mutated);
    case Mutation_e::DuplicatedBehindUnnamed:
        parent->insert(std::next(at), *at);
        parent->push_front({ kUnnamed, ptree("0") });
        return written();
    case Mutation_e::OfUnnamedMembers:
        for (const auto& [unnamed, element] : at->second)
            replaced.push_back({ kUnnamed, element });
        if (at->second.empty())
            replaced.push_back({ kUnnamed, ptree(value) });
        break;
    case Mutation_e::UnnamedMemberFirst:
        // An entry's alone.
        return std::nullopt;
    case Mutation_e::Empty:
        replaced.data() = "";
        break;
    case Mutation_e::Null:
        replaced.data() = kNull;
        break;
    case Mutation_e::List:
        replaced.push_back({ "", ptree(value) });
        break;
    case Mutation_e::Object:
        replaced.put("value", value);
        break;
    case Mutation_e::OutOfList:
        replaced.data()
            = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos ? "70000" : "Nonesuch";
        break;
    case Mutation_e::BlankPadded:
        replaced.data() = " " + value + " ";
        break;
    case Mutation_e::OtherCase: {
        std::string other = value;
        for (char& c : other)
            c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                            : static_cast<char>(std::toupper(c));
        if (other == value)
            return std::nullopt;
        replaced.data() = other;
        break;
    }
    case Mutation_e::ControlCharacters:
        replaced.data() = "\x1b[2J" + value + "\a";
        break;
    case Mutation_e::TenThousandCharacters:
        replaced.data() = std::string(10000, 'A');
        break;
    case Mutation_e::UnknownMember:
        parent->put(kUnknownMember, "1");
        return jsonText(mutated);
    }
    at->second = replaced;
    return written();
}

} // namespace ConfigTest
