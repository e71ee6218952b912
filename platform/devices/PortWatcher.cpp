/*
 * Turns device manager events or folder changes into arrival and removal calls on a sink. The
 * constructor picks the source, falling back to /dev when device events cannot be had, and then
 * starts a thread that sleeps in poll on the wake descriptor, the folder watch and, if present,
 * the device monitor. The destructor signals the wake descriptor and joins. The sink must
 * therefore outlive the watcher, and a sink call must not destroy the watcher, since the thread
 * cannot join itself.
 */
#include "platform/devices/PortWatcher.h"

#include "platform/threads/ThreadName.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <libudev.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace PlatformLib {

namespace {

constexpr const char* kDeviceFolder = "/dev";
constexpr const char* kSerialNodePrefixes = "ttyUSB,ttyACM";
// Present while the device manager daemon runs; its events then carry the finished device.
constexpr const char* kDeviceManagerControl = "/run/udev/control";
// Moves count too: renaming an entry inside a watched folder reports the old name as removed and
// the new one as arrived.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM;

} // namespace

PortWatcher::PortWatcher(IPortChangeSink* sink, std::vector<std::string> folders)
    : m_sink(sink)
{
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_wake < 0 || m_inotify < 0) {
        // Saved first, because the close calls below may overwrite errno.
        const int error = errno;
        if (m_wake >= 0)
            ::close(m_wake);
        if (m_inotify >= 0)
            ::close(m_inotify);
        // A constructor that throws gets no destructor call, so the descriptors have to be closed
        // by hand before this, and likewise in the second throw below.
        throw std::runtime_error(std::string("Port watcher could not be set up: ") + std::strerror(error));
    }

    if (folders.empty()) {
        const bool daemonRuns = ::access(kDeviceManagerControl, F_OK) == 0;
        if (daemonRuns) {
            m_udev = ::udev_new();
            if (m_udev != nullptr)
                m_monitor = ::udev_monitor_new_from_netlink(m_udev, "udev");
            // The filter is set before receiving starts, so events of other subsystems are not
            // queued.
            if (m_monitor != nullptr
                && (::udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr) < 0
                    || ::udev_monitor_enable_receiving(m_monitor) < 0)) {
                ::udev_monitor_unref(m_monitor);
                // Null is what selects the /dev fallback below and what usesDeviceEvents reports.
                m_monitor = nullptr;
            }
        }
        if (m_monitor == nullptr)
            addFolder(kDeviceFolder, kSerialNodePrefixes);
    } else {
        for (const std::string& folder : folders)
            addFolder(folder, "");
    }

    if (m_monitor == nullptr && m_folders.empty()) {
        if (m_udev != nullptr)
            ::udev_unref(m_udev);
        ::close(m_inotify);
        ::close(m_wake);
        throw std::runtime_error("Port watcher has nothing to watch");
    }
    // Started last: the thread reads the monitor and the folder list without a lock, so both must
    // be final by now.
    m_thread = std::thread([this] { run(); });
}

PortWatcher::~PortWatcher()
{
    const std::uint64_t one = 1;
    (void)::write(m_wake, &one, sizeof one);
    // The thread still uses the monitor and the descriptors until it has ended, so they are
    // released only after the join.
    if (m_thread.joinable())
        m_thread.join();
    if (m_monitor != nullptr)
        ::udev_monitor_unref(m_monitor);
    if (m_udev != nullptr)
        ::udev_unref(m_udev);
    ::close(m_inotify);
    ::close(m_wake);
}

void PortWatcher::addFolder(const std::string& path, const std::string& prefixes)
{
    // A folder that cannot be watched is left out silently; the constructor throws only if nothing
    // remains.
    const int watch = ::inotify_add_watch(m_inotify, path.c_str(), kFolderEvents);
    if (watch >= 0)
        m_folders.push_back(Folder { watch, path, prefixes });
}

bool PortWatcher::nameMatches(const std::string& name, const std::string& prefixes)
{
    if (prefixes.empty())
        return true;
    // With "ttyUSB,ttyACM" and the name ttyACM0, the first part spans 0 to 6 and fails, then start
    // becomes 7 and the second part matches. Empty parts, as after a trailing comma, are skipped
    // because they would match every name.
    std::size_t start = 0;
    while (start <= prefixes.size()) {
        std::size_t end = prefixes.find(',', start);
        if (end == std::string::npos)
            end = prefixes.size();
        const std::string prefix = prefixes.substr(start, end - start);
        if (!prefix.empty() && name.compare(0, prefix.size(), prefix) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void PortWatcher::run()
{
    setCurrentThreadName("PortWatcher");
    pollfd fds[3];
    nfds_t count = 0;
    fds[count++] = pollfd { m_wake, POLLIN, 0 };
    fds[count++] = pollfd { m_inotify, POLLIN, 0 };
    if (m_monitor != nullptr)
        fds[count++] = pollfd { ::udev_monitor_get_fd(m_monitor), POLLIN, 0 };
    for (;;) {
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at first, so a stop request wins over pending port events.
        if (fds[0].revents != 0)
            return;
        if (fds[1].revents & POLLIN)
            readFolders();
        if (count > 2 && (fds[2].revents & POLLIN))
            readMonitor();
    }
}

void PortWatcher::readMonitor()
{
    // Takes one device per pass; if more are queued, poll returns at once and brings the thread
    // back here.
    udev_device* device = ::udev_monitor_receive_device(m_monitor);
    if (device == nullptr)
        return;
    const char* action = ::udev_device_get_action(device);
    const char* node = ::udev_device_get_devnode(device);
    // Consoles and pseudo-terminals have no hardware parent; serial adapters and ports have.
    if (action != nullptr && node != nullptr && ::udev_device_get_parent(device) != nullptr) {
        if (std::strcmp(action, "add") == 0)
            m_sink->onPortArrival(node);
        else if (std::strcmp(action, "remove") == 0)
            m_sink->onPortRemoval(node);
    }
    ::udev_device_unref(device);
}

void PortWatcher::readFolders()
{
    alignas(inotify_event) char buffer[4096];
    // The descriptor is non-blocking, so the loop drains all queued events and ends when read
    // finds none.
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Records vary in length with their name, so the offset moves on before any continue
            // can skip the rest.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // No name means the event is not about an entry in the folder, such as the notice that
            // a watch has ended.
            if (event->len == 0)
                continue;
            // Does not stop at a match: two paths leading to the same directory share one watch
            // number, and the entry is reported under each.
            for (const Folder& folder : m_folders) {
                if (folder.watch != event->wd || !nameMatches(event->name, folder.prefixes))
                    continue;
                const std::string path = folder.path + "/" + event->name;
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    m_sink->onPortArrival(path);
                else if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                    m_sink->onPortRemoval(path);
            }
        }
    }
}

} // namespace PlatformLib
