#pragma once

namespace QCCompLib {

class IEBL;

// The owner of a port's traffic logs (the connection): the port copies every chunk it receives
// into the receive log and every chunk it sends into the transmit log. A log that is not open
// takes nothing.
class ITrafficLogs {
public:
    virtual IEBL* receiveLog() = 0;
    virtual IEBL* transmitLog() = 0;

protected:
    ~ITrafficLogs() = default;
};

} // namespace QCCompLib
