#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct stat;

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

class IMetaQuop;
class NMEADeviceInfo;
class ProgrammingFile;

// Where the catalogue looks: the folder of programming files, the folder of web-content
// archives and the shared folder holding the index "file_mappings.json". Each ends with '/'.
struct QuopFolders {
    std::string quop;
    std::string web;
    std::string shared;
};

// The catalogue of the programming files in the shared "quop" folder: every "*.quop" file is
// opened once and kept, and the catalogue answers which product firmware files fit a device,
// which versions they offer and which web-content archive belongs to a file. Every look-up
// first looks at the folder again, so files put there later are offered, files taken away
// are dropped and a replaced file is opened anew. Safe to use from several threads.
class QuopManager {
public:
    // A file of the folder that could not be opened, and the code of its failure.
    struct Failure {
        std::string path;
        int code;
    };

    explicit QuopManager(QuopFolders folders);
    virtual ~QuopManager();
    QuopManager(const QuopManager&) = delete;
    QuopManager& operator=(const QuopManager&) = delete;

    // Looks at other folders from now on; the catalogue is emptied until the next look.
    void setFolders(QuopFolders folders);
    QuopFolders folders();

    // Brings the catalogue in line with the folder (the logger may be null). A file that
    // fails to open is left out and reported to the logger by name, whatever the failure; it
    // is tried again once it changes. Returns 0, or QVN_ERR_QUOP_NO_FOLDER when the folder is
    // missing (the catalogue is then emptied).
    int loadFolder(std::shared_ptr<CommonLib::ILogger> logger);

    // A product firmware file (and only that) fits a device of the model and sub-model
    // (0xFFFF: unknown) running the version (thousandths): an unknown model fits nothing, an
    // unknown sub-model needs the model listed, else both must be listed. A device of family
    // 4 running 2.000 or later is not offered firmware from before 2.000.
    static bool isCompatible(
        ProgrammingFile& file, std::uint16_t modelId, std::uint16_t subModelId, std::uint16_t currentVersion);

    // The highest version among the device's fitting files; 0 when none fits.
    std::uint16_t latestVersionForDevice(const NMEADeviceInfo& device);
    // One version per fitting file, in catalogue order, duplicates kept.
    std::vector<std::uint16_t> availableVersions(const NMEADeviceInfo& device);
    // The path of the first fitting file of that version; empty when none.
    std::string findFileForDevice(const NMEADeviceInfo& device, std::uint16_t version);
    // The web-content archive the index maps the firmware file's name to. Returns 0 with
    // the archive's path in out; 0 with out empty when the quop or web folder is missing;
    // QVN_ERR_FILE_CANNOT_OPEN when the index is missing, no entry names the file, or the
    // mapped archive is missing (out then holds its path); QVN_ERR_QUOP_MAPPING_JSON when
    // the index is not JSON of the expected form; QVN_ERR_QUOP_WEB_FILE_NAME when the
    // matching entry's "web_file" is not a plain file name of the web folder.
    int findWebFile(const std::string& firmwarePath, std::string& out);
    // The meta header of the catalogued file at exactly that path; null when none. The
    // header stays valid while it is held, even when the file leaves the catalogue.
    std::shared_ptr<const IMetaQuop> findMeta(const std::string& path);

    // The catalogued files' paths, in catalogue order.
    std::vector<std::string> paths();
    // The folder's files that failed to open at the last look.
    std::vector<Failure> failures();

private:
    struct Entry {
        std::string path;
        // What tells a file replaced in place: a rename gives it another inode.
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::timespec modified {};
        std::shared_ptr<ProgrammingFile> file; // null: the file failed to open
        int failure = 0;
        std::uint16_t version = 0;
    };
    struct DeviceKey {
        std::uint16_t modelId;
        std::uint16_t subModelId;
        std::uint16_t currentVersion;
    };

    static DeviceKey keyOf(const NMEADeviceInfo& device);
    int refresh(const std::shared_ptr<CommonLib::ILogger>& logger);
    Entry openEntry(
        const std::string& path, const struct stat& info, const std::shared_ptr<CommonLib::ILogger>& logger);
    // Under the lock, after a refresh.
    std::vector<const Entry*> fitting(const DeviceKey& device);

    QuopFolders m_folders;
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace QuorKitLib
