#pragma once
#include "runtime/core/connection/Connection.h"
#include "runtime/core/serial/ISerialConnection.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace QCCompLib {

class IConnectionObserver;

// The connection of a serial runtime: the locally attached gateway on a serial port, opened
// through a fresh SerialPort each time, and the devices behind that gateway on its NMEA 2000
// bus. Every end point the connection knows, whenever it was made, is tied to the port that is
// open now; a port that goes is let go of by all of them, so nothing keeps a closed port (or
// its device) held.
class SerialConnection : public ISerialConnection, public Connection {
public:
    SerialConnection(std::string name, ITaskScheduler* taskScheduler, ActiveObject* activeObject);
    ~SerialConnection() override;

    int openComPort(int number, unsigned baud) override;
    int open(const char* portName, unsigned baud) override;
    int setBaudRate(unsigned baud) override;
    int close() override;
    bool isOpen() override;
    unsigned getBaudRate() override;
    int getReceiveLoad(char* percent) override;
    std::uint32_t getLocalCommandTimeout() override;
    std::uint32_t getRemoteCommandTimeout() override;
    std::uint32_t getIpCommandTimeout() override;
    void setRemoteTimeoutLoad(unsigned load) override;
    int addPortDeserialiser(CommonLib::IDeserialiser* deserialiser) override;
    int removePortDeserialiser(CommonLib::IDeserialiser* deserialiser) override;
    int lastOpenError() override;

    // The end point of the device at that NMEA 2000 address behind the gateway; the same one
    // until close. One made while no port is open is tied to the port by the next open.
    std::shared_ptr<EndPoint> getRemoteEndPoint(std::uint8_t address);

    // Received bytes as the base handles them; a port that lost its link (adapter unplugged)
    // ends the waiting of the local end point's commands and is reported as closed.
    void onEvent(ActiveObjectEvent* event) override;

    // The port name of the last successful open; empty after close.
    std::string portName();

private:
    enum class Notice { Opened, Closed };

    // The caller holds portMutex().
    void letGoOfPort();
    void bindEndPoints();
    void unbindEndPoints();
    void setLineSpeed(unsigned baud);
    void onLinkLost();
    void tell(Notice notice);

    std::string m_portName; // guarded by portMutex()
    std::atomic<unsigned> m_baudRate { 0 };
    std::atomic<int> m_lastOpenError { 0 };
};

} // namespace QCCompLib
