#pragma once
#include <cstdint>

namespace QCCompLib {

// Turns a command's nominal wait into the wait its link needs. Slow serial lines stretch it by
// how much slower than 57600 baud they run; a gateway's loaded NMEA 2000 bus stretches it
// further for the devices behind it.
class CommandTimeout {
public:
    CommandTimeout() { setBaudRate(4800); }
    virtual ~CommandTimeout() = default;

    // Baud 0 means no port: no stretching for the line.
    void setBaudRate(std::uint32_t baud);
    std::uint32_t baudRate() const { return m_baudRate; }
    std::uint32_t baudFactor() const { return m_baudFactor; }

    virtual std::uint32_t timeoutFor(std::uint32_t /*defaultMs*/) { return 0; }

protected:
    std::uint32_t m_baudRate = 0;
    std::uint32_t m_baudFactor = 1;
};

// The device on the serial port itself.
class LocalCommandTimeout : public CommandTimeout {
public:
    std::uint32_t timeoutFor(std::uint32_t defaultMs) override { return defaultMs * m_baudFactor; }
};

// Devices reached through the gateway on the serial port.
class RemoteCommandTimeout : public CommandTimeout {
public:
    std::uint32_t timeoutFor(std::uint32_t defaultMs) override
    {
        return defaultMs * m_baudFactor + defaultMs * m_remoteFactor;
    }
    // Bus load in percent.
    virtual void setLoad(std::uint32_t busLoad);
    std::uint32_t remoteFactor() const { return m_remoteFactor; }

private:
    std::uint32_t m_busLoad = 0;
    std::uint32_t m_remoteFactor = 1;
};

// Devices reached over TCP.
class IpCommandTimeout : public CommandTimeout {
public:
    std::uint32_t timeoutFor(std::uint32_t defaultMs) override { return defaultMs + 700; }
};

} // namespace QCCompLib
