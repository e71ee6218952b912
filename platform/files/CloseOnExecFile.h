#pragma once
#include <ext/stdio_filebuf.h>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace PlatformLib {

// File streams whose descriptor is closed on exec from the moment it is opened, so that no
// program started meanwhile, by this program or by a library in it, inherits the file:
// std::ifstream and std::ofstream cannot ask for that. Bytes go through as they are.

// Reads the file at path; failbit is set when it cannot be opened.
class InputFile : public std::istream {
public:
    explicit InputFile(const std::string& path);
    bool is_open() const { return m_buffer != nullptr && m_buffer->is_open(); }

private:
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> m_buffer;
};

// Writes the file at path, made or emptied as an std::ofstream does; failbit is set when it
// cannot be opened, or when what was written cannot be closed.
class OutputFile : public std::ostream {
public:
    OutputFile();
    explicit OutputFile(const std::string& path);
    void open(const std::string& path);
    bool is_open() const { return m_buffer != nullptr && m_buffer->is_open(); }
    void close();

private:
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> m_buffer;
};

} // namespace PlatformLib
