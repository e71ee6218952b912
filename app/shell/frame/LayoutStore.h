#pragma once
#include "app/routes/settings/SettingsFile.h"

#include <memory>
#include <optional>
#include <string>

namespace Shell {

// The main frame's docking layout (the AUI perspective text), kept in the program's settings
// file in the section "workspace" under "perspective", with the version of the frame's pane
// arrangement it was saved from under "layout_version". The file is the one document the user
// settings use as well (SettingsFile): read once, written whole.
class LayoutStore {
public:
    // Raised whenever the frame places its panes differently: a layout saved by an earlier
    // arrangement would put the panes back where they no longer belong, so it is not restored.
    static constexpr int kLayoutVersion = 2;

    explicit LayoutStore(std::string filePath);

    // None when nothing is stored, the file cannot be read, or the layout was saved by another
    // version of the arrangement.
    std::optional<std::string> load() const;
    // The width of the frame's client area the stored layout was saved at, under "layout_width";
    // none when a layout was saved without it.
    std::optional<int> loadWidth() const;
    // 0, or QVN_ERR_SETTINGS_WRITE when the file could not be written. frameWidth: the width of
    // the frame's client area the layout's sizes are for.
    int save(const std::string& perspective, int frameWidth);

    // The ribbon's look (its style menu's command id), under "application_look" in the same section.
    std::optional<int> loadLook() const;
    int saveLook(int look);

    // Whether a failed save is one the user was already told of at the start (a folder or
    // something else that is not a file stands in the settings file's place).
    bool failureTold() const;
    // Why the last save failed, as the system said it ("Permission denied"); empty when none did.
    std::string failure() const;

private:
    std::shared_ptr<SettingsFile> m_file;
};

} // namespace Shell
