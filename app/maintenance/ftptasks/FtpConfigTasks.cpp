/*
 * Saves a device's configuration over FTP into a local folder and writes the matching part of it
 * back. Both tasks plug their own file state into the state machine of FtpProgramTask, work
 * through the m_ftp connection without opening it themselves, and find the copy through
 * downloadFolderPath, so host name and firmware version decide which copy is meant. The download
 * fills a staging folder and stops at the first failed item, while the upload goes on after a
 * failed item and reports the first failure at the end. Progress is counted in m_stepsDone against
 * m_stepsTotal.
 */
#include "app/maintenance/ftptasks/FtpConfigTasks.h"

#include "app/maintenance/ftptasks/FtpTaskStates.h"
#include "app/routes/folders/FileUtilities.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "common/models/IdentifierNames.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <vector>

namespace QuorKitLib {

namespace fs = std::filesystem;

namespace {

// Folders of the device that hold its system, its web pages and their backups, not its
// configuration.
bool isSkippedPath(const std::string& path)
{
    // The parts match anywhere in the path and as the start of a name: "/a/System/b" is skipped,
    // and so is "/Website". Case matters.
    for (const char* part : { "/21", "/System", "/Web", "/backup", "/css", "/scripts" }) {
        if (path.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// Where a listed remote path goes below the folder: empty when the path, made plain, is not
// strictly inside it (".." steps, or nothing left).
std::string localPathInside(const std::string& folder, const std::string& remotePath)
{
    // Dropping the root matters, since joining an absolute path to the folder would replace the
    // folder. The steps are then resolved in the text alone: "/a/./b" becomes "a/b", "/a/.."
    // becomes "." and "/a/../../x" becomes "../x"; the last two are refused below.
    const fs::path relative = fs::path(remotePath).relative_path().lexically_normal();
    if (relative.empty() || relative == ".")
        return {};
    for (const auto& part : relative) {
        if (part == "..")
            return {};
    }
    return (fs::path(folder) / relative).string();
}

std::string withoutTrailingSeparator(std::string path)
{
    // A path that is just "/" is kept, so the result does not become empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The entries below a folder, parents before their content, in name order.
std::vector<fs::directory_entry> walkSorted(const std::string& folder)
{
    std::vector<fs::directory_entry> entries;
    // Throws when the folder cannot be read; the upload turns that into its task exception code.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries.push_back(entry);
    // Paths compare element by element and a shorter prefix sorts first, so a folder comes before
    // what it holds. The upload relies on this to create a remote folder before it sends files
    // into it.
    std::sort(entries.begin(), entries.end(),
        [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    return entries;
}

} // namespace

FtpDownloadConfigTask::FtpDownloadConfigTask(CommonLib::IFSMEventObserver* observer,
    std::shared_ptr<CommonLib::ILogger> logger, std::uint32_t serialNumber, std::shared_ptr<NMEADeviceInfo> device,
    std::uint32_t adapter, bool advanced)
    : FtpProgramTask(observer, std::move(logger), serialNumber, std::move(device), adapter, advanced)
{
    addFileState(std::make_shared<FtpDownloadConfigFilesState>(this));
    // One step each for the staging folder, the listing, the folders, the files and the final
    // replacement; a stepProgress call added to or taken from the download must change this number
    // too.
    m_stepsTotal = 5;
}

// The counts show how far a run came, for instance 2 out of 5 when a folder could not be made
// after a good listing.
FtpDownloadConfigTask::~FtpDownloadConfigTask()
{
    m_detailLogger->logf(resultCode(), "FtpDownloadConfigTask completed %u steps out of %u",
        static_cast<unsigned>(m_stepsDone), static_cast<unsigned>(m_stepsTotal));
}

// The model family decides: family 1 is refused, families 2, 3, 4 and 8 are copied, and a model of
// another family reports success without copying anything.
int FtpDownloadConfigTask::runSubTask()
{
    switch (baseModelId()) {
    case 1:
        return QVN_ERR_FTP_CONFIG_REFUSED;
    case 2:
    case 3:
    case 4:
    case 8:
        return downloadConfigFilesVelmaranthMP();
    default:
        return 0;
    }
}

int FtpDownloadConfigTask::downloadConfigFilesVelmaranthMP()
{
    m_logger->logText("Downloading all Configuration files from Device... please wait...");
    m_stepsDone = 0;
    notifyProgress();
    try {
        // For a folder "/cfg/unit-24000/" the staging folder is "/cfg/unit-24000.download/". The
        // separator has to go before the suffix is added, or the staging folder would lie inside
        // the folder it is to replace.
        const std::string folder = downloadFolderPath();
        // The new copy is made beside the previous one, which stays until the new one is whole.
        const std::string staging = withoutTrailingSeparator(folder) + ".download/";
        // Clears what an interrupted run left behind, so that old files cannot end up in the new
        // copy.
        int result = removeTree(staging);
        if (result != 0) {
            m_logger->logf(result, "Failed to delete existing download Config directory '%s'", staging.c_str());
            return result;
        }
        result = createDirectoryTree(staging);
        if (result != 0) {
            m_logger->logf(result, "Failed to create download Config directory '%s'", staging.c_str());
            return result;
        }
        m_logger->logf(0, "Successfully created download Config directory '%s'", staging.c_str());
        stepProgress();

        // Sorted sets keep a path listed twice from being copied twice, and put a parent folder
        // before its subfolders.
        std::set<std::string> dirs, files;
        // The first failure of a step ends the download: nothing is made from a listing that
        // failed, and the previous copy stays as it was.
        const auto fail = [&](int code) {
            // The outcome of this clean-up is not looked at, so the code reported is that of the
            // step that failed.
            removeTree(staging);
            setResult(code);
            return code;
        };
        const auto started = std::chrono::steady_clock::now();
        result = m_ftp.listTree("/", dirs, files);
        const auto elapsed = static_cast<unsigned>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
        if (result != 0) {
            m_logger->logf(result, "Failed to FTP Get '%s' Directory & File List (%u ms)", "ROOT", elapsed);
            // The code alone does not say why a listing stopped, so the client's own words are
            // logged when there are any.
            if (!m_ftp.lastError().empty())
                m_logger->logf(result, "The device's folders were not listed: %s", m_ftp.lastError().c_str());
            return fail(result);
        }
        m_logger->logf(0, "Successful FTP of Get '%s' Directory & File List (%u dir : %u files : %u ms)", "ROOT",
            static_cast<unsigned>(dirs.size()), static_cast<unsigned>(files.size()), elapsed);
        stepProgress();

        for (auto it = dirs.begin(); it != dirs.end();) {
            if (isSkippedPath(*it)) {
                // Skipped folders leave the set, so the totals logged later count just what was
                // copied. erase returns the next element, which is why the loop advances by hand.
                it = dirs.erase(it);
                continue;
            }
            const std::string local = localPathInside(staging, *it);
            // A path that would leave the staging folder ends the download as a listing error, and
            // nothing is created for it.
            result = local.empty() ? QVN_ERR_FTP_LIST : createDirectoryTree(local);
            if (result != 0) {
                m_logger->logf(result, "Failed to create download Config directory '%s'", it->c_str());
                return fail(result);
            }
            m_detailLogger->logf(0, "Created download Config directory '%s'", local.c_str());
            ++it;
        }
        stepProgress();

        for (auto it = files.begin(); it != files.end();) {
            if (isSkippedPath(*it)) {
                it = files.erase(it);
                continue;
            }
            const std::string local = localPathInside(staging, *it);
            // The local path is checked first, so a refused name is never requested from the
            // device. The count starts at attempt 1 and the size limit applies to each file, not
            // to the sum.
            result = local.empty() ? QVN_ERR_FTP_LIST : getFileWithRetry(*it, local, 1, maxConfigFileBytes);
            if (result != 0) {
                m_logger->logf(result, "Failed to FTP download Config file '%s'", it->c_str());
                if (result == QVN_ERR_FTP_FILE_TOO_BIG)
                    m_logger->logf(result, "The device's file '%s' is %s", it->c_str(), m_ftp.lastError().c_str());
                m_logger->logf(result, "Failed to FTP all %u Config directories & %u Config files",
                    static_cast<unsigned>(dirs.size()), static_cast<unsigned>(files.size()));
                return fail(result);
            }
            m_detailLogger->logf(0, "FTP downloaded Config file '%s'", it->c_str());
            ++it;
        }
        stepProgress();

        m_logger->logf(0, "Successful FTP of %u Config directories & %u Config files",
            static_cast<unsigned>(dirs.size()), static_cast<unsigned>(files.size()));
        result = removeTree(folder);
        if (result == 0)
            result = renameFile(withoutTrailingSeparator(staging), withoutTrailingSeparator(folder));
        if (result != 0) {
            m_logger->logf(result, "Failed to replace download Config directory '%s'", folder.c_str());
            return fail(result);
        }
        stepProgress();
        setResult(0);
        return 0;
    } catch (const CommonLib::QuorErr& error) {
        // A QuorErr keeps its own code as the result, while other standard exceptions share one
        // code below.
        setResult(error.code());
        m_logger->logf(error.code(), "downloadConfigFilesVelmaranthMP failed with error '%s'", error.getMessage().c_str());
        return error.code();
    } catch (const std::exception& error) {
        setResult(QVN_ERR_FTP_TASK_EXCEPTION);
        m_logger->logf(QVN_ERR_FTP_TASK_EXCEPTION, "downloadConfigFilesVelmaranthMP failed with error '%s'", error.what());
        return QVN_ERR_FTP_TASK_EXCEPTION;
    }
}

FtpUploadConfigTask::FtpUploadConfigTask(CommonLib::IFSMEventObserver* observer,
    std::shared_ptr<CommonLib::ILogger> logger, std::uint32_t serialNumber, std::shared_ptr<NMEADeviceInfo> device,
    std::uint32_t adapter, bool advanced)
    : FtpProgramTask(observer, std::move(logger), serialNumber, std::move(device), adapter, advanced)
{
    addFileState(std::make_shared<FtpUploadConfigFilesState>(this));
    // Holds only until the upload has counted the selected items and sets the real total.
    m_stepsTotal = 3;
}

FtpUploadConfigTask::~FtpUploadConfigTask()
{
    m_detailLogger->logf(resultCode(), "FtpUploadConfigTask completed %u steps out of %u",
        static_cast<unsigned>(m_stepsDone), static_cast<unsigned>(m_stepsTotal));
}

int FtpUploadConfigTask::uploadConfigFilesVelmaranthMP()
{
    m_logger->logText("Uploading all Configuration files to Device... please wait...");
    m_stepsDone = 0;
    notifyProgress();
    try {
        const std::string folder = downloadFolderPath();
        std::error_code error;
        // The form with an error code does not throw, so a missing or unreadable folder gets its
        // own code instead of the general exception code.
        if (!fs::is_directory(folder, error)) {
            setResult(QVN_ERR_QUOP_NO_FOLDER);
            m_logger->logf(QVN_ERR_QUOP_NO_FOLDER, "Failed to find Download directory '%s'", folder.c_str());
            return QVN_ERR_QUOP_NO_FOLDER;
        }
        const std::string model = CommonLib::modelName(static_cast<std::uint16_t>(modelId()));
        const auto entries = walkSorted(folder);
        // Folders need the model name in their path below the saved folder, files need "5000"
        // there as well. The whole relative path is searched: for a model "M7", "M7/a5000.txt" and
        // "M7/5000/b.txt" are sent, "M7/notes.txt" is not.
        const auto selected = [&](const fs::directory_entry& entry) {
            const std::string relative = entry.path().lexically_relative(folder).generic_string();
            if (entry.is_directory())
                return relative.find(model) != std::string::npos;
            return relative.find(model) != std::string::npos && relative.find("5000") != std::string::npos;
        };
        // One step for each selected item and one for the end of the run: 2 folders and 7 files
        // give 10. The same test selects the items in the loop below, so count and steps agree.
        m_stepsTotal = static_cast<std::int32_t>(std::count_if(entries.begin(), entries.end(), selected)) + 1;
        notifyProgress();

        int failure = 0;
        for (const auto& entry : entries) {
            if (!selected(entry))
                continue;
            // generic_string gives forward slashes on every platform, as the remote path needs
            // them.
            const std::string remote = "/" + entry.path().lexically_relative(folder).generic_string();
            if (entry.is_directory()) {
                // Creation is tried first and existence is asked only after a failure, which saves
                // a request for each new folder.
                const int result = m_ftp.createDirectory(remote);
                if (result == 0) {
                    m_detailLogger->logf(0, "FTP directory '%s' created", remote.c_str());
                } else if (m_ftp.directoryExists(remote)) {
                    // A device keeps its model's folder: one that is there already is no failure.
                    m_detailLogger->logf(0, "FTP directory '%s' is there already", remote.c_str());
                } else {
                    m_logger->logf(result, "Failed to create directory '%s'", remote.c_str());
                    // Keeps the first failure and goes on, so one refused item does not hold back
                    // the others.
                    failure = failure != 0 ? failure : result;
                }
            } else {
                const int result = m_ftp.putFile(entry.path().string(), remote);
                if (result == 0) {
                    m_detailLogger->logf(0, "FTP uploaded file '%s'", remote.c_str());
                } else {
                    m_logger->logf(result, "FTP upload of file '%s' failed", remote.c_str());
                    failure = failure != 0 ? failure : result;
                }
            }
            // Failed items count too, so the progress still reaches its total.
            stepProgress();
        }
        stepProgress();
        setResult(failure);
        return failure;
    } catch (const CommonLib::QuorErr& error) {
        setResult(error.code());
        m_logger->logf(error.code(), "uploadConfigFilesVelmaranthMP failed with error '%s'", error.getMessage().c_str());
        return error.code();
    } catch (const std::exception& error) {
        setResult(QVN_ERR_FTP_TASK_EXCEPTION);
        m_logger->logf(QVN_ERR_FTP_TASK_EXCEPTION, "uploadConfigFilesVelmaranthMP failed with error '%s'", error.what());
        return QVN_ERR_FTP_TASK_EXCEPTION;
    }
}

} // namespace QuorKitLib
