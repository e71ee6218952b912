#include "platform/zip/ZipExtract.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace PlatformLib {

namespace {

namespace fs = std::filesystem;

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

bool isLinkEntry(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // Only archives made on Unix-like systems carry a file type in the upper 16 bits.
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

bool writeEntry(zip_t* archive, zip_uint64_t index, const fs::path& target)
{
    Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return false;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        out.write(buffer.data(), got);
    }
    out.close();
    return !out.fail();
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
    return depth > 0;
}

ZipExtractResult_e extractZip(const std::string& zipPath, const std::string& destinationFolder)
{
    std::error_code error;
    if (!fs::is_directory(destinationFolder, error))
        return ZipExtractResult_e::NoFolder;
    int openError = 0;
    Archive archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &openError));
    if (!archive)
        return ZipExtractResult_e::CannotOpen;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count <= 0)
        return ZipExtractResult_e::Empty;

    std::vector<std::string> names;
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        if (!name || !isSafeZipEntryName(name) || isLinkEntry(archive.get(), index))
            return ZipExtractResult_e::UnsafeEntry;
        names.emplace_back(name);
    }

    const fs::path root(destinationFolder);
    for (zip_int64_t index = 0; index < count; ++index) {
        const std::string& name = names[static_cast<std::size_t>(index)];
        const fs::path target = (root / name).lexically_normal();
        if (name.back() == '/') {
            fs::create_directories(target, error);
            if (error)
                return ZipExtractResult_e::WriteFailed;
            continue;
        }
        fs::create_directories(target.parent_path(), error);
        if (error || !writeEntry(archive.get(), static_cast<zip_uint64_t>(index), target))
            return ZipExtractResult_e::WriteFailed;
    }
    return ZipExtractResult_e::Unpacked;
}

} // namespace PlatformLib
