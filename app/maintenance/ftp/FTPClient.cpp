/*
 * Carries out FTP operations over one reused libcurl handle kept in the session, and maps their
 * outcomes to error codes. connect creates the handle and logs in; the other operations then build
 * either a URL request or raw commands, and both go through Session::run, which clears the
 * previous request's options and keeps the text of a failure. Recursive listing and removal hand
 * one Walk by reference down the recursion, so its folder, entry and time bounds hold for the
 * whole tree and not per folder.
 */
#include "app/maintenance/ftp/FTPClient.h"

#include "app/maintenance/curl/CurlEasy.h"
#include "app/maintenance/ftp/FtpListing.h"
#include "common/errors/QVNErrorCode.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace BLLayerLib {

namespace {

// A listing line takes some tens of bytes: a listing beyond this holds more entries than a walk
// takes, and the reading stops there.
constexpr std::size_t maxListingBytes = 4 * 1024 * 1024;
// How long the server may take to answer one command once connected.
constexpr long serverResponseSeconds = 30;
// A transfer that moves less than a byte a second for this long has stalled.
constexpr long stalledSeconds = 30;

// Raw FTP commands end at a line end, so a path holding one would be read as two commands. command
// and list test for this before they send.
bool hasControlCharacter(const std::string& text)
{
    for (char c : text) {
        // Where char is signed, a byte such as 0xC3 of a UTF-8 name is negative and would pass for
        // a control character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

// Stops at one character, so the root stays "/": "/Web//" becomes "/Web", "/" is unchanged.
std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Root and empty folders are handled apart to avoid a double slash: "/" and "a.htm" give "/a.htm",
// "/Web/" and "a.htm" give "/Web/a.htm".
std::string joined(const std::string& dir, const std::string& name)
{
    const std::string base = withoutTrailingSlash(dir);
    return (base == "/" || base.empty()) ? "/" + name : base + "/" + name;
}

struct Listing {
    std::string text;
    // Set by appendListing so that list can tell its own cut-off from a write error of another
    // cause.
    bool overLimit = false;
};

// libcurl hands over the data in pieces and takes a return value other than the piece's size as a
// failed write. A listing of exactly 4194304 bytes still fits; the piece that would pass that is
// dropped whole.
size_t appendListing(char* data, size_t size, size_t count, void* target)
{
    auto* listing = static_cast<Listing*>(target);
    const size_t bytes = size * count;
    if (listing->text.size() + bytes > maxListingBytes) {
        listing->overLimit = true;
        return 0; // ends the transfer with a write error
    }
    listing->text.append(data, bytes);
    return bytes;
}

struct Download {
    std::FILE* file = nullptr;
    std::uint64_t written = 0;
    std::uint64_t maxBytes = 0;
    bool overLimit = false;
};

// The limit is tested before the piece is written, so the partial file never grows past maxBytes,
// while a file of exactly maxBytes is accepted. A short fwrite, as on a full disk, returns fewer
// bytes than were given and ends the transfer too, with overLimit left false.
size_t writeToFile(char* data, size_t size, size_t count, void* target)
{
    auto* download = static_cast<Download*>(target);
    const size_t bytes = size * count;
    if (download->written + bytes > download->maxBytes) {
        download->overLimit = true;
        return 0; // ends the transfer with a write error
    }
    download->written += bytes;
    return std::fwrite(data, 1, bytes, download->file);
}

size_t readFromFile(char* data, size_t size, size_t count, void* source)
{
    return std::fread(data, size, count, static_cast<std::FILE*>(source));
}

} // namespace

// What a walk has used of its bounds so far.
struct FTPClient::Walk {
    FtpWalkLimits_s limits;
    // Taken from the steady clock, so setting the system time during a walk neither shortens nor
    // lengthens it.
    std::chrono::steady_clock::time_point deadline;
    // Sums the parsed entries of every listing so far, including names the walk then passes over.
    std::size_t entries = 0;
    std::size_t folders = 0;
};

// Lives as long as the client and is reused by each connect. The handle is given errorBuffer to
// write its messages to, so the two must stay together.
struct FTPClient::Session {
    CURL* handle = nullptr;
    // Tells that the login worked, not that the line is still up: a request that fails later
    // leaves it set.
    bool connected = false;
    std::string baseUrl; // "ftp://127.0.0.1:21"
    std::string user;
    std::string password;
    long connectTimeoutMs = 10000;
    std::string lastError;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The URL of a remote path, each segment escaped; a folder's URL ends with '/'.
    std::string urlOf(const std::string& path, bool folder) const
    {
        std::string url = baseUrl + "/";
        std::size_t at = 0;
        bool first = true;
        // Empty segments are skipped, so leading and doubled slashes vanish. With "/Web", the
        // first pass finds an empty segment at 0, the second takes "Web" from 1 to 4, and at
        // becomes 5, past the size of 4, which ends the loop.
        while (at <= path.size()) {
            auto end = path.find('/', at);
            if (end == std::string::npos)
                end = path.size();
            if (end > at) {
                char* escaped = curl_easy_escape(handle, path.data() + at, static_cast<int>(end - at));
                if (!first)
                    url += '/';
                url += escaped != nullptr ? escaped : "";
                curl_free(escaped);
                first = false;
            }
            at = end + 1;
        }
        // The closing slash makes libcurl list a folder instead of fetching a file. For the root
        // no segment was added, and the URL already ends with the slash from the start.
        if (folder && !first)
            url += '/';
        return url;
    }

    // Runs one request on the session's connection: the options every request shares, then
    // those of the caller. The connection stays open between requests.
    CURLcode run(const std::string& url, const std::function<void(CURL*)>& configure)
    {
        // Without the reset, options such as NOBODY or UPLOAD would carry over into the next
        // request. It drops options only; the open connection stays with the handle.
        curl_easy_reset(handle);
        setDeviceOptions(handle, errorBuffer);
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        // Without a user name libcurl falls back to its anonymous login, and a password given
        // alone is not used.
        if (!user.empty()) {
            curl_easy_setopt(handle, CURLOPT_USERNAME, user.c_str());
            curl_easy_setopt(handle, CURLOPT_PASSWORD, password.c_str());
        }
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
        curl_easy_setopt(handle, CURLOPT_FTP_RESPONSE_TIMEOUT, serverResponseSeconds);
        // Together these two end a transfer on lack of progress rather than on total time, so a
        // large file on a slow link may take as long as it needs.
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stalledSeconds);
        curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L);
        // Runs last, so a caller's option wins over a shared one.
        configure(handle);
        const CURLcode code = curl_easy_perform(handle);
        if (code != CURLE_OK)
            lastError = curlFailureText(code, errorBuffer);
        return code;
    }

