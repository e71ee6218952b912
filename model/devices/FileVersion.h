#pragma once
#include <cstdint>
#include <string>

namespace QuorKitLib {

// The version information of a program or library file, as the about box and the route layer
// show it.
//
// On Linux a file has no version resource. Our own binaries carry a version record instead
// (written by the build from the project's one version, see cmake/QuorVersion.cmake): the texts
// below under the same key names, read from the file's ".quor_version" section. Any other file
// answers nothing: readFile gives false and every text and number stays empty or 0. There are no
// languages to choose between; the numbers are read from the FileVersion and ProductVersion
// texts ("major.minor.third.build", missing parts 0), and the flags, system, type and date of a
// version resource have no counterpart and stay 0.
class FileVersion {
public:
    virtual ~FileVersion() = default;
    // Empties the texts and zeroes the numbers.
    virtual void clear();

    // The file of a loaded module (a dlopen handle; null for the program itself), then readFile.
    bool readModule(void* module);
    bool readFile(const std::string& path);
    // The FileVersion text; empty when the file has no version record.
    std::string fileVersion() const { return fileVersionText; }

    std::string companyName;
    std::string fileDescription;
    std::string fileVersionText;
    std::string internalName;
    std::string legalCopyright;
    std::string originalFilename;
    std::string productName;
    std::string productVersion;
    std::string comments;
    std::string legalTrademarks;
    std::string privateBuild;
    std::string specialBuild;

    std::uint32_t fileFlagsMask = 0;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOS = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;

    std::uint16_t fileBuild = 0;
    std::uint16_t fileThird = 0;
    std::uint16_t fileMinor = 0;
    std::uint16_t fileMajor = 0;
    std::uint16_t productBuild = 0;
    std::uint16_t productThird = 0;
    std::uint16_t productMinor = 0;
    std::uint16_t productMajor = 0;

    std::uint64_t fileDate = 0;
};

} // namespace QuorKitLib
