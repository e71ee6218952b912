/*
 * Loads a regular file into m_bytes in one go. read empties the holder, checks the file's type and
 * size, and only then allocates and reads; each failure ends in a thrown QuorErr.
 */
#include "app/firmware/files/MemFile.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void fail(int code, const std::string& text)
{
    throw CommonLib::QuorErr(code, text, "MemFile::read");
}

} // namespace

void MemFile::clear()
{
    m_bytes.clear();
    // clear() on a vector keeps its capacity; this asks for the memory of a large file to be given
    // back.
    m_bytes.shrink_to_fit();
}

void MemFile::read(const std::string& path, std::uint64_t maxSize)
{
    clear();
    // Opened without waiting and checked before reading: a named pipe or a device would block
    // the open or the read for as long as nobody writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(QVN_ERR_FILE_CANNOT_OPEN, "Cannot open file " + path);
    struct stat info { };
    // Setting the flags to 0 removes O_NONBLOCK, which was wanted for the open alone.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        fail(QVN_ERR_FILE_CANNOT_OPEN, "Cannot open file " + path + " - not a regular file");
    }
    // From here the stream owns the descriptor and closes it on every throw below. If fdopen
    // fails, the descriptor is still ours to close.
    std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
    if (!file) {
        ::close(fd);
        fail(QVN_ERR_FILE_CANNOT_OPEN, "Cannot open file " + path);
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        fail(QVN_ERR_FILE_CANNOT_OPEN, "Cannot read file " + path);
    const long size = std::ftell(file.get());
    if (size < 0)
        fail(QVN_ERR_FILE_CANNOT_OPEN, "Cannot read file " + path);
    if (size == 0)
        fail(QVN_ERR_FILE_SIZE_ZERO, "Cannot open file - file size is zero");
    // Tested before the resize, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(size) >= maxSize)
        fail(QVN_ERR_FILE_TOO_BIG, "Cannot open file - bigger than MaxFileSize");
    std::rewind(file.get());
    m_bytes.resize(static_cast<std::size_t>(size));
    if (std::fread(m_bytes.data(), 1, m_bytes.size(), file.get()) != m_bytes.size()) {
        clear();
        fail(QVN_ERR_FILE_CANNOT_OPEN, "Cannot read file " + path);
    }
}
