/*
 * Reads the version record that our binaries carry in an ELF section and spreads its key and value
 * texts over the public fields. readModule turns a module handle into a path and goes on to
 * readFile, which loads the section, walks its NUL-terminated pairs and at last derives the eight
 * numbers from two of the texts. The object is cleared before anything is read, so a failed read
 * leaves nothing of an earlier file behind.
 */
#include "model/devices/FileVersion.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/ElfSection.h"
#include "platform/files/ModulePath.h"

namespace QuorKitLib {

namespace {

constexpr const char* kSection = ".quor_version";
constexpr std::size_t kMaxRecord = 16 * 1024;

// "major.minor.third.build": up to four numbers; a part that is missing or not a number is 0.
void readNumbers(
    const std::string& text, std::uint16_t& major, std::uint16_t& minor, std::uint16_t& third, std::uint16_t& build)
{
    std::uint16_t* parts[] = { &major, &minor, &third, &build };
    const char* p = text.c_str();
    // The first part that is not a number ends the walk, and the rest keep the 0 that clear() gave
    // them: "2.5" sets 2 and 5, "1.x.3" sets just the 1.
    for (std::uint16_t* part : parts) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(p, &end, 10);
        if (end == p)
            return;
        *part = static_cast<std::uint16_t>(value);
        if (*end != '.')
            return;
        p = end + 1;
    }
}

} // namespace

void FileVersion::clear()
{
    for (std::string* text :
        { &companyName, &fileDescription, &fileVersionText, &internalName, &legalCopyright, &originalFilename,
            &productName, &productVersion, &comments, &legalTrademarks, &privateBuild, &specialBuild })
        text->clear();
    fileFlagsMask = fileFlags = fileOS = fileType = fileSubtype = 0;
    fileBuild = fileThird = fileMinor = fileMajor = 0;
    productBuild = productThird = productMinor = productMajor = 0;
    fileDate = 0;
}

bool FileVersion::readModule(void* module)
{
    const std::string path = PlatformLib::modulePath(module);
    if (path.empty()) {
        clear();
        return false;
    }
    return readFile(path);
}

bool FileVersion::readFile(const std::string& path)
{
    clear();
    std::vector<std::uint8_t> record;
    if (!PlatformLib::readElfSection(path, kSection, record, kMaxRecord) || record.empty())
        return false;
    record.push_back(0); // a last text left open ends here
    const struct {
        const char* key;
        std::string* text;
    } entries[] = { { "CompanyName", &companyName }, { "FileDescription", &fileDescription },
        { "FileVersion", &fileVersionText }, { "InternalName", &internalName }, { "LegalCopyright", &legalCopyright },
        { "OriginalFilename", &originalFilename }, { "ProductName", &productName },
        { "ProductVersion", &productVersion }, { "Comments", &comments }, { "LegalTrademarks", &legalTrademarks },
        { "PrivateBuild", &privateBuild }, { "SpecialBuild", &specialBuild } };

    const char* p = reinterpret_cast<const char*>(record.data());
    // Points at the NUL added above, so a key that runs into it has no value and is dropped by the
    // test below.
    const char* end = p + record.size() - 1;
    while (p < end && *p != '\0') {
        const char* key = p;
        p += std::strlen(p) + 1;
        if (p > end)
            break;
        const char* value = p;
        p += std::strlen(p) + 1;
        // Unknown keys are passed over, and a key that comes twice keeps its later value.
        for (const auto& entry : entries) {
            if (std::strcmp(entry.key, key) == 0)
                *entry.text = value;
        }
    }
    readNumbers(fileVersionText, fileMajor, fileMinor, fileThird, fileBuild);
    readNumbers(productVersion, productMajor, productMinor, productThird, productBuild);
    return true;
}

} // namespace QuorKitLib
