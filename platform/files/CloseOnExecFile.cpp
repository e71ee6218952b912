/*
 * Opens files with the close-on-exec flag set in the open call itself and puts a stream buffer
 * over the descriptor. Both stream classes start with no buffer and attach theirs once it is open;
 * a failed open leaves the stream with failbit set.
 */
#include "platform/files/CloseOnExecFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace PlatformLib {

namespace {

using FileBuffer = __gnu_cxx::stdio_filebuf<char>;

std::unique_ptr<FileBuffer> openBuffer(const std::string& path, int flags, std::ios::openmode mode)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    // The buffer owns the descriptor once it has taken it, and closes it with itself.
    auto buffer = std::make_unique<FileBuffer>(fd, mode | std::ios::binary);
    if (!buffer->is_open()) {
        ::close(fd);
        return nullptr;
    }
    return buffer;
}

} // namespace

InputFile::InputFile(const std::string& path)
    : std::istream(nullptr)
    , m_buffer(openBuffer(path, O_RDONLY, std::ios::in))
{
    // The base was built on a null buffer, which sets badbit; attaching a real buffer clears that
    // state.
    if (m_buffer)
        rdbuf(m_buffer.get());
    else
        setstate(std::ios::failbit);
}

OutputFile::OutputFile()
    : std::ostream(nullptr)
{
}

OutputFile::OutputFile(const std::string& path)
    : OutputFile()
{
    open(path);
}

void OutputFile::open(const std::string& path)
{
    close();
    // Detached first, because the assignment below destroys the old buffer.
    rdbuf(nullptr);
    m_buffer = openBuffer(path, O_WRONLY | O_CREAT | O_TRUNC, std::ios::out);
    if (m_buffer)
        rdbuf(m_buffer.get());
    else
        setstate(std::ios::failbit);
}

void OutputFile::close()
{
    if (m_buffer && m_buffer->is_open() && m_buffer->close() == nullptr)
        setstate(std::ios::failbit);
}

} // namespace PlatformLib
