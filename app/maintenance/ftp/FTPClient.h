#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace BLLayerLib {

// The FTP client through which the maintenance tasks reach the file tree of an IP device: one
// session at a time, whole files in binary mode, folders made, removed and renamed, and a
// recursive listing. Remote paths are taken from the root of the server ("/Web/index.htm");
// a relative one is taken from the root as well. No operation throws: failures are the
// QVN_ERR_FTP_* codes, and every operation but connect, disconnect and isConnected gives
// QVN_ERR_FTP_NOT_CONNECTED at once without a session. Not thread-safe: one task owns it.
class FTPClient {
public:
    // How deep listTree and removeDirectory walk below the folder they are given. A device's
    // tree is a few levels deep; a server that lists a folder inside itself is not followed
    // for ever.
    static constexpr int maxTreeDepth = 16;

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
    // 0 or QVN_ERR_FTP_GET. With detailed set, the reason is kept for lastError().
    int getFile(const std::string& remotePath, const std::string& localPath, bool detailed);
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
    // Removes the folder with everything below it: 0, or QVN_ERR_FTP_REMOVE_DIRECTORY when it
    // cannot be entered, its tree is deeper than maxTreeDepth, or it is still there afterwards.
    int removeDirectory(const std::string& remoteDirectory);
    // Adds the full path of every folder and file below the folder to the two sets. File paths
    // holding one of "<>?|:*" are cut before the first of them. Entries whose names cannot be
    // a path segment ("..", names with a separator or a control character) are left out.
    // 0; QVN_ERR_FTP_REMOVE_DIRECTORY when the folder cannot be entered; QVN_ERR_FTP_LIST when a
    // listing fails or the tree is deeper than maxTreeDepth (what was read stays in the sets).
    int listTree(const std::string& remoteDirectory, std::set<std::string>& dirs, std::set<std::string>& files);

    // Why the last failed operation failed, as the transfer library put it; for detail logs.
    const std::string& lastError() const;

private:
    struct Session;
    int listTreeAt(const std::string& dir, std::set<std::string>& dirs, std::set<std::string>& files, int depth);
    int removeDirectoryAt(const std::string& dir, int depth);

    std::unique_ptr<Session> _pimpl;
};

} // namespace BLLayerLib
