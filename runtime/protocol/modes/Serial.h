#pragma once
#include "runtime/protocol/modes/Protocol.h"

namespace QCCompLib {

class IDeviceObserver_s;

// The base of every link mode: a link that reads its connection's port through a data
// observer of its own. The port operations act on the connection's current port.
class Serial : public Protocol {
public:
    int openPort(ILinkHost* host, const char* portName, std::uint32_t baud) override;
    void attach(ILinkHost* host, const std::string& name) override;
    void detach(ILinkHost* host) override;
    int closePort(ILinkHost* host) override;
    bool isPortOpen(ILinkHost* host) override;

protected:
    std::shared_ptr<IDeviceObserver_s> m_portObserver;
};

} // namespace QCCompLib
