#include "app/routes/settings/FileVersion.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#ifndef QUOR_FILE_VERSION
#define QUOR_FILE_VERSION "0.0.0.0"
#endif

// The version record of every file this object is linked into: a key and the text, closed by
// the string's terminating zero.
extern "C" __attribute__((used)) const char quorFileVersionRecord[]
    = "QUOR_VERSION_RECORD:FileVersion=" QUOR_FILE_VERSION;

namespace QuorKitLib {

namespace {

// Built at run time so that the key appears in the file only inside the record itself.
std::string recordKey()
{
    std::string key = "QUOR_VERSION_";
    key += "RECORD:FileVersion=";
    return key;
}

constexpr std::size_t longestText = 64;

} // namespace

bool FileVersion::readModule(const char* modulePath)
{
    if (modulePath)
        return readFile(modulePath);
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        clear();
        return false;
    }
    return readFile(program.string());
}

bool FileVersion::readFile(const std::string& path)
{
    clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string key = recordKey();
    // Chunks overlap by a key and a text, so a record cut by a chunk boundary is found whole in
    // the next chunk.
    const std::size_t overlap = key.size() + longestText;
    std::vector<char> chunk(1 << 20);
    std::size_t kept = 0;
    for (;;) {
        in.read(chunk.data() + kept, static_cast<std::streamsize>(chunk.size() - kept));
        const std::size_t size = kept + static_cast<std::size_t>(in.gcount());
        const std::string_view bytes(chunk.data(), size);
        const bool last = !in;
        std::size_t at = bytes.find(key);
        while (at != std::string_view::npos) {
            const std::size_t start = at + key.size();
            const std::size_t end = bytes.find('\0', start);
            if (end != std::string_view::npos && end > start && end - start <= longestText) {
                m_fileVersion.assign(bytes.substr(start, end - start));
                return true;
            }
            if (end == std::string_view::npos && !last)
                break; // cut by the chunk's end: found again in the next chunk
            at = bytes.find(key, at + 1);
        }
        if (last)
            return false;
        kept = std::min(overlap, size);
        std::copy(chunk.data() + size - kept, chunk.data() + size, chunk.data());
    }
}

} // namespace QuorKitLib
