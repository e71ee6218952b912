/*
 * Turns log rows into text for export and puts that text into files. A logger gets its path from
 * exportPath, then hands writeExportFile a callback that fills the open stream, for CSV through
 * writeCsvRecord, which passes each text to csvField. No state is kept between calls.
 */
#include "common/logging/LogExport.h"

#include "common/errors/QVNErrorCode.h"
#include "common/format/SafeFormat.h"
#include "platform/files/CloseOnExecFile.h"
#include "platform/folders/EnsureDirectory.h"
#include "platform/folders/Folders.h"
#include "platform/time/Clocks.h"

namespace CommonLib {

std::string localTimeText()
{
    const PlatformLib::TimeOfDay_s now = PlatformLib::localTimeOfDay();
    return formatString("%02d:%02d:%02d", now.hours, now.minutes, now.seconds);
}

std::string csvField(const std::string& text)
{
    // A text without these characters goes out bare; say "hi" becomes "say ""hi""".
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string errorField(int code, const std::string& reason)
{
    std::string field = "(" + std::to_string(code) + ")";
    if (!reason.empty())
        field += " " + reason;
    return field;
}

void writeCsvRecord(std::ostream& out, const std::vector<std::string>& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        out << (i ? "," : "") << csvField(texts[i]);
    out << kCsvLineEnd;
}

std::string exportPath(const std::string& name, bool fullPath)
{
    if (fullPath)
        return name;
    const std::string folder = PlatformLib::exportFolder();
    // A folder that cannot be made shows up as a file that cannot be opened.
    PlatformLib::ensureDirectory(folder, true);
    return folder + name + ".csv";
}

int writeExportFile(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    PlatformLib::OutputFile file(path);
    if (!file.is_open())
        return QVN_ERR_EXPORT_FILE;
    write(file);
    // Closed before the check, because buffered text may reach the disk only here, and a failure
    // then still turns into the error code.
    file.close();
    return file.fail() ? QVN_ERR_EXPORT_FILE : QVN_SUCCESS;
}

} // namespace CommonLib
