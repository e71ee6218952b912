#pragma once
#include "app/maintenance/ftp/FtpListing.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace BLLayerLib {

// How far a walk over a device's folders goes (listTree, removeDirectory). A device's tree is a
// few levels deep, holds a few hundred entries and is listed in seconds; a server that lists a
// folder inside itself, ever more folders or entries, or answers ever more slowly is followed no
// further, and the walk fails with the code of the bound it met.
struct FtpWalkLimits_s {
    int depth = 16; // QVN_ERR_FTP_TREE_TOO_DEEP below it
    std::size_t entries = 10000; // QVN_ERR_FTP_TREE_TOO_MANY_ENTRIES past it, all listings together
    std::size_t folders = 1000; // QVN_ERR_FTP_TREE_TOO_MANY_FOLDERS past it, the first included
    std::chrono::milliseconds time { std::chrono::minutes(2) }; // QVN_ERR_FTP_TREE_TOO_SLOW past it
};

// The FTP client through which the maintenance tasks reach the file tree of an IP device: one
// session at a time, whole files in binary mode, folders made, removed and renamed, and a
// recursive listing. Remote paths are taken from the root of the server ("/Web/index.htm");
// a relative one is taken from the root as well. No operation throws: failures are the
// QVN_ERR_FTP_* codes, and every operation but connect, disconnect and isConnected gives
// QVN_ERR_FTP_NOT_CONNECTED at once without a session. Not thread-safe: one task owns it.
class FTPClient {
public:
    static constexpr int maxTreeDepth = FtpWalkLimits_s {}.depth;
    // No file of a device is larger: its whole file system holds a few megabytes.
    static constexpr std::uint64_t maxFileBytes = 16 * 1024 * 1024;

    FTPClient();
    ~FTPClient();
    FTPClient(const FTPClient&) = delete;
    FTPClient& operator=(const FTPClient&) = delete;

    // Logs in to the server (dotted IPv4) in passive mode, straight to the device (no proxy).
    // An empty user name logs in as the anonymous user. 0 or QVN_ERR_FTP_CONNECT. A session
    // that was open is closed first.
    int connect(const std::string& server, const std::string& user, const std::string& password,
        const std::string& sessionName, std::uint32_t timeoutMs, std::uint16_t port = 21);
    // Closes the session (the server sees the connection end). Always 0.
    int disconnect();
    bool isConnected() const;

    // Downloads into the local path, replacing a file there only once the whole file has come.
    // 0 or QVN_ERR_FTP_GET; QVN_ERR_FTP_FILE_TOO_BIG when the file is larger than maxBytes (the
    // download stops there, a file at the local path stays as it was). With detailed set, the
    // reason is kept for lastError().
    int getFile(const std::string& remotePath, const std::string& localPath, bool detailed,
        std::uint64_t maxBytes = maxFileBytes);
    // 0 or QVN_ERR_FTP_PUT.
    int putFile(const std::string& localPath, const std::string& remotePath);
    // 0 or QVN_ERR_FTP_REMOVE_FILE.
    int removeFile(const std::string& remotePath);
    // 0 or QVN_ERR_FTP_CREATE_DIRECTORY (also when the folder is there already).
    int createDirectory(const std::string& remotePath);
    // Whether the folder is there: it can be entered and listed.
    bool directoryExists(const std::string& remoteDirectory);
    // 0 or QVN_ERR_FTP_REMOVE_FILE.
    int rename(const std::string& oldRemotePath, const std::string& newRemotePath);
    // Removes the folder with everything below it: 0, QVN_ERR_FTP_REMOVE_DIRECTORY when it
    // cannot be entered or is still there afterwards, or the code of the walk's bound it met
    // (nothing more is removed then).
    int removeDirectory(const std::string& remoteDirectory);
    // Adds the full path of every folder and file below the folder to the two sets. File paths
    // holding one of "<>?|:*" are cut before the first of them. Entries whose names cannot be
    // a path segment ("..", names with a separator or a control character) are left out; so is
    // a listed folder that cannot be entered (it went meanwhile). 0; QVN_ERR_FTP_REMOVE_DIRECTORY
    // when the folder cannot be entered; QVN_ERR_FTP_LIST when a listing fails, or the code of the
    // bound the walk met. The walk stops at its first failure; what was read stays in the sets
    // and is no tree of the device's.
    int listTree(const std::string& remoteDirectory, std::set<std::string>& dirs, std::set<std::string>& files);
    void setWalkLimits(const FtpWalkLimits_s& limits);

    // Why the last failed operation failed, as the transfer library put it; for detail logs.
    const std::string& lastError() const;

private:
    struct Session;
    struct Walk;
    int listTreeAt(
        const std::string& dir, std::set<std::string>& dirs, std::set<std::string>& files, int depth, Walk& walk);
    int removeDirectoryAt(const std::string& dir, int depth, Walk& walk);
    // Lists a folder on the walk's behalf: entering and listing it counts against its bounds.
    int listOnWalk(const std::string& dir, int depth, Walk& walk, std::vector<FtpListEntry_s>& entries);

    std::unique_ptr<Session> _pimpl;
    FtpWalkLimits_s m_walkLimits;
};

} // namespace BLLayerLib
