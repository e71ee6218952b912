#pragma once
#include <optional>
#include <string>

namespace Shell {

// The main frame's docking layout (the AUI perspective text), kept in the program's settings
// file in the section "workspace" under "perspective". The file's other sections are kept as
// they are; a write replaces the file through a temporary file and a rename.
class LayoutStore {
public:
    explicit LayoutStore(std::string filePath);

    // None when nothing is stored or the file cannot be read.
    std::optional<std::string> load() const;
    // 0, or QVN_ERR_SETTINGS_WRITE when the file could not be written.
    int save(const std::string& perspective);

    // The ribbon's look (its style menu's command id), under "application_look" in the same section.
    std::optional<int> loadLook() const;
    int saveLook(int look);

private:
    int write(const char* key, const std::string& value);

    std::string m_filePath;
};

} // namespace Shell