    // Sends raw commands after the login, transferring nothing. Paths go into the commands as
    // they stand, so one carrying a line end is refused before anything is sent.
    bool command(const std::vector<std::string>& lines)
    {
        curl_slist* list = nullptr;
        for (const auto& line : lines) {
            if (hasControlCharacter(line)) {
                // Lines before the refused one are already in the list and must be freed here.
                curl_slist_free_all(list);
                lastError = "refused a path holding a control character";
                return false;
            }
            list = curl_slist_append(list, line.c_str());
        }
        const CURLcode code = run(baseUrl + "/", [list](CURL* h) {
            // Without a body to fetch, the request consists of the quoted commands alone. libcurl
            // stops at the first one the server refuses and reports an error.
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(h, CURLOPT_QUOTE, list);
        });
        // libcurl keeps the pointer to the list, not a copy, so the handle must let go of it
        // before it is freed.
        curl_easy_setopt(handle, CURLOPT_QUOTE, nullptr);
        curl_slist_free_all(list);
        return code == CURLE_OK;
    }

    // The entries of one folder: 0, QVN_ERR_FTP_REMOVE_DIRECTORY when it cannot be entered,
    // QVN_ERR_FTP_LIST when the listing fails, QVN_ERR_FTP_TREE_TOO_MANY_ENTRIES when it is
    // longer than any walk takes. The listing ends after timeLimitMs (0: no limit of its own).
    int list(const std::string& dir, std::vector<FtpListEntry_s>& entries, long timeLimitMs = 0)
    {
        if (hasControlCharacter(dir)) {
            lastError = "refused a path holding a control character";
            return QVN_ERR_FTP_REMOVE_DIRECTORY;
        }
        Listing listing;
        const CURLcode code = run(urlOf(dir, true), [&listing, timeLimitMs](CURL* h) {
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendListing);
            curl_easy_setopt(h, CURLOPT_WRITEDATA, &listing);
            curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeLimitMs);
        });
        // Tested before the transfer code: the cut-off also makes the transfer fail, and would
        // otherwise be reported as a plain listing failure.
        if (listing.overLimit) {
            lastError = "a listing longer than " + std::to_string(maxListingBytes) + " bytes";
            return QVN_ERR_FTP_TREE_TOO_MANY_ENTRIES;
        }
        // A refused change into the folder arrives as one of these codes. Walks rely on this being
        // apart from QVN_ERR_FTP_LIST: listTreeAt passes over such a subfolder but ends at a
        // failed listing.
        if (code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_REMOTE_FILE_NOT_FOUND)
            return QVN_ERR_FTP_REMOVE_DIRECTORY;
        if (code != CURLE_OK)
            return QVN_ERR_FTP_LIST;
        // Assigned on success only, so after a failure the caller's entries are as they were
        // passed in.
        entries = parseFtpListing(listing.text);
        return 0;
    }
};

