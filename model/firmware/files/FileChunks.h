#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A plain file read from the start in chunks, as often as needed, never held whole: for readers
// of files as large as a recorded log, whose memory must stay near what they keep of it.
class FileChunks {
public:
    FileChunks() = default;
    ~FileChunks();
    FileChunks(const FileChunks&) = delete;
    FileChunks& operator=(const FileChunks&) = delete;

    // Opens the file and notes its size. Throws CommonLib::QuorErr (where "FileChunks::open"),
    // with the codes of MemFile::read: QVN_ERR_FILE_CANNOT_OPEN (cannot be opened, or is no
    // regular file: a named pipe or a device would block the reads), QVN_ERR_FILE_SIZE_ZERO,
    // QVN_ERR_FILE_TOO_BIG at maxSize bytes or more.
    void open(const std::string& path, std::uint64_t maxSize);
    // The size noted at the open: each pass reads no more than that, even if the file grows.
    std::uint64_t size() const { return m_size; }

    // Reads the file from its start, handing each chunk of at most chunkBytes to take (a
    // callable taking (const std::uint8_t*, std::size_t)). Throws CommonLib::QuorErr (where
    // "FileChunks::read", QVN_ERR_FILE_CANNOT_OPEN) when a read fails or the file ends early.
    template <typename Take> void readAll(std::size_t chunkBytes, Take&& take);

private:
    void rewind();
    // Up to capacity bytes of what is left of the pass; 0 at its end. Throws as readAll.
    std::size_t readChunk(std::uint8_t* buffer, std::size_t capacity);

    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_left = 0;
    std::string m_path;
};

#include <memory>

template <typename Take> void FileChunks::readAll(std::size_t chunkBytes, Take&& take)
{
    rewind();
    const auto buffer = std::make_unique<std::uint8_t[]>(chunkBytes);
    for (std::size_t n; (n = readChunk(buffer.get(), chunkBytes)) > 0;)
        take(static_cast<const std::uint8_t*>(buffer.get()), n);
}
