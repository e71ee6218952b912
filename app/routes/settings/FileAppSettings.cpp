#include "app/routes/settings/FileAppSettings.h"

#include "app/routes/folders/AppFolders.h"
#include "model/devices/FileVersion.h"
#include "common/errors/QVNErrorCode.h"
#include "platform/folders/Folders.h"

#include <boost/property_tree/ptree.hpp>

namespace {

namespace pt = boost::property_tree;

const char* const section = "app_settings";

// '/' as the path separator, so value names may hold any other character.
pt::ptree::path_type valuePath(const std::string& name)
{
    return pt::ptree::path_type(std::string(section) + "/" + name, '/');
}

} // namespace

FileAppSettings::FileAppSettings()
    : FileAppSettings(defaultFilePath())
{
}

FileAppSettings::FileAppSettings(std::string filePath)
    : m_filePath(std::move(filePath))
    , m_file(SettingsFile::forPath(m_filePath))
{
}

std::string FileAppSettings::defaultFilePath()
{
    return PlatformLib::configFolder() + "/Quorvelin/settings.json";
}

std::string FileAppSettings::readText(const std::string& name) const
{
    return m_file->get(valuePath(name));
}

int FileAppSettings::writeText(const std::string& name, const std::string& value)
{
    return m_file->put(valuePath(name), value);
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

std::uint64_t FileAppSettings::getLogSessionBudgetMiB()
{
    // Decimal digits only: a sign, blanks or a value past what bytes can count fall back on
    // the default rather than on no limit.
    const std::string text = readText("log_session_budget_mib");
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return kDefaultLogSessionBudgetMiB;
    return std::stoull(text);
}

std::string FileAppSettings::getWebApiToken()
{
    // The token the devices accept as they leave the factory. A site whose devices were given
    // another keeps it in the settings file.
    static const char* const factoryToken = "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
                                            "eyJzdWIiOiJ0b29sa2l0IiwiciI6InN2YzEyIn0."
                                            "buoGhl4BBC1gdsqZlYEiXZZqoaQ9Di-W6TSeCgR7YvU";
    const std::string stored = readText("web_api_auth");
    return stored.empty() ? factoryToken : stored;
}
