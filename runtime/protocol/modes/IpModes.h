#pragma once
#include "runtime/protocol/modes/Serial.h"

#include <string>

namespace QCCompLib {

class Encrypt;

// The base of the modes over an IP device's own TCP link: the IP connection keeps one port
// per device, found under the device's address.
class IpLink : public Serial {
public:
    int openPort(ILinkHost*, const char*, std::uint32_t) override { return 0; }
    void attach(ILinkHost* host, const std::string& name) override;
    void detach(ILinkHost* host) override;
    int closePort(ILinkHost*) override { return 0; }

    const std::string& deviceName() const { return m_deviceName; }

protected:
    explicit IpLink(std::string deviceName)
        : m_deviceName(std::move(deviceName))
    {
    }

private:
    std::string m_deviceName;
};

// Mode 3: BST messages in IP frames, or bare (the legacy form) when the device port is 987.
class RemoteViaIP : public IpLink {
public:
    static constexpr std::uint16_t kLegacyPort = 987;

    RemoteViaIP(std::string deviceName, std::uint16_t port, Encrypt* enc);
    ~RemoteViaIP() override = default;
    int getMode() const override { return 3; }
    const char* getName() const override { return "IPv4"; }
};

// Mode 5: RAW ASCII lines. Only the program's typed observers hear what arrives.
class RawAsciiViaIP : public IpLink {
public:
    RawAsciiViaIP(std::string deviceName, std::uint16_t port, Encrypt* enc);
    ~RawAsciiViaIP() override = default;
    int getMode() const override { return 5; }
    const char* getName() const override { return "RAW ASCII"; }
};

// Mode 6: N2K ASCII lines. Only the program's typed observers hear what arrives.
class N2kAsciiViaIP : public IpLink {
public:
    N2kAsciiViaIP(std::string deviceName, std::uint16_t port, Encrypt* enc);
    ~N2kAsciiViaIP() override = default;
    int getMode() const override { return 6; }
    const char* getName() const override { return "NMEA 2000 ASCII"; }
};

} // namespace QCCompLib
