#include "app/routes/settings/SettingsFile.h"

#include "common/errors/QVNErrorCode.h"
#include "common/json/BoundedJson.h"
#include "platform/files/FileMode.h"

#include <boost/property_tree/json_parser.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace pt = boost::property_tree;

// The sections other parts of the program keep their values in; each must be a JSON object.
const char* const sections[] = { "app_settings", "workspace", "list_views" };

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote == 0)
            errno = EIO;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Writes the text beside the file and renames it over the file, so that readers see either
// the old or the new settings, never a part. The file written is a new one under a name nobody
// could know beforehand: whatever another user put beside the settings is never opened, so a
// link planted there cannot lead the text elsewhere. It is made for its owner alone and takes
// the mode of the file it replaces, so that a mode the user gave the settings stays theirs.
// 0, or the system's error number of the step that failed.
int replaceFile(const std::string& filePath, const std::string& text)
{
    const std::filesystem::path path(filePath);
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    static constexpr const char suffix[] = ".tmp";
    std::string temporary = filePath + ".XXXXXX" + suffix;
    const int fd = ::mkostemps(temporary.data(), sizeof suffix - 1, O_CLOEXEC);
    if (fd < 0)
        return errno;
    const auto mode = PlatformLib::regularFileMode(filePath);
    int failed = 0;
    if (!writeAll(fd, text) || (mode && ::fchmod(fd, *mode) != 0) || ::fsync(fd) != 0)
        failed = errno;
    if (::close(fd) != 0 && failed == 0)
        failed = errno;
    if (failed == 0 && std::rename(temporary.c_str(), filePath.c_str()) != 0)
        failed = errno;
    if (failed != 0)
        std::remove(temporary.c_str());
    return failed;
}

// Reads at most limit + 1 bytes, so that an oversized file is known without reading it all.
bool readUpTo(int fd, std::size_t limit, std::string& text)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > limit)
            return true;
    }
}

std::string timeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A section is a JSON object: no text of its own and no unnamed (array) members.
bool isObject(const pt::ptree& node)
{
    if (!node.data().empty())
        return false;
    for (const auto& child : node)
        if (child.first.empty())
            return false;
    return true;
}

// What is left to keep of a file's values.
struct KeptBudget {
    std::size_t values = SettingsFile::keptValues;
    std::size_t textBytes = SettingsFile::keptTextBytes;
};

// Copies the members of from that fit the budget into to, in their order; level is that of
// from's members (a section's members are at level 2). A member whose members were all left
// out is left out too, so that no list entry comes back as an empty text.
void keepWithin(const pt::ptree& from, pt::ptree& to, int level, KeptBudget& budget)
{
    if (level > SettingsFile::keptDepth)
        return;
    for (const auto& [name, child] : from) {
        const std::size_t bytes = name.size() + child.data().size();
        if (budget.values == 0 || bytes > budget.textBytes)
            continue;
        --budget.values;
        budget.textBytes -= bytes;
        pt::ptree kept(child.data());
        keepWithin(child, kept, level + 1, budget);
        if (!child.empty() && kept.empty()) {
            ++budget.values;
            budget.textBytes += bytes;
            continue;
        }
        to.push_back({ name, std::move(kept) });
    }
}

// How many members the tree holds, at every level.
std::size_t countMembers(const pt::ptree& tree)
{
    std::size_t count = 0;
    for (const auto& member : tree)
        count += 1 + countMembers(member.second);
    return count;
}

// Writes bytes to a new file at a free name starting with base (base, base-2, base-3 ...),
// made for the user only and never through a link: the name taken, or empty with errno set.
std::string writeNewFile(const std::string& base, const std::string& bytes)
{
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return {};
        const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
        const int writeError = errno;
        if (::close(fd) != 0 || !written) {
            ::unlink(name.c_str());
            errno = written ? EIO : writeError;
            return {};
        }
        return name;
    }
    errno = EEXIST;
    return {};
}

} // namespace

