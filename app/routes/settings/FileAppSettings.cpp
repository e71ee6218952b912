#include "app/routes/settings/FileAppSettings.h"

#include "app/routes/folders/AppFolders.h"
#include "model/devices/FileVersion.h"
#include "common/errors/QVNErrorCode.h"
#include "platform/folders/Folders.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace pt = boost::property_tree;

const char* const section = "app_settings";

// '/' as the path separator, so value names may hold any other character.
pt::ptree::path_type valuePath(const std::string& name)
{
    return pt::ptree::path_type(std::string(section) + "/" + name, '/');
}

// The settings as stored; empty when there is no file or it cannot be parsed. unreadable is set
// when something of that name exists but cannot be read as a file: writing over it would lose
// its other values.
pt::ptree readTree(const std::string& filePath, bool* unreadable = nullptr)
{
    pt::ptree tree;
    bool failed = false;
    std::error_code error;
    const auto status = std::filesystem::status(filePath, error);
    if (std::filesystem::exists(status)) {
        std::ifstream in(filePath);
        try {
            if (!std::filesystem::is_regular_file(status) || !in)
                failed = true;
            else
                pt::read_json(in, tree);
        } catch (const pt::ptree_error&) {
            tree.clear(); // not JSON: the next write starts afresh
        } catch (const std::ios_base::failure&) {
            failed = true;
        }
    } else if (error && error != std::errc::no_such_file_or_directory) {
        failed = true;
    }
    if (failed)
        tree.clear();
    if (unreadable)
        *unreadable = failed;
    return tree;
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Writes the text beside the file and renames it over the file, so that readers see either
// the old or the new settings, never a part.
bool replaceFile(const std::string& filePath, const std::string& text)
{
    const std::filesystem::path path(filePath);
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    const std::string temporary = filePath + "." + std::to_string(::getpid()) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), filePath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

FileAppSettings::FileAppSettings()
    : m_filePath(defaultFilePath())
{
}

FileAppSettings::FileAppSettings(std::string filePath)
    : m_filePath(std::move(filePath))
{
}

std::string FileAppSettings::defaultFilePath()
{
    return PlatformLib::configFolder() + "/Quorvelin/settings.json";
}

std::string FileAppSettings::readText(const std::string& name) const
{
    return readTree(m_filePath).get<std::string>(valuePath(name), "");
}

int FileAppSettings::writeText(const std::string& name, const std::string& value)
{
    bool unreadable = false;
    pt::ptree tree = readTree(m_filePath, &unreadable);
    if (unreadable)
        return QVN_ERR_SETTINGS_WRITE;
    tree.put(valuePath(name), value);
    std::ostringstream text;
    pt::write_json(text, tree);
    return replaceFile(m_filePath, text.str()) ? QVN_SUCCESS : QVN_ERR_SETTINGS_WRITE;
}

std::string FileAppSettings::getProgramVersion()
{
    QuorKitLib::FileVersion version;
    return version.readModule(nullptr) ? version.fileVersion() : std::string();
}

std::string FileAppSettings::getFileVersion(const std::string& path)
{
    QuorKitLib::FileVersion version;
    return version.readFile(path) ? version.fileVersion() : std::string();
}

std::string FileAppSettings::getDefaultLoggingPath()
{
    return getLogsFolder();
}