FTPClient::FTPClient()
    : _pimpl(std::make_unique<Session>())
{
}

FTPClient::~FTPClient() { disconnect(); }

int FTPClient::connect(const std::string& server, const std::string& user, const std::string& password,
    const std::string& /*sessionName*/, std::uint32_t timeoutMs, std::uint16_t port)
{
    disconnect();
    Session& s = *_pimpl;
    s.handle = makeDeviceHandle(s.errorBuffer);
    // A slash in the server name would push the rest of it, port included, into the path part of
    // the URL.
    if (s.handle == nullptr || server.empty() || hasControlCharacter(server) || server.find('/') != std::string::npos) {
        s.lastError = "no usable server address";
        return QVN_ERR_FTP_CONNECT;
    }
    s.baseUrl = "ftp://" + server + ":" + std::to_string(port);
    s.user = user;
    s.password = password;
    s.connectTimeoutMs = static_cast<long>(timeoutMs);
    // Logging in is the first request; the connection then serves every later one.
    const CURLcode code = s.run(s.baseUrl + "/", [](CURL* h) { curl_easy_setopt(h, CURLOPT_NOBODY, 1L); });
    s.connected = code == CURLE_OK;
    return s.connected ? 0 : QVN_ERR_FTP_CONNECT;
}

// Can be called repeatedly, as connect and the destructor do. Cleaning up the handle closes its
// connection; the last error text stays readable.
int FTPClient::disconnect()
{
    Session& s = *_pimpl;
    if (s.handle != nullptr) {
        curl_easy_cleanup(s.handle);
        s.handle = nullptr;
    }
    s.connected = false;
    return 0;
}

bool FTPClient::isConnected() const { return _pimpl->connected; }

const std::string& FTPClient::lastError() const { return _pimpl->lastError; }

int FTPClient::getFile(
    const std::string& remotePath, const std::string& localPath, bool detailed, std::uint64_t maxBytes)
{
    Session& s = *_pimpl;
    if (!s.connected)
        return QVN_ERR_FTP_NOT_CONNECTED;
    // Written beside the target, so the final rename stays within one folder and a failed download
    // leaves the existing file alone.
    const std::string partial = localPath + ".part";
    Download download;
    download.file = std::fopen(partial.c_str(), "wbe"); // e: closed on exec
    download.maxBytes = maxBytes;
    if (download.file == nullptr) {
        s.lastError = "cannot write " + partial;
        return QVN_ERR_FTP_GET;
    }
    const CURLcode code = s.run(s.urlOf(remotePath, false), [&download](CURL* h) {
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &download);
        // A size the server announces is checked before anything comes.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(download.maxBytes));
    });
    // Buffered data may reach the disk only here, so a failing close counts as a failed download
    // even when the transfer went well.
    const bool written = std::fclose(download.file) == 0;
    std::error_code ignored;
    if (code != CURLE_OK || !written) {
        std::filesystem::remove(partial, ignored);
        // Two ways to be too big: the server announced the size and libcurl refused it, or the
        // callback met the limit while data came. That reason is kept even without detailed.
        const bool tooBig = download.overLimit || code == CURLE_FILESIZE_EXCEEDED;
        if (tooBig)
            s.lastError = "larger than " + std::to_string(maxBytes) + " bytes, the largest such file: stopped there";
        else if (!detailed)
            s.lastError.clear();
        return tooBig ? QVN_ERR_FTP_FILE_TOO_BIG : QVN_ERR_FTP_GET;
    }
    std::error_code renamed;
    std::filesystem::rename(partial, localPath, renamed);
    if (renamed) {
        std::filesystem::remove(partial, ignored);
        return QVN_ERR_FTP_GET;
    }
    return 0;
}

