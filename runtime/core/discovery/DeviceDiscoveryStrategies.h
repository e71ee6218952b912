#pragma once
#include <cstdint>
#include <memory>

struct BemResult;

namespace QCCompLib {

class EndPoint;
class ILocalDeviceDiscovery;
class IRuntime;

// How the local device discovery treats one family of attached devices: what kind of device it
// is, and what to do with it before its identity is gathered. Runs on the discovery's thread.
class IDeviceDiscovery {
public:
    IDeviceDiscovery(ILocalDeviceDiscovery* owner, bool nmea2000Device, bool mainApplication)
        : m_owner(owner)
        , m_nmea2000Device(nmea2000Device)
        , m_mainApplication(mainApplication)
    {
    }
    virtual ~IDeviceDiscovery() = default;

    // 0 to go on gathering the identity; a failure code ends the pass (QVN_ERR_LOCAL_DEVICE_CHANGED
    // when another unit than the run's answered). Does nothing by default.
    virtual int discover(std::shared_ptr<EndPoint> endPoint, IRuntime* runtime);

    std::uint32_t modelId() const { return m_modelId; }
    void setModelId(std::uint32_t modelId) { m_modelId = modelId; }
    // The serial number of the unit the run is for, as its operating mode answer gave it.
    void setSerialId(std::uint32_t serialId) { m_serialId = serialId; }
    // Whether a reply's header names the unit the run is for. A lead moved in the middle of a
    // run hands the rest of its questions to another unit: what that one answers, or takes, is
    // not the unit's. A record no reply filled names nobody and passes.
    bool answeredByUnit(const BemResult& head) const;
    // The P-code enable of port 1 that the device keeps (0 or 1), as the last run read it; -1
    // when it does not know it.
    virtual int storedPortPCode() const { return -1; }
    bool isNmea2000Device() const { return m_nmea2000Device; }
    bool isMainApplication() const { return m_mainApplication; }
    // Set once a run found a gateway that forwards its NMEA 2000 network; never cleared.
    bool hasNmea2000Network() const { return m_nmea2000Network; }

protected:
    void setNmea2000Network() { m_nmea2000Network = true; }
    ILocalDeviceDiscovery* owner() const { return m_owner; }

private:
    ILocalDeviceDiscovery* m_owner; // not owned
    std::uint32_t m_modelId = 0xFFFF;
    std::uint32_t m_serialId = 0;
    const bool m_nmea2000Device;
    const bool m_mainApplication;
    bool m_nmea2000Network = false;
};

// An NMEA 2000 gateway (or other NMEA 2000 device) running its main application: prepares the
// gateway for the desktop program (port P-code, PGN lists, 'Rx All' operating mode).
class NMEA2kMainAppDiscovery : public IDeviceDiscovery {
public:
    explicit NMEA2kMainAppDiscovery(ILocalDeviceDiscovery* owner)
        : IDeviceDiscovery(owner, true, true)
    {
    }
    int discover(std::shared_ptr<EndPoint> endPoint, IRuntime* runtime) override;
    int storedPortPCode() const override { return m_storedPCode; }

private:
    // The enable read before this program made the port session-only; a run that finds the
    // session state (the gateway keeps it until it starts again) does not know it.
    int m_storedPCode = -1;
};

class NMEA2kBootloaderDiscovery : public IDeviceDiscovery {
public:
    explicit NMEA2kBootloaderDiscovery(ILocalDeviceDiscovery* owner)
        : IDeviceDiscovery(owner, true, false)
    {
    }
};

class NonNMEA2kMainAppDiscovery : public IDeviceDiscovery {
public:
    explicit NonNMEA2kMainAppDiscovery(ILocalDeviceDiscovery* owner)
        : IDeviceDiscovery(owner, false, true)
    {
    }
};

class NonNMEA2kBootloaderDiscovery : public IDeviceDiscovery {
public:
    explicit NonNMEA2kBootloaderDiscovery(ILocalDeviceDiscovery* owner)
        : IDeviceDiscovery(owner, false, false)
    {
    }
};

} // namespace QCCompLib
