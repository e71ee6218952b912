#pragma once
// An engine monitor's configuration file as the program saves one: every control of the page
// with the value a new configuration gives it, in the order the program writes them.
#include "app/config/documents/ZAVDocumentControls.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ShellTest {

inline boost::property_tree::ptree newEngineMonitorControls()
{
    ZAVDocumentControls made("Engine", "Engine", 0, true, 9);
    boost::property_tree::ptree groups;
    made.describeGroups(groups);
    boost::property_tree::ptree controls;
    made.getSelectedControls(controls);
    return controls;
}

// JSON text with every character beyond ASCII written as its \\u escape (a pair of them beyond
// U+FFFF): the file's own code page holds few characters, the JSON reader reads them all.
inline std::string asciiJson(const std::string& text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            out += text[at++];
            continue;
        }
        const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned code = lead & (0xFFu >> (length + 1));
        for (std::size_t i = 1; i < length && at + i < text.size(); ++i)
            code = code << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        at += length;
        const auto escape = [&out](unsigned unit) {
            char written[8];
            std::snprintf(written, sizeof written, "\\u%04X", unit);
            out += written;
        };
        if (code > 0xFFFF) {
            escape(0xD800 + ((code - 0x10000) >> 10));
            escape(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            escape(code);
        }
    }
    return out;
}

// The file's text with the values given in place of the new configuration's, without the
// controls whose names start as one that is left out does, and with the gauge curves given
// (hexadecimal text) beside the gauges' values.
inline std::string engineMonitorFileText(const std::vector<std::pair<std::string, std::string>>& values,
    const std::vector<std::string>& leftOut = {}, const std::vector<std::pair<std::string, std::string>>& curves = {})
{
    boost::property_tree::ptree controls = newEngineMonitorControls();
    for (auto entry = controls.begin(); entry != controls.end();) {
        const std::string name = entry->second.get<std::string>("control_name");
        const bool out = std::any_of(
            leftOut.begin(), leftOut.end(), [&](const std::string& start) { return name.rfind(start, 0) == 0; });
        entry = out ? controls.erase(entry) : std::next(entry);
    }
    for (const auto& [control, value] : values)
        for (auto& [unnamed, entry] : controls)
            if (entry.get<std::string>("control_name") == control)
                entry.put(entry.count("value") != 0 ? "value" : "cur_selection", value);
    for (const auto& [control, curve] : curves)
        for (auto& [unnamed, entry] : controls)
            if (entry.get<std::string>("control_name") == control)
                entry.put("gauge_block", curve);
    boost::property_tree::ptree file;
    file.put("type", "selected_data");
    file.put("base_model_id", 3);
    file.put("translate_type", 9);
    file.add_child("controls_selected_data", controls);
    std::ostringstream text;
    boost::property_tree::write_json(text, file);
    return asciiJson(text.str());
}

} // namespace ShellTest