int FTPClient::putFile(const std::string& localPath, const std::string& remotePath)
{
    Session& s = *_pimpl;
    if (!s.connected)
        return QVN_ERR_FTP_NOT_CONNECTED;
    std::error_code error;
    // The size is announced to libcurl up front; an error here, as for a missing file, leaves file
    // null and ends in the same refusal as a failed open.
    const auto size = std::filesystem::file_size(localPath, error);
    std::FILE* file = error ? nullptr : std::fopen(localPath.c_str(), "rbe"); // e: closed on exec
    if (file == nullptr) {
        s.lastError = "cannot read " + localPath;
        return QVN_ERR_FTP_PUT;
    }
    const CURLcode code = s.run(s.urlOf(remotePath, false), [file, size](CURL* h) {
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, readFromFile);
        curl_easy_setopt(h, CURLOPT_READDATA, file);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    });
    std::fclose(file);
    return code == CURLE_OK ? 0 : QVN_ERR_FTP_PUT;
}

int FTPClient::removeFile(const std::string& remotePath)
{
    if (!_pimpl->connected)
        return QVN_ERR_FTP_NOT_CONNECTED;
    // The path goes in unescaped here, unlike in urlOf, since this is a command and not a URL.
    return _pimpl->command({ "DELE " + remotePath }) ? 0 : QVN_ERR_FTP_REMOVE_FILE;
}

int FTPClient::createDirectory(const std::string& remotePath)
{
    if (!_pimpl->connected)
        return QVN_ERR_FTP_NOT_CONNECTED;
    return _pimpl->command({ "MKD " + remotePath }) ? 0 : QVN_ERR_FTP_CREATE_DIRECTORY;
}

// A listing that fails for whatever reason gives false as well, so false does not prove that the
// folder is absent.
bool FTPClient::directoryExists(const std::string& remoteDirectory)
{
    if (!_pimpl->connected)
        return false;
    std::vector<FtpListEntry_s> entries;
    return _pimpl->list(withoutTrailingSlash(remoteDirectory), entries) == 0;
}

int FTPClient::rename(const std::string& oldRemotePath, const std::string& newRemotePath)
{
    if (!_pimpl->connected)
        return QVN_ERR_FTP_NOT_CONNECTED;
    // RNTO completes the RNFR right before it, so both go in one request; if the old path is
    // refused, the second is not sent.
    return _pimpl->command({ "RNFR " + oldRemotePath, "RNTO " + newRemotePath }) ? 0 : QVN_ERR_FTP_REMOVE_FILE;
}

// Each walk copies the limits when it starts, so a change counts from the next walk on.
void FTPClient::setWalkLimits(const FtpWalkLimits_s& limits) { m_walkLimits = limits; }

int FTPClient::listOnWalk(const std::string& dir, int depth, Walk& walk, std::vector<FtpListEntry_s>& entries)
{
    Session& s = *_pimpl;
    // The starting folder has depth 0, so with a limit of 16 a folder at depth 16 is still listed
    // and one at 17 ends the walk before anything is sent.
    if (depth > walk.limits.depth) {
        s.lastError = "folder tree deeper than " + std::to_string(walk.limits.depth) + " levels";
        return QVN_ERR_FTP_TREE_TOO_DEEP;
    }
    if (++walk.folders > walk.limits.folders) {
        s.lastError = "more than " + std::to_string(walk.limits.folders) + " folders";
        return QVN_ERR_FTP_TREE_TOO_MANY_FOLDERS;
    }
    // Rounded up, and a millisecond more: a listing the transfer library ends for its time
    // has run to the walk's end.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(walk.deadline - std::chrono::steady_clock::now());
    // With 1.2 ms left, the listing gets 2 + 1 = 3 ms. With no time left nothing is sent, and the
    // check below turns the placeholder code into the time bound's.
    int code = left.count() > 0 ? s.list(dir, entries, static_cast<long>(left.count()) + 1) : QVN_ERR_FTP_LIST;
    // A listing that succeeded just past the deadline is still used; the next folder then finds no
    // time left.
    if (code != 0 && std::chrono::steady_clock::now() >= walk.deadline) {
        s.lastError = "the folders took longer than " + std::to_string(walk.limits.time.count()) + " ms to list";
        return QVN_ERR_FTP_TREE_TOO_SLOW;
    }
    walk.entries += entries.size();
    if (code == 0 && walk.entries > walk.limits.entries) {
        s.lastError = "more than " + std::to_string(walk.limits.entries) + " entries";
        code = QVN_ERR_FTP_TREE_TOO_MANY_ENTRIES;
    }
    return code;
}

