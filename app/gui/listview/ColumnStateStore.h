#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SettingsFile;

namespace GuiLib {

// One column as the user left it.
struct ColumnState {
    std::string name;
    int width = 100;
    bool visible = true;
};

// Columns in the order they are shown.
using ColumnLayout = std::vector<ColumnState>;

// The column layouts of one list kept in the program's settings file, in the section
// "list_views", under the list's section name (its profile name) and then the profile name
// ("Default"). The file is the one document the other settings use as well (SettingsFile):
// read once, written whole. Used on the GUI thread only.
class ColumnStateStore {
public:
    // The program's settings file in the user's configuration folder: Quorvelin/settings.json.
    static std::string defaultFilePath();
    // The settings file the lists keep their columns in: the one the program was started with,
    // once it has said so, else defaultFilePath(). Lists made afterwards use it.
    static void setProgramFilePath(std::string path);
    static std::string programFilePath();

    ColumnStateStore(std::string filePath, std::string section);

    // The stored layout; none when nothing is stored or the file cannot be read.
    std::optional<ColumnLayout> load(const std::string& profile) const;
    // 0, or QVN_ERR_SETTINGS_WRITE when the file could not be written.
    int save(const std::string& profile, const ColumnLayout& layout);

private:
    std::shared_ptr<SettingsFile> m_file;
    std::string m_section;
};

} // namespace GuiLib
