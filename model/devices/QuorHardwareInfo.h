#pragma once
#include "model/devices/IdentityRecords.h"
#include "standards/tables/AgedState.h"

#include <cstdint>
#include <string>

namespace QuorKitLib {

// The hardware the maker's own devices report: model, sub-model and serial number, with the
// platform (which bootloader and firmware images fit) and microcontroller architecture derived
// from them. Filled from the hardware-information reply, or, for a device that has not
// answered it, from the model version text a device shows while its bootloader runs.
class QuorHardwareInfo {
public:
    static constexpr std::int16_t kPlatformUndefined = -1;
    static constexpr std::uint16_t kArchitectureUnknown = 255;

    QuorHardwareInfo();
    // Keeps the source's state stamp.
    QuorHardwareInfo(const QuorHardwareInfo& other) = default;
    // Stamps the copied state now.
    QuorHardwareInfo& operator=(const QuorHardwareInfo& other);
    virtual ~QuorHardwareInfo() = default;

    void setFromReply(const HardwareInfoReply& reply);
    void setFromModelVersion(const std::string& text);

    std::uint8_t currentState() { return AgedState_get(&m_state); }
    std::uint8_t storedState() const { return m_state.state; }
    void setState(std::uint8_t state) { AgedState_copy(&m_state, state); }

    int modelId() const { return m_reply.modelId; }
    std::uint16_t subModelId() const { return m_reply.subModelId; }
    std::uint32_t serialNumber() const { return m_reply.serialNumber; }
    std::int16_t platformId() const { return m_platformId; }
    std::uint16_t architectureId() const { return m_architectureId; }
    const HardwareInfoReply& reply() const { return m_reply; }
    const std::string& modelVersionText() const { return m_modelVersionText; }

private:
    void deriveIds();

    AgedState m_state { 0, 0 };
    HardwareInfoReply m_reply;
    std::string m_modelVersionText;
    std::int16_t m_platformId = kPlatformUndefined;
    std::uint16_t m_architectureId = kArchitectureUnknown;
};

} // namespace QuorKitLib
