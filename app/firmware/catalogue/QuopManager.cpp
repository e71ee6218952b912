/*
 * Keeps a list of the "*.quop" files in one folder and answers look-ups from it. refresh lists the
 * folder, carries over entries whose file is unchanged and opens the others through openEntry,
 * then swaps the new list in under m_mutex. The device look-ups reduce the device to a key,
 * refresh, lock, and filter the entries with fitting and isCompatible. Since refresh takes the
 * same non-recursive mutex, it must run before the caller locks. findWebFile stands apart: it uses
 * only the folders and the index on disk, not the entries.
 */
#include "app/firmware/catalogue/QuopManager.h"

#include "app/firmware/catalogue/FileMappings.h"
#include "app/firmware/quop/ProgrammingFile.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "common/models/ModelId.h"
#include "model/devices/NMEADeviceInfo.h"
#include "platform/files/CloseOnExecFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace QuorKitLib {

namespace {

constexpr std::uint16_t unknownId = 0xFFFF;
constexpr int familyWithVersionFloor = 4;
constexpr std::uint16_t versionFloor = 2000;

// Only the last extension counts and case matters: "a.quop" passes, "a.quop.bak" and "A.QUOP" do
// not.
bool isQuopName(const std::string& name)
{
    const auto dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot, std::string::npos, ".quop") == 0;
}

// stat follows symbolic links, so a link to a folder counts as one; a path that cannot be examined
// counts as no folder.
bool isFolder(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A name that stays inside the web folder: not empty, no separator of either system, not a
// reference to the folder itself or its parent.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// The whole index, when it is no larger than any index; QVN_ERR_QUOP_MAPPING_JSON for a larger
// one, QVN_ERR_FILE_CANNOT_OPEN when it cannot be read.
int readIndex(const std::string& path, std::string& text)
{
    PlatformLib::InputFile in(path);
    if (!in.is_open())
        return QVN_ERR_FILE_CANNOT_OPEN;
    // One byte more than the limit is asked for, so an oversized file shows itself without being
    // read whole: a count of 1048577 means too large, 1048576 is still accepted.
    text.resize(kFileMappingsMaxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early, which is the normal case, so only bad()
    // counts as a failure; gcount then gives the true length.
    if (in.bad())
        return QVN_ERR_FILE_CANNOT_OPEN;
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text.size() > kFileMappingsMaxBytes ? QVN_ERR_QUOP_MAPPING_JSON : 0;
}

// Compares down to the nanosecond and for equality only, so a file replaced by one with an older
// time also counts as changed.
bool sameTime(const std::timespec& a, const std::timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

QuopManager::QuopManager(QuopFolders folders)
    : m_folders(std::move(folders))
{
}

QuopManager::~QuopManager() = default;

void QuopManager::setFolders(QuopFolders folders)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folders = std::move(folders);
    // The entries belong to the old folder, so they go in the same locked step that changes the
    // folders.
    m_entries.clear();
}

QuopFolders QuopManager::folders()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_folders;
}

int QuopManager::loadFolder(std::shared_ptr<CommonLib::ILogger> logger)
{
    // Runs before the lock is taken, because refresh locks m_mutex itself.
    const int code = refresh(logger);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Entries that failed to open have a null file, so a folder holding nothing but broken files
    // is reported as having none. This is only logged: the return value stays 0.
    if (code == 0 && logger
        && std::none_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.file != nullptr; }))
        logger->logf(QVN_ERR_QUOP_NO_FILES, "No programming (*.quop) files found in '%s'", m_folders.quop.c_str());
    return code;
}

