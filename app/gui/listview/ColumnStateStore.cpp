#include "app/gui/listview/ColumnStateStore.h"

#include "common/errors/QVNErrorCode.h"
#include "platform/folders/Folders.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace GuiLib {

namespace {

namespace pt = boost::property_tree;

// Section and profile names may hold '.' and '/': the path separator is a control character.
constexpr char separator = '\x1f';

pt::ptree::path_type profilePath(const std::string& section, const std::string& profile)
{
    return pt::ptree::path_type(std::string("list_views") + separator + section + separator + profile, separator);
}

// The file as stored; empty when there is none or it is not JSON. unreadable is set when
// something of that name exists but cannot be read: writing over it would lose its contents.
pt::ptree readTree(const std::string& filePath, bool& unreadable)
{
    pt::ptree tree;
    unreadable = false;
    std::error_code error;
    const auto status = std::filesystem::status(filePath, error);
    if (!std::filesystem::exists(status)) {
        unreadable = error && error != std::errc::no_such_file_or_directory;
        return tree;
    }
    std::ifstream in(filePath);
    if (!std::filesystem::is_regular_file(status) || !in) {
        unreadable = true;
        return tree;
    }
    try {
        pt::read_json(in, tree);
    } catch (const pt::ptree_error&) {
        tree.clear(); // not JSON: the next write starts afresh, as the other settings do
    }
    return tree;
}

bool replaceFile(const std::string& filePath, const pt::ptree& tree)
{
    const std::filesystem::path path(filePath);
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    const std::string temporary = filePath + "." + std::to_string(::getpid()) + ".columns.tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out)
            return false;
        try {
            pt::write_json(out, tree);
        } catch (const pt::ptree_error&) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), filePath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string ColumnStateStore::defaultFilePath()
{
    return PlatformLib::configFolder() + "/Quorvelin/settings.json";
}

ColumnStateStore::ColumnStateStore(std::string filePath, std::string section)
    : m_filePath(std::move(filePath))
    , m_section(std::move(section))
{
}

std::optional<ColumnLayout> ColumnStateStore::load(const std::string& profile) const
{
    bool unreadable = false;
    const pt::ptree tree = readTree(m_filePath, unreadable);
    const auto stored = tree.get_child_optional(profilePath(m_section, profile));
    if (!stored)
        return std::nullopt;
    ColumnLayout layout;
    try {
        for (const auto& [key, column] : stored->get_child("columns")) {
            ColumnState state;
            state.name = column.get<std::string>("name");
            state.width = column.get<int>("width");
            state.visible = column.get<bool>("visible");
            layout.push_back(std::move(state));
        }
    } catch (const pt::ptree_error&) {
        return std::nullopt; // edited by hand beyond reading: the built layout stands
    }
    return layout;
}

int ColumnStateStore::save(const std::string& profile, const ColumnLayout& layout)
{
    bool unreadable = false;
    pt::ptree tree = readTree(m_filePath, unreadable);
    if (unreadable)
        return QVN_ERR_SETTINGS_WRITE;
    pt::ptree columns;
    for (const ColumnState& state : layout) {
        pt::ptree column;
        column.put("name", state.name);
        column.put("width", state.width);
        column.put("visible", state.visible);
        columns.push_back({ "", column });
    }
    pt::ptree stored;
    stored.add_child("columns", columns);
    tree.put_child(profilePath(m_section, profile), stored);
    return replaceFile(m_filePath, tree) ? 0 : QVN_ERR_SETTINGS_WRITE;
}

} // namespace GuiLib