int FTPClient::removeDirectory(const std::string& remoteDirectory)
{
    if (!_pimpl->connected)
        return QVN_ERR_FTP_NOT_CONNECTED;
    Walk walk { m_walkLimits, std::chrono::steady_clock::now() + m_walkLimits.time };
    return removeDirectoryAt(withoutTrailingSlash(remoteDirectory), 0, walk);
}

// Works from the bottom up, emptying the folder before removing it. Time spent on removals counts
// as well, but the deadline is looked at only when the next folder is listed.
int FTPClient::removeDirectoryAt(const std::string& dir, int depth, Walk& walk)
{
    std::vector<FtpListEntry_s> entries;
    const int listed = listOnWalk(dir, depth, walk, entries);
    // Reported as a folder that could not be removed, so the caller one level up goes on with its
    // other entries instead of ending the walk.
    if (listed == QVN_ERR_FTP_LIST)
        return QVN_ERR_FTP_REMOVE_DIRECTORY;
    if (listed != 0)
        return listed;
    for (const auto& entry : entries) {
        // "." and ".." name this folder and its parent: removing below them would walk out of
        // the folder asked for.
        if (!isPlainListedName(entry.name))
            continue;
        const std::string path = joined(dir, entry.name);
        // What cannot be removed below shows in the folder's own removal failing; a bound met
        // ends the walk.
        if (entry.isDirectory) {
            const int code = removeDirectoryAt(path, depth + 1, walk);
            if (code != 0 && code != QVN_ERR_FTP_REMOVE_DIRECTORY)
                return code;
        } else {
            removeFile(path);
        }
    }
    return _pimpl->command({ "RMD " + dir }) ? 0 : QVN_ERR_FTP_REMOVE_DIRECTORY;
}

int FTPClient::listTree(const std::string& remoteDirectory, std::set<std::string>& dirs, std::set<std::string>& files)
{
    if (!_pimpl->connected)
        return QVN_ERR_FTP_NOT_CONNECTED;
    Walk walk { m_walkLimits, std::chrono::steady_clock::now() + m_walkLimits.time };
    return listTreeAt(withoutTrailingSlash(remoteDirectory.empty() ? "/" : remoteDirectory), dirs, files, 0, walk);
}

int FTPClient::listTreeAt(
    const std::string& dir, std::set<std::string>& dirs, std::set<std::string>& files, int depth, Walk& walk)
{
    std::vector<FtpListEntry_s> entries;
    const int listed = listOnWalk(dir, depth, walk, entries);
    if (listed != 0)
        return listed;
    // Subfolders wait until the folder's own files are in the set, so a walk that ends deeper down
    // has already recorded them.
    std::vector<std::string> subDirs;
    for (const auto& entry : entries) {
        if (!isPlainListedName(entry.name))
            continue;
        const std::string path = joined(dir, entry.name);
        if (entry.isDirectory) {
            subDirs.push_back(path);
            continue;
        }
        // The cut is made on the full path: "/Web/a?b.htm" is stored as "/Web/a". Files that end
        // up with the same cut path share one entry in the set.
        const auto cut = path.find_first_of("<>?|:*");
        files.insert(cut == std::string::npos ? path : path.substr(0, cut));
    }
    for (const auto& sub : subDirs) {
        dirs.insert(sub);
        const int code = listTreeAt(sub, dirs, files, depth + 1, walk);
        // A folder that vanished between its listing and ours is no failure of the walk;
        // anything else ends it.
        if (code != 0 && code != QVN_ERR_FTP_REMOVE_DIRECTORY)
            return code;
    }
    return 0;
}

} // namespace BLLayerLib
