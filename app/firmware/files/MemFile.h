#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A whole file held in memory: the recorded-log reader and the programming-file readers load
// their file once and work on the bytes.
class MemFile {
public:
    // Replaces the held bytes with the file's. Throws CommonLib::QuorErr (where
    // "MemFile::read"): QVN_ERR_FILE_CANNOT_OPEN when the file cannot be opened or read or is
    // no regular file (a named pipe, a device, a folder; the text names the path),
    // QVN_ERR_FILE_SIZE_ZERO when it is empty, QVN_ERR_FILE_TOO_BIG when it holds maxSize bytes
    // or more. The holder is empty after a failure.
    void read(const std::string& path, std::uint64_t maxSize);
    void clear();

    const std::uint8_t* data() const { return m_bytes.data(); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_bytes.size()); }

private:
    std::vector<std::uint8_t> m_bytes;
};
