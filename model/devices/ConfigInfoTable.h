#pragma once
#include "model/devices/PropertyTable.h"

#include <array>
#include <cstdint>
#include <memory>

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace BLLayerLib {

// A device's installation descriptions and manufacturer information, as they were when made.
// The two installation descriptions can be edited: a checked edit becomes a device-update task.
class NMEAConfig_R : public PropertyTable {
public:
    static constexpr std::size_t kMaxTextLength = 70;

    NMEAConfig_R(std::weak_ptr<IRuntimeManager> runtimeManager, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
        PropertyEditHooks hooks = {});

    std::string cellMetaData(std::size_t row, std::size_t column) override;
    void cellCommand(std::size_t row, std::size_t column, std::string text) override;
    std::uint32_t rowBackColour(std::size_t row) override;

protected:
    std::vector<std::string> makeRowNames() override;
    std::string valueText(std::size_t row) override;

private:
    std::array<std::string, 3> m_texts;
    std::uint8_t m_state;
    std::weak_ptr<IRuntimeManager> m_runtimeManager;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> m_device;
    PropertyEditHooks m_hooks;
};

// The network's total load, shown beside a device whose product information is complete.
class Total_R : public PropertyTable {
public:
    Total_R(const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device, std::string text);

protected:
    std::vector<std::string> makeRowNames() override;
    std::string valueText(std::size_t row) override;

private:
    std::string m_text;
    std::uint8_t m_productState;
};

} // namespace BLLayerLib
