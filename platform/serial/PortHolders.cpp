#include "platform/serial/PortHolders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/kcmp.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace PlatformLib {

namespace {

namespace fs = std::filesystem;

std::string firstLine(const std::string& file, char end)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line, end);
    return line;
}

std::string linkTarget(const std::string& link)
{
    char target[4096];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

std::string programOf(pid_t pid)
{
    const std::string folder = "/proc/" + std::to_string(pid);
    // The first word of its command line, as it was started ("/usr/bin/" names a folder, not a
    // program); its executable where that names none; the kernel's short name (15 characters at
    // most) where the executable cannot be read (a process of another user).
    const std::string started = fs::path(firstLine(folder + "/cmdline", '\0')).filename().string();
    if (!started.empty() && started != "." && started != "..")
        return started;
    if (std::string executable = linkTarget(folder + "/exe"); !executable.empty())
        return executable;
    if (std::string shortName = firstLine(folder + "/comm", '\n'); !shortName.empty())
        return shortName;
    return "an unnamed program";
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

// The number of the pseudo-terminal whose far end (slave) the file is; -1 for any other file.
constexpr unsigned kFirstPtySlaveMajor = 136;
constexpr unsigned kPtySlaveMajors = 8;

long ptyNumber(const struct stat& file)
{
    if (!S_ISCHR(file.st_mode))
        return -1;
    const unsigned majorNumber = major(file.st_rdev);
    if (majorNumber < kFirstPtySlaveMajor || majorNumber >= kFirstPtySlaveMajor + kPtySlaveMajors)
        return -1;
    return static_cast<long>((majorNumber - kFirstPtySlaveMajor) * 256 + minor(file.st_rdev));
}

// Whether the descriptor (a pseudo-terminal multiplexer) is the master of that pseudo-terminal.
bool holdsMasterOf(const std::string& process, const std::string& descriptor, long number)
{
    std::ifstream info("/proc/" + process + "/fdinfo/" + descriptor);
    std::string line;
    while (std::getline(info, line))
        if (line.rfind("tty-index:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) == number;
    return false;
}

// Whether their descriptor is this process's own open (not just the same file), as a child
// forked and not yet past its exec holds it. Where the kernel cannot compare, it is taken as
// another.
bool sharesOwnOpen(pid_t pid, int theirs, int own)
{
    return own >= 0 && ::syscall(SYS_kcmp, ::getpid(), pid, KCMP_FILE, own, theirs) == 0;
}

// The names in a folder of /proc that are numbers (processes, descriptors); none when it cannot
// be read. Processes come and go while it is read: a folder gone is read as empty.
std::vector<std::string> numberedEntries(const std::string& folder, bool* readable = nullptr)
{
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (readable != nullptr)
        *readable = listing != nullptr;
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

struct Openers {
    std::vector<pid_t> found; // sorted
    std::vector<pid_t> lookedInto; // sorted: the processes whose descriptors could be read
};

// The other processes with the file open, of those whose descriptors may be read; own is this
// process's own descriptor of it, or -1. Only descriptors of files under /dev are looked at
// closer: looking at a file elsewhere (on a network share) may wait for its server.
Openers openersOf(const struct stat& file, int own)
{
    const long pty = ptyNumber(file);
    Openers openers;
    for (const std::string& process : numberedEntries("/proc")) {
        const pid_t pid = static_cast<pid_t>(std::stol(process));
        if (pid == ::getpid())
            continue;
        const std::string descriptors = "/proc/" + process + "/fd/";
        bool readable = false;
        bool opened = false;
        bool farEnd = false;
        for (const std::string& descriptor : numberedEntries(descriptors, &readable)) {
            const std::string target = linkTarget(descriptors + descriptor);
            if (target.rfind("/dev/", 0) != 0)
                continue;
            if (pty >= 0 && (target == "/dev/ptmx" || target == "/dev/pts/ptmx")) {
                farEnd = farEnd || holdsMasterOf(process, descriptor, pty);
                continue;
            }
            struct stat seen { };
            if (!opened && ::stat((descriptors + descriptor).c_str(), &seen) == 0 && sameFile(seen, file)
                && !sharesOwnOpen(pid, std::stoi(descriptor), own))
                opened = true;
        }
        if (readable)
            openers.lookedInto.push_back(pid);
        if (opened && !farEnd)
            openers.found.push_back(pid);
    }
    std::sort(openers.found.begin(), openers.found.end());
    std::sort(openers.lookedInto.begin(), openers.lookedInto.end());
    return openers;
}

} // namespace

std::vector<PortHolder_s> findPortHolders(const std::string& path)
{
    struct stat file { };
    if (::stat(path.c_str(), &file) != 0)
        return {};
    const Openers openers = openersOf(file, -1);
    std::vector<pid_t> pids = openers.found;
    for (const pid_t pid : lockHolders(file)) {
        const bool gone = ::access(("/proc/" + std::to_string(pid)).c_str(), F_OK) != 0;
        if (!gone && pid != ::getpid()
            && !std::binary_search(openers.lookedInto.begin(), openers.lookedInto.end(), pid))
            pids.push_back(pid);
    }
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
    std::vector<PortHolder_s> holders;
    for (const pid_t pid : pids)
        holders.push_back({ pid, programOf(pid) });
    return holders;
}

bool openedElsewhere(int fd)
{
    struct stat file { };
    if (::fstat(fd, &file) != 0)
        return false;
    return !openersOf(file, fd).found.empty();
}

} // namespace PlatformLib
