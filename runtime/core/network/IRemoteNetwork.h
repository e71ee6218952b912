#pragma once

namespace QCCompLib {

// Sends an ISO request on the NMEA 2000 network behind the attached gateway. The request goes
// out later, from the runtime's event thread; nothing is answered.
class IRemoteNetwork {
public:
    virtual void sendIsoRequest(int pgn, int destination) = 0;

protected:
    ~IRemoteNetwork() = default;
};

} // namespace QCCompLib
