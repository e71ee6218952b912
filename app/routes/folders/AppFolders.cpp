/*
 * Gives the program's folder paths, built by appending fixed names to a base folder. The
 * documents, desktop and common data folders pass through getKnownFolderPath, which strips
 * trailing separators and throws unless an absolute path below the root is left; their getters
 * then add one '/'. The temporary folder comes from the standard library and skips that check.
 */
#include "app/routes/folders/AppFolders.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/models/IdentifierNames.h"
#include "platform/folders/Folders.h"

#include <filesystem>
#include <stdexcept>

namespace {

std::string withoutTrailingSeparators(std::string path)
{
    // Keeps the root as "/", the form that getKnownFolderPath compares with: "//" becomes "/" and
    // is refused there.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string withSeparator(std::string path)
{
    ensureTrailingSeparator(path);
    return path;
}

} // namespace

std::string getKnownFolderPath(KnownFolder_e folder)
{
    // Stays empty for a value outside the enum, which the check below then refuses.
    std::string path;
    switch (folder) {
    case KnownFolderDocuments:
        path = PlatformLib::documentsFolder();
        break;
    case KnownFolderDesktop:
        path = PlatformLib::desktopFolder();
        break;
    case KnownFolderCommonAppData:
        path = PlatformLib::dataFolder();
        break;
    }
    path = withoutTrailingSeparators(path);
    // A relative answer (no home folder known) would put the program's files wherever it
    // happened to be started; the root itself is no user folder.
    if (path.empty() || path.front() != '/' || path == "/")
        throw CommonLib::QuorErr(QVN_ERR_FOLDER_LOOKUP, "The user folder could not be found", "getKnownFolderPath");
    return path;
}

std::string getDocumentsFolder()
{
    return getKnownFolderPath(KnownFolderDocuments) + "/";
}

std::string getDesktopFolder()
{
    return getKnownFolderPath(KnownFolderDesktop) + "/";
}

std::string getCommonAppDataFolder()
{
    return getKnownFolderPath(KnownFolderCommonAppData) + "/";
}

std::string getTempFolder()
{
    // Raises std::filesystem::filesystem_error when the system's temporary path is not a folder.
    return withSeparator(std::filesystem::temp_directory_path().string());
}

std::string getLogsFolder()
{
    return getDocumentsFolder() + "Quorvelin Logs/";
}

std::string getConfigsFolder()
{
    return getDocumentsFolder() + "Quorvelin Configs/";
}

std::string getSharedFolder()
{
    return getCommonAppDataFolder() + "Quorvelin/Shared/";
}

std::string getQuopFolder()
{
    return getSharedFolder() + "quop/";
}

std::string getWebFolder()
{
    return getSharedFolder() + "web/";
}

std::string getCustomGaugesFolder()
{
    return getSharedFolder() + "custom/gauges/";
}

void ensureTrailingSeparator(std::string& path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
}

std::string makeUnzipFolderPath(const std::string& name, std::uint16_t modelId)
{
    // A NUL is refused too, because a path handed on as a C string would end there.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos
        || name.find('\0') != std::string::npos)
        throw std::invalid_argument("makeUnzipFolderPath: the name must be a plain folder name");
    return getTempFolder() + "unzip_" + CommonLib::modelName(modelId) + "_" + name + "/";
}
