#pragma once
#include <cstdio>
#include <fstream>
#include <functional>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace TestSupport {

struct IsolatedNetwork {
    bool loopbackIgnoresPing = false; // "a host that does not answer", without leaving the machine
    bool datagramPingAllowed = false; // unprivileged ICMP sockets for every group
};

// Runs body on a thread of its own inside a fresh network namespace with its loopback up and
// the given settings; only that thread changes namespace. False when the system does not allow
// it (no CAP_SYS_ADMIN); body then does not run.
inline bool runInIsolatedNetwork(const IsolatedNetwork& settings, const std::function<void()>& body)
{
    const auto write = [](const char* path, const char* value) {
        std::ofstream file(path);
        file << value;
        file.close();
        return static_cast<bool>(file);
    };
    bool ready = false;
    std::thread isolated([&] {
        if (::unshare(CLONE_NEWNET) != 0)
            return;
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0)
            return;
        ifreq request {};
        std::snprintf(request.ifr_name, sizeof request.ifr_name, "lo");
        bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
        request.ifr_flags |= IFF_UP;
        up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
        ::close(fd);
        if (!up)
            return;
        if (settings.loopbackIgnoresPing && !write("/proc/sys/net/ipv4/icmp_echo_ignore_all", "1\n"))
            return;
        if (settings.datagramPingAllowed && !write("/proc/sys/net/ipv4/ping_group_range", "0 2147483647\n"))
            return;
        ready = true;
        body();
    });
    isolated.join();
    return ready;
}

} // namespace TestSupport
