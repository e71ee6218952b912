#pragma once
#include <cstdint>

namespace DeviceLib {

struct FileInfo {
    std::int64_t size = 0; // bytes
    std::int64_t modifiedTime = 0; // seconds since 1970-01-01 UTC
    std::uint16_t mode = 0; // stat mode bits
    bool isDirectory = false;
};

// 0 with info filled when the file or folder exists; -1 otherwise, info untouched.
int getFileInfo(const char* utf8Path, FileInfo& info);

} // namespace DeviceLib
