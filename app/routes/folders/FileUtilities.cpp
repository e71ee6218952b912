/*
 * Wraps file system calls so that callers get a QVN code, a size or a text. The two readers
 * collect the bytes in a local string and move it to content only on success, which keeps the
 * caller's text intact on failure. readToolkitInfoFile joins the quop folder and the running
 * program's name and fetches that text through readWholeFile.
 */
#include "app/routes/folders/FileUtilities.h"

#include "app/routes/folders/AppFolders.h"
#include "common/errors/QVNErrorCode.h"
#include "platform/files/CloseOnExecFile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

int createDirectory(const std::string& path)
{
    if (!path.empty() && ::mkdir(path.c_str(), 0777) == 0)
        return QVN_SUCCESS;
    std::error_code error;
    // errno is still the one mkdir set; it must be read before is_directory makes system calls of
    // its own.
    if (!path.empty() && errno == EEXIST && fs::is_directory(path, error))
        return QVN_SUCCESS;
    return QVN_ERR_FOLDER_NOT_CREATED;
}

int createDirectoryTree(const std::string& path)
{
    std::string folder = path;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (folder.empty())
        return QVN_ERR_FOLDER_NOT_CREATED;
    std::error_code error;
    fs::create_directories(folder, error);
    // An existing folder is success; a file in the way is not.
    return fs::is_directory(folder, error) ? QVN_SUCCESS : QVN_ERR_FOLDER_NOT_CREATED;
}

int renameFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? QVN_SUCCESS : QVN_ERR_RENAME_FAILED;
}

int removeTree(const std::string& path)
{
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and is removed.
    if (!fs::exists(fs::symlink_status(path)))
        return QVN_SUCCESS;
    return fs::remove_all(path) > 0 ? QVN_SUCCESS : QVN_ERR_NOTHING_REMOVED;
}

int readWholeFile(const std::string& path, std::string& content)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return QVN_ERR_FILE_CANNOT_OPEN;
    PlatformLib::InputFile in(path);
    if (!in)
        return QVN_ERR_FILE_CANNOT_OPEN;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return QVN_ERR_FILE_CANNOT_OPEN;
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<std::size_t>(size), ' ');
    // A file that shrank since its size was taken gives a short read, which counts as a failure.
    if (size > 0 && !in.read(bytes.data(), size))
        return QVN_ERR_FILE_CANNOT_OPEN;
    content = std::move(bytes);
    return QVN_SUCCESS;
}

int readFileUpTo(const std::string& path, std::uint64_t maxBytes, std::string& content)
{
    // O_NONBLOCK lets the open of a FIFO without a writer return at once; the fstat check then
    // turns it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return QVN_ERR_FILE_CANNOT_OPEN;
    struct stat status {};
    int result = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? QVN_SUCCESS : QVN_ERR_FILE_CANNOT_OPEN;
    if (result == QVN_SUCCESS && static_cast<std::uint64_t>(status.st_size) > maxBytes)
        result = QVN_ERR_FILE_TOO_BIG;
    std::string bytes;
    char buffer[64 * 1024];
    while (result == QVN_SUCCESS) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            result = got == 0 ? QVN_SUCCESS : QVN_ERR_FILE_CANNOT_OPEN;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        // With maxBytes 100000 and a file that grows past it, two full reads make 65536 and then
        // 131072 bytes, and the second ends the loop.
        if (bytes.size() > maxBytes)
            result = QVN_ERR_FILE_TOO_BIG;
    }
    ::close(fd);
    if (result == QVN_SUCCESS)
        content = std::move(bytes);
    return result;
}

std::uint64_t getFileSize(std::FILE* file)
{
    if (!file || ::fseeko(file, 0, SEEK_END) != 0)
        return 0;
    const off_t size = ::ftello(file);
    ::fseeko(file, 0, SEEK_SET);
    // ftello gives -1 on failure, which the cast alone would turn into a huge size.
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

std::string getToolkitInfoFileName()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || program.empty())
        return {};
    // stem drops the last extension: a program file tool.bin gives tool.txt.
    return program.stem().string() + ".txt";
}

std::string readToolkitInfoFile()
{
    const std::string name = getToolkitInfoFileName();
    if (name.empty())
        return {};
    std::string content;
    return readWholeFile(getQuopFolder() + name, content) == QVN_SUCCESS ? content : std::string();
}
