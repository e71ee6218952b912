/*
 * Keeps the name, width and visibility of a list's columns as a subtree of a settings file. Saving
 * and loading build the same path from the section and the profile, and the columns come back in
 * the order in which they were saved. The file's default location can be replaced for the whole
 * program.
 */
#include "app/gui/listview/ColumnStateStore.h"

#include "app/routes/settings/SettingsFile.h"
#include "common/errors/QVNErrorCode.h"
#include "platform/folders/Folders.h"

#include <boost/property_tree/ptree.hpp>

namespace GuiLib {

namespace {

namespace pt = boost::property_tree;

// Section and profile names may hold '.' and '/': the path separator is a control character.
constexpr char separator = '\x1f';

pt::ptree::path_type profilePath(const std::string& section, const std::string& profile)
{
    // The separator between the parts must be the one given to path_type, or the whole text would
    // count as a single key.
    return pt::ptree::path_type(std::string("list_views") + separator + section + separator + profile, separator);
}

} // namespace

std::string ColumnStateStore::defaultFilePath()
{
    return PlatformLib::configFolder() + "/Quorvelin/settings.json";
}

namespace {
std::string& programPath()
{
    // Constructed on the first call, so it can be used whatever the order in which static objects
    // are initialised.
    static std::string path;
    return path;
}
} // namespace

void ColumnStateStore::setProgramFilePath(std::string path)
{
    programPath() = std::move(path);
}

std::string ColumnStateStore::programFilePath()
{
    // An empty path counts as not set: setting one brings the default back.
    return programPath().empty() ? defaultFilePath() : programPath();
}

ColumnStateStore::ColumnStateStore(std::string filePath, std::string section)
    : m_file(SettingsFile::forPath(filePath))
    , m_section(std::move(section))
{
}

std::optional<ColumnLayout> ColumnStateStore::load(const std::string& profile) const
{
    const auto stored = m_file->getChild(profilePath(m_section, profile));
    if (!stored)
        return std::nullopt;
    ColumnLayout layout;
    try {
        // One unreadable column discards the whole layout, never just that column. An empty
        // "columns" node gives an empty layout, which differs from nullopt.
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
    pt::ptree columns;
    for (const ColumnState& state : layout) {
        pt::ptree column;
        column.put("name", state.name);
        column.put("width", state.width);
        column.put("visible", state.visible);
        // Children with empty keys are how property_tree holds the elements of a JSON array.
        columns.push_back({ "", column });
    }
    pt::ptree stored;
    stored.add_child("columns", columns);
    // Replaces the profile's subtree as a whole; the result of putChild goes to the caller
    // unchanged.
    return m_file->putChild(profilePath(m_section, profile), stored);
}

} // namespace GuiLib
