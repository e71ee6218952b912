/*
 * Reads one regular file in repeated passes over a single descriptor. open checks the file and
 * fixes the size for later passes. Each pass then calls rewind, which seeks to the start and
 * refills m_left, and after it readChunk until that returns 0.
 */
#include "model/firmware/files/FileChunks.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

[[noreturn]] void fail(int code, const std::string& text, const char* where)
{
    throw CommonLib::QuorErr(code, text, where);
}

} // namespace

FileChunks::~FileChunks()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileChunks::open(const std::string& path, std::uint64_t maxSize)
{
    if (m_fd >= 0)
        ::close(m_fd);
    // The object goes back to unopened first, so after a failed open rewind throws instead of
    // reading the earlier file.
    m_fd = -1;
    m_size = m_left = 0;
    // Opened without waiting and checked before reading: a named pipe or a device would block
    // the open or the read for as long as nobody writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(QVN_ERR_FILE_CANNOT_OPEN, "Cannot open file " + path, "FileChunks::open");
    struct stat info { };
    // F_SETFL with 0 clears O_NONBLOCK, which only the open needed. Until m_fd takes fd over, each
    // failing path must close it itself.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        fail(QVN_ERR_FILE_CANNOT_OPEN, "Cannot open file " + path + " - not a regular file", "FileChunks::open");
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size == 0) {
        ::close(fd);
        fail(QVN_ERR_FILE_SIZE_ZERO, "Cannot open file - file size is zero", "FileChunks::open");
    }
    if (size >= maxSize) {
        ::close(fd);
        fail(QVN_ERR_FILE_TOO_BIG, "Cannot open file - bigger than MaxFileSize", "FileChunks::open");
    }
    m_fd = fd;
    m_size = size;
    m_path = path;
}

void FileChunks::rewind()
{
    if (m_fd < 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
        fail(QVN_ERR_FILE_CANNOT_OPEN, "Cannot read file " + m_path, "FileChunks::read");
    m_left = m_size;
}

std::size_t FileChunks::readChunk(std::uint8_t* buffer, std::size_t capacity)
{
    // The cap at m_left leaves out bytes appended since the open: a size of 10 with a capacity of
    // 4 comes as 4, 4, 2 and then 0.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, m_left));
    std::size_t got = 0;
    // read may return fewer bytes than asked for, so the loop goes on until the chunk is full.
    while (got < wanted) {
        const ssize_t n = ::read(m_fd, buffer + got, wanted - got);
        if (n < 0 && errno == EINTR)
            continue;
        // A file cut short since the open is as unreadable as one that fails.
        if (n <= 0)
            fail(QVN_ERR_FILE_CANNOT_OPEN, "Cannot read file " + m_path, "FileChunks::read");
        got += static_cast<std::size_t>(n);
    }
    m_left -= got;
    return got;
}
