#pragma once
#include "model/devices/IdentityRecords.h"
#include "standards/tables/AgedState.h"

#include <cstdint>
#include <string>

class N2KMsg;

namespace QuorKitLib {

// What a device reports about itself in the NMEA 2000 Product Information message, with the
// two version numbers and the serial number read from its texts. Filled from a received
// message or from the runtime library's product-information record; its state says whether the
// information is current (5) or has gone stale (4, after 30000 ticks).
class NMEAProductInfo {
public:
    NMEAProductInfo();
    // A copy keeps the source's state and stamp: it is as current as what it copies.
    NMEAProductInfo(const NMEAProductInfo& other);
    NMEAProductInfo& operator=(const NMEAProductInfo& other);
    virtual ~NMEAProductInfo() = default;

    // From a Product Information message. True only when the load equivalency field was
    // decoded; texts and valid numbers are taken either way and the state becomes current.
    bool setFromMessage(const N2KMsg& message);
    // Each text is cut at its first 0xFF byte (overwritten with NUL in the record).
    void setFromRecord(ProductInfoRecord& record);

    // The state, a current one ageing to 4 after 30000 ticks.
    std::uint8_t currentState();
    std::uint8_t storedState() const { return m_state.state; }
    std::uint32_t stateStamp() const { return m_state.stamp; }
    void setState(std::uint8_t state);

    std::int32_t format() const { return m_format; }
    std::uint16_t n2kVersion() const { return m_n2kVersion; }
    std::uint16_t productCode() const { return m_productCode; }
    std::uint8_t certificationLevel() const { return m_certificationLevel; }
    std::uint8_t loadEquivalency() const { return m_loadEquivalency; }
    std::uint16_t firstVersionCode() const { return m_firstVersionCode; }
    // The firmware version in thousandths that firmware checks compare.
    std::uint16_t firmwareVersionCode() const { return m_firmwareVersionCode; }
    std::int32_t serialNumber() const { return m_serialNumber; }
    const std::string& modelId() const { return m_modelId; }
    const std::string& softwareVersion() const { return m_softwareVersion; }
    const std::string& modelVersion() const { return m_modelVersion; }
    const std::string& modelSerialCode() const { return m_modelSerialCode; }

    std::string certificationText() const;

private:
    void updateDerived();

    AgedState m_state { 0, 0 };
    std::int32_t m_format = 0x7FFFFFFF;
    std::uint16_t m_n2kVersion = 0xFFFF;
    std::uint16_t m_productCode = 0xFFFF;
    std::string m_modelId;
    std::string m_softwareVersion;
    std::string m_modelVersion;
    std::string m_modelSerialCode;
    std::uint8_t m_certificationLevel = 0xFF;
    std::uint8_t m_loadEquivalency = 0xFF;
    std::uint16_t m_firstVersionCode = 0;
    std::uint16_t m_firmwareVersionCode = 0;
    std::int32_t m_serialNumber = 0;
};

} // namespace QuorKitLib
