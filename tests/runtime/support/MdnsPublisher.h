#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>

// A service announced by the avahi responder of the tests' private network
// (tests/runtime/core/mdns/run_mdns_test.sh): an avahi-publish child that announces it for as long
// as it lives, ended by its PID so that a failed assertion cannot leave it announcing into the
// next test.
class MdnsPublisher {
public:
    MdnsPublisher(const std::string& instance, const std::string& type, std::uint16_t port);
    ~MdnsPublisher();
    MdnsPublisher(const MdnsPublisher&) = delete;
    MdnsPublisher& operator=(const MdnsPublisher&) = delete;

    bool running() const { return m_pid > 0; }

    // Waits until the responder has sent its announcements and then multicast nothing for
    // quietMs: a browse started after that meets the service as a device powered long before,
    // which speaks only when asked. False when the responder announced nothing, or never fell
    // quiet, within limitMs.
    bool waitUntilAnnounced(int quietMs = 3000, int limitMs = 30000);

private:
    pid_t m_pid = 0;
    int m_listener = -1; // joined to the multicast DNS group before the service was published
};
