#include "platform/serial/PortHolders.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace PlatformLib {

namespace {

namespace fs = std::filesystem;

std::string programOf(pid_t pid)
{
    const std::string folder = "/proc/" + std::to_string(pid);
    // The first word of its command line, as it was started; the kernel's short name (15
    // characters at most) where that cannot be read.
    std::ifstream commandLine(folder + "/cmdline", std::ios::binary);
    std::string first;
    std::getline(commandLine, first, '\0');
    if (!first.empty())
        return fs::path(first).filename().string();
    std::ifstream shortName(folder + "/comm");
    std::getline(shortName, first);
    return first;
}

// The lock holders of the file (device and inode) as /proc/locks lists them: one line per lock,
// "N: KIND ADVISORY|MANDATORY READ|WRITE PID MAJOR:MINOR:INODE START END", in hexadecimal
// major and minor numbers; a waiter for a lock has "->" after its number.
std::vector<pid_t> lockHolders(const struct stat& file)
{
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%lu", major(file.st_dev), minor(file.st_dev),
        static_cast<unsigned long>(file.st_ino));
    std::vector<pid_t> holders;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        const std::vector<std::string> fields { std::istream_iterator<std::string>(words), {} };
        if (fields.size() < 6 || fields[1] == "->" || fields[5] != wanted)
            continue;
        try {
            const pid_t pid = static_cast<pid_t>(std::stol(fields[4]));
            if (pid > 0)
                holders.push_back(pid);
        } catch (const std::exception&) {
        }
    }
    return holders;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode))
        return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The names in a folder of /proc that are numbers (processes, descriptors); none when it cannot
// be read. Processes come and go while it is read: a folder gone is read as empty.
std::vector<std::string> numberedEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

// The processes with a descriptor open on the file, of those whose descriptors may be read.
std::vector<pid_t> openers(const struct stat& file)
{
    std::vector<pid_t> found;
    for (const std::string& process : numberedEntries("/proc")) {
        const std::string descriptors = "/proc/" + process + "/fd/";
        for (const std::string& descriptor : numberedEntries(descriptors)) {
            struct stat target { };
            if (::stat((descriptors + descriptor).c_str(), &target) == 0 && sameFile(target, file)) {
                found.push_back(static_cast<pid_t>(std::stol(process)));
                break;
            }
        }
    }
    return found;
}

} // namespace

std::vector<PortHolder_s> findPortHolders(const std::string& path)
{
    struct stat file { };
    if (::stat(path.c_str(), &file) != 0)
        return {};
    std::vector<pid_t> pids = lockHolders(file);
    if (pids.empty())
        pids = openers(file);
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
    std::vector<PortHolder_s> holders;
    for (const pid_t pid : pids)
        if (pid != ::getpid())
            holders.push_back({ pid, programOf(pid) });
    return holders;
}

} // namespace PlatformLib
