/*
 * Works out the per-user folders afresh on each call: an environment variable wins, then for
 * desktop and documents the user-dirs file, then a path under the home folder. The export folder
 * is the one piece of shared state, an override that setExportFolder stores and exportFolder reads
 * under the same mutex. Only exportFolder creates folders; the other functions just return a path.
 */
#include "platform/folders/Folders.h"
#include "platform/files/CloseOnExecFile.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace PlatformLib {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An XDG base or user folder variable; the XDG rules say a relative value is to be ignored.
std::string xdgVariable(const char* name)
{
    std::string value = environment(name);
    return value.empty() || value.front() != '/' ? std::string() : value;
}

std::mutex exportFolderLock;
std::string exportFolderOverride;

std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Reads XDG_<key>_DIR from ~/.config/user-dirs.dirs, as the xdg-user-dir tool does.
std::string userDirFromFile(const std::string& key)
{
    InputFile in(configFolder() + "/user-dirs.dirs");
    const std::string prefix = "XDG_" + key + "_DIR=\"";
    std::string line;
    while (std::getline(in, line)) {
        // Tests the start of the line only, so commented-out or indented entries are passed over.
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string value = line.substr(prefix.size());
        if (!value.empty() && value.back() == '"')
            value.pop_back();
        // With a home of /home/u, $HOME/Desk becomes /home/u/Desk: the five characters of $HOME go
        // and the slash after them stays.
        if (value.rfind("$HOME", 0) == 0)
            value = homeFolder() + value.substr(5);
        if (value.empty() || value.front() != '/')
            return {};
        return value;
    }
    return {};
}

std::string userDir(const std::string& key, const char* fallback)
{
    std::string dir = xdgVariable(("XDG_" + key + "_DIR").c_str());
    if (dir.empty())
        dir = userDirFromFile(key);
    if (dir.empty())
        dir = homeFolder() + "/" + fallback;
    return dir;
}

} // namespace

std::string homeFolder()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

std::string stateFolder()
{
    std::string base = xdgVariable("XDG_STATE_HOME");
    if (base.empty())
        base = homeFolder() + "/.local/state";
    return base + "/Quorvelin";
}

std::string exportFolder()
{
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(exportFolderLock);
        folder = exportFolderOverride.empty() ? stateFolder() + "/TestLogs/" : exportFolderOverride;
    }
    std::error_code ignored;
    // The ending slash makes the first parent_path drop only that slash: /s/TestLogs/ gives
    // /s/TestLogs, then /s, which is made. A failure is not reported; the path is returned all the
    // same.
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path().parent_path(), ignored);
    return folder;
}

void setExportFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(exportFolderLock);
    // An empty folder brings back the default. It must skip withSlash, which would turn it into
    // the root folder.
    exportFolderOverride = folder.empty() ? std::string() : withSlash(folder);
}

std::string desktopFolder()
{
    return userDir("DESKTOP", "Desktop");
}

std::string documentsFolder()
{
    return userDir("DOCUMENTS", "Documents");
}

} // namespace PlatformLib

namespace PlatformLib {

std::string dataFolder()
{
    std::string base = xdgVariable("XDG_DATA_HOME");
    return base.empty() ? homeFolder() + "/.local/share" : base;
}

std::string configFolder()
{
    std::string base = xdgVariable("XDG_CONFIG_HOME");
    return base.empty() ? homeFolder() + "/.config" : base;
}

} // namespace PlatformLib