std::shared_ptr<SettingsFile> SettingsFile::forPath(const std::string& filePath)
{
    static std::mutex lock;
    static std::map<std::string, std::weak_ptr<SettingsFile>> open;
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = open.begin(); it != open.end();)
        it = it->second.expired() ? open.erase(it) : std::next(it);
    if (auto existing = open[filePath].lock())
        return existing;
    auto created = std::make_shared<SettingsFile>(filePath);
    open[filePath] = created;
    return created;
}

CommonLib::JsonLimits_s SettingsFile::jsonLimits()
{
    CommonLib::JsonLimits_s limits;
    limits.maxDepth = maxNesting;
    limits.maxValues = maxValues;
    return limits;
}

SettingsFile::SettingsFile(std::string filePath)
    : m_filePath(std::move(filePath))
{
}

std::string SettingsFile::get(const pt::ptree::path_type& path)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    loadOnce();
    return m_tree.get<std::string>(path, "");
}

int SettingsFile::put(const pt::ptree::path_type& path, const std::string& value)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    loadOnce();
    if (m_cannotBeReplaced)
        return QVN_ERR_SETTINGS_WRITE;
    // A write that fails changes nothing, in the file or here.
    pt::ptree changed = m_tree;
    changed.put(path, value);
    return writeChanged(std::move(changed));
}

std::optional<pt::ptree> SettingsFile::getChild(const pt::ptree::path_type& path)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    loadOnce();
    const auto child = m_tree.get_child_optional(path);
    return child ? std::optional<pt::ptree>(*child) : std::nullopt;
}

int SettingsFile::putChild(const pt::ptree::path_type& path, const pt::ptree& child)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    loadOnce();
    if (m_cannotBeReplaced)
        return QVN_ERR_SETTINGS_WRITE;
    pt::ptree changed = m_tree;
    try {
        changed.put_child(path, child);
    } catch (const pt::ptree_error& error) {
        m_writeFailure = error.what();
        return QVN_ERR_SETTINGS_WRITE;
    }
    return writeChanged(std::move(changed));
}

int SettingsFile::writeChanged(pt::ptree changed)
{
    std::ostringstream text;
    try {
        pt::write_json(text, changed);
    } catch (const pt::ptree_error& error) {
        m_writeFailure = error.what();
        return QVN_ERR_SETTINGS_WRITE;
    }
    // Never a file that the next start would set aside: the one there stays as it is.
    const std::string written = text.str();
    if (written.size() > maxBytes || CommonLib::measureJson(written, jsonLimits()) != CommonLib::JsonBound_e::Within) {
        m_writeFailure = "the settings would be more than a settings file may hold";
        return QVN_ERR_SETTINGS_WRITE;
    }
    if (const int failed = replaceFile(m_filePath, written)) {
        m_writeFailure = std::strerror(failed);
        return QVN_ERR_SETTINGS_WRITE;
    }
    m_writeFailure.clear();
    m_tree = std::move(changed);
    return QVN_SUCCESS;
}

std::string SettingsFile::writeFailure()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_writeFailure;
}

std::string SettingsFile::takeProblem()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    loadOnce();
    return std::exchange(m_problem, std::string());
}

bool SettingsFile::cannotBeReplaced()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    loadOnce();
    return m_cannotBeReplaced;
}

void SettingsFile::loadOnce()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const std::string original = load();
    const std::size_t read = countMembers(m_tree);
    dropMisshapenSections();
    keepOnlyWhatSettingsHold();
    const std::size_t kept = countMembers(m_tree);
    if (kept < read)
        keepOriginal(original, read - kept);
}

