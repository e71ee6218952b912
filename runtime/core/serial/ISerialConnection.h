#pragma once
#include <cstdint>

namespace CommonLib {
class IDeserialiser;
}

namespace QCCompLib {

// What the desktop program sees of a serial runtime's connection: the COM port of the locally
// attached gateway and the figures its status bar shows. The slot order is part of the library
// boundary: do not reorder. The library never deletes a connection through this interface.
class ISerialConnection {
public:
    // Opens "COM" followed by the number in decimal.
    virtual int openComPort(int number, unsigned baud) = 0;
    // 0; QVN_ERR_PORT_OPEN_FAILED when the port cannot be opened, whatever the cause (lastOpenError says
    // which); else the result of starting the runtime's task scheduler.
    virtual int open(const char* portName, unsigned baud) = 0;
    // Reopens the port of the last successful open at the new baud rate; QVN_ERR_NO_REMEMBERED_PORT, changing nothing,
    // when no open has succeeded since construction or the last close.
    virtual int setBaudRate(unsigned baud) = 0;
    // The port's close result; QVN_ERR_NO_OBJECT when the port was not open.
    virtual int close() = 0;
    virtual bool isOpen() = 0;
    // 0 while closed.
    virtual unsigned getBaudRate() = 0;
    // The port's receive load; QVN_ERR_NO_OBJECT (the byte untouched) without a port.
    virtual int getReceiveLoad(char* percent) = 0;
    // The time-outs that a 300 ms command of each kind of end point is really given.
    virtual std::uint32_t getLocalCommandTimeout() = 0;
    virtual std::uint32_t getRemoteCommandTimeout() = 0;
    virtual std::uint32_t getIpCommandTimeout() = 0;
    // The NMEA 2000 bus load in percent, as the gateway reports it.
    virtual void setRemoteTimeoutLoad(unsigned load) = 0;
    // Raw consumers of the current port's received bytes: 0, QVN_ERR_OBSERVER_REGISTERED when already listed, QVN_ERR_NO_OBJECT
    // without a port. A port made by a later open starts without them.
    virtual int addPortDeserialiser(CommonLib::IDeserialiser* deserialiser) = 0;
    virtual int removePortDeserialiser(CommonLib::IDeserialiser* deserialiser) = 0;
    // The system's error number that made the last open fail (errno: ENOENT no such port, EACCES this user may
    // not open it, EWOULDBLOCK or EBUSY another open or another process holds it, ...), 0 when the last open did
    // not fail there.
    virtual int lastOpenError() = 0;

protected:
    ~ISerialConnection() = default;
};

} // namespace QCCompLib
