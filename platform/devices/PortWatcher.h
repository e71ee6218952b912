#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <vector>

struct udev;
struct udev_monitor;

namespace PlatformLib {

// Told, on the watcher's thread, that a serial port appeared or went away. The name is the
// path the port is opened by (/dev/ttyUSB0, or the entry's path in a watched folder).
class IPortChangeSink {
public:
    virtual void onPortArrival(const std::string& portName) = 0;
    virtual void onPortRemoval(const std::string& portName) = 0;

protected:
    ~IPortChangeSink() = default;
};

// Watches for serial ports being plugged in and removed, on a thread of its own, from
// construction to destruction. Without watched folders it follows the system's ports: the
// device manager's events for the "tty" subsystem (devices with hardware behind them), or,
// where no device manager runs (containers, CI), the creation and removal of ttyUSB* and
// ttyACM* nodes in /dev. With watched folders it reports every entry created in or removed
// from them instead (links to pseudo-terminals, which raise no device events).
class PortWatcher {
public:
    // Throws std::runtime_error when nothing at all can be watched.
    PortWatcher(IPortChangeSink* sink, std::vector<std::string> folders);
    ~PortWatcher();
    PortWatcher(const PortWatcher&) = delete;
    PortWatcher& operator=(const PortWatcher&) = delete;

    // Whether the device manager's events are followed (rather than folders only).
    bool usesDeviceEvents() const { return m_monitor != nullptr; }

private:
    struct Folder {
        int watch;
        std::string path;
        std::string prefixes; // ','-separated name prefixes to report; empty: every name
    };

    void run();
    void readMonitor();
    void readFolders();
    void addFolder(const std::string& path, const std::string& prefixes);
    static bool nameMatches(const std::string& name, const std::string& prefixes);

    IPortChangeSink* m_sink; // not owned
    ::udev* m_udev = nullptr;
    ::udev_monitor* m_monitor = nullptr;
    int m_inotify = -1;
    int m_wake = -1; // eventfd that ends the thread
    std::vector<Folder> m_folders;
    std::thread m_thread;
};

} // namespace PlatformLib
