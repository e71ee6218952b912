#pragma once
#include <string>

namespace PlatformLib {

// The user's home folder ($HOME, else the password database).
std::string homeFolder();

// $XDG_STATE_HOME/Quorvelin, else ~/.local/state/Quorvelin (not created here).
std::string stateFolder();

// Where loggers export their CSV files by name: "<state folder>/TestLogs/", ending in '/'.
// Its parent folders are created on first use so that a one-level create of the folder
// itself succeeds. setExportFolder replaces it (tests, or a user's choice).
std::string exportFolder();
void setExportFolder(const std::string& folder);

// The user's desktop and documents folders: $XDG_DESKTOP_DIR / $XDG_DOCUMENTS_DIR, the
// xdg user-dirs file, else ~/Desktop and ~/Documents. Relative values are ignored, as the XDG
// rules ask.
std::string desktopFolder();
std::string documentsFolder();

// $XDG_DATA_HOME, else ~/.local/share: the user's writable data folder, where the program keeps
// what other systems keep in an all-users folder.
std::string dataFolder();

// $XDG_CONFIG_HOME, else ~/.config: where the program's settings file lives.
std::string configFolder();

} // namespace PlatformLib