int QuopManager::refresh(const std::shared_ptr<CommonLib::ILogger>& logger)
{
    if (!isFolder(m_folders.quop)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
        if (logger)
            logger->logf(QVN_ERR_QUOP_NO_FOLDER, "Failed to find QUOP directory at '%s'", m_folders.quop.c_str());
        return QVN_ERR_QUOP_NO_FOLDER;
    }

    // Sorted by name, so the catalogue's order (and the first of two files of one version)
    // does not depend on how the file system lists the folder.
    std::vector<std::string> names;
    // The error-code overloads keep a folder that cannot be listed from throwing; the loop then
    // ends with the names found so far.
    std::error_code error;
    for (std::filesystem::directory_iterator it(m_folders.quop, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (isQuopName(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());

    // Files are opened without the lock: one slow file must not stall every look-up. What was
    // catalogued before is taken from a copy; the new catalogue replaces the old at the end.
    std::vector<Entry> known;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copying entries is cheap and opens nothing: the copies share the already opened
        // ProgrammingFile objects through their shared pointers.
        known = m_entries;
    }
    std::vector<Entry> entries;
    for (const std::string& name : names) {
        const std::string path = m_folders.quop + name;
        struct stat info { };
        // Skips a file that vanished since the listing, and folders or other special files whose
        // name happens to end in ".quop".
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // Path, inode, size and time must all match for an entry to be kept. Entries of files that
        // failed to open match too, so a broken file is not opened and logged again at each look,
        // only after it changes.
        const auto same = std::find_if(known.begin(), known.end(), [&](const Entry& e) {
            return e.path == path && e.inode == info.st_ino && e.size == info.st_size
                && sameTime(e.modified, info.st_mtim);
        });
        // Moving out of the copy is fine because each path occurs once among the names; m_entries
        // itself stays whole for other threads until the swap below.
        if (same != known.end())
            entries.push_back(std::move(*same));
        else
            entries.push_back(openEntry(path, info, logger));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Files no longer listed drop out here. Their objects live on as long as someone holds a
    // pointer from findMeta.
    m_entries = std::move(entries);
    return 0;
}

// Builds the entry for a new or changed file and never lets a standard exception from opening it
// escape. The identity fields come from the stat made before the open, so a file modified while it
// is being opened differs at the next look and is opened again.
QuopManager::Entry QuopManager::openEntry(
    const std::string& path, const struct stat& info, const std::shared_ptr<CommonLib::ILogger>& logger)
{
    Entry entry;
    entry.path = path;
    entry.inode = info.st_ino;
    entry.size = info.st_size;
    entry.modified = info.st_mtim;
    if (logger)
        logger->logf(0, "Opening file '%s'", path.c_str());
    // Whatever goes wrong with one file, the others are still catalogued.
    auto file = std::make_shared<ProgrammingFile>();
    try {
        file->open(path, logger);
        entry.version = file->isProductFirmware() ? file->cvtVersion() : 0;
        // Assigned last, after the calls that may throw: a non-null file therefore means that the
        // open and the version query both succeeded.
        entry.file = std::move(file);
    } catch (const CommonLib::QuorErr& e) {
        // An error carrying code 0 is given a real code, so that a failed entry does not report
        // success through failures().
        entry.failure = e.code() != 0 ? e.code() : QVN_ERR_FILE_CANNOT_OPEN;
        if (logger)
            logger->logf(entry.failure, "Programming file '%s' left out: %s", path.c_str(), e.reportLine().c_str());
    } catch (const std::exception& e) {
        entry.failure = QVN_ERR_FILE_CANNOT_OPEN;
        if (logger)
            logger->logf(entry.failure, "Programming file '%s' left out: %s", path.c_str(), e.what());
    }
    return entry;
}

bool QuopManager::isCompatible(
    ProgrammingFile& file, std::uint16_t modelId, std::uint16_t subModelId, std::uint16_t currentVersion)
{
    if (!file.isProductFirmware())
        return false;
    // With the device at 2001, a file of version 1950 is refused; with the device at 1990 the same
    // file passes this test, and so does a file of 2000 for either device.
    if (CommonLib::modelCategory(modelId) == familyWithVersionFloor && file.cvtVersion() < versionFloor
        && currentVersion >= versionFloor)
        return false;
    if (modelId == unknownId)
        return false;
    // Without a sub-model to compare, the model alone decides; the file's sub-model list is not
    // consulted.
    if (subModelId == unknownId)
        return file.hasModelId(modelId);
    return file.hasModelId(modelId) && file.hasSubModelId(subModelId);
}

// Copies the three values out of the device once, so that filtering the entries under the lock
// does not query the device again.
QuopManager::DeviceKey QuopManager::keyOf(const NMEADeviceInfo& device)
{
    const QuorHardwareInfo hardware = device.hardwareInfo();
    return { static_cast<std::uint16_t>(hardware.modelId()), hardware.subModelId(),
        device.productInfo().firmwareVersionCode() };
}

// The pointers lead into m_entries, so they hold only while the caller keeps the lock; a refresh
// by another thread replaces the vector. Entries that failed to open are passed over, as they have
// no file to ask.
std::vector<const QuopManager::Entry*> QuopManager::fitting(const DeviceKey& device)
{
    std::vector<const Entry*> out;
    for (const Entry& entry : m_entries)
        if (entry.file && isCompatible(*entry.file, device.modelId, device.subModelId, device.currentVersion))
            out.push_back(&entry);
    return out;
}

// Starts from 0, so an empty list gives 0; versions 1950, 2050 and 2010 give 2050.
std::uint16_t QuopManager::latestVersionForDevice(const NMEADeviceInfo& device)
{
    std::uint16_t latest = 0;
    for (const std::uint16_t version : availableVersions(device))
        latest = std::max(latest, version);
    return latest;
}

std::vector<std::uint16_t> QuopManager::availableVersions(const NMEADeviceInfo& device)
{
    const DeviceKey key = keyOf(device);
    // The return code can be ignored: when the folder is missing, refresh has emptied the entries
    // and the result is an empty list.
    refresh(nullptr);
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::uint16_t> versions;
    for (const Entry* entry : fitting(key))
        versions.push_back(entry->version);
    return versions;
}

std::string QuopManager::findFileForDevice(const NMEADeviceInfo& device, std::uint16_t version)
{
    const DeviceKey key = keyOf(device);
    refresh(nullptr);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Entries are in name order, so if "a.quop" and "b.quop" both fit with version 2050, "a.quop"
    // is returned.
    for (const Entry* entry : fitting(key))
        if (entry->version == version)
            return entry->path;
    return {};
}

std::shared_ptr<const IMetaQuop> QuopManager::findMeta(const std::string& path)
{
    refresh(nullptr);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry& entry : m_entries)
        if (entry.file && entry.path == path)
            return std::shared_ptr<const IMetaQuop>(entry.file, &entry.file->meta());
    // The pointer returned above aims at the meta header but shares ownership of the whole
    // ProgrammingFile, which is what keeps the header alive after the entry is dropped.
    return nullptr;
}

std::vector<std::string> QuopManager::paths()
{
    refresh(nullptr);
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    for (const Entry& entry : m_entries)
        if (entry.file)
            out.push_back(entry.path);
    return out;
}

// Does not look at the folder again, unlike paths(): it reports what the latest refresh found,
// whichever call caused it.
std::vector<QuopManager::Failure> QuopManager::failures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Failure> out;
    for (const Entry& entry : m_entries)
        if (!entry.file)
            out.push_back({ entry.path, entry.failure });
    return out;
}

int QuopManager::findWebFile(const std::string& firmwarePath, std::string& out)
{
    out.clear();
    // A missing folder means there is no web content to offer, which is not an error; the caller
    // tells this from a hit by the empty out.
    if (!isFolder(m_folders.quop) || !isFolder(m_folders.web))
        return 0;
    const std::string indexPath = m_folders.shared + "file_mappings.json";
    if (!isRegularFile(indexPath))
        return QVN_ERR_FILE_CANNOT_OPEN;

    std::string text;
    if (const int read = readIndex(indexPath, text))
        return read;
    std::string web;
    // The index is keyed by bare file names, so the folder part is cut off: "/x/quop/abc.quop" is
    // looked up as "abc.quop".
    const std::string fileName = std::filesystem::path(firmwarePath).filename().string();
    if (const int found = findMappedWebFile(text, fileName, web))
        return found;
    // The name comes from the index, which is outside data, so it is checked before being joined
    // to the web folder; "../x" or "sub/x" would lead out of that folder's own files.
    if (!isPlainFileName(web))
        return QVN_ERR_QUOP_WEB_FILE_NAME;
    // Set before the existence check, so that on QVN_ERR_FILE_CANNOT_OPEN the caller can name the
    // archive that is missing.
    out = m_folders.web + web;
    return isRegularFile(out) ? 0 : QVN_ERR_FILE_CANNOT_OPEN;
}

} // namespace QuorKitLib
