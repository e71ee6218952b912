/*
 * Guards and prepares a firmware change, then hands it to the window's patch dialog as a
 * FirmwarePatchRequest. Both commands refuse first while a configuration document of the device is
 * open. The upgrade may then take a file, whose name is turned into a version text and that text
 * into a number; the downgrade asks its warning question, with texts that update() must have read
 * beforehand. The dialogs are reached through the callbacks in AppMenuServices.
 */
#include "app/shell/ribbon/AppFirmwareMenus.h"

#include "app/shell/ribbon/AppConfigMenus.h"

#include <boost/property_tree/ptree.hpp>

#include <wx/defs.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace Shell {

AppUpgradeMenu::AppUpgradeMenu(int resourceId, std::string name, AppMenuServices services)
    : IAppMenu(resourceId, std::move(name))
    , m_services(std::move(services))
{
}

void AppUpgradeMenu::upgradeFirmware(std::uint64_t deviceId, std::uint32_t currentVersion, std::uint32_t targetVersion,
    const std::string& patchMessage, bool chooseFile)
{
    if (m_services.configHost != nullptr && isConfigurationOpenForDevice(*m_services.configHost, deviceId))
        return;
    FirmwarePatchRequest request { deviceId, currentVersion, targetVersion, patchMessage, {} };
    if (chooseFile) {
        if (!m_services.chooseFirmwareFile)
            return;
        // An empty path is a cancel and ends quietly, unlike a name without a usable version,
        // which ends with an error box.
        request.filePath = m_services.chooseFirmwareFile();
        if (request.filePath.empty())
            return;
        const std::string version = versionTextOfFile(request.filePath);
        const std::uint32_t wanted = versionCodeOfText(version);
        // Zero stands for "no usable version", so a name that reads as 0.000 is refused as well.
        // The return below applies even when there is no question box to show the error.
        if (wanted == 0) {
            if (m_services.ask)
                m_services.ask("Upgrade Firmware",
                    "The file name '" + std::filesystem::path(request.filePath).filename().string()
                        + "' does not carry a firmware version such as 2.640.",
                    wxOK | wxICON_ERROR);
            return;
        }
        // The device menu does not know the version of a file yet and writes it as "0.000".
        if (const auto unknown = request.message.find("0.000"); unknown != std::string::npos)
            request.message.replace(unknown, 5, version);
        // For "KVR-1.240.zip" the message gets "1.240" and this field 1240. Without a chosen file
        // neither is touched, and targetVersion is passed on unchanged in both cases.
        request.wantedVersion = wanted;
    }
    if (m_services.runPatchDialog)
        m_services.runPatchDialog(request);
}

AppDowngradeMenu::AppDowngradeMenu(int resourceId, std::string name, AppMenuServices services)
    : IAppMenu(resourceId, std::move(name))
    , m_services(std::move(services))
{
}

void AppDowngradeMenu::update(const boost::property_tree::ptree& element)
{
    m_warningCaption = element.get<std::string>("warning_caption");
    m_warningMessage = element.get<std::string>("warning_message");
}

void AppDowngradeMenu::downgradeFirmware(
    std::uint64_t deviceId, std::uint32_t currentVersion, std::uint32_t targetVersion, const std::string& patchMessage)
{
    if (m_services.configHost != nullptr && isConfigurationOpenForDevice(*m_services.configHost, deviceId))
        return;
    // A missing question box counts as a refusal, so a downgrade cannot start without an explicit
    // Yes.
    if (!m_services.ask || m_services.ask(m_warningCaption, m_warningMessage, wxYES_NO | wxICON_QUESTION) != wxYES)
        return;
    if (m_services.runPatchDialog)
        m_services.runPatchDialog({ deviceId, currentVersion, targetVersion, patchMessage, {} });
}

std::string versionTextOfFile(const std::string& path)
{
    // The name alone: a dot in a folder name says nothing about the version.
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    // Every digit before the dot, so that 65.536 is read as itself and refused rather than
    // taken for 5.536; the usual names carry one ("KVR-1.240.zip").
    std::size_t begin = dot;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1])))
        --begin;
    // No digit stands before the dot, so the one character there is taken instead. "notes.zip"
    // gives "s.zip", which versionCodeOfText turns into 0.
    if (begin == dot)
        begin = dot - 1;
    std::size_t end = dot + 1;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])))
        ++end;
    // At least three characters after the dot are taken, digits or not, and substr stops at the
    // end of the name. "2.64.zip" gives "2.64.", which still reads as 2640.
    return name.substr(begin, std::max<std::size_t>(end, dot + 4) - begin);
}

std::uint32_t versionCodeOfText(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value) || value < 0)
        return 0;
    // Rounds because many decimal fractions have no exact binary form, and cutting off could give
    // a code one too low. 65.535 gives 65535, the highest code that passes; 65.536 gives 65536 and
    // is refused below.
    const long code = std::lround(value * 1000.0);
    // A wider code would wrap round to some other, lower version.
    return code > 0xFFFF ? 0 : static_cast<std::uint32_t>(code);
}

} // namespace Shell