std::string SettingsFile::load()
{
    // Not blocking: a pipe in the file's place must not hold the start until somebody writes.
    const int fd = ::open(m_filePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {}; // never saved: the defaults
        m_cannotBeReplaced = true;
        m_problem = "The settings file " + m_filePath + " cannot be read (" + std::strerror(errno)
            + "). The program starts with its default settings and cannot save them.";
        return {};
    }
    struct stat status {};
    std::string text;
    bool readable = ::fstat(fd, &status) == 0;
    const bool regular = readable && S_ISREG(status.st_mode);
    if (regular)
        readable = readUpTo(fd, maxBytes, text);
    ::close(fd);
    if (!regular) {
        m_cannotBeReplaced = true;
        m_problem = "In place of the settings file " + m_filePath + " there is "
            + (S_ISDIR(status.st_mode) ? "a folder" : "something that is not a file")
            + ". The program starts with its default settings and cannot save them.";
        return {};
    }
    if (!readable) {
        m_cannotBeReplaced = true;
        m_problem = "The settings file " + m_filePath + " cannot be read (" + std::strerror(errno)
            + "). The program starts with its default settings and cannot save them.";
        return {};
    }
    if (text.size() > maxBytes) {
        keepAside("it is larger than any settings file (over 1 MiB)");
        return {};
    }
    CommonLib::JsonBound_e bound = CommonLib::JsonBound_e::Within;
    try {
        bound = CommonLib::readBoundedJson(text, jsonLimits(), m_tree);
    } catch (const pt::ptree_error&) {
        m_tree.clear();
        keepAside("it is damaged");
        return {};
    }
    switch (bound) {
    case CommonLib::JsonBound_e::Depth:
        keepAside("it nests deeper than any settings file");
        return {};
    case CommonLib::JsonBound_e::Values:
        keepAside("it holds more values than any settings file");
        return {};
    default:
        break;
    }
    if (!isObject(m_tree)) {
        m_tree.clear();
        keepAside("it holds no set of values");
        return {};
    }
    return text;
}

void SettingsFile::keepAside(const std::string& why)
{
    const std::string base = m_filePath + ".unreadable-" + timeStamp();
    std::string aside = base;
    for (int n = 2; std::filesystem::exists(aside) || std::filesystem::is_symlink(aside); ++n)
        aside = base + "-" + std::to_string(n);
    if (std::rename(m_filePath.c_str(), aside.c_str()) != 0) {
        // Kept where it is, untouched: the values of this run are not saved over it.
        m_cannotBeReplaced = true;
        m_problem = "The settings file " + m_filePath + " cannot be used: " + why
            + ". The program starts with its default settings and leaves the file as it is.";
        return;
    }
    m_problem = "The settings file " + m_filePath + " cannot be used: " + why + ". It was kept as " + aside
        + " and the program starts with its default settings.";
}

void SettingsFile::keepOriginal(const std::string& original, std::size_t leftOut)
{
    std::string text = "The settings file " + m_filePath + " holds " + std::to_string(leftOut)
        + (leftOut == 1 ? " value" : " values")
        + " that the program does not keep (another program's, or nested deeper or longer than its own settings)";
    const std::string copy = writeNewFile(m_filePath + ".original-" + timeStamp(), original);
    const int copyError = errno;
    if (copy.empty()) {
        // Without a copy the next save would lose them: the file stays as it is instead.
        m_cannotBeReplaced = true;
        text += ". It cannot be copied aside (" + std::string(std::strerror(copyError))
            + "), so the program leaves it as it is and does not save its settings.";
    } else {
        text += ". The file as it was is kept as " + copy + "; the program's next save leaves them out.";
    }
    m_problem = m_problem.empty() ? text : m_problem + "\n" + text;
}

void SettingsFile::dropMisshapenSections()
{
    for (const char* name : sections) {
        const auto section = m_tree.find(name);
        if (section == m_tree.not_found() || isObject(section->second))
            continue;
        m_tree.erase(m_tree.to_iterator(section));
        const std::string text = std::string("The section \"") + name + "\" of the settings file " + m_filePath
            + " is not a set of values; it starts from its defaults.";
        m_problem = m_problem.empty() ? text : m_problem + "\n" + text;
    }
}

void SettingsFile::keepOnlyWhatSettingsHold()
{
    pt::ptree kept;
    KeptBudget budget;
    for (const char* name : sections) {
        const auto section = m_tree.find(name);
        if (section == m_tree.not_found())
            continue;
        pt::ptree values;
        keepWithin(section->second, values, 2, budget);
        kept.push_back({ name, std::move(values) });
    }
    m_tree = std::move(kept);
}
