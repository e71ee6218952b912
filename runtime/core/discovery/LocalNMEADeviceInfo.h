#pragma once
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/endpoint/ConfigInfoResult.h"

namespace QCCompLib {

// What the local device discovery learnt of the attached device: its NAME and CAN
// configuration, product and configuration information, the maker's hardware information (all
// 0xFF bytes when it was not asked for) and what kind of device it is. Immutable once made, so
// the discovery's thread and the network's event thread share it freely.
class LocalNMEADeviceInfo {
public:
    struct Kind {
        bool nmea2000Device = false;
        bool mainApplication = false;
        bool nmea2000Network = false; // a gateway that forwards its NMEA 2000 network
    };

    LocalNMEADeviceInfo(const CanConfigResult& canConfig, const ProductInfoResult& productInfo,
        const ConfigInfoResult& configInfo, const HardwareInfoResult& hardwareInfo, Kind kind, int storedPortPCode = -1,
        bool afterSilence = false)
        : m_canConfig(canConfig)
        , m_productInfo(productInfo)
        , m_configInfo(configInfo)
        , m_hardwareInfo(hardwareInfo)
        , m_kind(kind)
        , m_storedPortPCode(storedPortPCode)
        , m_afterSilence(afterSilence)
    {
    }
    virtual ~LocalNMEADeviceInfo() = default;

    const CanConfigResult& canConfig() const { return m_canConfig; }
    const ProductInfoResult& productInfo() const { return m_productInfo; }
    const ConfigInfoResult& configInfo() const { return m_configInfo; }
    const HardwareInfoResult& hardwareInfo() const { return m_hardwareInfo; }
    bool isNmea2000Device() const { return m_kind.nmea2000Device; }
    bool isMainApplication() const { return m_kind.mainApplication; }
    bool hasNmea2000Network() const { return m_kind.nmea2000Network; }
    // The P-code enable the gateway keeps for port 1, read before the program made the port
    // session-only; -1 when not known.
    int storedPortPCode() const { return m_storedPortPCode; }
    // The device was found after the link to it was lost (it may have restarted, or another
    // taken its place, meanwhile).
    bool foundAfterSilence() const { return m_afterSilence; }

private:
    const CanConfigResult m_canConfig;
    const ProductInfoResult m_productInfo;
    const ConfigInfoResult m_configInfo;
    const HardwareInfoResult m_hardwareInfo;
    const Kind m_kind;
    const int m_storedPortPCode;
    const bool m_afterSilence;
};

} // namespace QCCompLib
