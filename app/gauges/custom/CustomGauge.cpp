/*
 * Ties a user's gauge to its file. save formats the data type and points as text and swaps it in
 * through a temporary file, while load reads into a separate content object and takes it over only
 * once the whole text has parsed. save, load and removeFile each ask filePath anew, so a setName
 * in between points them at another file. filePath may raise; these three turn that into an error
 * code.
 */
#include "app/gauges/custom/CustomGauge.h"

#include "app/gauges/block/GaugeBlock.h"
#include "app/gauges/custom/GaugeFile.h"
#include "app/routes/folders/AppFolders.h"
#include "app/routes/folders/FileUtilities.h"
#include "common/errors/QVNErrorCode.h"
#include "platform/files/CloseOnExecFile.h"
#include "platform/files/FileMode.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <utility>

namespace QuorKitLib {

namespace fs = std::filesystem;

namespace {

// Types within one group may be exchanged for one another. kAll repeats the groups and kLevel and
// adds 38, which belongs to none.
constexpr std::int32_t kPressures[] = { 25, 26, 31, 29, 98 };
constexpr std::int32_t kTemperatures[] = { 32, 37, 99 };
constexpr std::int32_t kLevel = 45;
constexpr std::int32_t kAll[] = { 45, 25, 38, 26, 31, 29, 98, 32, 37, 99 };

template <std::size_t N> bool contains(const std::int32_t (&types)[N], std::int32_t type)
{
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

} // namespace

// A slash would lead out of the folder and a NUL would cut the path short in system calls.
bool isGaugeFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

CustomGauge::CustomGauge(std::int32_t dataType)
{
    setDataType(dataType);
}

// dataType is stored whatever it is; the list is only an offer for the next change. Type 31 is in
// kPressures and gives 25, 26, 31, 29, 98, while 0 and 38 match no group and get all ten of kAll.
void CustomGauge::setDataType(std::int32_t dataType)
{
    m_dataType = dataType;
    if (contains(kPressures, dataType))
        m_allowed.assign(std::begin(kPressures), std::end(kPressures));
    else if (contains(kTemperatures, dataType))
        m_allowed.assign(std::begin(kTemperatures), std::end(kTemperatures));
    else if (dataType == kLevel)
        m_allowed.assign(1, kLevel);
    else
        m_allowed.assign(std::begin(kAll), std::end(kAll));
}

std::unique_ptr<std::uint8_t[]> CustomGauge::deviceBlob(const std::string& text, std::uint32_t& size) const
{
    return buildGaugeBlock(GaugeEquationFields {}, m_points, text, size);
}

std::string CustomGauge::filePath() const
{
    const std::string folder = getCustomGaugesFolder();
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    // A missing folder is an ordinary case with an empty result, so that one error is let through.
    if (error && error != std::errc::no_such_file_or_directory)
        throw fs::filesystem_error("status", folder, error);
    if (!fs::is_directory(status) || !isGaugeFileName(m_name))
        return {};
    // No separator is added here, so folder has to end in one.
    return folder + m_name + ".quoj";
}

int CustomGauge::save() const
{
    // On failure errno gives what the system said of the step that failed, for the caller to tell.
    const auto failed = [](const std::string& temporary, int cause) {
        // remove may change errno, so the cause comes in as an argument and is set afterwards.
        std::remove(temporary.c_str());
        errno = cause;
        return QVN_ERR_GAUGE_FILE_NOT_WRITTEN;
    };
    try {
        const std::string path = filePath();
        if (path.empty())
            return QVN_ERR_GAUGE_FILE_NOT_WRITTEN;
        const std::string text = formatGaugeFile(m_dataType, m_points);
        // Not a gauge file by its name, so a gauge folder read meanwhile never lists it.
        const std::string temporary = path + ".saving";
        // Cleared so that a write failing without a system error does not report an older,
        // unrelated errno.
        errno = 0;
        {
            PlatformLib::OutputFile out(temporary);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            // Closing may flush buffered text, so a full disk can show only now; the check has to
            // follow it.
            out.close();
            if (!out)
                return failed(temporary, errno);
        }
        // The file saved over keeps the mode the user gave it.
        const auto mode = PlatformLib::regularFileMode(path);
        if (mode && ::chmod(temporary.c_str(), *mode) != 0)
            return failed(temporary, errno);
        std::error_code error;
        // Both paths lie in one folder, so the rename replaces the old file in one step, and the
        // mode is already set by then.
        fs::rename(temporary, path, error);
        if (error)
            return failed(temporary, error.value());
        return QVN_SUCCESS;
    } catch (const std::exception&) {
        return QVN_ERR_GAUGE_FILE_NOT_WRITTEN;
    }
}

int CustomGauge::load(std::string* fault, std::vector<std::string>* unreadTwice)
{
    std::string path;
    // If filePath raises, path stays empty, which readGaugeFileAt reports as a file that could not
    // be found.
    try {
        path = filePath();
    } catch (const std::exception&) {
    }
    GaugeFileContent content;
    const int read = readGaugeFileAt(path, content, fault);
    if (read != QVN_SUCCESS)
        return read;
    m_points.clear();
    setDataType(content.dataType);
    for (const auto& point : content.points)
        m_points.addPoint(point);
    if (unreadTwice != nullptr)
        *unreadTwice = std::move(content.unreadTwice);
    return QVN_SUCCESS;
}

int readGaugeFileAt(const std::string& path, GaugeFileContent& content, std::string* fault)
{
    const auto failed = [fault](int code, const std::string& why) {
        if (fault != nullptr)
            *fault = why;
        return code;
    };
    std::string text;
    try {
        if (path.empty())
            return failed(QVN_ERR_FILE_CANNOT_OPEN, "could not be found");
        const int read = readFileUpTo(path, kGaugeFileMaxBytes, text);
        if (read == QVN_ERR_FILE_TOO_BIG)
            return failed(
                read, "is larger than any gauge file (" + std::to_string(kGaugeFileMaxBytes / 1024) + " KiB)");
        if (read != QVN_SUCCESS)
            return failed(read, "could not be read: it is missing or may not be read");
    } catch (const std::exception&) {
        return failed(QVN_ERR_FILE_CANNOT_OPEN, "could not be read");
    }
    return parseGaugeFile(text, content, fault);
}

int CustomGauge::removeFile() const
{
    try {
        const std::string path = filePath();
        std::error_code error;
        // remove also gives false for a file that is not there, so a gauge that was never saved
        // yields the error code.
        if (!path.empty() && fs::remove(path, error))
            return QVN_SUCCESS;
    } catch (const std::exception&) {
    }
    return QVN_ERR_GAUGE_FILE_NOT_REMOVED;
}

} // namespace QuorKitLib
