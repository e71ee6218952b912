/*
 * Unpacks a zip archive into an existing folder in two passes. The first checks names, links and
 * sizes of the entries against the limits and the destination without writing anything; the second
 * makes folders and writes files. Paths are walked one folder at a time from an open descriptor of
 * the destination, so that a link put in place between the passes is refused rather than followed.
 * The byte limit is applied twice, to the declared sizes and then to the bytes really unpacked.
 */
#include "platform/zip/ZipExtract.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace PlatformLib {

namespace {

namespace fs = std::filesystem;

struct ArchiveCloser {
    // zip_discard closes the archive without writing changes back, which suits one opened for
    // reading.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// Sole owner of a descriptor, closed on destruction; -1 means none. Moving hands it over, so that
// it is closed once.
class Fd {
public:
    explicit Fd(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(Fd&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    Fd& operator=(Fd&& other) noexcept
    {
        // The old descriptor goes to other and is closed when other is destroyed; in openFolders
        // that closes the parent folder at the end of each round.
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The size of the local header before an entry's data, without its name and extra field.
constexpr zip_uint64_t localHeaderBytes = 30;

bool isLinkEntry(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // Only archives made on Unix-like systems carry a file type in the upper 16 bits.
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// The name's parts below the destination, "." and ".." resolved (the name was checked not to
// climb out).
std::vector<std::string> partsOf(const std::string& name)
{
    // "a/./b/../c.txt" gives "a", "c.txt". The empty last part that a trailing slash leaves is
    // dropped, so "a/" gives just "a", and "./" gives no parts at all.
    std::vector<std::string> parts;
    for (const auto& part : fs::path(name).lexically_normal()) {
        const std::string text = part.string();
        if (!text.empty() && text != ".")
            parts.push_back(text);
    }
    return parts;
}

enum class Walk_e { Ok, Link, Failed };

// Opens (making them when create is set) the folders of parts[0..count) below root, never
// following a link. Without create a missing folder ends the walk with Ok and no fd.
Walk_e openFolders(int root, const std::vector<std::string>& parts, std::size_t count, bool create, Fd& folder)
{
    // A duplicate, so that the caller's root stays open when folder is replaced; with count 0 the
    // result is the root folder itself.
    folder = Fd(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (std::size_t i = 0; i < count && folder.get() >= 0; ++i) {
        // A folder already there is fine; EEXIST also comes for a file or a link of that name,
        // which the openat below then refuses.
        if (create && ::mkdirat(folder.get(), parts[i].c_str(), 0755) != 0 && errno != EEXIST)
            return Walk_e::Failed;
        Fd next(::openat(folder.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0) {
            if (errno == ENOENT && !create) {
                folder = Fd();
                return Walk_e::Ok;
            }
            // The errno of the failed open does not reliably tell a link from a plain file, so the
            // name itself is looked at, without following it.
            struct stat status {};
            if (::fstatat(folder.get(), parts[i].c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
                return Walk_e::Link;
            return Walk_e::Failed;
        }
        folder = std::move(next);
    }
    return folder.get() >= 0 ? Walk_e::Ok : Walk_e::Failed;
}

// Whether a link stands anywhere on the entry's way in the destination as it is now.
bool linkOnTheWay(int root, const std::vector<std::string>& parts)
{
    if (parts.empty())
        return false;
    Fd folder;
    // Walks the parent folders only, making none. Where one is missing, nothing below it exists
    // yet, so no link can stand there.
    const Walk_e walked = openFolders(root, parts, parts.size() - 1, false, folder);
    if (walked == Walk_e::Link)
        return true;
    if (folder.get() < 0)
        return false;
    struct stat status {};
    return ::fstatat(folder.get(), parts.back().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

bool writeAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t wrote = ::write(fd, bytes, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        // A write may take fewer bytes than asked; the next round goes on with the rest.
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

ZipExtractResult_e writeEntry(zip_t* archive, zip_uint64_t index, int folder, const std::string& fileName,
    std::uint64_t& budget)
{
    Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return ZipExtractResult_e::WriteFailed;
    // O_NOFOLLOW makes the open fail with ELOOP when the file name itself is a link, reported
    // below as an unsafe entry. An existing plain file is emptied and overwritten.
    Fd out(::openat(folder, fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.get() < 0)
        return errno == ELOOP ? ZipExtractResult_e::UnsafeEntry : ZipExtractResult_e::WriteFailed;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (got < 0)
            return ZipExtractResult_e::WriteFailed;
        if (got == 0)
            break;
        // Counted as written, whatever the entry declared.
        if (static_cast<std::uint64_t>(got) > budget)
            return ZipExtractResult_e::TooLarge;
        // The check above comes first, so the unsigned budget cannot wrap: with 100 bytes left, a
        // chunk of 101 ends the entry before any of that chunk is written.
        budget -= static_cast<std::uint64_t>(got);
        if (!writeAll(out.get(), buffer.data(), static_cast<std::size_t>(got)))
            return ZipExtractResult_e::WriteFailed;
    }
    // Closed by hand because close can still report a failed write; release keeps the destructor
    // from closing the descriptor a second time.
    return ::close(out.release()) == 0 ? ZipExtractResult_e::Unpacked : ZipExtractResult_e::WriteFailed;
}

} // namespace

bool isSafeZipEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false; // a drive letter
    // Walk the parts: the name must never climb above the folder it is unpacked into.
    int depth = 0;
    std::size_t start = 0;
    // "a/../../b" takes depth to 1, 0, then -1 and is refused, while "a/../b" ends at 1 and
    // passes. With <= the empty part after a trailing slash is visited too, and does not change
    // the depth.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0)
                return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    // Depth 0 names the folder itself: only as a folder entry ("./", ".").
    return depth > 0 || name == "." || name.back() == '/';
}

ZipExtractResult_e extractZip(const std::string& zipPath, const std::string& destinationFolder, const ZipLimits_s& limits)
{
    std::error_code error;
    if (!fs::is_directory(destinationFolder, error))
        return ZipExtractResult_e::NoFolder;
    int openError = 0;
    Archive archive(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!archive)
        return ZipExtractResult_e::CannotOpen;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count <= 0)
        return ZipExtractResult_e::Empty;
    if (static_cast<std::uint64_t>(count) > limits.maxEntries)
        return ZipExtractResult_e::TooLarge;
    const std::uint64_t archiveBytes = fs::file_size(zipPath, error);
    if (error)
        return ZipExtractResult_e::CannotOpen;

    Fd root(::open(destinationFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0)
        return ZipExtractResult_e::NoFolder;

    std::vector<std::string> names;
    std::uint64_t declared = 0;
    std::uint64_t stored = 0;
    // Checks all entries before the first write, so a refusal in this loop leaves the destination
    // as it was.
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        if (!name || !isSafeZipEntryName(name) || isLinkEntry(archive.get(), index))
            return ZipExtractResult_e::UnsafeEntry;
        if (linkOnTheWay(root.get(), partsOf(name)))
            return ZipExtractResult_e::UnsafeEntry;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0)
            return ZipExtractResult_e::CannotOpen;
        declared += (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        // A file "a.txt" of 100 compressed bytes counts 30 + 5 + 100 = 135. Extra fields and the
        // central directory are left out, so the sum is a lower bound of what separate entries
        // take.
        stored += localHeaderBytes + std::string(name).size() + ((stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0);
        // Entries that do not fit in the archive side by side share their bytes: the way one
        // small archive unpacks to gigabytes.
        if (stored > archiveBytes)
            return ZipExtractResult_e::TooLarge;
        if (declared > limits.maxTotalBytes)
            return ZipExtractResult_e::TooLarge;
        names.emplace_back(name);
    }

    // Shared by all entries: writeEntry takes it by reference and lowers it, so the limit holds
    // for the whole archive, not per file.
    std::uint64_t budget = limits.maxTotalBytes;
    for (zip_int64_t index = 0; index < count; ++index) {
        const std::string& name = names[static_cast<std::size_t>(index)];
        const std::vector<std::string> parts = partsOf(name);
        // Names such as "." leave no parts and count as the destination itself; testing for that
        // here also keeps parts.size() - 1 and parts.back() below valid.
        const bool folderEntry = name.back() == '/' || parts.empty();
        Fd folder;
        // Parent folders are made as needed, so a file entry does not depend on a folder entry
        // before it.
        const Walk_e walked = openFolders(root.get(), parts, folderEntry ? parts.size() : parts.size() - 1, true, folder);
        if (walked == Walk_e::Link)
            return ZipExtractResult_e::UnsafeEntry;
        if (walked != Walk_e::Ok)
            return ZipExtractResult_e::WriteFailed;
        if (folderEntry)
            continue;
        const ZipExtractResult_e written
            = writeEntry(archive.get(), static_cast<zip_uint64_t>(index), folder.get(), parts.back(), budget);
        // The first failure ends the unpacking; entries written before it stay in the destination.
        if (written != ZipExtractResult_e::Unpacked)
            return written;
    }
    return ZipExtractResult_e::Unpacked;
}

} // namespace PlatformLib
