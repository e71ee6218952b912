#pragma once
#include "runtime/protocol/TrafficInterfaces.h"

#include <cstdint>
#include <memory>
#include <string>

namespace CommonLib {
class ILogger;
}

namespace QCCompLib {

class EndPoint;
class INetwork_s;
class IEthernetNetwork;
class IDeviceService_s;
class ISerialConnection;
class IEthernetConnection;
class IFileConnection;

// The face of one runtime object (one per medium). The desktop program holds every runtime
// through it, and the runtime's own services reach the runtime the same way. The slot order
// is part of the library boundary: do not reorder. Several traffic interfaces share an
// operation's name and signature (clearObservers, the BST observer operations, sendRecord); they
// are virtual bases so that an implementation can forward them apart, overriding each through a
// small class of its own that derives from that interface alone.
class IRuntime : public IDataLogControl,
                 public virtual INMEA2k,
                 public virtual INMEA183,
                 public virtual IBST,
                 public virtual IMDT,
                 public virtual IRawAscii,
                 public virtual IN2kAscii {
public:
    virtual ~IRuntime() = default;

    // Whether the connection's port is live (serial or TCP) rather than a recording.
    virtual bool isLiveDevice() = 0;
    virtual std::shared_ptr<EndPoint> connectIpDevice(std::string address, int port) = 0;
    // A device behind the attached gateway.
    virtual std::shared_ptr<EndPoint> getRemoteEndPoint(std::uint8_t deviceAddress) = 0;
    // The locally attached device.
    virtual std::shared_ptr<EndPoint> getEndPoint() = 0;
    virtual int disconnectIpDevice(std::shared_ptr<EndPoint> endPoint) = 0;
    virtual std::shared_ptr<EndPoint> reconnectIpDevice(std::shared_ptr<EndPoint> endPoint) = 0;

    // Protocol link modes of the local end point.
    virtual int setNmea0183Mode() = 0; // 1
    virtual int setBstMode() = 0; // 0
    virtual int setRemoteIpMode() = 0; // 3
    virtual int setMode4() = 0; // there is no mode 4
    virtual int setRawAsciiMode() = 0; // 5
    virtual int setN2kAsciiMode() = 0; // 6
    virtual int setProtocolMode(int mode) = 0;

    virtual void setLogger(std::shared_ptr<CommonLib::ILogger> logger) = 0;
    // Never empty.
    virtual std::shared_ptr<CommonLib::ILogger> getLogger() = 0;
    virtual int sendIsoRequest(std::uint32_t pgn, std::uint8_t destination) = 0;

    virtual INetwork_s* getN2kNetwork() = 0;
    // Null except on IP runtimes.
    virtual IEthernetNetwork* getEthernetNetwork() = 0;
    virtual IDeviceService_s* getDeviceService() = 0;
    virtual ISerialConnection* getSerialConnection() = 0;
    virtual IEthernetConnection* getEthernetConnection() = 0;
    virtual IFileConnection* getFileConnection() = 0;
};

} // namespace QCCompLib
