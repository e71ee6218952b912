// A programming file comes from the shared folder, where anybody may put anything: any bytes
// must read as a container or fail with QuorErr, never read past the file or the buffers.
// A container that reads must write back to the very same bytes, and must open as a
// programming file or fail with an error, whatever its payload holds.
#include "app/firmware/quop/ProgrammingFile.h"

#include "common/errors/QuorErr.h"
#include "model/firmware/files/MemFile.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Plain storage, so that the clean-up at exit does not depend on the order of destructors.
char folderPath[] = "/tmp/quop-fuzz-XXXXXX";

void removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folderPath, ignored);
}

std::string folder()
{
    static const bool made = [] {
        if (::mkdtemp(folderPath) == nullptr)
            std::abort();
        std::atexit(removeFolder);
        return true;
    }();
    return made ? std::string(folderPath) + "/" : std::string();
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        std::abort();
    int c;
    while ((c = std::fgetc(file)) != EOF)
        bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(file);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = folder() + "input.quop";
    const std::string copy = folder() + "copy.quop";
    writeFile(input, data, size);

    MemFile file;
    bool read = false;
    try {
        file.read(input, QuorKitLib::ProgrammingFile::maxFileSize);
        read = true;
    } catch (const CommonLib::QuorErr&) {
    }
    if (read) {
        if (file.storedCrc() != file.computedCrc() || file.size() + MemFile::containerHead != size)
            std::abort();
        if (file.size() != 0) {
            MemFile writer;
            writer.writeEncrypted(copy, file.data(), file.size(), file.encryptId());
            const std::vector<std::uint8_t> written = readFile(copy);
            if (written.size() != size || std::memcmp(written.data(), data, size) != 0)
                std::abort();
        }
    }

    QuorKitLib::ProgrammingFile programming;
    try {
        programming.open(input, nullptr);
        if (!read || !programming.isOpen())
            std::abort();
    } catch (const CommonLib::QuorErr&) {
        if (programming.isOpen())
            std::abort();
    } catch (const std::exception&) {
        if (programming.isOpen())
            std::abort();
    }
    // The version asks the image's own structures, which may be missing: an error, no more.
    try {
        programming.cvtVersion();
    } catch (const CommonLib::QuorErr&) {
    }
    return 0;
}
